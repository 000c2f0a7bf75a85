#pragma once
// The presence client: keeps the session visible to the distributor's presence service on
// TCP port 10255 with an announcement line and "PNG" keep-alive lines. Used only when the
// setting VexaHost is off; every network error is swallowed and the next tick retries.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTcpSocket;

class PresenceClient : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kPort = 10255;

    explicit PresenceClient(QObject* parent = nullptr);
    ~PresenceClient() override;

    // The host of the presence service (GetServisHost) and the announcement line
    // (code + ".t" + terminal + ".v" + version), asked for each time they are needed.
    std::function<QString()> serviceHost;
    std::function<QString()> announcement;
    bool vexaHost = true; // when on, nothing is ever sent
    quint16 port = kPort; // tests point it at a local listener
    int connectWaitMs = 3000;

    // AppUserKontrol: connect and send the announcement line; errors are swallowed.
    void AppUserKontrol();
    // The watchdog tick: "PNG" when connected, otherwise announce again. Any error disconnects.
    void tick();
    bool isConnected() const;
    void disconnectFromService();

private:
    bool sendLine(const QByteArray& line);
    std::unique_ptr<QTcpSocket> socket_;
};

// The announcement line of a session: code + ".t" + terminal + ".v" + file version.
QString presenceLine(const QString& code, int terminal, const QString& version);
