// The transaction guard and the server's error texts.
#include "seam_fixture.h"

#include <QtTest>

class TestTransactions final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { db_.reset(); }
    void commitKeepsRows();
    void exceptionRollsBack();
    void innerGuardJoinsOuter();
    void innerRollbackUndoesEverything();
    void badStatementCarriesServerText_data();
    void badStatementCarriesServerText();
    void constraintErrorLeavesTransactionUsable();

private:
    int rows();
    QTemporaryDir dir_;
    std::unique_ptr<SqliteConnection> db_;
    int file_ = 0;
};

void TestTransactions::init() {
    db_ = freshDatabase(dir_, QStringLiteral("tx%1.db").arg(++file_));
}

int TestTransactions::rows() {
    ResultSet rs = db_->query("SELECT count(*) AS N FROM T_DENEME");
    rs.next();
    return rs.value("N").toInt();
}

void TestTransactions::commitKeepsRows() {
    {
        TransactionGuard tx(*db_);
        db_->exec("INSERT INTO T_DENEME (AD) VALUES ('a')");
        db_->exec("INSERT INTO T_DENEME (AD) VALUES ('b')");
        tx.commit();
    }
    QCOMPARE(rows(), 2);
    QVERIFY(!db_->inTransaction());
}

void TestTransactions::exceptionRollsBack() {
    try {
        TransactionGuard tx(*db_);
        db_->exec("INSERT INTO T_DENEME (AD) VALUES ('yazıldı')");
        db_->exec("INSERT INTO T_DENEME (AD) VALUES (:AD)", {Param::null("AD", ParamType::Text)}); // NOT NULL
        tx.commit();
        QFAIL("the second insert must fail");
    } catch (const DbError&) {
    }
    QCOMPARE(rows(), 0);
    QVERIFY(!db_->inTransaction());
}

void TestTransactions::innerGuardJoinsOuter() {
    TransactionGuard outer(*db_);
    db_->exec("INSERT INTO T_DENEME (AD) VALUES ('dış')");
    {
        TransactionGuard inner(*db_);
        db_->exec("INSERT INTO T_DENEME (AD) VALUES ('iç')");
        inner.commit();
    }
    QVERIFY(db_->inTransaction());
    outer.commit();
    QCOMPARE(rows(), 2);
}

void TestTransactions::innerRollbackUndoesEverything() {
    {
        TransactionGuard outer(*db_);
        db_->exec("INSERT INTO T_DENEME (AD) VALUES ('dış')");
        {
            TransactionGuard inner(*db_);
            db_->exec("INSERT INTO T_DENEME (AD) VALUES ('iç')");
        } // left without commit
        // The outer level may not carry on as if nothing happened, nor write in autocommit.
        expectDbError([&] { db_->exec("INSERT INTO T_DENEME (AD) VALUES ('sonra')"); });
        expectDbError([&] { outer.commit(); });
    }
    QVERIFY(!db_->inTransaction());
    QCOMPARE(rows(), 0);
    db_->exec("INSERT INTO T_DENEME (AD) VALUES ('yeni')"); // the connection works again
    QCOMPARE(rows(), 1);
}

void TestTransactions::badStatementCarriesServerText_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("serverText");
    QTest::newRow("unknown table") << "SELECT * FROM TB_YOK"
                                   << "no such table: TB_YOK";
    QTest::newRow("unknown column") << "SELECT YOK_KOLON FROM T_DENEME"
                                    << "no such column: YOK_KOLON";
    QTest::newRow("syntax") << "SELEC 1"
                            << "near \"SELEC\": syntax error";
    QTest::newRow("constraint") << "INSERT INTO T_DENEME (NO, AD) VALUES (1, 'x'), (1, 'y')"
                                << "UNIQUE constraint failed: T_DENEME.NO";
}

void TestTransactions::badStatementCarriesServerText() {
    QFETCH(QString, sql);
    QFETCH(QString, serverText);
    const DbError e = expectDbError([&] { db_->exec(sql); });
    QVERIFY2(e.message().contains(serverText), qPrintable(e.message()));
    QCOMPARE(e.kind(), DbError::Kind::Statement);
}

void TestTransactions::constraintErrorLeavesTransactionUsable() {
    // SQLite keeps the transaction after a failed statement: the caller decides.
    TransactionGuard tx(*db_);
    db_->exec("INSERT INTO T_DENEME (NO, AD) VALUES (1, 'bir')");
    expectDbError([&] { db_->exec("INSERT INTO T_DENEME (NO, AD) VALUES (1, 'yine bir')"); });
    db_->exec("INSERT INTO T_DENEME (NO, AD) VALUES (2, 'iki')");
    tx.commit();
    QCOMPARE(rows(), 2);
}

QTEST_GUILESS_MAIN(TestTransactions)
#include "tst_transactions.moc"
