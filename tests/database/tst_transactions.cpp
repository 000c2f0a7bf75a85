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
    void nestedLevels_data();
    void nestedLevels();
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

void TestTransactions::nestedLevels_data() {
    // How each level, outer first, ends: "commit", or "leave" (the guard rolls back). Every level
    // writes a row when it opens; a level with an inner one writes again after the inner level
    // has ended and carries on whatever happened there. The log names each later write (w) and
    // commit (c) by level, + when it went through and - when it raised.
    QTest::addColumn<QStringList>("ends");
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("rows");
    QTest::newRow("inner fails, middle commits, outer commits")
        << QStringList{"commit", "commit", "leave"} << "w1- c1- w0- c0-" << 0;
    QTest::newRow("inner fails, middle commits, outer leaves")
        << QStringList{"leave", "commit", "leave"} << "w1- c1- w0-" << 0;
    QTest::newRow("inner fails, middle leaves, outer commits")
        << QStringList{"commit", "leave", "leave"} << "w1- w0- c0-" << 0;
    QTest::newRow("inner commits, middle leaves, outer commits")
        << QStringList{"commit", "leave", "commit"} << "c2+ w1+ w0- c0-" << 0;
    QTest::newRow("three levels commit")
        << QStringList{"commit", "commit", "commit"} << "c2+ w1+ c1+ w0+ c0+" << 5;
    QTest::newRow("two levels, inner fails, outer commits")
        << QStringList{"commit", "leave"} << "w0- c0-" << 0;
    QTest::newRow("two levels commit") << QStringList{"commit", "commit"} << "c1+ w0+ c0+" << 3;
    QTest::newRow("inner commits, outer leaves") << QStringList{"leave", "commit"} << "c1+ w0+" << 0;
}

void TestTransactions::nestedLevels() {
    QFETCH(QStringList, ends);
    QFETCH(QString, log);
    QFETCH(int, rows);
    QStringList got;
    const auto attempt = [&](const QString& what, auto&& fn) {
        try {
            fn();
            got << what + QLatin1Char('+');
        } catch (const DbError&) {
            got << what + QLatin1Char('-');
        }
    };
    const auto level = [&](int i, auto&& self) -> void {
        TransactionGuard tx(*db_);
        db_->exec("INSERT INTO T_DENEME (AD) VALUES (:AD)", {{"AD", QStringLiteral("L%1").arg(i)}});
        if (i + 1 < ends.size()) {
            self(i + 1, self);
            attempt(QStringLiteral("w%1").arg(i), [&] {
                db_->exec("INSERT INTO T_DENEME (AD) VALUES (:AD)", {{"AD", QStringLiteral("w%1").arg(i)}});
            });
        }
        if (ends.at(i) == QLatin1String("commit"))
            attempt(QStringLiteral("c%1").arg(i), [&] { tx.commit(); });
    };
    level(0, level);
    QCOMPARE(got.join(QLatin1Char(' ')), log);
    QVERIFY(!db_->inTransaction());

    // What reached the file, read by a second connection: nothing written on the side in
    // autocommit while a level that had failed still counted as open.
    {
        SqliteConnection other;
        other.open(db_->path(), QStringLiteral("okuyan"));
        ResultSet rs = other.query("SELECT count(*) AS N FROM T_DENEME");
        QVERIFY(rs.next());
        QCOMPARE(rs.value("N").toInt(), rows);
    }
    // The connection works again.
    db_->exec("INSERT INTO T_DENEME (AD) VALUES ('yeni')");
    QCOMPARE(this->rows(), rows + 1);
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
