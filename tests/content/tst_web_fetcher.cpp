// Pictures and pages over HTTP through the disk cache, against the loopback test server: the
// first fetch keeps the copy with its validators, a restart shows the copy at once and asks
// the server whether it changed, an offline start shows the copy, and every broken answer
// (missing, error status, slow, huge, undecodable, cut off) is reported without a crash or a
// hang and never replaces a good copy. Addresses other than http(s) are never requested.

#include "content/picture_cache.h"
#include "content/web_fetcher.h"
#include "support/loopback_http_server.h"
#include "test_pictures.h"

#include <QBuffer>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

// Collects the program's warnings (they come from the fetcher's thread too).
struct WarningLog {
    // Shared by every WarningLog and by the handler below. qInstallMessageHandler takes a plain
    // function pointer, so the lambda cannot capture and the list it fills has to be static. The
    // mutex guards the list because warnings also arrive from the fetcher's thread while the test
    // thread reads them.
    static inline QMutex mutex;
    static inline QStringList lines;
    // The handler that was in place before this log. The destructor puts it back, so warnings
    // after the test no longer land in this list.
    QtMessageHandler previous;
    WarningLog() {
        // The list is cleared under the lock, so a warning left over from an earlier test cannot
        // make contains() pass in this one.
        QMutexLocker lock(&mutex);
        lines.clear();
        // Only warnings are kept. Other message types are neither stored nor handed to the
        // previous handler while this log is installed.
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) {
                QMutexLocker lock(&mutex);
                lines << text;
            }
        });
    }
    ~WarningLog() { qInstallMessageHandler(previous); }
    bool contains(const QString& part) const {
        QMutexLocker lock(&mutex);
        return !lines.filter(part).isEmpty();
    }
};

// What may lie between the server and the fetcher besides the limit: the reply's read buffer
// (64 KB), the test server's small send buffer and the receiving side's socket buffer. A fetcher
// that reads on while its limit is checked elsewhere takes megabytes here.
constexpr qint64 kSocketSlack = 1024 * 1024;

// Records both picture signals. As the tests read them, ready[i] holds the address, the image, and
// whether it came from the disk copy; failed[i][1] holds the reason text. They are built before
// fetchPicture is called, so no emission is missed.
struct Spies {
    QSignalSpy ready, failed;
    explicit Spies(WebFetcher& f)
        : ready(&f, &WebFetcher::pictureReady), failed(&f, &WebFetcher::pictureFailed) {}
};

} // namespace

// Declared before the first test table names it: a Release build refuses the type otherwise.
Q_DECLARE_METATYPE(LoopbackHttpServer::Response)

