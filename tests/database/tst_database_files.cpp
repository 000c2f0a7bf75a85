// Which database files are opened, which are refused untouched, and how an older schema
// is brought up to date.
#include "seam_fixture.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QtTest>
#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Runs statements on a file below the seam, the way another program would.
void rawExec(const QString& path, const QString& sql) {
    // Opens the file with the SQLite library directly, bypassing the seam. sqlite3_open creates a
    // missing file, so the "foreign" case gets a database the seam never saw. A failed QCOMPARE
    // here only returns from this helper; the calling test keeps running and is marked failed.
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    kvserver::execScript(db, sql);
    sqlite3_close(db);
}

// WriteOnly truncates or creates the file. An empty array therefore leaves a zero-byte file, which
// the "empty file" case needs. The QFile destructor closes and flushes it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Indexed by migration version 1 to 3, with slot 0 unused. It is global so the step lambdas can
// count without capturing anything. It keeps its values between cases, so
// migratesOlderFileAndTwiceIsNoOp zeroes it before counting.
int applied[4]; // how often each made-up migration ran

// A made-up schema history of three steps.
QList<kvserver::Migration> history(int upTo, bool failSecond = false) {
    // Each entry pairs a version number and a label with a step run on the raw handle. With
    // failSecond, step 2 throws only after its ALTER has already run. This lets the test see
    // whether createOrMigrate undoes a step that fails partway.
    QList<kvserver::Migration> all = {
        {1, "bağlantılar ve cariler",
         [](sqlite3* db) {
             ++applied[1];
             kvserver::execScript(
                 db, "CREATE TABLE TB_BAGLANTI (BAGLANTI_NO INTEGER PRIMARY KEY AUTOINCREMENT, "
                     "PROGRAM_ADI TEXT NOT NULL, PID INTEGER, MAKINE TEXT, BASLAMA TEXT, SON_ISLEM TEXT);"
                     "CREATE TABLE T_CARI (KOD TEXT PRIMARY KEY, ISIM TEXT)");
         }},
        {2, "cari bakiyesi",
         [failSecond](sqlite3* db) {
             ++applied[2];
             kvserver::execScript(db, "ALTER TABLE T_CARI ADD COLUMN BAKIYE REAL NOT NULL DEFAULT 0");
             if (failSecond)
                 throw kvserver::ServerError("ikinci adım bozuk");
         }},
        {3, "şubeler",
         [](sqlite3* db) {
             ++applied[3];
             kvserver::execScript(db, "CREATE TABLE T_SUBE (KOD TEXT PRIMARY KEY)");
         }},
    };
    // Keeps the first upTo steps, so history(1) ends at version 1 and history(3) is the whole
    // list. mid stops at the end of the list, so an upTo above 3 still gives three steps.
    return all.mid(0, upTo);
}

int userVersion(sqlite3* db) {
    kvserver::Stmt s(db, "PRAGMA user_version");
    s.step();
    return int(s.integer(0));
}

bool hasColumn(sqlite3* db, const char* table, const char* column) {
    kvserver::Stmt s(
        db, QStringLiteral("SELECT count(*) FROM pragma_table_info('%1') WHERE name = :C").arg(table));
    s.bind(":C", QString::fromLatin1(column));
    s.step();
    return s.integer(0) > 0;
}

} // namespace

// All cases share dir_. Each case and data row therefore uses its own file name, so no case opens
// a file another one left behind.
class TestDatabaseFiles final : public QObject {
    Q_OBJECT

private slots:
    // Every case builds its paths in dir_. If the temporary directory could not be made, this
    // stops them all.
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void refusedFilesStayUntouched_data();
    void refusedFilesStayUntouched();
    void unreadableFileRefused();
    void emptyDatabaseGetsTheSchema();
    void createRefusesExistingFile();
    void migratesOlderFileAndTwiceIsNoOp();
    void failedMigrationLeavesPreviousVersion();
    void inspectAgainstVersion_data();
    void inspectAgainstVersion();
    void connectionListedWhileOpen();
    void userApplicationNameFormat();
    void embeddedEngineLoadsNoSecondSqlite();
    void newDatabaseFilesAreOwnerOnly();
    void fileCutShortWhileOpenGivesAnError();

private:
    QString realDatabase(const QString& name);
    QTemporaryDir dir_;
};

