/*
 * Fetches pictures and pages through a worker object that lives on a fetcher-owned thread, which
 * is started lazily. Each fetch call is queued by name to WebFetchWorker::fetch. The worker first
 * hands out a cached copy, then sends a conditional GET, collects the body under a byte cap and
 * decides in finish whether to emit ready or failed. WebFetcher relays these signals through
 * lambdas whose context is itself, so they reach the fetcher's thread. The destructor stops and
 * joins the thread, and the thread's finished signal deletes the worker on its own thread.
 */
#include "content/web_fetcher.h"

#include "content/picture_cache.h"
#include "content/web_address.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <memory>

// Lives on the fetcher's thread: its network manager, its cache and the transfers under way.
class WebFetchWorker final : public QObject {
    Q_OBJECT
public:
    WebFetchWorker(const QString& cacheFolder, WebFetcher::Limits limits)
        : cache_(cacheFolder, limits.cacheBytes), limits_(limits) {}

    // Q_INVOKABLE makes fetch reachable by name through QMetaObject::invokeMethod.
    Q_INVOKABLE void fetch(const QString& address, bool picture);

signals:
    void ready(const QString& address, bool picture, const QImage& image, const QByteArray& bytes,
               bool fromCache);
    void failed(const QString& address, bool picture, const QString& reason);

private:
    void finish(QNetworkReply* reply, const QByteArray& body, const QString& address, bool picture,
                bool haveCopy, const QByteArray& cachedBytes);

    PictureCache cache_;
    WebFetcher::Limits limits_;
    QNetworkAccessManager* network_ = nullptr;
    // QPointer turns a reply that has been deleted into null. A null entry therefore counts as no
    // transfer under way.
    QHash<QString, QPointer<QNetworkReply>> underWay_; // key: kind + address
};

namespace {

// What a reply may hold of a body before the fetcher has taken it.
constexpr qint64 kReadBufferBytes = 64 * 1024;

QString transferKey(const QString& address, bool picture) {
    // The prefix keeps a picture fetch and a page fetch of the same address as separate transfers.
    return (picture ? QStringLiteral("p:") : QStringLiteral("w:")) + address;
}

} // namespace

void WebFetchWorker::fetch(const QString& address, bool picture) {
    const QString key = transferKey(address, picture);
    if (underWay_.value(key))
        return; // the transfer under way answers for this request too
    // webAddress is expected to return an invalid QUrl for any address it refuses, and that case
    // ends here as a failure without a network request.
    const QUrl url = webAddress(address);
    if (!url.isValid()) {
        openWebPage(address, [](const QUrl&) { return false; }); // logs the refusal
        emit failed(address, picture, QStringLiteral("refused address"));
        return;
    }

    bool haveCopy = false;
    QByteArray cachedBytes;
    QNetworkRequest request(url);
    // A cached picture that decodes is shown at once, and its validators turn the request into a
    // conditional one. A copy that does not decode is removed, so the server's answer replaces it.
    // A page copy is always used, because only pictures are decoded.
    if (auto copy = cache_.find(address)) {
        const QImage image =
            picture ? WebFetcher::decodePicture(copy->bytes, limits_.maxPixels, limits_.pictureBox)
                    : QImage();
        if (!picture || !image.isNull()) {
            haveCopy = true;
            cachedBytes = copy->bytes;
            emit ready(address, picture, image, copy->bytes, true);
            if (!copy->etag.isEmpty())
                request.setRawHeader("If-None-Match", copy->etag.toLatin1());
            if (!copy->lastModified.isEmpty())
                request.setRawHeader("If-Modified-Since", copy->lastModified.toLatin1());
        } else {
            cache_.remove(address);
        }
    }

    // The manager is created here on the worker's thread, after the move, so it belongs to that
    // thread. The redirect policy follows redirects except from https to http.
    if (!network_) {
        network_ = new QNetworkAccessManager(this);
        network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    // The timeout limits the time with no data moving, not the total time of the transfer.
    request.setTransferTimeout(limits_.timeoutMs);
    QNetworkReply* reply = network_->get(request);
    underWay_.insert(key, reply);
    // The body is taken out of the reply as it arrives, and the reply may hold no more than its
    // read buffer: the network stops reading from the server while the buffer is full. Past the
    // limit the transfer ends right here, so a server that never stops sending costs the limit.
    reply->setReadBufferSize(kReadBufferBytes);
    auto body = std::make_shared<QByteArray>();
    const qint64 maxBytes = limits_.maxBytes;
    // The property marks the reply so that abort runs only once, and so that finish can tell a
    // size abort from a network error, since an abort also sets the reply's error.
    const auto tooLarge = [reply] {
        if (!reply->property("tooLarge").toBool()) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    };
    // A declared Content-Length over the limit aborts the transfer before any body is read. A
    // missing header reads as 0 and passes.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, maxBytes, tooLarge] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxBytes)
            tooLarge();
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, body, maxBytes, tooLarge] {
        while (reply->bytesAvailable() > 0 && !reply->property("tooLarge").toBool()) {
            // At most maxBytes + 1 − size bytes are read. With a limit of 100 and a body of 100
            // bytes, the read takes 1 byte, the size becomes 101 and the transfer is aborted.
            body->append(reply->read(std::min<qint64>(reply->bytesAvailable(), maxBytes + 1 - body->size())));
            if (body->size() > maxBytes)
                tooLarge();
        }
    });
    // The key is removed before finish, so a fetch of the same address made after this starts a
    // new transfer.
    connect(reply, &QNetworkReply::finished, this, [=, this] {
        underWay_.remove(key);
        finish(reply, *body, address, picture, haveCopy, cachedBytes);
        reply->deleteLater();
    });
}

