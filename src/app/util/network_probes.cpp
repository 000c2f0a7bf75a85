#include "util/network_probes.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

const QByteArray kUserAgent = QByteArrayLiteral("InetURL:/1.0");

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
    if (headersOnly)
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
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
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    reply->abort();
    delete reply;
    if (!answered || !status.isValid())
        return false;
    const int code = status.toInt();
    return code == 200 || code == 302;
}

QString DisIpAl(const QString& echoAddress, int timeoutMs) {
    if (echoAddress.trimmed().isEmpty())
        return {};
    const QUrl url(echoAddress.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};

    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(probeRequest(url));
    const bool finished = waitForReply(reply, timeoutMs, false);
    QString result;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (finished && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
        result = QString::fromUtf8(reply->read(4096)).trimmed().left(20);
    reply->abort();
    delete reply;
    return result;
}
