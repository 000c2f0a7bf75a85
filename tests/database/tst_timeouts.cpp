// A statement running past its limit is interrupted with a clear error; one cancelled from
// another thread ends as cancelled, not as a time-out.
#include "seam_fixture.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <QSemaphore>
#include <QtTest>
#include <thread>

namespace {
// Counts far beyond any limit: only an interruption ends it.
const char* kEndless =
    "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N) SELECT max(I) AS M FROM N";
} // namespace

class TestTimeouts final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void longStatementInterrupted_data();
    void longStatementInterrupted();
    void waitingForAnotherWriterTimesOut();
    void cancelFromAnotherThread_data();
    void cancelFromAnotherThread();

private:
    QTemporaryDir dir_;
    std::unique_ptr<SqliteConnection> db_;
};

void TestTimeouts::initTestCase() {
    kvserver::registerProcedure("tst_Sonsuz", [](sqlite3* db, const kvserver::ProcArgs&) {
        kvserver::Stmt s(db, kEndless);
        return s.fetchAll();
    });
    db_ = freshDatabase(dir_);
    db_->overrideTimeoutForTests(200);
}

void TestTimeouts::longStatementInterrupted_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("query") << 0;
    QTest::newRow("exec") << 1;
    QTest::newRow("procedure") << 2;
}

void TestTimeouts::longStatementInterrupted() {
    QFETCH(int, how);
    const DbError e = expectDbError([&] {
        if (how == 0)
            db_->query(kEndless, {}, Timeout::VeryLong);
        else if (how == 1)
            db_->exec(QStringLiteral("INSERT INTO T_DENEME (AD) SELECT 'x' FROM (%1)").arg(kEndless));
        else
            db_->call("tst_Sonsuz");
    });
    QCOMPARE(e.kind(), DbError::Kind::Timeout);
    QCOMPARE(e.message(), QStringLiteral("Sorgu zaman aşımına uğradı."));
    // The connection stays usable and the limit is not left running.
    QCOMPARE(db_->query("SELECT 1 AS BIR").rowCount(), 1);
}

void TestTimeouts::waitingForAnotherWriterTimesOut() {
    SqliteConnection other;
    other.open(db_->path(), "ikinci");
    TransactionGuard holder(other);
    other.exec("INSERT INTO T_DENEME (AD) VALUES ('kilit')");
    const DbError e = expectDbError([&] { db_->exec("INSERT INTO T_DENEME (AD) VALUES ('bekleyen')"); });
    QCOMPARE(e.kind(), DbError::Kind::Timeout);
}

void TestTimeouts::cancelFromAnotherThread_data() {
    longStatementInterrupted_data();
}

void TestTimeouts::cancelFromAnotherThread() {
    QFETCH(int, how);
    // A connection of its own, with the real limits: only the cancel can end the statement.
    SqliteConnection db;
    db.open(db_->path(), "iptal");
    // A cancel while nothing runs is not kept for the next statement.
    db.cancel();
    QCOMPARE(db.query("SELECT 1 AS BIR").rowCount(), 1);

    QSemaphore ended;
    std::optional<DbError> error;
    std::thread running([&] {
        try {
            if (how == 0)
                db.query(kEndless, {}, Timeout::VeryLong);
            else if (how == 1)
                db.exec(QStringLiteral("INSERT INTO T_DENEME (AD) SELECT 'x' FROM (%1)").arg(kEndless));
            else
                db.call("tst_Sonsuz");
        } catch (const DbError& e) {
            error = e;
        }
        ended.release();
    });
    // The statement may not have started at the first request; asked until it ends.
    int requests = 0;
    while (!ended.tryAcquire(1, 20) && requests < 3000) {
        db.cancel();
        ++requests;
    }
    running.join();
    QVERIFY(error.has_value());
    QCOMPARE(error->kind(), DbError::Kind::Cancelled);
    QCOMPARE(error->message(), cancelledStatementMessage());
    // The connection stays usable, writes included, and nothing of the cancelled insert is kept.
    QCOMPARE(db.query("SELECT 1 AS BIR").rowCount(), 1);
    QCOMPARE(db.exec("INSERT INTO T_DENEME (AD) VALUES ('sonra')"), 1);
    QCOMPARE(db.query("SELECT COUNT(*) AS N FROM T_DENEME WHERE AD = 'x'").value(0, "N").toInt(), 0);
    db.exec("DELETE FROM T_DENEME");
}

QTEST_GUILESS_MAIN(TestTimeouts)
#include "tst_timeouts.moc"
