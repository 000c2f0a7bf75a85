// The disk cache of the content pictures and pages is bounded: a new copy that takes the
// folder over its bound removes the copies used longest ago (finding a copy counts as using
// it, and the order lasts from one run to the next), a copy larger than the bound is not kept,
// and the bound comes from Ayarlar.ini [Content] CacheMB with 50 MB when it is not given.

#include "content/picture_cache.h"
#include "util/native_settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString address(char name) {
    return QStringLiteral("http://127.0.0.1:1/%1.png").arg(QLatin1Char(name));
}

// What the folder keeps, by address, in the order of `names`.
QString kept(const PictureCache& cache, const QString& names) {
    QString out;
    for (QChar n : names)
        if (cache.find(address(n.toLatin1())))
            out += n;
    return out;
}

// A cache whose clock the test moves: each copy's use has a time of its own.
struct Clocked {
    QTemporaryDir dir;
    QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    PictureCache cache;
    explicit Clocked(qint64 maxBytes) : cache(dir.path(), maxBytes) {
        cache.setClock([this] { return now; });
    }
    void tick() { now = now.addSecs(60); }
    bool store(char name, int bytes) {
        tick();
        return cache.store(address(name), QByteArray(bytes, name), QString(), QString());
    }
};

} // namespace

class PictureCacheTest : public QObject {
    Q_OBJECT

private slots:
    // Four copies of 1000 bytes (and their small descriptions) in a bound of 3500 bytes: the one
    // used longest ago goes; a copy found meanwhile counts as used.
    void leastRecentlyUsedGoesFirst_data() {
        QTest::addColumn<QString>("found"); // copies found between storing c and d
        QTest::addColumn<QString>("left");
        QTest::newRow("none found: a goes") << ""
                                            << "bcd";
        QTest::newRow("a found: b goes") << "a"
                                         << "acd";
        QTest::newRow("a and b found: c goes") << "ab"
                                               << "abd";
    }
    void leastRecentlyUsedGoesFirst() {
        QFETCH(QString, found);
        QFETCH(QString, left);
        Clocked c(3500);
        QVERIFY(c.store('a', 1000));
        QVERIFY(c.store('b', 1000));
        QVERIFY(c.store('c', 1000));
        for (QChar n : found) {
            c.tick();
            QVERIFY(c.cache.find(address(n.toLatin1())));
        }
        QVERIFY(c.store('d', 1000));
        c.tick();
        // kept() finds every copy, so it is read last.
        QVERIFY(c.cache.sizeOnDisk() <= 3500);
        QCOMPARE(kept(c.cache, QStringLiteral("abcd")), left);
    }

    // The order of use is the files': a cache opened again in the next run removes the same.
    void orderOutlivesTheRun() {
        Clocked c(3500);
        QVERIFY(c.store('a', 1000));
        QVERIFY(c.store('b', 1000));
        QVERIFY(c.store('c', 1000));
        c.tick();
        QVERIFY(c.cache.find(address('a')));
        PictureCache next(c.dir.path(), 3500);
        next.setClock([&c] { return c.now.addSecs(600); });
        QVERIFY(next.store(address('d'), QByteArray(1000, 'd'), QString(), QString()));
        QVERIFY(!QFile::exists(QDir(c.dir.path()).filePath(PictureCache::keyOf(address('b')) + ".bin")));
        QVERIFY(QFile::exists(QDir(c.dir.path()).filePath(PictureCache::keyOf(address('a')) + ".bin")));
    }

    // A copy larger than the whole bound is not kept (nor an older copy of it), and nothing
    // else is removed for it.
    void copyLargerThanTheBoundIsNotKept() {
        Clocked c(3000);
        QVERIFY(c.store('a', 1000));
        QVERIFY(c.store('b', 1000));
        QVERIFY(!c.store('b', 5000));
        QCOMPARE(kept(c.cache, QStringLiteral("ab")), QStringLiteral("a"));
    }

    // Many stores never take the folder over its bound.
    void folderStaysWithinTheBound() {
        Clocked c(20000);
        for (int i = 0; i < 200; ++i) {
            c.tick();
            QVERIFY(c.cache.store(QStringLiteral("http://127.0.0.1:1/%1.png").arg(i),
                                  QByteArray(700 + i, 'x'), QStringLiteral("\"e%1\"").arg(i), QString()));
            QVERIFY2(c.cache.sizeOnDisk() <= 20000, qPrintable(QString::number(i)));
        }
        // The newest stays.
        QVERIFY(c.cache.find(QStringLiteral("http://127.0.0.1:1/199.png")));
    }

    void boundFromTheSettings_data() {
        QTest::addColumn<QString>("ini"); // the file's text; empty: no file
        QTest::addColumn<qint64>("bytes");
        const qint64 mb = 1024 * 1024;
        QTest::newRow("no file") << "" << PictureCache::defaultMaxBytes;
        QTest::newRow("no key") << "[Connect]\nEngine=SQLite\n" << PictureCache::defaultMaxBytes;
        QTest::newRow("200 MB") << "[Content]\nCacheMB=200\n" << 200 * mb;
        QTest::newRow("1 MB") << "[Content]\nCacheMB=1\n" << mb;
        QTest::newRow("zero") << "[Content]\nCacheMB=0\n" << PictureCache::defaultMaxBytes;
        QTest::newRow("not a number") << "[Content]\nCacheMB=çok\n" << PictureCache::defaultMaxBytes;
        QTest::newRow("too large") << "[Content]\nCacheMB=99999\n" << PictureCache::defaultMaxBytes;
        QTest::newRow("negative") << "[Content]\nCacheMB=-5\n" << PictureCache::defaultMaxBytes;
    }
    void boundFromTheSettings() {
        QFETCH(QString, ini);
        QFETCH(qint64, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        if (!ini.isEmpty()) {
            IniDocument doc;
            doc.setText(ini.toUtf8());
            QVERIFY(doc.save(path));
        }
        QCOMPARE(contentCacheBytes(path), bytes);
        QCOMPARE(PictureCache::defaultMaxBytes, 50LL * 1024 * 1024);
    }
};

QTEST_GUILESS_MAIN(PictureCacheTest)
#include "tst_picture_cache.moc"