// Creates a valid file through the seam and adds table T_X, so it holds more than the schema. The
// unique_ptr is a temporary that dies at the end of the statement, so no connection is open on the
// returned path.
QString TestDatabaseFiles::realDatabase(const QString& name) {
    const QString path = dir_.filePath(name);
    SqliteConnection::create(path, "kurulum")->exec("CREATE TABLE T_X (A)");
    return path;
}

void TestDatabaseFiles::refusedFilesStayUntouched_data() {
    QTest::addColumn<QString>("kind");
    // Each message is checked only as a prefix once %1 becomes the path, so the real error may
    // carry more text after it.
    QTest::addColumn<QString>("message"); // %1 is the path
    QTest::newRow("missing") << "missing"
                             << "Veritabanı dosyası bulunamadı: %1";
    QTest::newRow("empty file") << "empty"
                                << "%1 bir veritabanı dosyası değil.";
    QTest::newRow("text file") << "text"
                               << "%1 bir veritabanı dosyası değil.";
    QTest::newRow("folder") << "folder"
                            << "%1 bir veritabanı dosyası değil.";
    QTest::newRow("damaged first page") << "corrupt"
                                        << "%1 bozuk bir veritabanı dosyası; açılamıyor";
    QTest::newRow("another program's database") << "foreign"
                                                << "%1 bu programın veritabanı dosyası değil.";
    QTest::newRow("newer schema") << "newer"
                                  << "%1 bu programdan daha yeni bir sürümle oluşturulmuş";
}

// Builds one kind of unusable file, then snapshots its bytes and the directory's file list. It
// checks that open raises a DatabaseFile error and leaves everything as it was. For "missing"
// nothing is created: existed is false, both snapshots are empty, and the path must still not
// exist afterwards.
void TestDatabaseFiles::refusedFilesStayUntouched() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QString path = dir_.filePath("refused-" + kind + ".db");
    if (kind == "empty") {
        writeFile(path, {});
    } else if (kind == "text") {
        writeFile(path, QByteArray("CARI_KOD;CARI_ISIM\n120.01;Yıldız Oto\n").repeated(50));
    } else if (kind == "folder") {
        // A directory at the database path. entryList(QDir::Files) leaves it out of siblings, so
        // only new plain files would show up there.
        QVERIFY(QDir(dir_.path()).mkdir("refused-folder.db"));
    } else if (kind == "corrupt") {
        path = realDatabase("refused-corrupt.db");
        QByteArray bytes = fileBytes(path);
        // Overwrites everything after the 100-byte SQLite header up to 4096 bytes with one fixed
        // byte. The file still starts like SQLite, but its first page is unreadable.
        for (int i = 100; i < 4096 && i < bytes.size(); ++i)
            bytes[i] = char(0xA5);
        writeFile(path, bytes);
    } else if (kind == "foreign") {
        // A sound SQLite file that has a table but was never set up by this program. Unlike the
        // table-less file in emptyDatabaseGetsTheSchema, which counts as new, this one must be
        // refused.
        rawExec(
            path,
            "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes (body) VALUES ('x')");
    } else if (kind == "newer") {
        path = realDatabase("refused-newer.db");
        // One above the program's own version, so the file claims a schema this build does not
        // know.
        rawExec(path, QStringLiteral("PRAGMA user_version = %1").arg(kvserver::schemaVersion() + 1));
    }
    const bool existed = QFileInfo::exists(path);
    const QByteArray before = fileBytes(path);
    const QStringList siblings = QDir(dir_.path()).entryList(QDir::Files);

    SqliteConnection c;
    const DbError e = expectDbError([&] { c.open(path, "deneme"); });
    QCOMPARE(e.kind(), DbError::Kind::DatabaseFile);
    QVERIFY2(e.message().startsWith(message.arg(path)), qPrintable(e.message()));
    QVERIFY(!c.isOpen());

    QCOMPARE(QFileInfo::exists(path), existed);
    const QByteArray after = fileBytes(path);
    QCOMPARE(after.size(), before.size());
    QVERIFY(after == before);
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), siblings); // no -wal or -journal left behind
}

