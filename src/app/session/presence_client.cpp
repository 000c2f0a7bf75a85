/*
 * Connects to the presence service over IPv4 TCP and sends one CRLF-terminated announcement. Each
 * later tick then sends a keep-alive or reconnects. Any failed connect or write drops the socket,
 * so the next tick starts over.
 */
#include "session/presence_client.h"

#include <QTcpSocket>

QString presenceLine(const QString& code, int terminal, const QString& version) {
    // Example: ("ABC", 3, "X") gives "ABC.t3.vX".
    return code + QStringLiteral(".t") + QString::number(terminal) + QStringLiteral(".v") + version;
}

PresenceClient::PresenceClient(QObject* parent) : QObject(parent) {}

PresenceClient::~PresenceClient() = default;

bool PresenceClient::isConnected() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

void PresenceClient::disconnectFromService() {
    if (!socket_)
        return;
    socket_->abort();
    socket_.reset();
}

bool PresenceClient::sendLine(const QByteArray& line) {
    if (!isConnected())
        return false;
    socket_->write(line + "\r\n");
    // A write not flushed within connectWaitMs drops the socket.
    if (!socket_->waitForBytesWritten(connectWaitMs)) {
        disconnectFromService();
        return false;
    }
    return true;
}

void PresenceClient::AppUserKontrol() {
    if (vexaHost)
        return;
    const QString host = serviceHost ? serviceHost() : QString();
    if (host.isEmpty())
        return;
    // Any earlier socket is dropped first. An unset announcement callback sends a bare CRLF.
    disconnectFromService();
    socket_ = std::make_unique<QTcpSocket>();
    socket_->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
    if (!socket_->waitForConnected(connectWaitMs)) {
        disconnectFromService();
        return;
    }
    sendLine((announcement ? announcement() : QString()).toUtf8());
}

void PresenceClient::tick() {
    if (vexaHost)
        return;
    if (isConnected()) {
        if (!sendLine("PNG"))
            disconnectFromService();
    } else {
        AppUserKontrol();
    }
}
