/*
 * Serves a fixed set of files from one folder over HTTP/1.1, on the loopback address only. The
 * constructor takes a snapshot of the folder's readable files into files_ under keys "/name" and
 * connects each new socket's readyRead to serve. serve collects bytes in a socket property until
 * the header is complete, then answers once and closes the connection. Responses carry an ETag
 * taken from the content's hash and a Last-Modified date, and a request whose validator matches
 * gets 304 with no body.
 */
#include "content_server.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// The suffix checks are case-sensitive, so "logo.PNG" is sent as application/octet-stream.
QByteArray contentType(const QString& name) {
    if (name.endsWith(QLatin1String(".png")))
        return "image/png";
    if (name.endsWith(QLatin1String(".jpg")) || name.endsWith(QLatin1String(".jpeg")))
        return "image/jpeg";
    if (name.endsWith(QLatin1String(".html")))
        return "text/html; charset=utf-8";
    return "application/octet-stream";
}

QByteArray httpDate(const QDateTime& t) {
    // The C locale keeps day and month names in English whatever the system locale is, and the
    // conversion to UTC makes the "GMT" label true.
    return QLocale::c().toString(t.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

} // namespace

ContentServer::ContentServer(const QString& folder, QObject* parent)
    : QObject(parent), server_(new QTcpServer(this)) {
    const QDir dir(folder);
    // Only regular, readable files present at this moment are listed; subfolders are skipped, and
    // files added later get 404 from this server.
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Readable))
        files_.insert("/" + f.fileName().toUtf8(), f.absoluteFilePath());
    connect(server_, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several waiting sockets, so all of them are
        // taken.
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // readyRead can fire several times for one request; serve keeps the partial bytes
            // between calls.
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

bool ContentServer::listen(quint16 port, QString* error) {
    if (server_->listen(QHostAddress::LocalHost, port))
        return true;
    if (error)
        *error = server_->errorString();
    return false;
}

void ContentServer::serve(QTcpSocket* socket) {
    // Bytes from earlier readyRead calls wait in the socket's "buffer" property and are joined
    // with the new ones.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    if (buffer.size() > 16384) { // no request of ours is this long
        socket->abort();
        return;
    }
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    // No blank line has arrived yet: the bytes are stored and serve waits for the next readyRead.
    if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    // Lines are split on '\n' only; the trimming below removes the '\r' of each line.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    const QByteArray method = first.value(0);
    QByteArray target = first.value(1);
    // The query string is dropped, so "/a.png?v=2" looks up "/a.png".
    target = target.left(target.indexOf('?') >= 0 ? target.indexOf('?') : target.size());
    QByteArray ifNoneMatch, ifModifiedSince;
    // The request line is scanned as well; it never yields either header name.
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (name == "if-none-match")
            ifNoneMatch = line.mid(colon + 1).trimmed();
        else if (name == "if-modified-since")
            ifModifiedSince = line.mid(colon + 1).trimmed();
    }

    QByteArray head;
    QByteArray body;
    const QString path = files_.value(target);
    QFile file(path);
    // Methods other than GET and HEAD, unknown targets (an empty path) and files that no longer
    // open all get the same empty 404.
    if ((method != "GET" && method != "HEAD") || path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        head = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n";
    } else {
        body = file.readAll();
        const QByteArray etag =
            "\"" + QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex().left(16) + "\"";
        const QByteArray modified = httpDate(QFileInfo(path).lastModified());
        // If-None-Match decides when present; otherwise If-Modified-Since must equal the formatted
        // date text exactly, with no comparison as a time.
        const bool current = ifNoneMatch.isEmpty() ? ifModifiedSince == modified : ifNoneMatch == etag;
        head = current ? QByteArray("HTTP/1.1 304 Not Modified\r\n") : QByteArray("HTTP/1.1 200 OK\r\n");
        head += "ETag: " + etag + "\r\nLast-Modified: " + modified +
                "\r\nContent-Type: " + contentType(path) + "\r\nCache-Control: no-cache\r\n";
        // A 304 sends no body and Content-Length 0; HEAD drops the body but still reports the
        // file's size.
        if (current || method == "HEAD")
            body.clear();
        head += "Content-Length: " + QByteArray::number(current ? 0 : QFileInfo(path).size()) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    socket->write(head + body);
    // Every response ends the connection, so each connection carries one request.
    socket->disconnectFromHost();
}
