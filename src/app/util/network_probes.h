#pragma once
// Blocking network probes used by the login and the presence check. Each waits in a local
// event loop (or the socket's own wait) for at most its time-out, so none can hang.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Connects to host:port and closes again; true when the connection was made in time.
bool PortAcikMi(const QString& host, int port, int timeoutMs = 5000);

// HTTP request to the address ("http://" put in front when it has no http/https scheme, in any
// letter case) with the client name "InetURL:/1.0", no cache and no redirects followed;
// true when the answer's status is 200 or 302.
bool UrlVarMi(const QString& address, int timeoutMs = 10000);

// The first 20 characters of what a public-IP echo service answers at echoAddress (surrounding
// blanks and line breaks dropped); empty on any error, on an answer longer than
// kPublicAddressReplyLimit, and without a call when the address is empty or not a web address.
QString DisIpAl(const QString& echoAddress, int timeoutMs = 10000);

// The most a public-IP echo may answer, and the largest login picture the program takes.
constexpr qint64 kPublicAddressReplyLimit = 1024;
constexpr qint64 kLoginLogoLimit = 2 * 1024 * 1024;

// An address read from the database or the settings, checked before anything opens it: http or
// https only (in any letter case; "http://" is put in front of an address without a scheme),
// with a host. An empty QUrl for anything else (file:, ftp:, javascript:, a path).
QUrl checkedWebAddress(const QString& text);

// A GET whose answer is kept in memory: at most maxBytes of body. A larger answer, announced by
// its Content-Length or found as it arrives, is aborted at once. done(ok, body) follows once:
// ok when the status is 2xx and nothing failed; the body is empty unless ok. It runs in the
// event loop, so a window stays usable while it waits.
class CappedDownload final : public QObject {
    Q_OBJECT
public:
    CappedDownload(const QUrl& url, qint64 maxBytes, int timeoutMs, QObject* parent = nullptr);
    ~CappedDownload() override;

signals:
    void done(bool ok, const QByteArray& body);

private:
    void readMore();
    void finish(bool ok);

    QNetworkAccessManager* manager_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    qint64 maxBytes_;
    QByteArray body_;
    bool finished_ = false;
};

// The blocking form for the probes: waits at most timeoutMs in a local loop that takes no user
// input. Empty on any failure.
std::optional<QByteArray> fetchCapped(const QUrl& url, qint64 maxBytes, int timeoutMs);