// Permissions() with no flags sets mode 0000. The probe finds users for whom that does not stop
// reading; for them open would succeed and the case would test nothing.
void TestDatabaseFiles::unreadableFileRefused() {
    const QString path = realDatabase("unreadable.db");
    QFile::setPermissions(path, QFileDevice::Permissions());
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("this user reads files regardless of their permissions (root)");
    SqliteConnection c;
    const DbError e = expectDbError([&] { c.open(path, "deneme"); });
    QCOMPARE(e.message(), QStringLiteral("Veritabanı dosyası okunamıyor: %1").arg(path));
}

void TestDatabaseFiles::emptyDatabaseGetsTheSchema() {
    // A database without tables (as the sqlite3 shell leaves it) is taken as new.
    const QString path = dir_.filePath("bos.db");
    // Setting user_version and vacuuming writes a real, table-less database to disk instead of
    // leaving the file absent or empty.
    rawExec(path, "PRAGMA user_version = 0; VACUUM");
    // NeedsUpgrade before the open and Ready after it shows that open itself applied the whole
    // schema to the empty file.
    QCOMPARE(kvserver::inspectFile(path), kvserver::FileState::NeedsUpgrade);
    SqliteConnection c;
    c.open(path, "deneme");
    ResultSet rs = c.query("PRAGMA user_version");
    QVERIFY(rs.next());
    QCOMPARE(rs.value(0, rs.columns().value(0)).toInt(), kvserver::schemaVersion());
    QCOMPARE(kvserver::inspectFile(path), kvserver::FileState::Ready);
}

void TestDatabaseFiles::createRefusesExistingFile() {
    const QString path = dir_.filePath("var-olan.db");
    writeFile(path, "önemli veri");
    // create refuses any file already at the path with Kind::Open, even one that is not a
    // database, and never writes to it.
    const DbError e = expectDbError([&] { SqliteConnection::create(path, "kurulum"); });
    QCOMPARE(e.kind(), DbError::Kind::Open);
    QCOMPARE(fileBytes(path), QByteArray("önemli veri"));
}

void TestDatabaseFiles::migratesOlderFileAndTwiceIsNoOp() {
    const QString path = dir_.filePath("eski.db");
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // Resets the counters so the later checks count only the calls made in this case.
    std::fill(std::begin(applied), std::end(applied), 0);
    kvserver::createOrMigrate(db, history(1));
    QCOMPARE(userVersion(db), 1);
    kvserver::execScript(db, "INSERT INTO T_CARI (KOD, ISIM) VALUES ('120.01', 'Yıldız Oto')");

    // The file is at version 1, so only steps 2 and 3 run. The row added before them must survive
    // the ALTER.
    kvserver::createOrMigrate(db, history(3));
    QCOMPARE(userVersion(db), 3);
    QVERIFY(hasColumn(db, "T_CARI", "BAKIYE"));
    QVERIFY(hasColumn(db, "T_SUBE", "KOD"));
    kvserver::Stmt kept(db, "SELECT ISIM FROM T_CARI WHERE KOD = '120.01'");
    QVERIFY(kept.step());
    QCOMPARE(kept.text(0), QStringLiteral("Yıldız Oto"));

    // The file is already at 3, so no step runs again: each counter stays at 1, one run per step
    // over all three calls.
    kvserver::createOrMigrate(db, history(3));
    QCOMPARE(applied[1], 1);
    QCOMPARE(applied[2], 1);
    QCOMPARE(applied[3], 1);
    QCOMPARE(userVersion(db), 3);
    sqlite3_close(db);
}

