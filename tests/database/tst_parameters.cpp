// Named parameters of the five types, NULLs, and reading results by column name.
#include "seam_fixture.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <QtTest>

// Every slot shares the one database that initTestCase opens. writtenRowsReadBack is declared
// last, so slots run in declaration order and the rows it inserts into T_DENEME stay for no other
// slot.
class TestParameters final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void sameNameTwice();
    void columnsByNameIgnoreCase();
    void missingColumnNamesIt();
    void missingParameterNamesIt();
    void quotedColonIsNoPlaceholder();
    void writtenRowsReadBack();

private:
    // db_ is declared after dir_, so it is destroyed first and the database is closed before the
    // temporary folder goes away.
    QTemporaryDir dir_;
    std::unique_ptr<SqliteConnection> db_;
};

void TestParameters::initTestCase() {
    QVERIFY(dir_.isValid());
    // The value as a procedure receives it and binds it in its own statement.
    kvserver::registerProcedure(
        "tst_Yanki",
        [](sqlite3* db, const kvserver::ProcArgs& args) {
            // The statement uses :V twice, but SQLite gives a repeated named parameter one index,
            // so the single bind below fills both occurrences.
            kvserver::Stmt s(db, "SELECT :V AS V, typeof(:V) AS T");
            s.bind(":V", args.value("V"));
            return s.fetchAll();
        },
        kvserver::ProcedureAccess::ReadsOnly);
    db_ = freshDatabase(dir_);
}

void TestParameters::roundTrip_data() {
    QTest::addColumn<Param>("param");
    QTest::addColumn<QString>("storage"); // SQLite's storage class of the bound value
    QTest::addColumn<QVariant>("expected");

    // A leap day with a nonzero millisecond part. The expected text below shows the bound form: a
    // space between date and time, and three digits of milliseconds.
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 10, 123));
    QTest::newRow("text with Turkish letters") << Param("V", QStringLiteral("Çağrı Şık İğne ÖÜ ı")) << "text"
                                               << QVariant(QStringLiteral("Çağrı Şık İğne ÖÜ ı"));
    QTest::newRow("empty text is not NULL") << Param("V", QString("")) << "text" << QVariant(QString(""));
    // 1 << 40 is 1099511627776, which only fits if the value is bound as a 64-bit integer.
    QTest::newRow("integer beyond 32 bits")
        << Param("V", qint64(1) << 40) << "integer" << QVariant(qint64(1) << 40);
    QTest::newRow("negative integer") << Param("V", -17) << "integer" << QVariant(qint64(-17));
    // A bit has no storage class of its own. true is stored as integer 1, and false below as 0.
    QTest::newRow("bit true") << Param("V", true) << "integer" << QVariant(qint64(1));
    QTest::newRow("bit false") << Param("V", false) << "integer" << QVariant(qint64(0));
    QTest::newRow("float") << Param("V", 1234.5678) << "real" << QVariant(1234.5678);
    // 3.0 must stay real and not be narrowed to integer 3.
    QTest::newRow("float that looks whole") << Param("V", 3.0) << "real" << QVariant(3.0);
    QTest::newRow("date-time keeps milliseconds")
        << Param("V", when) << "text" << QVariant(QStringLiteral("2024-02-29 13:45:10.123"));
    // This adds five rows, one NULL per type, each named by the enum's int value. Each expects an
    // invalid QVariant, so roundTrip checks only that the result is null and that typeof gives
    // "null".
    for (ParamType t :
         {ParamType::Text, ParamType::Integer, ParamType::Bit, ParamType::Float, ParamType::DateTime})
        QTest::newRow(qPrintable(QStringLiteral("NULL of type %1").arg(int(t))))
            << Param::null("V", t) << "null" << QVariant();
}

void TestParameters::roundTrip() {
    QFETCH(Param, param);
    QFETCH(QString, storage);
    QFETCH(QVariant, expected);

    // Bound by the connection into a statement, and by a procedure that was given it.
    for (ResultSet rs :
         {db_->query("SELECT :V AS V, typeof(:V) AS T", {param}), db_->call("tst_Yanki", {param})}) {
        QVERIFY(rs.next());
        QCOMPARE(rs.text("T"), storage);
        const QVariant got = rs.value("V");
        // An invalid expected value means NULL. Doubles are compared as numbers. Everything else
        // is compared as text, so the bit case passes when true reads back as "1".
        if (!expected.isValid())
            QVERIFY(got.isNull());
        else if (expected.typeId() == QMetaType::Double)
            QCOMPARE(got.toDouble(), expected.toDouble());
        else
            QCOMPARE(got.toString(), expected.toString());
    }
}

