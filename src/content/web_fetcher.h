#pragma once
// Fetches the distributor's pictures and pages over HTTP(S) on a thread of its own, through the
// disk cache: a cached copy is handed out at once, then the server is asked with the copy's
// ETag / Last-Modified whether it changed, and only a changed copy is handed out again. A
// missing, slow, oversized or undecodable picture is reported as failed (or, with a cached copy
// already shown, only logged); nothing of it ever blocks the window that asked. A body is read a
// buffer at a time and the transfer ends as soon as it passes the size limit, so a server that
// never stops sending costs no more than the limit.
//
//   WebFetcher fetcher(cacheFolder);
//   connect(&fetcher, &WebFetcher::pictureReady, this, [](const QString& address, const QImage& image)
//   {...}); fetcher.fetchPicture(address);
//
// The signals arrive on the thread that owns the fetcher (the window's). Addresses other than
// http(s) are refused (content/web_address.h).

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

class QThread;
class WebFetchWorker;

class WebFetcher final : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int timeoutMs = 15000;              // no byte for this long ends the transfer
        qint64 maxBytes = 4 * 1024 * 1024;  // a larger answer is cut off and refused
        qint64 maxPixels = 4096LL * 4096LL; // a larger picture is not decoded
        // Pictures are shown in the banner and footer strips, stretched to their place; a
        // picture wider or taller than any such place is decoded at this size (each side on its
        // own), so it never holds more memory than the place can show.
        QSize pictureBox = QSize(2560, 240);
        qint64 cacheBytes = 50LL * 1024 * 1024; // the disk cache's bound (PictureCache)
    };

    explicit WebFetcher(const QString& cacheFolder, QObject* parent = nullptr);
    WebFetcher(const QString& cacheFolder, Limits limits, QObject* parent = nullptr);
    ~WebFetcher() override;

    void fetchPicture(const QString& address);
    void fetchPage(const QString& address);

    // Decodes picture bytes as the fetcher does: a null image when they are not a picture or
    // larger than maxPixels; a side longer than box's (when valid) is scaled down to it.
    static QImage decodePicture(const QByteArray& bytes, qint64 maxPixels, QSize box = QSize());

signals:
    // fromCache: the copy kept on disk, shown before the server answered.
    void pictureReady(const QString& address, const QImage& image, bool fromCache);
    void pictureFailed(const QString& address, const QString& reason);
    void pageReady(const QString& address, const QByteArray& bytes, bool fromCache);
    void pageFailed(const QString& address, const QString& reason);

private:
    void ensureStarted();

    QString cacheFolder_;
    Limits limits_;
    QThread* thread_ = nullptr;
    WebFetchWorker* worker_ = nullptr;
};
