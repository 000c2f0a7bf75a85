// What kind of failure a database error is, told where it arises: only a link that is really gone
// is a lost connection (which the error handler answers with a silent reconnection); a failing
// disk, a file that cannot be written and a rejected statement are errors to show, and a
// procedure's own refusal is a message for the user.
#include "database/error_kinds.h"
#include "seam_fixture.h"

#include <QtTest>
#include <sqlite3.h>
#include <stdexcept>

// Registers the diagnostic list as a metatype so it can serve as a column type in the data-driven
// rows below.
Q_DECLARE_METATYPE(QList<DriverDiagnostic>)

namespace {

// The kinds are kept as plain ints because the data columns are int and each comparison casts the
// classifier's result with int(), so a mismatch prints as two numbers.
const int statement = int(DbError::Kind::Statement), timeout = int(DbError::Kind::Timeout),
          lost = int(DbError::Kind::ConnectionLost), cancelled = int(DbError::Kind::Cancelled),
          refused = int(DbError::Kind::Refused);

// Builds a diagnostic list from (state, native code) pairs, converting each state from Latin-1; an
// empty list stands for an error that came with no diagnostic records.
QList<DriverDiagnostic> records(std::initializer_list<std::pair<const char*, int>> list) {
    QList<DriverDiagnostic> out;
    for (const auto& [state, native] : list)
        out << DriverDiagnostic{QString::fromLatin1(state), native};
    return out;
}

} // namespace

