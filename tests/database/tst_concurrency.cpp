// Client processes writing to one database file at once lose no row.
//
// The test program starts itself with "--writer PATH TAG COUNT [--reconnect]"; each writer adds
// COUNT rows, alternately alone and as two-row transactions, while the others do the same. With
// --reconnect a writer also opens and closes a second connection now and then, as the program
// does for its as-you-type search, while korventa-db opens and closes the file beside them.
#include "seam_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>
#include <sys/stat.h>

namespace {

int runWriter(const QString& path, const QString& tag, int count, bool reconnect) {
    try {
        SqliteConnection db;
        db.open(path, tag);
        for (int i = 0; i < count; i += 2) {
            if (reconnect && i % 20 == 0) {
                SqliteConnection other;
                other.open(path, tag + QStringLiteral("-ikinci"));
            }
            if ((i / 2) % 2 == 0) {
                TransactionGuard tx(db);
                db.exec("INSERT INTO T_DENEME (AD, TUTAR) VALUES (:AD, :I)", {{"AD", tag}, {"I", i}});
                db.exec("INSERT INTO T_DENEME (AD, TUTAR) VALUES (:AD, :I)", {{"AD", tag}, {"I", i + 1}});
                tx.commit();
            } else {
                db.exec("INSERT INTO T_DENEME (AD, TUTAR) VALUES (:AD, :I)", {{"AD", tag}, {"I", i}});
                db.exec("INSERT INTO T_DENEME (AD, TUTAR) VALUES (:AD, :I)", {{"AD", tag}, {"I", i + 1}});
            }
        }
        return 0;
    } catch (const DbError& e) {
        fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

} // namespace

class TestConcurrency final : public QObject {
    Q_OBJECT

private slots:
    void twoProcessesNoLostRow();
    void openingAnotherConnectionKeepsTheLock();
    void writersBesideAnOpenAndCloseLoseNothing();
};

namespace {

// The POSIX locks /proc/locks lists for this process on the file's inode.
int locksHeldOn(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // "1: POSIX  ADVISORY  READ 1234 08:01:5678 1073741826 1073741826" : pid, then major:minor:inode.
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray inode = ":" + QByteArray::number(qulonglong(st.st_ino));
    int n = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 6 && parts.at(1) == "POSIX" && parts.at(4) == pid && parts.at(5).endsWith(inode))
            ++n;
    }
    return n;
}

QString korventaDb() {
    const QString bin = qEnvironmentVariable("KORVENTA_TEST_BIN");
    return bin.isEmpty() ? QString() : QDir(bin).filePath(QStringLiteral("korventa-db"));
}

} // namespace

// A connection in WAL mode holds a shared lock on the database file for as long as it is open;
// that lock is what tells another process closing the file that it is not the last one. Opening
// a second connection in the same process must leave the first one's lock in place.
void TestConcurrency::openingAnotherConnectionKeepsTheLock() {
    if (!QFileInfo::exists(QStringLiteral("/proc/locks")))
        QSKIP("no /proc/locks on this system");
    QTemporaryDir dir;
    const QString path = dir.filePath("kilit.db");
    freshDatabase(dir, "kilit.db");
    SqliteConnection first;
    first.open(path, "ilk");
    first.exec("INSERT INTO T_DENEME (AD, TUTAR) VALUES ('ilk', 1)");
    QVERIFY(locksHeldOn(path) > 0);
    {
        SqliteConnection second;
        second.open(path, "ikinci");
        QVERIFY(locksHeldOn(path) > 0);
    }
    QVERIFY2(locksHeldOn(path) > 0, "the first connection lost its lock when the second one closed");
    first.exec("INSERT INTO T_DENEME (AD, TUTAR) VALUES ('ilk', 2)");
    QCOMPARE(first.query("SELECT 1 FROM T_DENEME").rowCount(), 2);
}

