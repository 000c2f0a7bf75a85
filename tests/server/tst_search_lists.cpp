// The criteria lists of the search panel and the search-log review.

#include "server/demo_generator.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"
#include "support/server_db.h"

#include <QtTest>
#include <sqlite3.h>

using namespace kvserver;

namespace {

// Collects column 0 of every row as a string, in row order, so the tests can compare ordering; a
// result with no rows gives an empty list.
QStringList firstColumn(const ProcResult& r) {
    QStringList out;
    for (const QVariantList& row : r.rows)
        out << row.value(0).toString();
    return out;
}

} // namespace

class SearchListsTest : public QObject {
    Q_OBJECT

private:
    // Holds the database file for the whole test case; server_ is declared after it and is
    // therefore destroyed first.
    QTemporaryDir dir_;
    std::unique_ptr<ServerDb> server_;
    // Borrowed from server_ and valid only while server_ lives; every test shares this one
    // database.
    sqlite3* db_ = nullptr;

private slots:
    // Runs once before all tests, so every test reads the same generated demo data from
    // demoOptions(100).
    void initTestCase() {
        server_ = std::make_unique<ServerDb>(dir_.filePath("lists.db"));
        db_ = server_->handle;
        generateDemo(db_, demoOptions(100));
    }
    void cleanupTestCase() { server_.reset(); }

