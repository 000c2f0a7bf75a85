/*
 * Runs a small SMTP server on a thread of its own, listening on a free localhost port, for tests
 * to send mail to. Each accepted socket gets a session that splits incoming bytes into CRLF lines,
 * answers each command, and gathers sender, recipients, credentials and message text into one
 * mail. Finished mails and the command lines seen are appended under the server's mutex, so the
 * test's thread reads copies through mails() and commands(). While holding is set, a session waits
 * up to ten seconds for a release before recording a mail and answering it.
 */
#include "smtp_test_server.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

class SmtpSession final : public QObject {
public:
    // The session is a child of its socket, so it goes away with the socket once a disconnect
    // schedules deleteLater.
    SmtpSession(QTcpSocket* socket, SmtpTestServer& owner) : QObject(socket), socket_(socket), owner_(owner) {
        connect(socket, &QTcpSocket::readyRead, this, [this] { read(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        reply("220 localhost ESMTP test");
    }

private:
    void reply(const QByteArray& line) {
        socket_->write(line + "\r\n");
        socket_->flush();
    }

    void read() {
        buffer_ += socket_->readAll();
        qsizetype end;
        // Only complete lines are handled; a partial line stays buffered for the next readyRead,
        // so "NOOP\r\nRC" handles NOOP and keeps "RC".
        while ((end = buffer_.indexOf("\r\n")) >= 0) {
            const QByteArray line = buffer_.left(end);
            buffer_.remove(0, end + 2);
            handle(line);
        }
    }

    void takeCredentials(const QByteArray& base64) {
        // AUTH PLAIN carries three NUL-separated fields, the user and password being the last two;
        // any other split keeps the credentials already stored.
        const QList<QByteArray> parts = QByteArray::fromBase64(base64).split('\0');
        if (parts.size() == 3) {
            mail_.authUser = parts[1];
            mail_.authPassword = parts[2];
        }
        const QByteArray& wanted = owner_.acceptPassword_;
        // With no accepted password set, every password succeeds.
        reply(wanted.isEmpty() || mail_.authPassword == wanted ? "235 Authentication succeeded"
                                                               : "535 Authentication failed");
    }

    void handle(const QByteArray& line) {
        if (inData_) {
            if (line == ".") {
                inData_ = false;
                if (owner_.holding_)
                    owner_.released_.tryAcquire(1, 10000);
                owner_.record(mail_);
                // Credentials outlive the mail, so a second mail sent on the same session after
                // one AUTH still carries them.
                const QByteArray user = mail_.authUser, password = mail_.authPassword;
                mail_ = ReceivedMail{};
                mail_.authUser = user;
                mail_.authPassword = password;
                reply("250 OK queued");
            } else {
                // Dot-stuffing is undone: a line "..x" is stored as ".x".
                mail_.data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
            }
            return;
        }
        if (waitingCredentials_) {
            waitingCredentials_ = false;
            takeCredentials(line);
            return;
        }
        owner_.recordCommand(line);
        // The verb is the first four characters upper-cased, so "ehlo test" matches EHLO.
        const QByteArray verb = line.left(4).toUpper();
        const QByteArray upper = line.toUpper();
        if (verb == "EHLO") {
            reply("250-localhost");
            reply("250-AUTH PLAIN");
            reply("250 8BITMIME");
        } else if (verb == "HELO" || verb == "NOOP" || verb == "RSET") {
            reply("250 OK");
        } else if (upper.startsWith("AUTH PLAIN")) {
            // Ten characters drop "AUTH PLAIN"; with nothing after it, the 334 reply asks for the
            // credentials on the next line.
            const QByteArray rest = line.mid(10).trimmed();
            if (rest.isEmpty()) {
                waitingCredentials_ = true;
                reply("334 ");
            } else {
                takeCredentials(rest);
            }
        } else if (upper.startsWith("MAIL FROM:")) {
            mail_.from = line.mid(10).trimmed();
            mail_.to.clear();
            reply("250 OK");
        } else if (upper.startsWith("RCPT TO:")) {
            mail_.to.append(line.mid(8).trimmed());
            reply("250 OK");
        } else if (verb == "DATA") {
            inData_ = true;
            mail_.data.clear();
            reply("354 End data with <CR><LF>.<CR><LF>");
        } else if (verb == "QUIT") {
            reply("221 Bye");
            socket_->disconnectFromHost();
        } else {
            reply("500 Unknown command");
        }
    }

    QTcpSocket* socket_;
    SmtpTestServer& owner_;
    QByteArray buffer_;
    ReceivedMail mail_;
    bool inData_ = false;
    bool waitingCredentials_ = false;
};

QByteArray ReceivedMail::header(const QByteArray& name) const {
    const qsizetype end = data.indexOf("\r\n\r\n");
    // Only the part before the first blank line is searched, case-insensitively; splitting on LF
    // and trimming also strips each CR.
    for (const QByteArray& line : data.left(end).split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.toLower().startsWith(name.toLower() + ':'))
            return l.mid(name.size() + 1).trimmed();
    }
    return {};
}

QByteArray ReceivedMail::body() const {
    const qsizetype end = data.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : data.mid(end + 4);
}

SmtpTestServer::SmtpTestServer(QByteArray acceptPassword) : acceptPassword_(std::move(acceptPassword)) {
    thread_.start();
    auto* server = new QTcpServer;
    server->moveToThread(&thread_);
    // The blocking call makes the constructor wait until the server listens on its thread, so
    // port_ is set on return; port 0 lets the system pick a free one.
    QMetaObject::invokeMethod(
        server,
        [this, server] {
            // The server is deleted on its own thread once the thread finishes, which the
            // destructor's quit brings about.
            QObject::connect(&thread_, &QThread::finished, server, &QObject::deleteLater);
            QObject::connect(server, &QTcpServer::newConnection, server, [this, server] {
                while (QTcpSocket* socket = server->nextPendingConnection())
                    new SmtpSession(socket, *this);
            });
            server->listen(QHostAddress::LocalHost, 0);
            port_ = server->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

SmtpTestServer::~SmtpTestServer() {
    thread_.quit();
    thread_.wait();
}

QList<ReceivedMail> SmtpTestServer::mails() const {
    QMutexLocker lock(&mutex_);
    return mails_;
}

QList<QByteArray> SmtpTestServer::commands() const {
    QMutexLocker lock(&mutex_);
    return commands_;
}

void SmtpTestServer::record(const ReceivedMail& mail) {
    QMutexLocker lock(&mutex_);
    mails_.append(mail);
}

void SmtpTestServer::recordCommand(const QByteArray& line) {
    QMutexLocker lock(&mutex_);
    commands_.append(line);
}