// Two clients that each open and close a second connection while writing, and korventa-db
// opening and closing the file beside them the whole time: every row is there afterwards and
// the file is sound. Without the rule above the tool's close deleted the write-ahead log the
// writers were still using.
void TestConcurrency::writersBesideAnOpenAndCloseLoseNothing() {
    const QString tool = korventaDb();
    if (tool.isEmpty() || !QFileInfo(tool).isExecutable())
        QSKIP("korventa-db is not built beside the tests (KORVENTA_TEST_BIN)");
    QTemporaryDir dir;
    const QString path = dir.filePath("paylasilan.db");
    freshDatabase(dir, "paylasilan.db");
    const int count = 600;

    QProcess a, b;
    for (QProcess* p : {&a, &b})
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QStringList common{"--reconnect"};
    a.start(QCoreApplication::applicationFilePath(),
            QStringList{"--writer", path, "A", QString::number(count)} + common);
    b.start(QCoreApplication::applicationFilePath(),
            QStringList{"--writer", path, "B", QString::number(count)} + common);
    QVERIFY(a.waitForStarted() && b.waitForStarted());
    int peeks = 0;
    while (a.state() != QProcess::NotRunning || b.state() != QProcess::NotRunning) {
        QProcess peek;
        peek.start(tool, {"sql", path, "SELECT count(*) AS N FROM T_DENEME"});
        QVERIFY(peek.waitForFinished(30000));
        QCOMPARE(peek.exitCode(), 0);
        ++peeks;
        a.waitForFinished(0);
        b.waitForFinished(0);
        QVERIFY2(peeks < 5000, "the writers did not finish");
    }
    for (QProcess* p : {&a, &b}) {
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
    }

    SqliteConnection db;
    db.open(path, "denetim");
    QCOMPARE(db.query("PRAGMA integrity_check").value(0, "integrity_check").toString(), QStringLiteral("ok"));
    ResultSet rs = db.query("SELECT AD, count(DISTINCT TUTAR) AS N FROM T_DENEME GROUP BY AD ORDER BY AD");
    QCOMPARE(rs.rowCount(), 2);
    for (const char* tag : {"A", "B"}) {
        QVERIFY(rs.next());
        QCOMPARE(rs.text("AD"), QString(tag));
        QCOMPARE(rs.value("N").toInt(), count);
    }
    QCOMPARE(db.query("SELECT 1 FROM T_DENEME").rowCount(), 2 * count);
}

void TestConcurrency::twoProcessesNoLostRow() {
    QTemporaryDir dir;
    const QString path = dir.filePath("ortak.db");
    freshDatabase(dir, "ortak.db");
    const int count = 400;

    QProcess a, b;
    for (QProcess* p : {&a, &b})
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    a.start(QCoreApplication::applicationFilePath(), {"--writer", path, "A", QString::number(count)});
    b.start(QCoreApplication::applicationFilePath(), {"--writer", path, "B", QString::number(count)});
    for (QProcess* p : {&a, &b}) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
    }

    SqliteConnection db;
    db.open(path, "denetim");
    ResultSet rs = db.query("SELECT AD, count(DISTINCT TUTAR) AS N, min(TUTAR) AS ILK, max(TUTAR) AS SON "
                            "FROM T_DENEME GROUP BY AD ORDER BY AD");
    QCOMPARE(rs.rowCount(), 2);
    for (const char* tag : {"A", "B"}) {
        QVERIFY(rs.next());
        QCOMPARE(rs.text("AD"), QString(tag));
        QCOMPARE(rs.value("N").toInt(), count);
        QCOMPARE(rs.value("ILK").toInt(), 0);
        QCOMPARE(rs.value("SON").toInt(), count - 1);
    }
    QCOMPARE(db.query("SELECT 1 FROM T_DENEME").rowCount(), 2 * count);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 5 && args.at(1) == "--writer")
        return runWriter(args.at(2), args.at(3), args.at(4).toInt(), args.contains("--reconnect"));
    TestConcurrency t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_concurrency.moc"