    // Each row gives a procedure, its parameters, the expected column names, the expected leading
    // values of column 0 and the expected row count; an empty make yields no models at all.
    void lists_data() {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QList<ProcParam>>("params");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("firstValues");
        QTest::addColumn<int>("count");
        QTest::newRow("brands, Turkish order")
            << "ap_Marka" << QList<ProcParam>{} << QStringList{"MARKA", "ACIKLAMA"}
            << QStringList{"Almiron", "Ankovar", "Atlasvin"} << 24;
        QTest::newRow("vehicle makes") << "ap_AracMarka" << QList<ProcParam>{} << QStringList{"ARAC_MARKA"}
                                       << QStringList{"Alvion", "Brenta", "Doruk"} << 12;
        QTest::newRow("models of a make")
            << "ap_AracModel" << QList<ProcParam>{{"MARKA", "Tuğra Motor"}} << QStringList{"ARAC_MODEL"}
            << QStringList{"Akıncı", "Çelebi", "Kartal"} << 5;
        QTest::newRow("models of no make") << "ap_AracModel" << QList<ProcParam>{{"MARKA", ""}}
                                           << QStringList{"ARAC_MODEL"} << QStringList{} << 0;
        QTest::newRow("main categories")
            << "ap_AnaKategori" << QList<ProcParam>{} << QStringList{"KATEGORI_KODU", "KATEGORI_ADI"}
            << QStringList{"10", "20", "30"} << 9;
        QTest::newRow("sub-categories by % code")
            << "ap_AltKategori" << QList<ProcParam>{{"KOD", "60%"}}
            << QStringList{"KATEGORI_KODU", "KATEGORI_ADI"} << QStringList{"6001", "6002", "6003"} << 6;
        QTest::newRow("second sub-groups")
            << "ap_AltKategori2" << QList<ProcParam>{} << QStringList{"KATEGORI_KODU", "KATEGORI_ADI"}
            << QStringList{"S1", "S2", "S3"} << 3;
        QTest::newRow("stock states")
            << "ap_StokDurumlari" << QList<ProcParam>{} << QStringList{"DEGER", "ACIKLAMA"}
            << QStringList{"S1", "S2", "S3"} << 8;
    }
    void lists() {
        QFETCH(QString, procedure);
        QFETCH(QList<ProcParam>, params);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, firstValues);
        QFETCH(int, count);
        const ProcResult r = callProcedure(db_, procedure, params);
        QCOMPARE(r.columns, columns);
        QCOMPARE(r.rows.size(), count);
        // Only the leading values are compared; for the empty case this compares two empty lists,
        // so the count check carries that row.
        QCOMPARE(firstColumn(r).mid(0, firstValues.size()), firstValues);
    }

    // A plain byte order of UTF-8 would put names starting with Ç or Ş after every ASCII letter;
    // here Ç must follow the last B name directly and Ş must fall between S and T.
    void brandsInTurkishAlphabeticalOrder() {
        const QStringList brands = firstColumn(callProcedure(db_, "ap_Marka", {}));
        QVERIFY(brands.indexOf("Çelikvar") == brands.indexOf("Bilfrena") + 1);
        QVERIFY(brands.indexOf("Şimtek") > brands.indexOf("Sarnıkay"));
        QVERIFY(brands.indexOf("Şimtek") < brands.indexOf("Taurinox"));
    }

    // Five log rows, with the demo customer's code filled into %1: two inside the two calendar
    // days reviewed, one on the last second of the second day, one the day before and one at
    // midnight after.
    void searchLogReview() {
        execScript(db_,
                   QStringLiteral("INSERT INTO TB_ARAMA (KULLID, TERMINALNO, KISIT1, SONUC, ZAMANI) VALUES "
                                  "('%1', 1, '[Hızlı Arama]->{fren} ', 12, '2024-03-01 09:00:00.000'),"
                                  "('120.01.0002', 1, '[Kampanya]->{x} ', 3, '2024-03-02 23:59:59.000'),"
                                  "('P01', 1, '[Hızlı Arama]->{disk} ', 40, '2024-03-02 10:00:00.000'),"
                                  "('%1', 2, 'eski', 0, '2024-02-28 10:00:00.000'),"
                                  "('120.01.0003', 1, 'sonra', 1, '2024-03-03 00:00:00.000');")
                       .arg(kDemoCustomerCode));
        // The times given are 2024-03-01 15:00 and 2024-03-02 08:00, yet the expected rows at
        // 09:00 on the first day and 23:59:59 on the second show that the whole days are used,
        // while the 02-28 and 03-03 00:00 rows fall outside.
        const auto review = [&](const QVariant& rep) {
            return callProcedure(db_, "ap_AramaSorgulama",
                                 {{"PLAKODU", rep},
                                  {"BASTARIH", QDateTime(QDate(2024, 3, 1), QTime(15, 0))},
                                  {"BITTARIH", QDateTime(QDate(2024, 3, 2), QTime(8, 0))}});
        };
        // Whole days, newest first; the customer's name beside the code, the representative's for his own.
        const ProcResult all = review(QVariant());
        QCOMPARE(firstColumn(all).size(), 3);
        // Column 0 is left unchecked; columns 1 to 5 must come in this order.
        QCOMPARE(all.columns.mid(1, 5), (QStringList{"KULLID", "cari_isim", "ZAMANI", "KISIT1", "SONUC"}));
        QStringList who;
        for (const QVariantList& row : all.rows)
            who << row[1].toString();
        // Newest first: 23:59:59 on the second day, then 10:00, then 09:00 on the first day.
        QCOMPARE(who, (QStringList{"120.01.0002", "P01", kDemoCustomerCode}));
        // Row 1 is the representative P01's own search, so the name comes from the representative
        // rather than a customer.
        QCOMPARE(all.rows[1][2].toString(), QStringLiteral("Serkan Toprakçı"));
        QVERIFY(!all.rows[0][2].toString().isEmpty());
        // An empty string filters like a null value and returns the same three rows.
        QCOMPARE(review(QString()).rows.size(), 3);

        // A representative sees his own searches and his customers' (demo customer i has P0(1 + i % 8)).
        who.clear();
        // P02 gets only customer 120.01.0002's search, not P01's own search and not the demo
        // customer's.
        for (const QVariantList& row : review(QStringLiteral("P02")).rows)
            who << row[1].toString();
        QCOMPARE(who, QStringList{"120.01.0002"});
        who.clear();
        // P01 gets its own search and the demo customer's, still newest first, and not
        // 120.01.0002's.
        for (const QVariantList& row : review(QStringLiteral("P01")).rows)
            who << row[1].toString();
        QCOMPARE(who, (QStringList{"P01", kDemoCustomerCode}));
    }
};

QTEST_GUILESS_MAIN(SearchListsTest)
#include "tst_search_lists.moc"
