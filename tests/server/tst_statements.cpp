// The statement wrapper's one binding rule: a value bound by name, by position on a statement
// kept on the connection, or with the typed binds of the demo generator is stored the same way,
// reads back the same and compares equal in SQL with the form the schema writes itself.

#include "server/sqlite_util.h"
#include "support/server_db.h"

#include <QtTest>
#include <sqlite3.h>

using namespace kvserver;

class StatementsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    int file_ = 0;

    // Binds readBack with the typed binds, as the demo generator writes its rows.
    static void bindTyped(Stmt& st, int index, const QVariant& readBack) {
        if (!readBack.isValid())
            st.bindNull(index);
        else if (readBack.typeId() == QMetaType::LongLong)
            st.bindInteger(index, readBack.toLongLong());
        else if (readBack.typeId() == QMetaType::Double)
            st.bindReal(index, readBack.toDouble());
        else
            st.bindText(index, readBack.toString().toStdString());
    }

private slots:
    void sameValueWhicheverPath_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("readBack");
        QTest::addColumn<QString>("sqlForm"); // the same value written in SQL

        const QDateTime when(QDate(2026, 6, 15), QTime(9, 5, 7, 89));
        QTest::newRow("text with Turkish letters")
            << QVariant(QStringLiteral("Işıklı Şanzıman İğne"))
            << QVariant(QStringLiteral("Işıklı Şanzıman İğne")) << QStringLiteral("'Işıklı Şanzıman İğne'");
        QTest::newRow("UTF-8 bytes are text")
            << QVariant(QStringLiteral("Yağ filtresi").toUtf8()) << QVariant(QStringLiteral("Yağ filtresi"))
            << QStringLiteral("'Yağ filtresi'");
        QTest::newRow("date-time as the schema stamps it")
            << QVariant(when) << QVariant(QStringLiteral("2026-06-15 09:05:07.089"))
            << QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', '2026-06-15T09:05:07.089')");
        QTest::newRow("date") << QVariant(QDate(2026, 6, 15)) << QVariant(QStringLiteral("2026-06-15"))
                              << QStringLiteral("date('2026-06-15 23:59:59')");
        QTest::newRow("integer beyond 32 bits")
            << QVariant(qint64(1) << 40) << QVariant(qint64(1) << 40) << QStringLiteral("1099511627776");
        QTest::newRow("bit") << QVariant(true) << QVariant(qint64(1)) << QStringLiteral("1");
        QTest::newRow("float") << QVariant(2.25) << QVariant(2.25) << QStringLiteral("2.25");
        QTest::newRow("NULL") << QVariant() << QVariant() << QStringLiteral("NULL");
    }

    void sameValueWhicheverPath() {
        QFETCH(QVariant, value);
        QFETCH(QVariant, readBack);
        QFETCH(QString, sqlForm);
        ServerDb db(dir_.filePath(QStringLiteral("bind%1.db").arg(++file_)));
        execScript(db.handle, QStringLiteral("CREATE TABLE T (PATH TEXT, V)")); // V keeps what it is given
        {
            Stmt named(db.handle, QStringLiteral("INSERT INTO T VALUES ('named', :V)"));
            named.bind(":V", value).run();
            Stmt kept(db.handle, "INSERT INTO T VALUES ('kept', ?1)", Stmt::Cached);
            kept.bind(1, value).run();
            Stmt typed(db.handle, "INSERT INTO T VALUES ('typed', ?)");
            bindTyped(typed, 1, readBack);
            typed.run();
        }
        Stmt rows(db.handle, QStringLiteral("SELECT PATH, V FROM T ORDER BY rowid"));
        int n = 0;
        while (rows.step()) {
            ++n;
            QCOMPARE(rows.column(1), readBack);
        }
        QCOMPARE(n, 3);
        Stmt same(db.handle, QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT typeof(a.V)) FROM T a JOIN T b "
                                            "ON a.V IS b.V WHERE a.V IS %1")
                                 .arg(sqlForm));
        QVERIFY(same.step());
        QCOMPARE(same.integer(0), 9); // every pair equal, and equal to the SQL form
        QCOMPARE(same.integer(1), 1);
    }

    void blobStaysBytes() {
        ServerDb db(dir_.filePath(QStringLiteral("blob.db")));
        execScript(db.handle, QStringLiteral("CREATE TABLE T (V)"));
        const QByteArray picture = QByteArrayLiteral("\xFF\xD8\xFF\xE0\x00 jpeg");
        Stmt(db.handle, "INSERT INTO T VALUES (?)").bind(1, QVariant::fromValue(Blob{picture})).run();
        Stmt st(db.handle, "SELECT typeof(V), V FROM T");
        QVERIFY(st.step());
        QCOMPARE(st.text(0), QStringLiteral("blob"));
        QCOMPARE(st.column(1).toByteArray(), picture);
    }
};

QTEST_GUILESS_MAIN(StatementsTest)
#include "tst_statements.moc"
