/*
 * Accepts loopback connections and, on each readyRead, gathers bytes in a per-socket property
 * until the blank line ending the headers arrives, then parses the request line and headers,
 * records the request and a hit, and answers at once or after the scripted delay. answer() chooses
 * a 404 for unscripted paths, a cut connection, a 304 when validators match, an endless stream, or
 * a plain response with Content-Length. Request bodies are never read.
 */
#include "support/loopback_http_server.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// Port 0 lets the system pick a free port; port() and url() report the one chosen.
LoopbackHttpServer::LoopbackHttpServer(QObject* parent) : QObject(parent), server_(new QTcpServer(this)) {
    if (!server_->listen(QHostAddress::LocalHost, 0))
        qFatal("loopback HTTP server: cannot listen");
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            // Each socket deletes itself once the client disconnects; readyRead may fire several
            // times for one request.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

quint16 LoopbackHttpServer::port() const {
    return server_->serverPort();
}

QString LoopbackHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void LoopbackHttpServer::set(const QString& path, const Response& response) {
    responses_.insert(path.toUtf8(), response);
}

void LoopbackHttpServer::serve(QTcpSocket* socket) {
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    // A request split over reads is kept: "GET /a HTTP/1.1\r\nHo" has no blank line yet, so it is
    // stored and the next read completes it.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("buffer", QByteArray());
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    Request request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    // For "GET /a.png HTTP/1.1" the second word, "/a.png", is the path; a request line with fewer
    // words gives an empty path.
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // A line with no name before its colon is skipped.
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    requests_ << request;
    ++hits_[request.path];
    const int delay = responses_.value(request.path).delayMs;
    if (delay <= 0) {
        answer(socket, request);
        return;
    }
    // The socket may be deleted during the delay after a disconnect; the guard then turns the
    // delayed answer into nothing.
    QPointer<QTcpSocket> guard = socket;
    QTimer::singleShot(delay, this, [this, guard, request] {
        if (guard)
            answer(guard, request);
    });
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Request& request) {
    if (!responses_.contains(request.path)) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    const Response r = responses_.value(request.path);
    if (r.dropConnection) {
        socket->abort();
        return;
    }
    // Only a 200 can become a 304, and a set ETag decides alone: with etag "\"v1\"" an
    // If-None-Match of "\"v1\"" gets 304 and If-Modified-Since is ignored.
    const bool notModified =
        r.status == 200 && ((!r.etag.isEmpty() && request.headers.value("if-none-match") == r.etag) ||
                            (r.etag.isEmpty() && !r.lastModified.isEmpty() &&
                             request.headers.value("if-modified-since") == r.lastModified));
    QByteArray head = notModified ? QByteArray("HTTP/1.1 304 Not Modified\r\n")
                                  : "HTTP/1.1 " + QByteArray::number(r.status) + " Status\r\n";
    if (!r.etag.isEmpty())
        head += "ETag: " + r.etag + "\r\n";
    if (!r.lastModified.isEmpty())
        head += "Last-Modified: " + r.lastModified + "\r\n";
    const QByteArray body = notModified ? QByteArray() : r.body;
    head += "Content-Type: " + r.contentType + "\r\n";
    if (r.endless && !notModified) {
        socket->write(head + "Connection: close\r\n\r\n");
        sendEndless(socket, request.path, body.isEmpty() ? QByteArray(256 * 1024, 'x') : body);
        return;
    }
    // A lying length applies only to non-304 answers: claimedLength 1000 with a 10-byte body
    // announces 1000, sends 10 bytes and closes.
    head += "Content-Length: " +
            QByteArray::number(r.claimedLength >= 0 && !notModified ? r.claimedLength : body.size()) +
            "\r\nConnection: close\r\n\r\n";
    socket->write(head + body);
    socket->disconnectFromHost();
}

void LoopbackHttpServer::sendEndless(QTcpSocket* socket, const QByteArray& path, const QByteArray& chunk) {
    // A small send buffer, so that what is counted as sent is what the client's side took, not
    // what waits in this side's buffers; counted as the system takes it.
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
    ++endless_;
    // Bytes of the head still queued; bytesWritten reports them first. With 80 of them, a first
    // report of 65616 counts 65536 body bytes.
    const qint64 head = socket->bytesToWrite();
    // Writes a chunk only while less than one chunk is pending, so at most about two chunks wait
    // in this side's buffer.
    const auto more = [socket, chunk] {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < chunk.size())
            socket->write(chunk);
    };
    connect(socket, &QTcpSocket::bytesWritten, this,
            [this, path, more, counted = head](qint64 bytes) mutable {
                // The response's head goes first; only the body is counted.
                const qint64 skip = std::min(counted, bytes);
                counted -= skip;
                sent_[path] += bytes - skip;
                more();
            });
    connect(socket, &QTcpSocket::disconnected, this, [this] { --endless_; });
    connect(socket, &QAbstractSocket::errorOccurred, socket, [socket] { socket->abort(); });
    more();
}
