// The basket rows on the embedded database: one line per customer and product whichever
// connection writes, the basket view with its prices and totals, the two scopes, selection
// (only of the customer's own lines), an equivalent written or refused with its reason when the
// basket changed meanwhile, deletion, moving selected lines to another customer, and the demo baskets.

#include "database/sqliteconnection.h"
#include "orders/basket_rows.h"
#include "server/sqlite_util.h"
#include "support/demo_database.h"
#include "support/interposed_connection.h"
#include "support/server_db.h"

#include <QtTest>
#include <sqlite3.h>

namespace {

// A customer without discounts and three products with round prices, the first of a brand the
// customer gets 10 % on (ORAN1) when the test asks for it.
const char* const kFixture[] = {
    "insert into tb_carisabit (CARI_KOD, CARI_ISIM, PLASIYER_KODU) values ('TST01', 'SINAMA OTO', 'P01')",
    "insert into tb_carisabit (CARI_KOD, CARI_ISIM, PLASIYER_KODU) values ('TST02', 'DENEME PARÇA', 'P01')",
    "insert into TB_STOKSABIT (STOK_KODU, STOK_ADI, MARKA, KDV_ORANI, LISTE_FIAT) values "
    "('BK-1', 'Fren Balatası', 'BKM', 20, 100), ('BK-2', 'Yağ Filtresi', 'BKX', 10, 50), "
    "('BK-3', 'Silecek', 'BKX', 20, 10)",
};

BasketWriter customerWriter(const QString& cari = QStringLiteral("TST01")) {
    return BasketWriter{cari, QStringLiteral("H"), QString(), 1};
}
BasketWriter representativeWriter(int terminal = 1) {
    return BasketWriter{QStringLiteral("TST01"), QStringLiteral("E"), QStringLiteral("P01"), terminal};
}

BasketLineValues line(const char* code, double miktar, double cep = 0, double ozel = 0) {
    BasketLineValues v;
    v.stok_kodu = QString::fromLatin1(code);
    v.miktar = miktar;
    v.cep_isk = cep;
    v.OZELFIYAT = ozel;
    return v;
}

} // namespace

class BasketRowsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DemoDatabase> demo_;
    std::unique_ptr<SqliteConnection> db_;

    int lines(const QString& where = QStringLiteral("1=1")) {
        return db_->query(QStringLiteral("select count(*) as N from tb_sepet where ") + where)
            .value(0, QStringLiteral("N"))
            .toInt();
    }
    double rowValue(const ResultSet& rs, const QString& code, const char* field) {
        for (int r = 0; r < rs.rowCount(); ++r)
            if (rs.value(r, QStringLiteral("stok_kodu")).toString() == code)
                return rs.value(r, QString::fromLatin1(field)).toDouble();
        qFatal("no basket line %s", qPrintable(code));
    }