void WebFetchWorker::finish(QNetworkReply* reply, const QByteArray& body, const QString& address,
                            bool picture, bool haveCopy, const QByteArray& cachedBytes) {
    // The size check comes before the error check, because an aborted reply also reports an error.
    // A 304 answer with no copy shown falls through to the status check and is reported as a
    // failure.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString problem;
    QByteArray bytes;
    QImage image;
    if (reply->property("tooLarge").toBool())
        problem = QStringLiteral("larger than %1 bytes").arg(limits_.maxBytes);
    else if (status == 304 && haveCopy)
        return; // the copy already shown is current
    else if (reply->error() != QNetworkReply::NoError)
        problem = reply->errorString();
    else if (status != 200)
        problem = QStringLiteral("HTTP status %1").arg(status);
    else {
        // Bytes still held in the reply's buffer are added, again capped one byte past the limit
        // so that an oversize body can still be recognised.
        bytes = body + reply->read(limits_.maxBytes + 1 - body.size());
        if (bytes.size() > limits_.maxBytes)
            problem = QStringLiteral("larger than %1 bytes").arg(limits_.maxBytes);
        else if (picture &&
                 (image = WebFetcher::decodePicture(bytes, limits_.maxPixels, limits_.pictureBox)).isNull())
            problem = QStringLiteral("not a readable picture");
    }
    if (!problem.isEmpty()) {
        qWarning("Korventa: %s %s: %s", picture ? "picture" : "page",
                 qPrintable(reply->url().toDisplayString()), qPrintable(problem));
        // With a cached copy already shown, the problem is only logged and the copy stays on
        // screen.
        if (!haveCopy)
            emit failed(address, picture, problem);
        return;
    }
    // The copy is stored even when its bytes are unchanged, so the cache keeps the latest ETag and
    // Last-Modified.
    cache_.store(address, bytes, QString::fromLatin1(reply->rawHeader("ETag")),
                 QString::fromLatin1(reply->rawHeader("Last-Modified")));
    // An answer identical to the copy already shown emits nothing further.
    if (haveCopy && bytes == cachedBytes)
        return;
    emit ready(address, picture, image, bytes, false);
}

WebFetcher::WebFetcher(const QString& cacheFolder, QObject* parent)
    : WebFetcher(cacheFolder, Limits{}, parent) {}

WebFetcher::WebFetcher(const QString& cacheFolder, Limits limits, QObject* parent)
    : QObject(parent), cacheFolder_(cacheFolder), limits_(limits) {}

// quit lets the worker's event loop end, and wait blocks until the worker thread has exited, so
// the worker is deleted before the fetcher is.
WebFetcher::~WebFetcher() {
    if (thread_) {
        thread_->quit();
        thread_->wait();
    }
}

void WebFetcher::ensureStarted() {
    if (thread_)
        return;
    // Started on the first fetch, so that creating the fetcher costs the program's start nothing.
    thread_ = new QThread(this);
    thread_->setObjectName(QStringLiteral("web fetcher"));
    worker_ = new WebFetchWorker(cacheFolder_, limits_);
    worker_->moveToThread(thread_);
    // The worker is deleted on its own thread once that thread's event loop ends.
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    // With this as the context, the relay runs on the fetcher's thread, and the worker's signals
    // are split into picture and page signals.
    connect(worker_, &WebFetchWorker::ready, this,
            [this](const QString& address, bool picture, const QImage& image, const QByteArray& bytes,
                   bool fromCache) {
                if (picture)
                    emit pictureReady(address, image, fromCache);
                else
                    emit pageReady(address, bytes, fromCache);
            });
    connect(worker_, &WebFetchWorker::failed, this,
            [this](const QString& address, bool picture, const QString& reason) {
                if (picture)
                    emit pictureFailed(address, reason);
                else
                    emit pageFailed(address, reason);
            });
    thread_->start();
}

void WebFetcher::fetchPicture(const QString& address) {
    ensureStarted();
    // The call is queued, so it returns at once, and the worker runs fetch in its own event loop
    // in the order the calls were made.
    QMetaObject::invokeMethod(worker_, "fetch", Qt::QueuedConnection, Q_ARG(QString, address),
                              Q_ARG(bool, true));
}

void WebFetcher::fetchPage(const QString& address) {
    ensureStarted();
    QMetaObject::invokeMethod(worker_, "fetch", Qt::QueuedConnection, Q_ARG(QString, address),
                              Q_ARG(bool, false));
}

QImage WebFetcher::decodePicture(const QByteArray& bytes, qint64 maxPixels, QSize box) {
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // QImageReader::size reads only the header, so the pixel check happens before any decoding. A
    // 5000 × 5000 picture has 25,000,000 pixels, more than the default 16,777,216, and gives a
    // null image.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > maxPixels)
        return {};
    // Each side on its own: the strips stretch a picture to their place, so a side longer than
    // any place could be is never seen. A JPEG is decoded at the smaller size directly.
    if (box.isValid() && (size.width() > box.width() || size.height() > box.height()))
        reader.setScaledSize(size.boundedTo(box));
    return reader.read();
}

#include "web_fetcher.moc"