// history(3, true) adds BAKIYE in step 2 and then throws. The checks show the whole step was
// undone: the version stays 1 and the column is gone. A nonzero sqlite3_get_autocommit means no
// transaction was left open on the handle.
void TestDatabaseFiles::failedMigrationLeavesPreviousVersion() {
    const QString path = dir_.filePath("yarim.db");
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    kvserver::createOrMigrate(db, history(1));
    try {
        kvserver::createOrMigrate(db, history(3, true));
        QFAIL("the broken step must raise");
    } catch (const kvserver::ServerError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains("ikinci adım bozuk"), e.what());
    }
    QCOMPARE(userVersion(db), 1);
    QVERIFY(!hasColumn(db, "T_CARI", "BAKIYE")); // the half-done step was rolled back
    QVERIFY(sqlite3_get_autocommit(db));
    sqlite3_close(db);
}

void TestDatabaseFiles::inspectAgainstVersion_data() {
    QTest::addColumn<int>("fileVersion");
    QTest::addColumn<int>("programVersion");
    QTest::addColumn<int>("state");
    // programVersion lets inspectFile compare against a version other than schemaVersion(). For
    // example, a file at 3 inspected for a program at 2 must come back as Newer.
    QTest::newRow("older") << 1 << 3 << int(kvserver::FileState::NeedsUpgrade);
    QTest::newRow("same") << 3 << 3 << int(kvserver::FileState::Ready);
    QTest::newRow("newer") << 3 << 2 << int(kvserver::FileState::Newer);
}

void TestDatabaseFiles::inspectAgainstVersion() {
    QFETCH(int, fileVersion);
    QFETCH(int, programVersion);
    QFETCH(int, state);
    const QString path = dir_.filePath(QStringLiteral("surum-%1-%2.db").arg(fileVersion).arg(programVersion));
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // WAL is set before migrating, and this handle stays open during inspectFile. The file is
    // therefore inspected while another connection is using it in WAL mode.
    kvserver::execScript(db, "PRAGMA journal_mode=WAL");
    kvserver::createOrMigrate(db, history(fileVersion));
    // Inspected while another connection holds the file open in WAL mode.
    QString message;
    QCOMPARE(int(kvserver::inspectFile(path, programVersion, &message)), state);
    // Only the Newer state fills in the message. Ready and NeedsUpgrade leave it empty.
    QCOMPARE(message.isEmpty(), state != int(kvserver::FileState::Newer));
    sqlite3_close(db);
}

void TestDatabaseFiles::connectionListedWhileOpen() {
    const QString path = realDatabase("baglanti.db");
    SqliteConnection watcher;
    watcher.open(path, "izleyici");
    const QString name = userApplicationName("120.01", 3, "1.0.0.1");
    // Counts this process's TB_BAGLANTI rows under that name, as seen through a separate
    // connection. It goes to 1 on open, stays 1 across reopen, and drops to 0 once the user
    // connection is destroyed.
    auto listed = [&] {
        return watcher
            .query("SELECT count(*) AS N FROM TB_BAGLANTI WHERE PROGRAM_ADI = :AD AND PID = :PID",
                   {{"AD", name}, {"PID", QCoreApplication::applicationPid()}})
            .value(0, "N")
            .toInt();
    };
    {
        SqliteConnection user;
        user.open(path, name);
        QCOMPARE(user.applicationName(), name);
        QCOMPARE(listed(), 1);
        user.reopen(); // a reconnection replaces its row instead of adding one
        QCOMPARE(listed(), 1);
    }
    QCOMPARE(listed(), 0);
}

void TestDatabaseFiles::userApplicationNameFormat() {
    QCOMPARE(userApplicationName("120.01.005", 2, "1.0.0.1"), QStringLiteral("120.01.005.t2.v1.0.0.1"));
    QCOMPARE(QString(kBannerApplicationName), QStringLiteral("banner"));
    QCOMPARE(QString(kErpApplicationName), QStringLiteral("B2B"));
}