class TestErrorKinds : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the driver's diagnostics, the error text and the expected kind. The state
    // alone does not decide: 42000 is a refusal with native codes 50000 and 51000 but a statement
    // error with 1105. Under the general state HY000, or with no records at all, the text is what
    // tells a lost link from a disk or file problem.
    void odbc_data() {
        QTest::addColumn<QList<DriverDiagnostic>>("diagnostics");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("link failure by its state")
            << records({{"08S01", 0}}) << "[FreeTDS][SQL Server]Write to the server failed" << lost;
        QTest::newRow("link failure told by the text under a general state")
            << records({{"HY000", 20004}}) << "[FreeTDS][SQL Server]Communication link failure" << lost;
        QTest::newRow("client library's text without a state")
            << records({}) << "[DBNETLIB][ConnectionWrite (send()).]General network error." << lost;
        QTest::newRow("connection reset")
            << records({{"08S01", 10054}})
            << "TCP Provider: An existing connection was forcibly closed by the remote host." << lost;
        // The list is weighed as a whole: a link-failure record wins even though a refusal record
        // comes before it.
        QTest::newRow("lost link outweighs a procedure's message")
            << records({{"42000", 50000}, {"08S01", 0}}) << "Sipariş bu arada kilitlenmiş" << lost;
        QTest::newRow("procedure's RAISERROR")
            << records({{"42000", 50000}}) << "1234 numaralı sipariş bu arada kilitlenmiş; işlem yapılamaz."
            << refused;
        QTest::newRow("procedure's THROW") << records({{"42000", 51000}}) << "Şifre girmelisiniz." << refused;
        QTest::newRow("query time-out") << records({{"HYT00", 0}}) << "Query timeout expired" << timeout;
        QTest::newRow("cancelled") << records({{"HY008", 0}}) << "Operation canceled" << cancelled;
        QTest::newRow("unknown column")
            << records({{"42S22", 207}}) << "Invalid column name 'X'." << statement;
        QTest::newRow("deadlock victim")
            << records({{"40001", 1205}}) << "Transaction (Process ID 52) was deadlocked" << statement;
        QTest::newRow("server's disk full")
            << records({{"42000", 1105}}) << "Could not allocate space for object 'dbo.tb_sepet'"
            << statement;
        // These texts come with no link state and must stay statement errors, even though the
        // database cannot be reached or written.
        QTest::newRow("disk I/O error is no lost link")
            << records({{"HY000", 0}}) << "disk I/O error" << statement;
        QTest::newRow("read-only database is no lost link")
            << records({{"HY000", 0}}) << "attempt to write a readonly database" << statement;
        QTest::newRow("unable to open is no lost link")
            << records({}) << "unable to open database file" << statement;
        QTest::newRow("driver not loaded is no lost link") << records({}) << "Driver not loaded" << statement;
    }
    void odbc() {
        QFETCH(QList<DriverDiagnostic>, diagnostics);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QCOMPARE(int(odbcErrorKind(diagnostics, text)), kind);
    }

    // Rows pair an SQLite result code, extended codes included, with whether the database file
    // still exists. The flag changes the answer only for some codes: an I/O error or a failed open
    // counts as a lost connection once the file is gone. A moved database is lost either way, and
    // busy codes count as a time-out.
    void sqlite_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<int>("kind");
        QTest::newRow("disk I/O error") << SQLITE_IOERR << true << statement;
        QTest::newRow("write failed") << SQLITE_IOERR_WRITE << true << statement;
        QTest::newRow("short read") << SQLITE_IOERR_SHORT_READ << true << statement;
        // The same I/O family as the rows above, but with the file missing, so the answer turns to
        // a lost connection.
        QTest::newRow("I/O error after the file vanished") << SQLITE_IOERR_FSYNC << false << lost;
        QTest::newRow("read-only database") << SQLITE_READONLY << true << statement;
        QTest::newRow("read-only, no lock") << SQLITE_READONLY_CANTLOCK << true << statement;
        QTest::newRow("read-only, cannot roll back") << SQLITE_READONLY_ROLLBACK << true << statement;
        QTest::newRow("file moved, another in its place") << SQLITE_READONLY_DBMOVED << true << lost;
        QTest::newRow("file deleted") << SQLITE_READONLY_DBMOVED << false << lost;
        QTest::newRow("cannot open, file there") << SQLITE_CANTOPEN << true << statement;
        QTest::newRow("cannot open, file gone") << SQLITE_CANTOPEN << false << lost;
        QTest::newRow("busy") << SQLITE_BUSY << true << timeout;
        QTest::newRow("busy snapshot") << SQLITE_BUSY_SNAPSHOT << true << timeout;
        QTest::newRow("disk full") << SQLITE_FULL << true << statement;
        QTest::newRow("damaged") << SQLITE_CORRUPT << true << statement;
        QTest::newRow("unique key") << SQLITE_CONSTRAINT_UNIQUE << true << statement;
        QTest::newRow("syntax") << SQLITE_ERROR << true << statement;
    }
    void sqlite() {
        QFETCH(int, code);
        QFETCH(bool, fileThere);
        QFETCH(int, kind);
        QCOMPARE(int(sqliteErrorKind(code, fileThere)), kind);
    }

    // Rows give whether the exception is a DbError, its kind (unused otherwise and given as 0),
    // its message, and whether it counts as a lost connection.
    void connectionLoss_data() {
        QTest::addColumn<bool>("dbError");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("loss");
        QTest::newRow("lost link") << true << lost << "Veritabanı bağlantısı açık değil." << true;
        QTest::newRow("disk I/O error") << true << statement << "disk I/O error" << false;
        QTest::newRow("read-only") << true << statement << "attempt to write a readonly database" << false;
        // A DbError is judged only by its kind, so a socket-error message under Statement is no
        // loss; the same client text inside a plain exception (below) counts as one.
        QTest::newRow("a DbError goes by its kind") << true << statement << "Socket Error # 10054" << false;
        QTest::newRow("refusal") << true << refused << "Sipariş bu arada silinmiş" << false;
        QTest::newRow("time-out") << true << timeout << "Sorgu zaman aşımına uğradı." << false;
        QTest::newRow("other exception by the client's text")
            << false << 0 << "Read failed.\nSocket Error # 10054\nConnection reset by peer." << true;
        QTest::newRow("other exception, closed dataset")
            << false << 0 << "cannot perform this operation on a closed dataset" << true;
        // For a plain exception only some texts count: "disk I/O error" inside one is not taken
        // for a lost link.
        QTest::newRow("other exception, embedded text") << false << 0 << "disk I/O error" << false;
        QTest::newRow("other exception, ordinary") << false << 0 << "Tablo kilitli" << false;
    }
    void connectionLoss() {
        QFETCH(bool, dbError);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(bool, loss);
        // A DbError is built with the row's kind; otherwise a std::runtime_error carries the
        // message, converted from QString to std::string.
        if (dbError)
            QCOMPARE(isConnectionLoss(DbError(message, DbError::Kind(kind))), loss);
        else
            QCOMPARE(isConnectionLoss(std::runtime_error(message.toStdString())), loss);
    }

    // The engine's own "attempt to write a readonly database" is an error of the statement; the
    // connection was never lost and goes on working.
    void readOnlyWriteIsAStatementError() {
        QTemporaryDir dir;
        auto db = freshDatabase(dir);
        // query_only makes SQLite refuse every write on this connection while its handle stays
        // open, which produces the readonly message without touching file permissions.
        db->exec(QStringLiteral("PRAGMA query_only = 1"));
        const DbError e = expectDbError([&] {
            db->exec(QStringLiteral("INSERT INTO T_DENEME (AD) VALUES (:AD)"), {{"AD", "x"}});
        });
        QVERIFY2(e.message().contains(QStringLiteral("attempt to write a readonly database")),
                 qPrintable(e.message()));
        QCOMPARE(int(e.kind()), statement);
        QVERIFY(!isConnectionLoss(e));
        db->exec(QStringLiteral("PRAGMA query_only = 0"));
        QCOMPARE(db->exec(QStringLiteral("INSERT INTO T_DENEME (AD) VALUES (:AD)"), {{"AD", "y"}}), 1);
    }

    // The embedded engine's one lost connection: its handle is gone. The reconnection opens the
    // file again and the next statement goes through.
    void closedEngineIsALostConnection() {
        QTemporaryDir dir;
        auto db = freshDatabase(dir);
        // Closing drops the engine's handle, so the next exec fails for lack of it rather than
        // because of the statement.
        db->close();
        const DbError e = expectDbError([&] {
            db->exec(QStringLiteral("INSERT INTO T_DENEME (AD) VALUES (:AD)"), {{"AD", "x"}});
        });
        QCOMPARE(int(e.kind()), lost);
        QVERIFY(isConnectionLoss(e));
        // reopen does what the reconnection would do; the insert after it must affect exactly one
        // row.
        db->reopen();
        QCOMPARE(db->exec(QStringLiteral("INSERT INTO T_DENEME (AD) VALUES (:AD)"), {{"AD", "y"}}), 1);
    }

    // A procedure's own check refuses with a message for the user; a statement the engine cannot
    // run, or a procedure that does not exist, is a fault.
    void procedureRefusalIsToldFromFaults() {
        QTemporaryDir dir;
        auto db = freshDatabase(dir);
        const DbError refusal = expectDbError([&] {
            db->call(QStringLiteral("ap_SiparisIslem"),
                     {{"SIPARIS_NO", 1}, {"ISLEM", "SIL"}, {"KULLANICI", "KIMSE"}});
        });
        QCOMPARE(int(refusal.kind()), refused);
        // The refusal's text must come through word for word, since it is what the user reads.
        QCOMPARE(refusal.message(),
                 QStringLiteral("Bu işlem yalnızca satış destek kullanıcılarına açıktır."));

        // A missing table and a missing procedure both come back as Statement, never as Refused.
        const DbError noTable = expectDbError([&] { db->query(QStringLiteral("SELECT X FROM T_OLMAYAN")); });
        QCOMPARE(int(noTable.kind()), statement);
        const DbError noProcedure = expectDbError([&] { db->call(QStringLiteral("ap_Olmayan")); });
        QCOMPARE(int(noProcedure.kind()), statement);
    }
};

// Runs without a GUI application object; the .moc include supplies the meta-object code for the
// class declared in this .cpp.
QTEST_GUILESS_MAIN(TestErrorKinds)
#include "tst_error_kinds.moc"