void TestParameters::sameNameTwice() {
    // One Param named ADET fills all three placeholders, whatever their case: 7 * 7 = 49 and 7 + 1
    // = 8.
    ResultSet rs = db_->query("SELECT :ADET * :ADET AS KARE, :adet + 1 AS SONRAKI", {{"ADET", 7}});
    QVERIFY(rs.next());
    QCOMPARE(rs.value("KARE").toLongLong(), 49);
    QCOMPARE(rs.value("SONRAKI").toLongLong(), 8); // parameter names ignore case, as the server's do
}

void TestParameters::columnsByNameIgnoreCase() {
    ResultSet rs = db_->query("SELECT 'X1' AS CARI_KOD, 'Yıldız Oto' AS Cari_Isim");
    QVERIFY(rs.next());
    QCOMPARE(rs.text("cari_kod"), QStringLiteral("X1"));
    QCOMPARE(rs.text("CARI_ISIM"), QStringLiteral("Yıldız Oto"));
    // Indexes count from 0, so CARI_KOD is 0 and Cari_Isim is 1.
    QCOMPARE(rs.columnIndex("cari_isim"), 1);
    // The SELECT has no FROM, so it yields exactly one row.
    QVERIFY(!rs.next());
}

void TestParameters::missingColumnNamesIt() {
    ResultSet rs = db_->query("SELECT 1 AS VAR");
    QVERIFY(rs.next());
    // Asking for a column the row lacks throws a DbError instead of returning an empty value.
    const DbError e = expectDbError([&] { rs.value("YOK_KOLON"); });
    QVERIFY2(e.message().contains("YOK_KOLON"), qPrintable(e.message()));
}

void TestParameters::missingParameterNamesIt() {
    // The second placeholder has no Param, so query throws, and the message names the missing one.
    const DbError e = expectDbError([&] { db_->query("SELECT :VAR AS A, :EKSIK AS B", {{"VAR", 1}}); });
    QVERIFY2(e.message().contains("EKSIK"), qPrintable(e.message()));
}

void TestParameters::quotedColonIsNoPlaceholder() {
    // A time written in a literal is text, not a parameter that would need a value.
    ResultSet rs =
        db_->query("SELECT '10:30' AS SAAT, \"x:y\" AS B, :A AS A FROM (SELECT 1 AS \"x:y\")", {{"A", 5}});
    QVERIFY(rs.next());
    QCOMPARE(rs.text("SAAT"), QStringLiteral("10:30"));
    QCOMPARE(rs.value("A").toInt(), 5);
}

void TestParameters::writtenRowsReadBack() {
    // exec returns the number of changed rows, 1 for each insert.
    QCOMPARE(db_->exec("INSERT INTO T_DENEME (AD, TUTAR) VALUES (:AD, :TUTAR)",
                       {{"AD", QStringLiteral("Fren balatası")}, {"TUTAR", 12.5}}),
             1);
    QCOMPARE(db_->exec("INSERT INTO T_DENEME (AD, TUTAR) VALUES (:AD, :TUTAR)",
                       {{"AD", QStringLiteral("Şanzıman yağı")}, Param::null("TUTAR", ParamType::Float)}),
             1);
    // The prefix "Şan" matches only the second row, whose TUTAR was bound as a typed NULL.
    ResultSet rs = db_->query("SELECT AD, TUTAR FROM T_DENEME WHERE AD LIKE :AD || '%' ORDER BY NO",
                              {{"AD", QStringLiteral("Şan")}});
    // rowCount is known before the first next().
    QCOMPARE(rs.rowCount(), 1);
    QVERIFY(rs.next());
    QVERIFY(rs.value("TUTAR").isNull());
}

QTEST_GUILESS_MAIN(TestParameters)
#include "tst_parameters.moc"
