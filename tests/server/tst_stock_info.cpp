// The procedures behind TStokBilgi and the grid's hints: one product's figures for a customer,
// its note, the supplier-stock text, other baskets and the customer's open orders.

#include "server/demo_generator.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"
#include "support/server_db.h"

#include <QtTest>
#include <cmath>
#include <sqlite3.h>

using namespace kvserver;

namespace {

// Takes the procedure name as a Latin-1 C string, so each test can pass a literal, and forwards
// the parameters to callProcedure unchanged.
ProcResult call(sqlite3* db, const char* name, const QList<ProcParam>& params) {
    return callProcedure(db, QString::fromLatin1(name), params);
}

// Matches the column name without regard to case, so one test can ask for both "netmaliyet" and
// "NETMALIYET". QList::value returns an invalid QVariant when the row or cell is out of range, so
// an empty result reads as invalid and does not crash. A column name the result lacks stops the
// whole test run through qFatal.
QVariant field(const ProcResult& r, const char* name, int row = 0) {
    for (int i = 0; i < r.columns.size(); ++i)
        if (r.columns[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return r.rows.value(row).value(i);
    qFatal("no column %s", name);
}

double round2(double v) {
    return std::round(v * 100.0) / 100.0;
}

} // namespace

class StockInfoTest : public QObject {
    Q_OBJECT

private:
    // dir_ is declared before server_, so the database is destroyed before the temporary directory
    // is removed.
    QTemporaryDir dir_;
    // Every test function shares one database, built once in initTestCase. Rows that one slot
    // inserts stay there for the slots after it.
    std::unique_ptr<ServerDb> server_;
    // A borrowed handle owned by server_. It is usable only between initTestCase and
    // cleanupTestCase.
    sqlite3* db_ = nullptr;
    const QString customer_ = kDemoCustomerCode;

    void exec(const QString& sql) { execScript(db_, sql); }

private slots:
    void initTestCase() {
        server_ = std::make_unique<ServerDb>(dir_.filePath("stock.db"));
        db_ = server_->handle;
        // The product SB-1 below is inserted on top of the demo data. Each %1 in the script
        // becomes the demo customer's code.
        generateDemo(db_, demoOptions(300));
        // A product of our own with every field known: brand Dorvex, two warehouses with stock.
        exec(
            QStringLiteral(
                "INSERT INTO TB_STOKSABIT (STOK_KODU, STOK_ADI, MARKA, OLCU_BR1, BR1_PAYDA, BR2_PAYDA, "
                "KDV_ORANI, "
                "LISTE_FIAT, KISIT, UYARI, IMG, TSTOKDURUM) VALUES ('SB-1', 'Sınama Ürünü Ğ', 'Dorvex', "
                "'TK', 4, "
                "24, "
                "20, 1000, 1, 'Onaylıyor musunuz?', 1, 1);"
                "INSERT INTO TB_STOKBAKIYE (STOK_KODU, DEPO_KODU, BAKIYE, STOK_DURUM) VALUES ('SB-1', 1, 12, "
                "'1VAR'), "
                "('SB-1', 2, 0, '3YOL'), ('SB-1', 3, 2, '2KRT');"
                "INSERT OR REPLACE INTO TB_CARIISKONTO (CARI_KOD, MARKA, ORAN1, ORAN2, ORAN3, ORAN4) VALUES "
                "('%1', 'Dorvex', 10, 5, 0, 3);"
                "UPDATE tb_carisabit SET KOSUL_KODU = 'K2' WHERE CARI_KOD = '%1';"
                "INSERT INTO TBLSTOKBIL (STOK_KODU, BILGI) VALUES ('SB-1', 'Çift olarak değiştiriniz.');")
                .arg(customer_));
    }
    // Closes the shared database before the test object and its directory go away.
    void cleanupTestCase() { server_.reset(); }

    void stockInformationForCustomerWithDiscounts() {
        // Parameters are given as name and value pairs.
        const ProcResult r = call(db_, "ap_StokBilgiGetir", {{"STOK_KODU", "SB-1"}, {"CARIKOD", customer_}});
        QCOMPARE(r.rows.size(), 1);
        // 1000 less 10, 5, 0, 3 and the 30-day condition's 3 per cent.
        const double net = round2(1000 * 0.90 * 0.95 * 0.97 * 0.97);
        QCOMPARE(field(r, "STOK_ADI").toString(), QStringLiteral("Sınama Ürünü Ğ"));
        QCOMPARE(field(r, "LISTE_FIAT").toDouble(), 1000.0);
        QCOMPARE(field(r, "NETMALIYET").toDouble(), net);
        QCOMPARE(field(r, "KDVNETMALIYET").toDouble(), round2(net * 1.2));
        // These three states are the ones the setup wrote for warehouses 1, 2 and 3, in that
        // order.
        QCOMPARE(field(r, "STOK_DURUM").toString(), QStringLiteral("1VAR"));
        QCOMPARE(field(r, "STOK_DURUM1").toString(), QStringLiteral("3YOL"));
        QCOMPARE(field(r, "STOK_DURUM2").toString(), QStringLiteral("2KRT"));
        QCOMPARE(field(r, "TSTOKDURUM").toInt(), 1);
        QCOMPARE(field(r, "BR1_PAYDA").toInt(), 4);
        QCOMPARE(field(r, "BR2_PAYDA").toInt(), 24);
        QCOMPARE(field(r, "OLCU_BR1").toString(), QStringLiteral("TK"));
        QCOMPARE(field(r, "KISIT").toInt(), 1);
        QCOMPARE(field(r, "UYARI").toString(), QStringLiteral("Onaylıyor musunuz?"));
        QCOMPARE(field(r, "IMG").toInt(), 1);
        QCOMPARE(field(r, "ORAN1").toDouble(), 10.0);
        QCOMPARE(field(r, "ORAN4").toDouble(), 3.0);
        // This is the same 3 that the net figure applies as its last factor.
        QCOMPARE(field(r, "ORAN6").toDouble(), 3.0);

        // The search row of the same product shows the same figures.
        QList<ProcParam> params;
        // This procedure takes fourteen named parameters, and all of them start as empty strings.
        // The two assignments below pick entries by index, so they depend on the order of this
        // list.
        for (const char* n : {"METIN", "MARKA", "CARIKOD", "ANAGRUP", "ALTGRUP1", "ALTGRUP2", "ARACMARKA",
                              "ARACMODEL", "MUADIL", "TAMAMLAYICI", "STOKDURUM", "KMP", "YENI", "ISPLASIYER"})
            params.append({QString::fromLatin1(n), QString()});
        params[0].value = QStringLiteral("SB-1");
        params[2].value = customer_;
        const ProcResult row = call(db_, "ap_Liste", params);
        QCOMPARE(field(row, "netmaliyet").toDouble(), net);
        QCOMPARE(field(row, "KDVNETMALIYET").toDouble(), round2(net * 1.2));
        // This is 1 because the setup stored a note for SB-1 in TBLSTOKBIL.
        QCOMPARE(field(row, "STOKNOT").toInt(), 1);
    }

    // An unknown code gives an empty result that still carries its column names.
    void unknownCodeGivesNoRow() {
        const ProcResult r = call(db_, "ap_StokBilgiGetir", {{"STOK_KODU", "YOK-1"}, {"CARIKOD", customer_}});
        QVERIFY(r.rows.isEmpty());
        QVERIFY(r.columns.contains("LISTE_FIAT"));
    }

    void note() {
        // The lookup uses the lower-case "sb-1" and must still find the note stored under "SB-1".
        QCOMPARE(field(call(db_, "ap_GetStokBilgi", {{"STOKKODU", "sb-1"}}), "BILGI").toString(),
                 QStringLiteral("Çift olarak değiştiriniz."));
        QVERIFY(call(db_, "ap_GetStokBilgi", {{"STOKKODU", "YOK-1"}}).rows.isEmpty());
    }

    void supplierStockText_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("representative");
        QTest::addColumn<QString>("expected");
        // The representative's text is the customer's text followed by the supplier part.
        QTest::newRow("customer") << "SB-1" << false << "Ürün tedarikçi stoğunda mevcuttur.";
        QTest::newRow("representative")
            << "SB-1" << true << "Ürün tedarikçi stoğunda mevcuttur. Tedarikçi: Dorvex (Almanya)";
        // An empty expected text stands for "no row at all".
        QTest::newRow("no supplier stock") << "YOK-1" << true << "";
    }
    void supplierStockText() {
        QFETCH(QString, code);
        QFETCH(bool, representative);
        QFETCH(QString, expected);
        const ProcResult r =
            call(db_, "ap_TedarikciStokAciklama", {{"STOKKODU", code}, {"PLASIYERMI", representative}});
        // The text is compared only when a row exists.
        QCOMPARE(r.rows.isEmpty(), expected.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(field(r, "ACIKLAMA").toString(), expected);
    }

    // One of the basket lines below spells the code in lower case.
    void otherBasketsAndOpenOrders() {
        exec(QStringLiteral(
                 "INSERT INTO tb_sepet (cari_kodu, stok_kodu, miktar) VALUES ('%1', 'SB-1', 5), "
                 "('120.01.0002', 'SB-1', 2), ('120.01.0003', 'sb-1', 3);"
                 // open 6; closed kind; fully delivered; marked P; another branch; another customer; purchase
                 "INSERT INTO TBLSIPATRA (STOK_KODU, FISNO, STHAR_FTIRSIP, STHAR_GCKOD, STHAR_HTUR, "
                 "STHAR_CARIKOD, "
                 "STHAR_GCMIK, FIRMA_DOVTUT, SUBE_KODU, C_YEDEK6) VALUES "
                 "('SB-1', 'X1', '6', 'C', 'H', '%1', 10, 4, 0, NULL),"
                 "('SB-1', 'X2', '6', 'C', 'K', '%1', 10, 0, 0, NULL),"
                 "('SB-1', 'X3', '6', 'C', 'H', '%1', 10, 10, 0, NULL),"
                 "('SB-1', 'X4', '6', 'C', 'H', '%1', 10, 0, 0, 'P'),"
                 "('SB-1', 'X5', '6', 'C', 'H', '%1', 10, 0, 1, NULL),"
                 "('SB-1', 'X6', '6', 'C', 'H', '120.01.0002', 10, 0, 0, NULL),"
                 "('SB-1', 'X7', '7', 'G', 'H', '%1', 10, 0, 0, NULL);")
                 .arg(customer_));
        QCOMPARE(field(call(db_, "ap_StokDigerSepetMiktar", {{"STOKKODU", "SB-1"}, {"CARIKODU", customer_}}),
                       "MIKTAR")
                     .toDouble(),
                 5.0);
        // The 6 is X1's 10 ordered less its 4 delivered. Each of the other order rows must add
        // nothing.
        QCOMPARE(field(call(db_, "ap_BekleyenSiparisMiktar", {{"STOKKODU", "SB-1"}, {"CARIKODU", customer_}}),
                       "MIKTAR")
                     .toDouble(),
                 6.0);
        // Nothing open: one row with 0, which the client takes as "no question".
        const ProcResult none =
            call(db_, "ap_BekleyenSiparisMiktar", {{"STOKKODU", "YOK-1"}, {"CARIKODU", customer_}});
        QCOMPARE(none.rows.size(), 1);
        QCOMPARE(field(none, "MIKTAR").toDouble(), 0.0);
        QCOMPARE(field(call(db_, "ap_StokDigerSepetMiktar", {{"STOKKODU", "YOK-1"}, {"CARIKODU", customer_}}),
                       "MIKTAR")
                     .toDouble(),
                 0.0);
    }
};

// The test class is declared in this .cpp file, so its moc output is included here.
QTEST_GUILESS_MAIN(StockInfoTest)
#include "tst_stock_info.moc"