class WebFetcherTest : public QObject {
    Q_OBJECT

private slots:
    // A fresh fetch emits ready once with the disk flag false. The cache then holds the exact
    // bytes together with the ETag and Last-Modified validators that a later run needs for a
    // conditional request.
    void firstFetchKeepsTheCopyWithItsValidators() {
        QTemporaryDir cache;
        LoopbackHttpServer http;
        http.set(QStringLiteral("/a.png"), LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
                     r.body = pngOf(Qt::red);
                     r.etag = "\"v1\"";
                     r.lastModified = "Mon, 01 Jan 2024 10:00:00 GMT";
                 }));
        WebFetcher fetcher(cache.path());
        Spies spy(fetcher);
        fetcher.fetchPicture(http.url(QStringLiteral("/a.png")));
        QTRY_COMPARE(spy.ready.size(), 1);
        // pngOf's default picture is 40 by 20, so this size shows the image was decoded at full
        // size.
        QCOMPARE(spy.ready[0][1].value<QImage>().size(), QSize(40, 20));
        QCOMPARE(spy.ready[0][2].toBool(), false);
        // A second PictureCache opened on the same folder reads what the fetcher wrote. This
        // proves the copy reached the disk rather than staying only in the fetcher's memory.
        const auto copy = PictureCache(cache.path()).find(http.url(QStringLiteral("/a.png")));
        QVERIFY(copy);
        QCOMPARE(copy->etag, QStringLiteral("\"v1\""));
        QCOMPARE(copy->lastModified, QStringLiteral("Mon, 01 Jan 2024 10:00:00 GMT"));
        QCOMPARE(copy->bytes, pngOf(Qt::red));
    }

    // The copies are the user's alone, whatever the umask: the folder 0700, its files 0600.
    void cacheIsOwnerOnly() {
        // The nested folder does not exist yet, so the fetcher creates it, and its mode is the one
        // the fetcher sets.
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("cache/content"));
        LoopbackHttpServer http;
        http.set(QStringLiteral("/a.png"), LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
                     r.body = pngOf(Qt::red);
                 }));
        // Umask 022 would turn default-created files into 0644 and folders into 0755. With it set,
        // passing depends on the fetcher setting the modes itself and not on the runner's umask.
        // The old umask is restored right after the fetcher is destroyed.
        const mode_t previous = ::umask(022);
        {
            // The inner scope destroys the fetcher before the modes are read, so its writes are
            // done.
            WebFetcher fetcher(folder);
            QSignalSpy ready(&fetcher, &WebFetcher::pictureReady);
            fetcher.fetchPicture(http.url(QStringLiteral("/a.png")));
            QTRY_COMPARE(ready.size(), 1);
        }
        ::umask(previous);
        const auto mode = [](const QString& path) {
            struct stat st {};
            // Masking with 0777 keeps only the permission bits. A failed stat gives -1, so the
            // comparison fails visibly instead of reading garbage.
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
        };
        QCOMPARE(mode(folder), 0700);
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
        // One picture leaves two files in the folder: its .bin and the description stored beside
        // it.
        QCOMPARE(files.size(), 2);
        for (const QFileInfo& f : files)
            QCOMPARE(mode(f.filePath()), 0600);
    }

    // A restart: the copy at once, then one conditional request; 304 hands out nothing more.
    void restartShowsTheCopyAndRevalidates_data() {
        QTest::addColumn<QByteArray>("etag");
        QTest::addColumn<QByteArray>("lastModified");
        // The header names are lower case because they are looked up in the request headers
        // recorded by the test server.
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("ETag") << QByteArray("\"v1\"") << QByteArray() << QByteArray("if-none-match");
        QTest::newRow("Last-Modified only")
            << QByteArray() << QByteArray("Mon, 01 Jan 2024 10:00:00 GMT") << QByteArray("if-modified-since");
    }
    void restartShowsTheCopyAndRevalidates() {
        QFETCH(QByteArray, etag);
        QFETCH(QByteArray, lastModified);
        QFETCH(QByteArray, header);
        QTemporaryDir cache;
        LoopbackHttpServer http;
        http.set(QStringLiteral("/a.png"), LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
                     r.body = pngOf(Qt::red);
                     r.etag = etag;
                     r.lastModified = lastModified;
                 }));
        http.set(QStringLiteral("/b.png"), LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
                     r.body = pngOf(Qt::blue);
                 }));
        const QString a = http.url(QStringLiteral("/a.png"));
        {
            // The first fetcher lives only in this scope: it stores the copy and is destroyed,
            // playing the earlier run.
            WebFetcher first(cache.path());
            QSignalSpy ready(&first, &WebFetcher::pictureReady);
            first.fetchPicture(a);
            QTRY_COMPARE(ready.size(), 1);
        }
        WebFetcher fetcher(cache.path());
        Spies spy(fetcher);
        fetcher.fetchPicture(a);
        QTRY_COMPARE(spy.ready.size(), 1);
        QCOMPARE(spy.ready[0][2].toBool(), true); // the copy on disk
        // Two hits: the plain request of the first run and the conditional request of this one.
        QTRY_COMPARE(http.hits(QStringLiteral("/a.png")), 2);
        // With an ETag the request carries If-None-Match with "v1". In the Last-Modified row the
        // ETag is empty, so If-Modified-Since carries the date.
        QCOMPARE(http.requests().last().headers.value(header), etag.isEmpty() ? lastModified : etag);
        // Another picture through the same fetcher: by its arrival the 304 has been handled.
        fetcher.fetchPicture(http.url(QStringLiteral("/b.png")));
        QTRY_COMPARE(spy.ready.size(), 2);
        QCOMPARE(spy.ready[1][0].toString(), http.url(QStringLiteral("/b.png")));
        // A 304 answer must emit neither a second ready for the picture nor a failure.
        QCOMPARE(spy.failed.size(), 0);
    }

    // After a restart the old red copy is shown first. The server's new green answer then arrives
    // as a second ready with the flag false, and the stored ETag becomes "v2".
    void changedPictureReplacesTheCopy() {
        QTemporaryDir cache;
        LoopbackHttpServer http;
        const QString a = http.url(QStringLiteral("/a.png"));
        http.set(QStringLiteral("/a.png"), LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
                     r.body = pngOf(Qt::red);
                     r.etag = "\"v1\"";
                 }));
        {
            WebFetcher first(cache.path());
            QSignalSpy ready(&first, &WebFetcher::pictureReady);
            first.fetchPicture(a);
            QTRY_COMPARE(ready.size(), 1);
        }
        // Setting the same path again replaces the answer, as a change on the server side would.
        http.set(QStringLiteral("/a.png"), LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
                     r.body = pngOf(Qt::green);
                     r.etag = "\"v2\"";
                 }));
        WebFetcher fetcher(cache.path());
        Spies spy(fetcher);
        fetcher.fetchPicture(a);
        QTRY_COMPARE(spy.ready.size(), 2);
        QCOMPARE(spy.ready[0][1].value<QImage>().pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(spy.ready[1][1].value<QImage>().pixelColor(0, 0), QColor(Qt::green));
        QCOMPARE(spy.ready[1][2].toBool(), false);
        QCOMPARE(PictureCache(cache.path()).find(a)->etag, QStringLiteral("\"v2\""));
    }

    // The copy stays on screen when the server is unreachable: one ready from disk, and the
    // refused connection only logged.
    void offlineStartShowsTheCopy() {
        QTemporaryDir cache;
        QString a;
        {
            LoopbackHttpServer http;
            a = http.url(QStringLiteral("/a.png"));
            http.set(QStringLiteral("/a.png"),
                     LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
                         r.body = pngOf(Qt::red);
                         r.etag = "\"v1\"";
                     }));
            WebFetcher first(cache.path());
            QSignalSpy ready(&first, &WebFetcher::pictureReady);
            first.fetchPicture(a);
            QTRY_COMPARE(ready.size(), 1);
        } // the server is gone: its port refuses
        // The log is installed after the first run, so only the offline attempt's warning can
        // satisfy the check below.
        WarningLog log;
        WebFetcher fetcher(cache.path());
        Spies spy(fetcher);
        fetcher.fetchPicture(a);
        QTRY_COMPARE(spy.ready.size(), 1);
        QCOMPARE(spy.ready[0][2].toBool(), true);
        // The failed revalidation is reported as a warning naming the address, not through
        // pictureFailed.
        QTRY_VERIFY(log.contains(QStringLiteral("picture http://127.0.0.1")));
        QCOMPARE(spy.failed.size(), 0); // the copy stays on screen
        QCOMPARE(spy.ready.size(), 1);
    }

    // The limits below are 200 KB, 200×200 pixels and 400 ms. So 300 KB and a claimed 500 MB
    // exceed the size, 300×300 is 90000 pixels (over 40000), and a 5000 ms delay passes the
    // timeout. An empty reason matches any text, since every string contains "".
    void brokenAnswers_data() {
        QTest::addColumn<LoopbackHttpServer::Response>("response");
        QTest::addColumn<bool>("route");
        QTest::addColumn<QString>("reason");
        const QByteArray good = pngOf(Qt::red);
        // No route is set for this row, so the server answers Not Found.
        QTest::newRow("missing") << LoopbackHttpServer::Response() << false << "Not Found";
        QTest::newRow("server error") << LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
            r.status = 500;
            r.body = good;
        }) << true << "";
        QTest::newRow("not a picture") << LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
            r.body = "<html>oops</html>";
        }) << true << "not a readable picture";
        QTest::newRow("cut off picture") << LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
            r.body = good.left(good.size() / 2);
        }) << true << "not a readable picture";
        QTest::newRow("too large") << LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
            r.body = QByteArray(300 * 1024, 'x');
        }) << true << "larger than";
        QTest::newRow("claims to be huge")
            << LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
                   r.body = good;
                   r.claimedLength = 500LL * 1024 * 1024;
               })
            << true << "larger than";
        QTest::newRow("too many pixels") << LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
            r.body = pngOf(Qt::red, QSize(300, 300));
        }) << true << "not a readable picture";
        QTest::newRow("slow") << LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
            r.body = good;
            r.delayMs = 5000;
        }) << true << "";
        QTest::newRow("connection dropped")
            << LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
                   r.body = good;
                   r.dropConnection = true;
               })
            << true << "";
    }
    void brokenAnswers() {
        QFETCH(LoopbackHttpServer::Response, response);
        QFETCH(bool, route);
        QFETCH(QString, reason);
        QTemporaryDir cache;
        LoopbackHttpServer http;
        if (route)
            http.set(QStringLiteral("/a.png"), response);
        WebFetcher::Limits limits;
        limits.timeoutMs = 400;
        limits.maxBytes = 200 * 1024;
        limits.maxPixels = 200 * 200;
        WarningLog log;
        WebFetcher fetcher(cache.path(), limits);
        Spies spy(fetcher);
        fetcher.fetchPicture(http.url(QStringLiteral("/a.png")));
        // The 4000 ms wait covers the 400 ms timeout with room to spare, even for the row whose
        // server waits 5000 ms.
        QTRY_COMPARE_WITH_TIMEOUT(spy.failed.size(), 1, 4000);
        QVERIFY2(spy.failed[0][1].toString().contains(reason), qPrintable(spy.failed[0][1].toString()));
        QCOMPARE(spy.ready.size(), 0);
        // A failed answer leaves nothing in the cache for the address.
        QVERIFY(!PictureCache(cache.path()).find(http.url(QStringLiteral("/a.png"))));
        // Each failure is also logged with the picture's address.
        QVERIFY(log.contains(QStringLiteral("picture http://127.0.0.1")));
    }

    // A server that never stops sending: the transfer ends once the limit is passed, with no
    // more taken from the server than the limit, the reply's read buffer and what the two
    // systems' socket buffers held; nothing is kept.
    void endlessBodyEndsAtTheLimit() {
        QTemporaryDir cache;
        LoopbackHttpServer http;
        http.set(QStringLiteral("/sonsuz.png"),
                 LoopbackHttpServer::answer([](LoopbackHttpServer::Response& r) { r.endless = true; }));
        WebFetcher::Limits limits;
        // 256 KB. The server must stop having sent less than this plus kSocketSlack, that is under
        // 1,310,720 bytes.
        limits.maxBytes = 256 * 1024;
        WarningLog log;
        WebFetcher fetcher(cache.path(), limits);
        Spies spy(fetcher);
        fetcher.fetchPicture(http.url(QStringLiteral("/sonsuz.png")));
        QTRY_COMPARE_WITH_TIMEOUT(spy.failed.size(), 1, 20000);
        QVERIFY2(spy.failed[0][1].toString().contains(QStringLiteral("larger than")),
                 qPrintable(spy.failed[0][1].toString()));
        // Waits for the server's sending loop to stop, so bytesSent is final when it is read.
        QTRY_VERIFY_WITH_TIMEOUT(!http.endlessRunning(), 20000);
        const qint64 sent = http.bytesSent(QStringLiteral("/sonsuz.png"));
        QVERIFY2(sent < limits.maxBytes + kSocketSlack, qPrintable(QString::number(sent)));
        QCOMPARE(spy.ready.size(), 0);
        QVERIFY(!PictureCache(cache.path()).find(http.url(QStringLiteral("/sonsuz.png"))));
    }

    // A picture far larger than any strip is decoded at the strips' largest size, each side on
    // its own; one that fits stays as it is.
    void largePictureDecodedAtTheStripsSize_data() {
        QTest::addColumn<QSize>("sent");
        QTest::addColumn<QSize>("shown");
        // A 4096 square is shrunk to the default picture box.
        QTest::newRow("4096 x 4096") << QSize(4096, 4096) << WebFetcher::Limits{}.pictureBox;
        // Each side is clamped on its own: 3000 wide becomes 2560, while the height stays 100. A
        // proportional scale would have given about 85.
        QTest::newRow("wide and low") << QSize(3000, 100) << QSize(2560, 100);
        // Both sides fit the box, so the picture keeps its size.
        QTest::newRow("fits") << QSize(345, 80) << QSize(345, 80);
    }
    void largePictureDecodedAtTheStripsSize() {
        QFETCH(QSize, sent);
        QFETCH(QSize, shown);
        QTemporaryDir cache;
        LoopbackHttpServer http;
        const QByteArray png = pngOf(Qt::green, sent);
        http.set(QStringLiteral("/b.png"),
                 LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) { r.body = png; }));
        WebFetcher fetcher(cache.path());
        Spies spy(fetcher);
        fetcher.fetchPicture(http.url(QStringLiteral("/b.png")));
        QTRY_COMPARE(spy.ready.size(), 1);
        const QImage image = spy.ready[0][1].value<QImage>();
        QCOMPARE(image.size(), shown);
        // The middle pixel must still be green, so the picture was decoded and not left blank.
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::green));
        // The copy on disk is the picture as the server sent it.
        QCOMPARE(PictureCache(cache.path()).find(http.url(QStringLiteral("/b.png")))->bytes, png);
    }

    // A changed answer that cannot be decoded leaves the disk copy in place. The user sees the red
    // copy once, no failure is signalled, and only a warning records the bad update.
    void brokenUpdateKeepsTheGoodCopy() {
        QTemporaryDir cache;
        LoopbackHttpServer http;
        const QString a = http.url(QStringLiteral("/a.png"));
        http.set(QStringLiteral("/a.png"), LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
                     r.body = pngOf(Qt::red);
                     r.etag = "\"v1\"";
                 }));
        {
            WebFetcher first(cache.path());
            QSignalSpy ready(&first, &WebFetcher::pictureReady);
            first.fetchPicture(a);
            QTRY_COMPARE(ready.size(), 1);
        }
        http.set(QStringLiteral("/a.png"), LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
                     r.body = "garbage";
                     r.etag = "\"v2\"";
                 }));
        WarningLog log;
        WebFetcher fetcher(cache.path());
        Spies spy(fetcher);
        fetcher.fetchPicture(a);
        // No signal marks the end of the failed update, so the test waits for its warning instead.
        QTRY_VERIFY(log.contains(QStringLiteral("not a readable picture")));
        QCOMPARE(spy.ready.size(), 1);
        QCOMPARE(spy.failed.size(), 0);
        QCOMPARE(PictureCache(cache.path()).find(a)->bytes, pngOf(Qt::red));
    }

    void otherSchemesAreNeverRequested_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:///etc/hosts";
        QTest::newRow("ftp") << "ftp://127.0.0.1/a.png";
        QTest::newRow("data") << "data:image/png;base64,AAAA";
        QTest::newRow("empty") << "";
    }
    // No server is started here. The fetcher must refuse the address before any network step,
    // which the "refused address" reason and the warning show.
    void otherSchemesAreNeverRequested() {
        QFETCH(QString, address);
        QTemporaryDir cache;
        WarningLog log;
        WebFetcher fetcher(cache.path());
        Spies spy(fetcher);
        fetcher.fetchPicture(address);
        QTRY_COMPARE(spy.failed.size(), 1);
        QCOMPARE(spy.failed[0][1].toString(), QStringLiteral("refused address"));
        QVERIFY(log.contains(QStringLiteral("web address refused")));
    }

    // Pages go through the same fetcher and cache. pageReady carries the body bytes exactly as
    // sent, with no decoding.
    void pagesComeThroughTheCacheToo() {
        QTemporaryDir cache;
        LoopbackHttpServer http;
        http.set(QStringLiteral("/k.html"), LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
                     r.body = "<h1>Kampanyalar</h1>";
                     r.contentType = "text/html";
                     r.etag = "\"p1\"";
                 }));
        WebFetcher fetcher(cache.path());
        QSignalSpy ready(&fetcher, &WebFetcher::pageReady);
        fetcher.fetchPage(http.url(QStringLiteral("/k.html")));
        QTRY_COMPARE(ready.size(), 1);
        QCOMPARE(ready[0][1].toByteArray(), QByteArray("<h1>Kampanyalar</h1>"));
    }
};

// Runs the private slots in order under a core application without a GUI.
QTEST_GUILESS_MAIN(WebFetcherTest)
#include "tst_web_fetcher.moc"