private slots:
    void initTestCase() {
        demo_ = std::make_unique<DemoDatabase>(200);
        db_ = demo_->open();
        for (const char* sql : kFixture)
            db_->exec(QString::fromUtf8(sql));
    }
    void init() {
        db_->exec(QStringLiteral("delete from tb_sepet where cari_kodu in ('TST01', 'TST02')"));
        db_->exec(QStringLiteral("delete from TB_CARIISKONTO where CARI_KOD = 'TST01'"));
    }

    // Two users of one customer both find no line and insert: the second insert, on another
    // connection and whatever the letter case of the code, fails and leaves one line.
    void oneLinePerProductAcrossConnections_data() {
        QTest::addColumn<QString>("secondCode");
        QTest::newRow("same code") << "BK-1";
        QTest::newRow("other letter case") << "bk-1";
    }
    void oneLinePerProductAcrossConnections() {
        QFETCH(QString, secondCode);
        auto other = demo_->open(QStringLiteral("second"));
        insertBasketLine(*db_, customerWriter(), line("BK-1", 2));
        BasketLineValues again = line("BK-1", 5);
        again.stok_kodu = secondCode;
        QVERIFY_THROWS_EXCEPTION(DbError, insertBasketLine(*other, representativeWriter(), again));
        QCOMPARE(lines(QStringLiteral("cari_kodu = 'TST01'")), 1);
        const auto found = findBasketLine(*other, QStringLiteral("TST01"), QStringLiteral("BK-1"));
        QVERIFY(found);
        QCOMPARE(found->miktar, 2.0);
        QCOMPARE(found->kayit_id, QStringLiteral("TST01"));
        // The same product in another customer's basket is another line.
        insertBasketLine(*other, customerWriter(QStringLiteral("TST02")), line("BK-1", 1));
        QCOMPARE(lines(QStringLiteral("stok_kodu = 'BK-1'")), 2);
    }

    // The update re-stamps the writer and touches only a line of the writer's customer.
    void updateRestampsAndStaysWithItsCustomer() {
        insertBasketLine(*db_, customerWriter(), line("BK-1", 2));
        const int key = findBasketLine(*db_, QStringLiteral("TST01"), QStringLiteral("BK-1"))->inckeyno;
        BasketLineValues changed = line("BK-1", 7, 5, 0);
        changed.sp_not = QStringLiteral("Acil");
        QVERIFY(updateBasketLine(*db_, representativeWriter(3), key, changed));
        ResultSet rs = db_->query(QStringLiteral("select * from tb_sepet where inckeyno = :K"), {{"K", key}});
        QVERIFY(rs.next());
        QCOMPARE(rs.value(QStringLiteral("miktar")).toDouble(), 7.0);
        QCOMPARE(rs.text(QStringLiteral("plasiyermi")), QStringLiteral("E"));
        QCOMPARE(rs.text(QStringLiteral("plasiyer_kodu")), QStringLiteral("P01"));
        QCOMPARE(rs.value(QStringLiteral("terminal_no")).toInt(), 3);
        QCOMPARE(rs.text(QStringLiteral("kayit_id")), QStringLiteral("P01"));
        QCOMPARE(rs.text(QStringLiteral("sp_not")), QStringLiteral("Acil"));
        // Another customer's writer cannot reach the line by its key.
        QVERIFY(!updateBasketLine(*db_, customerWriter(QStringLiteral("TST02")), key, line("BK-1", 1)));
        QCOMPARE(findBasketLine(*db_, QStringLiteral("TST01"), QStringLiteral("BK-1"))->miktar, 7.0);
    }

    // The in-grid "Onay" changes a line of the writer's customer only: a key that names another
    // customer's line (moved there since the grid was read) or no line changes nothing.
    void selectingALineStaysWithItsCustomer_data() {
        QTest::addColumn<QString>("owner"); // whose basket holds the line; empty: no line any more
        QTest::addColumn<bool>("changed");
        QTest::newRow("the customer's own line") << "TST01" << true;
        QTest::newRow("another customer's line") << "TST02" << false;
        QTest::newRow("a line gone") << "" << false;
    }
    void selectingALineStaysWithItsCustomer() {
        QFETCH(QString, owner);
        QFETCH(bool, changed);
        const QString cari = owner.isEmpty() ? QStringLiteral("TST01") : owner;
        insertBasketLine(*db_, customerWriter(cari), line("BK-1", 2));
        const int key = findBasketLine(*db_, cari, QStringLiteral("BK-1"))->inckeyno;
        db_->exec(QStringLiteral("update tb_sepet set sp_onay = 1 where inckeyno = :K"), {{"K", key}});
        if (owner.isEmpty())
            deleteBasketLine(*db_, key);
        QCOMPARE(setBasketLineSelected(*db_, customerWriter(), key, false), changed);
        if (!owner.isEmpty())
            QCOMPARE(
                db_->query(QStringLiteral("select sp_onay from tb_sepet where inckeyno = :K"), {{"K", key}})
                    .value(0, QStringLiteral("sp_onay"))
                    .toInt(),
                changed ? 0 : 1);
    }

    // An equivalent into the basket: a new line, or the quantity of the line there replaced with
    // its discount, note and special price kept; when the basket changed between the look-up
    // and the write, nothing is written and the message says why.
    void equivalentLine_data() {
        QTest::addColumn<bool>("existing");     // the customer has a line of the product (4, 5 %, "Acil")
        QTest::addColumn<QString>("meanwhile"); // "deleted": the line goes; "added": another user adds it
        QTest::addColumn<QString>("message");   // empty: written
        QTest::addColumn<double>("miktar");     // the line's quantity afterwards; -1: no line
        QTest::addColumn<double>("cepIsk");
        QTest::addColumn<QString>("kayitId");
        QTest::newRow("new line") << false << ""
                                  << "" << 6.0 << 0.0 << "P01";
        QTest::newRow("line there: quantity replaced, the rest kept") << true << ""
                                                                      << "" << 6.0 << 5.0 << "P01";
        QTest::newRow("the line went away after it was found")
            << true << "deleted" << basketLineGoneMessage() << -1.0 << 0.0 << "";
        QTest::newRow("another user added the product meanwhile")
            << false << "added" << basketLineAddedMeanwhileMessage(QStringLiteral("TST01"), 3) << 3.0 << 0.0
            << "TST01";
    }
    void equivalentLine() {
        QFETCH(bool, existing);
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        QFETCH(double, miktar);
        QFETCH(double, cepIsk);
        QFETCH(QString, kayitId);
        if (existing) {
            BasketLineValues there = line("BK-1", 4, 5);
            there.sp_not = QStringLiteral("Acil");
            insertBasketLine(*db_, customerWriter(), there);
        }
        InterposedConnection db(*db_);
        if (meanwhile == QLatin1String("deleted"))
            db.before(QStringLiteral("update tb_sepet"), [this] {
                db_->exec(QStringLiteral("delete from tb_sepet where cari_kodu = 'TST01'"));
            });
        if (meanwhile == QLatin1String("added"))
            db.before(QStringLiteral("insert into tb_sepet"),
                      [this] { insertBasketLine(*db_, customerWriter(), line("BK-1", 3)); });
        QCOMPARE(writeEquivalentLine(db, representativeWriter(), QStringLiteral("BK-1"), 6), message);
        const auto after = findBasketLine(*db_, QStringLiteral("TST01"), QStringLiteral("BK-1"));
        QCOMPARE(after ? after->miktar : -1.0, miktar);
        if (!after)
            return;
        QCOMPARE(after->cep_isk, cepIsk);
        QCOMPARE(after->kayit_id, kayitId);
        QCOMPARE(after->sp_not, existing && message.isEmpty() ? QStringLiteral("Acil") : QString());
        QCOMPARE(lines(QStringLiteral("cari_kodu = 'TST01'")), 1);
    }

    // Prices and totals: the pocket discount comes off the customer's net price, a special
    // price replaces it, unselected lines are listed but not counted.
    void viewPricesAndTotals_data() {
        QTest::addColumn<double>("brandRate"); // the customer's ORAN1 for BK-1's brand
        QTest::addColumn<double>("net1");      // BK-1's unit net price
        QTest::addColumn<double>("brut");
        QTest::addColumn<double>("satirIsk");
        QTest::addColumn<double>("iskonto");
        QTest::addColumn<double>("kdv");
        // BK-1: 2 x 100, 10 % pocket; BK-2: 3 x 50 at special price 40; BK-3 not selected.
        QTest::newRow("no line rates") << 0.0 << 90.0 << 350.0 << 0.0 << 50.0 << 48.0;
        // 100 less 10 % = 90, less 10 % pocket = 81: line rates take 20, everything 68.
        QTest::newRow("brand rate 10") << 10.0 << 81.0 << 350.0 << 20.0 << 68.0 << 44.4;
    }
    void viewPricesAndTotals() {
        QFETCH(double, brandRate);
        QFETCH(double, net1);
        QFETCH(double, brut);
        QFETCH(double, satirIsk);
        QFETCH(double, iskonto);
        QFETCH(double, kdv);
        if (brandRate > 0)
            db_->exec(
                QStringLiteral("insert into TB_CARIISKONTO (CARI_KOD, MARKA, ORAN1, ORAN2, ORAN3, ORAN4) "
                               "values ('TST01', 'BKM', :R, 0, 0, 0)"),
                {{"R", brandRate}});
        insertBasketLine(*db_, customerWriter(), line("BK-1", 2, 10));
        insertBasketLine(*db_, customerWriter(), line("BK-2", 3, 0, 40));
        insertBasketLine(*db_, customerWriter(), line("BK-3", 1));
        selectAllBasketLines(*db_, customerWriter(), BasketScope::TumSepet, true);
        setBasketLineSelected(*db_, customerWriter(),
                              findBasketLine(*db_, QStringLiteral("TST01"), QStringLiteral("BK-3"))->inckeyno,
                              false);

        const BasketView view = openBasket(*db_, customerWriter(), BasketScope::TumSepet);
        QCOMPARE(view.rows.rowCount(), 3);
        QCOMPARE(rowValue(view.rows, "BK-1", "Liste_fiat"), 100.0);
        QCOMPARE(rowValue(view.rows, "BK-1", "NETMALIYET"), net1);
        QCOMPARE(rowValue(view.rows, "BK-1", "NETTOPLAM"), 2 * net1);
        QCOMPARE(rowValue(view.rows, "BK-1", "KDVNETMALIYET"), net1 * 1.2);
        QCOMPARE(rowValue(view.rows, "BK-2", "NETMALIYET"), 40.0);
        QCOMPARE(rowValue(view.rows, "BK-2", "KDVLINETTOPLAM"), 132.0);
        QCOMPARE(rowValue(view.rows, "BK-3", "sp_onay"), 0.0);
        QCOMPARE(view.totals.BrutTutar, brut);
        QCOMPARE(view.totals.SatirIskTutar, satirIsk);
        QCOMPARE(view.totals.Iskonto, iskonto);
        QCOMPARE(view.totals.AraToplam, brut - iskonto);
        QCOMPARE(view.totals.KDV, kdv);
        QCOMPARE(view.totals.GenelToplam, brut - iskonto + kdv);
    }

    void emptyBasketHasZeroTotals() {
        const BasketView view = openBasket(*db_, customerWriter(), BasketScope::TumSepet);
        QVERIFY(view.rows.isEmpty());
        QCOMPARE(view.totals.GenelToplam, 0.0);
        QCOMPARE(view.totals.BrutTutar, 0.0);
    }

    // "Kullanıcı Sepeti" is the lines whose plasiyermi, plasiyer_kodu and terminal_no equal the
    // user's; the view, "Tümünü Seç" and "Tüm Sepeti Sil" all keep to it.
    void scopes_data() {
        QTest::addColumn<int>("who"); // 0 the customer, 1 the representative on terminal 1
        QTest::addColumn<int>("scope");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("customer, own lines") << 0 << int(BasketScope::KullaniciSepeti) << QStringList{"BK-1"};
        QTest::newRow("representative, own lines")
            << 1 << int(BasketScope::KullaniciSepeti) << QStringList{"BK-2"};
        QTest::newRow("everything") << 0 << int(BasketScope::TumSepet) << QStringList{"BK-1", "BK-2", "BK-3"};
    }
    void scopes() {
        QFETCH(int, who);
        QFETCH(int, scope);
        QFETCH(QStringList, seen);
        insertBasketLine(*db_, customerWriter(), line("BK-1", 1));
        insertBasketLine(*db_, representativeWriter(1), line("BK-2", 1));
        insertBasketLine(*db_, representativeWriter(2), line("BK-3", 1));
        const BasketWriter writer = who == 0 ? customerWriter() : representativeWriter(1);
        const auto s = BasketScope(scope);

        QStringList codes;
        BasketView view = openBasket(*db_, writer, s);
        while (view.rows.next())
            codes << view.rows.text(QStringLiteral("stok_kodu"));
        QCOMPARE(codes, seen);

        // New lines come selected: cleared first, so that the selection shows what it touched.
        db_->exec(QStringLiteral("update tb_sepet set sp_onay = 0 where cari_kodu = 'TST01'"));
        selectAllBasketLines(*db_, writer, s, true);
        QCOMPARE(lines(QStringLiteral("cari_kodu = 'TST01' and sp_onay = 1")), int(seen.size()));
        selectAllBasketLines(*db_, writer, s, false);
        QCOMPARE(lines(QStringLiteral("cari_kodu = 'TST01' and sp_onay = 1")), 0);

        deleteBasket(*db_, writer, s);
        QCOMPARE(lines(QStringLiteral("cari_kodu = 'TST01'")), 3 - int(seen.size()));
    }

    void deleteOneLine() {
        insertBasketLine(*db_, customerWriter(), line("BK-1", 1));
        insertBasketLine(*db_, customerWriter(), line("BK-2", 1));
        deleteBasketLine(*db_,
                         findBasketLine(*db_, QStringLiteral("TST01"), QStringLiteral("BK-1"))->inckeyno);
        QCOMPARE(lines(QStringLiteral("cari_kodu = 'TST01'")), 1);
        deleteBasketLine(*db_, 999999); // gone already: no error
    }

    // Selected lines move; a product the new customer already has joins his line.
    void moveSelectedLinesToAnotherCustomer() {
        insertBasketLine(*db_, customerWriter(), line("BK-1", 2));
        insertBasketLine(*db_, customerWriter(), line("BK-2", 3));
        insertBasketLine(*db_, customerWriter(), line("BK-3", 4));
        insertBasketLine(*db_, customerWriter(QStringLiteral("TST02")), line("BK-2", 1));
        selectAllBasketLines(*db_, customerWriter(), BasketScope::TumSepet, true);
        setBasketLineSelected(*db_, customerWriter(),
                              findBasketLine(*db_, QStringLiteral("TST01"), QStringLiteral("BK-3"))->inckeyno,
                              false);
        db_->call(QStringLiteral("ap_SepetCariDegisim"), {{"EskiCariKod", "TST01"},
                                                          {"YeniCariKod", "TST02"},
                                                          {"PLASIYERKODU", kvserver::kDemoRepresentativeCode},
                                                          {"TumSepet", true}});
        QCOMPARE(findBasketLine(*db_, QStringLiteral("TST02"), QStringLiteral("BK-1"))->miktar, 2.0);
        QCOMPARE(findBasketLine(*db_, QStringLiteral("TST02"), QStringLiteral("BK-2"))->miktar, 4.0);
        QCOMPARE(lines(QStringLiteral("cari_kodu = 'TST01'")), 1); // the unselected BK-3 stays
        // In the user's own scope the log-in code of the representative names his lines.
        db_->exec(QStringLiteral("delete from tb_sepet where cari_kodu = 'TST02'"));
        db_->exec(QStringLiteral("update tb_sepet set sp_onay = 1"));
        insertBasketLine(*db_, representativeWriter(), line("BK-1", 1));
        selectAllBasketLines(*db_, customerWriter(), BasketScope::TumSepet, true);
        db_->call(QStringLiteral("ap_SepetCariDegisim"), {{"EskiCariKod", "TST01"},
                                                          {"YeniCariKod", "TST02"},
                                                          {"PLASIYERKODU", kvserver::kDemoRepresentativeCode},
                                                          {"TumSepet", false}});
        QCOMPARE(lines(QStringLiteral("cari_kodu = 'TST02'")), 1);
        QCOMPARE(findBasketLine(*db_, QStringLiteral("TST02"), QStringLiteral("BK-1"))->kayit_id,
                 QStringLiteral("P01"));
        QCOMPARE(lines(QStringLiteral("cari_kodu = 'TST01'")), 1); // the customer's own BK-3
        QVERIFY_THROWS_EXCEPTION(DbError, db_->call(QStringLiteral("ap_SepetCariDegisim"),
                                                    {{"EskiCariKod", "TST01"},
                                                     {"YeniCariKod", "YOK-CARI"},
                                                     {"PLASIYERKODU", kvserver::kDemoRepresentativeCode},
                                                     {"TumSepet", true}}));
    }

    // The demo customer logs in to a basket with priced lines.
    void demoBaskets() {
        const BasketWriter demoCustomer{kDemoCustomerCode, QStringLiteral("H"), QString(), 1};
        BasketView view = openBasket(*db_, demoCustomer, BasketScope::TumSepet);
        QVERIFY(view.rows.rowCount() >= 3);
        while (view.rows.next()) {
            QVERIFY(!view.rows.text(QStringLiteral("STOK_ADI")).isEmpty());
            QVERIFY(view.rows.value(QStringLiteral("Liste_fiat")).toDouble() > 0);
        }
        QVERIFY(view.totals.GenelToplam > 0);
        QVERIFY(lines(QStringLiteral("plasiyermi = 'E'")) > 0);
    }
};

