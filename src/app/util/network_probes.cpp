/*
 * Checks whether a TCP port accepts connections, checks whether an http(s) address answers with
 * status 200 or 302, and fetches the short text a public-address service returns. The two HTTP
 * paths share one request setup from probeRequest. UrlVarMi waits only for the headers, through
 * waitForReply. DisIpAl screens its address with checkedWebAddress and then calls fetchCapped.
 * fetchCapped runs a CappedDownload inside a local event loop, and that download keeps no more
 * than a given number of body bytes.
 */
#include "util/network_probes.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace {

const QByteArray kUserAgent = QByteArrayLiteral("InetURL:/1.0");

// Builds the request for both UrlVarMi and CappedDownload. Nothing is loaded from or saved to the
// local cache, and the no-cache headers make the same request of intermediaries. Redirects are not
// followed, so a 3xx status comes back as the answer itself.
QNetworkRequest probeRequest(const QUrl& url) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    return request;
}

// Waits for the reply to finish, or only for its headers when headersOnly; false on time-out.
bool waitForReply(QNetworkReply* reply, int timeoutMs, bool headersOnly) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Quitting on metaDataChanged ends the wait as soon as the headers arrive, so a long body does
    // not hold the probe until the time-out.
    if (headersOnly)
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // The reply may already be finished, or may already have a status, before the loop starts. Its
    // signals would then have fired already, and exec would sit until the timer.
    if (!reply->isFinished() &&
        !(headersOnly && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return !timedOut;
}

} // namespace

bool PortAcikMi(const QString& host, int port, int timeoutMs) {
    if (host.isEmpty() || port <= 0 || port > 65535)
        return false;
    QTcpSocket socket;
    socket.connectToHost(host, quint16(port));
    const bool connected = socket.waitForConnected(timeoutMs);
    // abort closes the socket at once instead of disconnecting gracefully.
    socket.abort();
    return connected;
}

bool UrlVarMi(const QString& address, int timeoutMs) {
    QString text = address.trimmed();
    const QString lower = text.toLower();
    if (!lower.startsWith(QLatin1String("https://")) && !lower.startsWith(QLatin1String("http://")))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;

    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(probeRequest(url));
    const bool answered = waitForReply(reply, timeoutMs, true);
    // The status is read before abort and delete, because the reply object is gone afterwards.
    // abort also stops any body still arriving.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    reply->abort();
    delete reply;
    if (!answered || !status.isValid())
        return false;
    const int code = status.toInt();
    // Because redirects are not followed, 302 is the redirect's own status. Other codes, such as
    // 204 or 301, count as no answer.
    return code == 200 || code == 302;
}

QString DisIpAl(const QString& echoAddress, int timeoutMs) {
    if (echoAddress.trimmed().isEmpty())
        return {};
    const QUrl url = checkedWebAddress(echoAddress);
    if (url.isEmpty())
        return {};
    const std::optional<QByteArray> body = fetchCapped(url, kPublicAddressReplyLimit, timeoutMs);
    return body ? QString::fromUtf8(*body).trimmed().left(20) : QString();
}

QUrl checkedWebAddress(const QString& text) {
    QString address = text.trimmed();
    if (!address.contains(QLatin1String("://")))
        address.prepend(QLatin1String("http://"));
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

CappedDownload::CappedDownload(const QUrl& url, qint64 maxBytes, int timeoutMs, QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)), maxBytes_(maxBytes) {
    const QUrl checked = url.isValid() ? checkedWebAddress(url.toString()) : QUrl();
    if (checked.isEmpty()) {
        // The failure is deferred by a zero timer so that done arrives after the caller has
        // connected to it. fetchCapped, for one, connects only after construction.
        QTimer::singleShot(0, this, [this] { finish(false); });
        return;
    }
    QNetworkRequest request = probeRequest(checked);
    request.setTransferTimeout(timeoutMs);
    reply_ = manager_->get(request);
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        // A declared Content-Length above the cap ends the download before any body is read. A
        // reply without that header is caught by readMore instead.
        if (length.isValid() && length.toLongLong() > maxBytes_)
            finish(false);
    });
    connect(reply_, &QNetworkReply::readyRead, this, &CappedDownload::readMore);
    connect(reply_, &QNetworkReply::finished, this, [this] {
        // Bytes still buffered when the reply finishes are read first, so the size check and the
        // body are complete before the status decides ok.
        readMore();
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        finish(reply_->error() == QNetworkReply::NoError && status >= 200 && status < 300);
    });
}

CappedDownload::~CappedDownload() {
    finished_ = true; // the abort of a running reply reports nothing any more
    if (reply_)
        reply_->abort();
}

void CappedDownload::readMore() {
    if (finished_)
        return;
    // Reads at most one byte past the cap, which is enough to detect an overflow. With maxBytes_
    // 1024, 1000 bytes held and 100 available, it reads 25, the body reaches 1025, and the
    // download fails.
    body_ += reply_->read(std::min(reply_->bytesAvailable(), maxBytes_ + 1 - body_.size()));
    if (body_.size() > maxBytes_)
        finish(false);
}

void CappedDownload::finish(bool ok) {
    if (finished_)
        return;
    // Set before abort because abort makes the reply emit finished, and that handler calls
    // readMore and finish again. Both then return at once, so done is emitted only once.
    finished_ = true;
    if (!ok)
        body_.clear();
    if (reply_ && !reply_->isFinished())
        reply_->abort();
    emit done(ok, body_);
}

std::optional<QByteArray> fetchCapped(const QUrl& url, qint64 maxBytes, int timeoutMs) {
    CappedDownload download(url, maxBytes, timeoutMs);
    QEventLoop loop;
    bool ended = false;
    bool ok = false;
    QByteArray body;
    QObject::connect(&download, &CappedDownload::done, &loop, [&](bool success, const QByteArray& data) {
        ended = true;
        ok = success;
        body = data;
        loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    // The deadline only ends the wait. If it fires first, ended stays false and the download's
    // destructor aborts the reply on return, so a late done reaches nothing.
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    if (!ended)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!ended || !ok)
        return std::nullopt;
    return body;
}
