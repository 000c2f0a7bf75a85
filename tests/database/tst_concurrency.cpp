// Two client processes writing to one database file at once lose no row.
//
// The test program starts itself twice with "--writer PATH TAG COUNT"; each writer adds COUNT
// rows, alternately alone and as two-row transactions, while the other does the same.
#include "seam_fixture.h"

#include <QProcess>
#include <QtTest>

namespace {

int runWriter(const QString& path, const QString& tag, int count) {
    try {
        SqliteConnection db;
        db.open(path, tag);
        for (int i = 0; i < count; i += 2) {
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
};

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
    if (args.size() == 5 && args.at(1) == "--writer")
        return runWriter(args.at(2), args.at(3), args.at(4).toInt());
    TestConcurrency t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_concurrency.moc"