// Files of an older schema may hold a product twice for one customer: the migration keeps one
// line with the quantities added.
class BasketMigrationTest : public QObject {
    Q_OBJECT
private slots:
    void duplicatesMergeIntoTheOldestLine() {
        QTemporaryDir dir;
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(dir.filePath("old.db")).constData(), &db), SQLITE_OK);
        const QList<kvserver::Migration> all = kvserver::migrations();
        kvserver::createOrMigrate(db, all.mid(0, 3));
        kvserver::execScript(
            db, QStringLiteral("insert into tb_sepet (cari_kodu, stok_kodu, miktar, kayit_id) values "
                               "('C1', 'A', 2, 'first'), ('C1', 'a', 3, 'second'), ('C2', 'A', 1, 'x')"));
        kvserver::createOrMigrate(db, all);
        kvserver::Stmt st(db, "select cari_kodu, miktar, kayit_id from tb_sepet order by cari_kodu");
        QVERIFY(st.step());
        QCOMPARE(st.text(0), QStringLiteral("C1"));
        QCOMPARE(st.number(1), 5.0);
        QCOMPARE(st.text(2), QStringLiteral("first"));
        QVERIFY(st.step());
        QCOMPARE(st.text(0), QStringLiteral("C2"));
        QVERIFY(!st.step());
        kvserver::releaseCachedStatements(db);
        sqlite3_close(db);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        BasketRowsTest rows;
        status |= QTest::qExec(&rows, argc, argv);
    }
    {
        BasketMigrationTest migration;
        status |= QTest::qExec(&migration, argc, argv);
    }
    return status;
}

#include "tst_basket_rows.moc"
