// ap_Logout through the procedure registry, as the client's call reaches it.

#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <QtTest>
#include <sqlite3.h>

using namespace kvserver;

class SessionProceduresTest : public QObject {
    Q_OBJECT

private:
    // Opened fresh in memory by init and closed by cleanup, so each test starts from the same
    // three login rows.
    sqlite3* db_ = nullptr;

    // Returns a marker string when no row matches, so a missing session can be told apart from one
    // whose logout time is NULL.
    QVariant logoutTime(qint64 id) {
        Stmt st(db_, QStringLiteral("SELECT CIKIS_ZAMANI FROM TB_LOGIN WHERE BAGLANTIID = :ID"));
        st.bind(":ID", id);
        return st.step() ? st.column(0) : QVariant(QStringLiteral("<no row>"));
    }

private slots:
    void init() {
        QCOMPARE(sqlite3_open(":memory:", &db_), SQLITE_OK);
        createOrMigrate(db_);
        // Connections 1 and 2 are open and connection 3 is already closed, which is how the tests
        // address them by ID.
        execScript(db_, QStringLiteral("INSERT INTO TB_LOGIN (KULLANICI_KODU, TERMINALNO) VALUES "
                                       "('120.01.0001', 1), ('120.01.0002', 2);"
                                       "INSERT INTO TB_LOGIN (KULLANICI_KODU, TERMINALNO, CIKIS_ZAMANI) "
                                       "VALUES ('temsilci', 1, '2024-01-02 10:00:00.000');"));
    }
    void cleanup() {
        sqlite3_close(db_);
        db_ = nullptr;
    }

    void logoutClosesOnlyThatSession() {
        QVERIFY(hasProcedure(QStringLiteral("ap_Logout")));
        // The server stamps its clock's local time: between these two readings of it, to the
        // second it writes.
        const QDateTime before = QDateTime::currentDateTime();
        const ProcResult r = callProcedure(db_, QStringLiteral("ap_Logout"), {{QStringLiteral("ID"), 2}});
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(r.columns.isEmpty());
        const QDateTime closed =
            QDateTime::fromString(logoutTime(2).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        QVERIFY(closed.isValid());
        // The lower bound drops before's milliseconds because the stored time is whole seconds:
        // 10:00:00.700 becomes 10:00:00.000, and one second after the second reading allows for
        // the slack.
        QVERIFY2(closed >= before.addMSecs(-before.time().msec()) && closed <= after.addSecs(1),
                 qPrintable(closed.toString(Qt::ISODateWithMs)));
        // Logging out connection 2 leaves connection 1 open.
        QVERIFY(logoutTime(1).isNull());
    }

    void logoutNameAndParameterIgnoreCase() {
        // Both the procedure name and the parameter name are given in a different case, and the
        // call still closes connection 1.
        callProcedure(db_, QStringLiteral("AP_LOGOUT"), {{QStringLiteral("id"), 1}});
        QVERIFY(!logoutTime(1).isNull());
    }

    void repeatedLogoutKeepsFirstTime() {
        // Connection 3 already has a logout time, which must not be overwritten.
        callProcedure(db_, QStringLiteral("ap_Logout"), {{QStringLiteral("ID"), 3}});
        QCOMPARE(logoutTime(3).toString(), QStringLiteral("2024-01-02 10:00:00.000"));
    }

    void unknownOrMissingIdIsHarmless() {
        callProcedure(db_, QStringLiteral("ap_Logout"), {{QStringLiteral("ID"), 999}});
        callProcedure(db_, QStringLiteral("ap_Logout"), {});
        Stmt st(db_, QStringLiteral("SELECT COUNT(*) FROM TB_LOGIN WHERE CIKIS_ZAMANI IS NULL"));
        QVERIFY(st.step());
        // Only connections 1 and 2 stay open, so an unknown ID and a missing ID changed nothing.
        QCOMPARE(st.integer(0), 2);
    }
};

QTEST_GUILESS_MAIN(SessionProceduresTest)
#include "tst_session_procedures.moc"