// A file that loses its end while a connection reads it (a full disk, a share that went away, a
// copy cut short) fails the statement with an error the program can show; it never takes the
// process down.
void TestDatabaseFiles::fileCutShortWhileOpenGivesAnError() {
    const QString path = dir_.filePath(QStringLiteral("kesik.db"));
    {
        auto c = freshDatabase(dir_, QStringLiteral("kesik.db"));
        TransactionGuard t(*c);
        // 2000 rows of about 204 characters each come to roughly 400 KB, written in one
        // transaction so the loop does not commit row by row.
        for (int i = 0; i < 2000; ++i)
            c->exec(QStringLiteral("INSERT INTO T_DENEME (AD, TUTAR) VALUES (:AD, :TUTAR)"),
                    {{"AD", QString(200, QLatin1Char('x')) + QString::number(i)}, {"TUTAR", i}});
        t.commit();
    }
    // A TRUNCATE checkpoint copies the log into the main file and empties the log. That way the
    // size check, and the later cut, act on the data itself.
    rawExec(path, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    QVERIFY(QFileInfo(path).size() > 256 * 1024);

    SqliteConnection c;
    c.open(path, QStringLiteral("TEST.t1.v1.0.0.1"));
    // The transaction begins and reads the schema before the cut. The following query then runs on
    // a connection that already trusts the file's earlier size.
    TransactionGuard t(c);
    QCOMPARE(c.query(QStringLiteral("SELECT count(*) AS N FROM sqlite_master")).value(0, "N").toInt() > 0,
             true);
    // Cuts the file to 8192 bytes. Summing every AD must reach pages past that point, so the query
    // has to raise a DbError that carries text.
    QVERIFY(QFile::resize(path, 8192));
    const DbError e =
        expectDbError([&] { c.query(QStringLiteral("SELECT sum(length(AD)) AS N FROM T_DENEME")); });
    QVERIFY(!QString::fromUtf8(e.what()).isEmpty());
}

QTEST_GUILESS_MAIN(TestDatabaseFiles)
// The embedded engine opens its file through the SQLite library the server code links: Qt's
// SQL module is not asked for a connection, so its SQLite driver (which bundles a library of its
// own on some platforms) is never loaded into the process.
void TestDatabaseFiles::embeddedEngineLoadsNoSecondSqlite() {
    const QString path = dir_.filePath(QStringLiteral("one-library.db"));
    auto c = SqliteConnection::create(path, QStringLiteral("deneme"));
    // A statement on a table from the program's schema, so the engine has really opened and read
    // the file before the checks.
    c->query(QStringLiteral("SELECT COUNT(*) AS N FROM TB_AYARLAR"));
    QVERIFY2(QSqlDatabase::connectionNames().isEmpty(),
             qPrintable(QSqlDatabase::connectionNames().join(',')));
    // /proc/self/maps exists only on some systems. Where it cannot be read, the earlier check on
    // Qt's connection list is the whole test.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        QSKIP("the process's mapped libraries cannot be read on this system");
    const QByteArray mapped = maps.readAll();
    QVERIFY2(!mapped.contains("libqsqlite"), "Qt's SQLite driver was loaded");
}

// A new database, its write-ahead log and its shared-memory file are the user's alone, whatever
// the umask would let others read.
void TestDatabaseFiles::newDatabaseFilesAreOwnerOnly() {
#ifdef Q_OS_UNIX
    // With umask 022 a plain create would give 0644, so getting 0600 shows the seam sets the mode
    // itself.
    const mode_t previous = ::umask(022);
    const QString path = dir_.filePath(QStringLiteral("yalniz-sahibi.db"));
    auto c = SqliteConnection::create(path, QStringLiteral("deneme"));
    // A write, so the -wal and -shm files exist to be checked.
    c->exec(QStringLiteral("INSERT INTO TB_MARKA (MARKA) VALUES ('Korvane')"));
    ::umask(previous);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        struct stat st {};
        QVERIFY2(::stat(QFile::encodeName(path + QLatin1String(suffix)).constData(), &st) == 0, suffix);
        // Masking with 0777 drops the file-type bits, leaving only the permission bits to compare.
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }
    // Closes the connection first, so the refusal that follows is caused only by the file already
    // existing.
    c.reset();
    // And an existing file is never taken over.
    const DbError e = expectDbError([&] { SqliteConnection::create(path, "kurulum"); });
    QCOMPARE(e.kind(), DbError::Kind::Open);
#else
    QSKIP("POSIX file modes");
#endif
}

#include "tst_database_files.moc"
