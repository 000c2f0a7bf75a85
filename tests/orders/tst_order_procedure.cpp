// The server side of sending an order, called as the program calls it: ap_SiparisKaydetDepo
// prices the order exactly as the basket shows it, writes the basket's totals, takes the lines
// out of the basket and refuses bad input with nothing written; the payment-first check and
// request; the shipping-type list; the demo's orders in every state.

#include "database/sqliteconnection.h"
#include "support/demo_database.h"

#include <QtTest>
#include <cmath>

namespace {

// Rows added once for the whole run, on top of the demo data. TST01 has condition K9 at 3 % and
// brand discounts of 10 % and 5 % on BKM. TST02 is locked with state C, TST03 with state B, and
// TST04 is the pay-first customer. The campaign on OL-3 runs from ten days before to ten days
// after the day of the run, so its net price of 15 is in force whenever the test runs.
const char* const kFixture[] = {
    "insert into TB_KOSULISKONTO (KOSUL_KODU, ACIKLAMA, ORAN) values ('K9', 'Test koşulu', 3)",
    "insert into tb_carisabit (CARI_KOD, CARI_ISIM, PLASIYER_KODU, KOSUL_KODU, CARI_DURUMU, ONODEME) values "
    "('TST01', 'SINAMA OTO', 'P01', 'K9', '', 0), ('TST02', 'KİLİTLİ OTO', 'P01', '', 'C', 0), "
    "('TST03', 'FATURA KİLİTLİ OTO', 'P01', '', 'B', 0), ('TST04', 'ÖNÖDEMELİ OTO', 'P01', '', '', 1)",
    "insert into TB_STOKSABIT (STOK_KODU, STOK_ADI, MARKA, OLCU_BR1, BR1_PAYDA, BR2_PAYDA, KDV_ORANI, "
    "LISTE_FIAT) "
    "values ('OL-1', 'Fren Diski', 'BKM', 'AD', 1, 1, 20, 100), ('OL-2', 'Balata', 'BKM', 'AD', 1, 1, 20, "
    "50), "
    "('OL-3', 'Filtre', 'BKM', 'AD', 1, 1, 10, 20)",
    "insert into TB_CARIISKONTO (CARI_KOD, MARKA, ORAN1, ORAN2, ORAN3, ORAN4) values ('TST01', 'BKM', 10, 5, "
    "0, 0)",
    "insert into TB_KAMPANYA (STOK_KODU, KAMPANYA_TIPI, KMP_FIAT, ORAN5, ACIKLAMA, BASLANGIC, BITIS) values "
    "('OL-3', 1, 15, 0, 'Filtre kampanyası', date('now', '-10 days'), date('now', '+10 days'))",
};

// Builds the parameters of ap_SiparisKaydetDepo for a valid order by customer TST01, with branch 1
// and warehouse 2. Each override replaces the default of the same name or adds a new key. The
// parameters go in in QVariantMap's sorted key order, not in the order the program sends them, so
// this helper does not check that order.
Params orderParams(const QVariantMap& overrides = {}) {
    QVariantMap v{{"CARIKOD", "TST01"}, {"PLASIYERMI", "H"},
                  {"PLASIYERKODU", ""}, {"TERMINALNO", 1},
                  {"TUMU", true},       {"SIPARISNOT", "Sınama siparişi"},
                  {"SEVKTIPI", "BVAR"}, {"SEVKFIRMA", "ARAS KARGO"},
                  {"NAKLIYE", true},    {"SUBEKODU", "1"},
                  {"DEPOKODU", "2"},    {"GONDERENID", "TST01"}};
    // QVariantMap::insert replaces an existing key's value. An override therefore never leaves two
    // parameters with the same name.
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        v.insert(it.key(), it.value());
    Params p;
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        const QVariant& x = it.value();
        // The parameter type follows the QVariant's own type. Numbers written as strings, such as
        // SUBEKODU "1" or DEPOKODU "0", stay text, as the program sends them.
        if (x.typeId() == QMetaType::Bool)
            p.add(Param(it.key(), x.toBool()));
        else if (x.typeId() == QMetaType::Int)
            p.add(Param(it.key(), x.toInt()));
        else
            p.add(Param(it.key(), x.toString()));
    }
    // The procedure's message comes back in this output. The tests read it from outputs() and
    // compare it with the expected order number text.
    p.add(Param::outText(QStringLiteral("MESAJ"), 100));
    return p;
}

} // namespace

class OrderProcedureTest : public QObject {
    Q_OBJECT

private:
    // The demo database outlives the connection opened on it. Members are destroyed in reverse
    // order of declaration, so db_ closes before demo_ goes.
    std::unique_ptr<DemoDatabase> demo_;
    std::unique_ptr<SqliteConnection> db_;

    // Reads the first column of the first row as a number. No row at all reads as 0.0, and so does
    // a null such as sum() over no rows, so a missing row compares like a zero count.
    double number(const QString& sql, const Params& p = {}) {
        const ResultSet rs = db_->query(sql, p);
        return rs.isEmpty() ? 0.0 : rs.value(0, rs.columns().first()).toDouble();
    }
    // Adds a selected line (sp_onay 1) to TST01's basket on terminal 1. Writer "E" records
    // representative P01 as plasiyer_kodu and kayit_id, and anything else records the customer
    // with an empty representative code. With ozelFiyat at its default 0, OL-1 below is still
    // priced from its list price.
    void addLine(const char* code, double miktar, double cepIsk = 0, double ozelFiyat = 0,
                 const char* writer = "H") {
        const bool rep = QLatin1String(writer) == QLatin1String("E");
        db_->exec(QStringLiteral(
                      "insert into tb_sepet (cari_kodu, stok_kodu, miktar, plasiyermi, plasiyer_kodu, "
                      "terminal_no, cep_isk, kayit_id, sp_not, OZELFIYAT, sp_onay) values ('TST01', :S, :M, "
                      ":PM, :PK, 1, :C, :W, 'not', :O, 1)"),
                  {Param(QStringLiteral("S"), QString::fromLatin1(code)), Param(QStringLiteral("M"), miktar),
                   Param(QStringLiteral("PM"), QString::fromLatin1(writer)),
                   Param(QStringLiteral("PK"), rep ? QStringLiteral("P01") : QStringLiteral("")),
                   Param(QStringLiteral("C"), cepIsk),
                   Param(QStringLiteral("W"), rep ? QStringLiteral("P01") : QStringLiteral("TST01")),
                   Param(QStringLiteral("O"), ozelFiyat)});
    }
    // Three selected lines with quantities 2, 3 and 4, nine in all. The refusal test checks the
    // basket against exactly these counts afterwards.
    void fillBasket() {
        addLine("OL-1", 2, 5);     // brand discounts, a pocket discount and the condition discount
        addLine("OL-2", 3, 0, 40); // a special price
        addLine("OL-3", 4);        // a net-price campaign
    }
    // Asks ap_Sepet for TST01's basket as the basket page does. The four float outputs carry the
    // gross, line discount, total discount and VAT figures that the order's header must repeat.
    // KAYIT_ID goes as a null text value.
    ResultSet basketView(bool all = true, const char* plasiyermi = "H", const char* plasiyerKodu = "") {
        return db_->call(
            QStringLiteral("ap_Sepet"),
            {Param(QStringLiteral("CARIKOD"), QStringLiteral("TST01")),
             Param(QStringLiteral("PLASIYERMI"), QString::fromLatin1(plasiyermi)),
             Param(QStringLiteral("PLASIYERKODU"), QString::fromLatin1(plasiyerKodu)),
             Param(QStringLiteral("TERMINALNO"), 1), Param(QStringLiteral("TUMU"), all),
             Param::outFloat(QStringLiteral("BRUTTUTAR")), Param::outFloat(QStringLiteral("SATIRISK")),
             Param::outFloat(QStringLiteral("TOPLAMISK")), Param::outFloat(QStringLiteral("KDV")),
             Param::null(QStringLiteral("KAYIT_ID"), ParamType::Text)});
    }
    // Counts every order, the demo's included. The tests therefore compare before and after rather
    // than absolute numbers.
    double orders() { return number(QStringLiteral("select count(*) from tb_siparis")); }

private slots:
    // Runs once. init clears only TST01's basket, so orders written by earlier test functions stay
    // in tb_siparis for the rest of the run.
    void initTestCase() {
        demo_ = std::make_unique<DemoDatabase>(100);
        db_ = demo_->open();
        for (const char* sql : kFixture)
            db_->exec(QString::fromUtf8(sql));
    }
    // Runs before each test function and each data row. Lines left by a previous case, whether
    // sent, refused or failed, cannot add to the next one.
    void init() { db_->exec(QStringLiteral("delete from tb_sepet where cari_kodu = 'TST01'")); }

    // The order's lines cost what the basket showed, its totals are the basket's, its lines
    // are gone from the basket, and the line rates give the line's net price.
    void orderIsPricedAsTheBasketShowsIt() {
        fillBasket();
        ResultSet view = basketView();
        // TUMU true and all three lines selected, so the view has one row for each line.
        QCOMPARE(view.rowCount(), 3);
        // Exactly 280 characters passes. The refusal rows below show that 281 is refused.
        const QString note(280, QLatin1Char('n')); // the longest note there may be
        const ResultSet r =
            db_->call(QStringLiteral("ap_SiparisKaydetDepo"), orderParams({{"SIPARISNOT", note}}));
        const qint64 no = r.outputs().value(QStringLiteral("SIPARISNO")).toLongLong();
        // The message carries the returned order number and the count of lines taken, three here.
        QCOMPARE(r.outputs().value(QStringLiteral("MESAJ")).toString(),
                 QStringLiteral(" Sipariş No : %1 (3 kalem)").arg(no));
        // Every TST01 line left the basket with the order.
        QCOMPARE(number(QStringLiteral("select count(*) from tb_sepet where cari_kodu = 'TST01'")), 0.0);

        ResultSet h =
            db_->query(QStringLiteral("select * from tb_siparis where siparis_no = :N"), {{"N", no}});
        QVERIFY(h.next());
        // The header's gross, discount and VAT must equal the basket view's outputs to the last
        // digit. The grand total is gross less discount plus VAT, rounded to cents.
        const double brut = view.output(QStringLiteral("BRUTTUTAR")).toDouble();
        const double isk = view.output(QStringLiteral("TOPLAMISK")).toDouble();
        const double kdv = view.output(QStringLiteral("KDV")).toDouble();
        QCOMPARE(h.value(QStringLiteral("brut_toplam")).toDouble(), brut);
        QCOMPARE(h.value(QStringLiteral("iskonto")).toDouble(), isk);
        QCOMPARE(h.value(QStringLiteral("kdv")).toDouble(), kdv);
        QCOMPARE(h.value(QStringLiteral("genel_toplam")).toDouble(),
                 std::round((brut - isk + kdv) * 100) / 100);
        QCOMPARE(h.text(QStringLiteral("siparis_not")), note);
        QCOMPARE(h.text(QStringLiteral("SEVKTIPI")), QStringLiteral("BVAR"));
        QCOMPARE(h.text(QStringLiteral("SEVKFIRMA")), QStringLiteral("ARAS KARGO"));
        QCOMPARE(h.value(QStringLiteral("ISNAKLIYE")).toInt(), 1);
        QCOMPARE(h.value(QStringLiteral("SUBE_KODU")).toInt(), 1);
        QCOMPARE(h.value(QStringLiteral("DEPO_KODU")).toInt(), 2);
        QCOMPARE(h.text(QStringLiteral("kosul_kodu")), QStringLiteral("K9"));
        QCOMPARE(h.text(QStringLiteral("onaylanmis")), QStringLiteral("H"));
        QCOMPARE(h.text(QStringLiteral("kayit_carikodu")), QStringLiteral("TST01"));

        // For each viewed line, the order line of the same stock code keeps the basket's net cost,
        // list price and quantity.
        while (view.next()) {
            ResultSet l = db_->query(QStringLiteral("select * from tb_siparisdetay where siparis_no = :N and "
                                                    "stok_kodu = :S"),
                                     {{"N", no}, {"S", view.text(QStringLiteral("stok_kodu"))}});
            QVERIFY(l.next());
            const double netfiyat = l.value(QStringLiteral("netfiyat")).toDouble();
            QCOMPARE(netfiyat, view.value(QStringLiteral("NETMALIYET")).toDouble());
            QCOMPARE(l.value(QStringLiteral("liste_fiat")).toDouble(),
                     view.value(QStringLiteral("Liste_fiat")).toDouble());
            QCOMPARE(l.value(QStringLiteral("miktar")).toDouble(),
                     view.value(QStringLiteral("miktar")).toDouble());
            // sepet_inckeyno keeps the basket line's INCKEYNO. This link lets a client whose link
            // broke mid-send find the order from the lines it sent.
            QCOMPARE(l.value(QStringLiteral("sepet_inckeyno")).toInt(),
                     view.value(QStringLiteral("INCKEYNO")).toInt());
            // The six line rates, applied one after another to the gross price, must give the
            // stored net price within a cent. The special-price and campaign lines pass the same
            // check.
            double d = l.value(QStringLiteral("brutfiyat")).toDouble();
            for (int i = 1; i <= 6; ++i)
                d *= 1.0 - l.value(QStringLiteral("isk%1").arg(i)).toDouble() / 100.0;
            QVERIFY2(std::abs(d - netfiyat) < 0.01, qPrintable(view.text(QStringLiteral("stok_kodu"))));
        }
        // The order's net price of the discounted line: 100 less 10 %, 5 %, 3 % and the 5 % pocket
        // discount; the special price and the campaign price as they are.
        QCOMPARE(
            number(QStringLiteral(
                       "select netfiyat from tb_siparisdetay where siparis_no = :N and stok_kodu = 'OL-1'"),
                   {{"N", no}}),
            78.79);
        // OL-2's special price of 40 stands in place of its list price of 50.
        QCOMPARE(
            number(QStringLiteral(
                       "select netfiyat from tb_siparisdetay where siparis_no = :N and stok_kodu = 'OL-2'"),
                   {{"N", no}}),
            40.0);
        // OL-3's campaign net price of 15 stands in place of its list price of 20.
        QCOMPARE(
            number(QStringLiteral(
                       "select netfiyat from tb_siparisdetay where siparis_no = :N and stok_kodu = 'OL-3'"),
                   {{"N", no}}),
            15.0);
    }

    // Each row changes one thing in an otherwise valid order. unselectAll clears sp_onay on every
    // line, and message is a piece of text the server's error must contain.
    void refusalsWriteNothing_data() {
        QTest::addColumn<QVariantMap>("overrides");
        QTest::addColumn<bool>("unselectAll");
        QTest::addColumn<QString>("message");
        QTest::newRow("note over 280") << QVariantMap{{"SIPARISNOT", QString(281, QLatin1Char('x'))}} << false
                                       << "en fazla 280 karakter";
        // The balance follow-up accepts BVAR and BYOK; the default is BVAR, and XX is refused.
        QTest::newRow("balance follow-up not BVAR/BYOK")
            << QVariantMap{{"SEVKTIPI", "XX"}} << false << "Bakiye takibi";
        QTest::newRow("shipping type not in the list")
            << QVariantMap{{"SEVKFIRMA", "UÇAK KARGO"}} << false << "sevk şekilleri arasında yok";
        QTest::newRow("the list's no-choice row")
            << QVariantMap{{"SEVKFIRMA", "SEÇİNİZ"}} << false << "Sevk Şeklini seçiniz";
        QTest::newRow("no shipping type")
            << QVariantMap{{"SEVKFIRMA", ""}} << false << "Sevk Şeklini seçiniz";
        // This shipping type goes through when representative P01 sends, in the user-scope test
        // below. It is refused here because PLASIYERMI is H.
        QTest::newRow("representatives' type by a customer")
            << QVariantMap{{"SEVKFIRMA", "SERVİS ARACI"}} << false << "sevk şekilleri arasında yok";
        QTest::newRow("place without a warehouse")
            << QVariantMap{{"DEPOKODU", ""}} << false << "deposu belli değil";
        // A warehouse of "0" is refused like an empty one.
        QTest::newRow("warehouse 0") << QVariantMap{{"DEPOKODU", "0"}} << false << "deposu belli değil";
        QTest::newRow("place without a branch")
            << QVariantMap{{"SUBEKODU", ""}} << false << "şubesi belli değil";
        // Branch 1 with warehouse 2 is the valid default. The swapped pair 2 and 1 is not a
        // defined delivery place.
        QTest::newRow("branch and warehouse that do not go together")
            << QVariantMap{{"SUBEKODU", "2"}, {"DEPOKODU", "1"}} << false
            << "tanımlı bir sevkiyat yeri değil";
        // TST02 and TST03 carry states C and B from the fixture. YOK01 is not in tb_carisabit.
        QTest::newRow("customer locked for everything")
            << QVariantMap{{"CARIKOD", "TST02"}} << false << "tüm işlemlere kapatılmıştır";
        QTest::newRow("customer locked for invoicing")
            << QVariantMap{{"CARIKOD", "TST03"}} << false << "Fatura işlemleriniz kilitlidir";
        QTest::newRow("unknown customer") << QVariantMap{{"CARIKOD", "YOK01"}} << false << "cari bulunamadı";
        // The lines are still in the basket, but none has sp_onay set.
        QTest::newRow("nothing selected (another client sent or emptied it)")
            << QVariantMap{} << true << "seçili ürün yok";
    }
    void refusalsWriteNothing() {
        QFETCH(QVariantMap, overrides);
        QFETCH(bool, unselectAll);
        QFETCH(QString, message);
        fillBasket();
        if (unselectAll)
            db_->exec(QStringLiteral("update tb_sepet set sp_onay = 0 where cari_kodu = 'TST01'"));
        // Both the header and the line counts are taken before the call, so a half-written order
        // would show up in either table.
        const double before = orders();
        const double lines = number(QStringLiteral("select count(*) from tb_siparisdetay"));
        // A refusal comes back as a DbError thrown from call. A normal return means the order was
        // written, and the test fails.
        try {
            db_->call(QStringLiteral("ap_SiparisKaydetDepo"), orderParams(overrides));
            QFAIL("the order was written");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QCOMPARE(orders(), before);
        QCOMPARE(number(QStringLiteral("select count(*) from tb_siparisdetay")), lines);
        // The basket still has its three lines and 2 + 3 + 4 = 9 pieces. A refusal that took out
        // or changed any line would change one of these counts.
        QCOMPARE(number(QStringLiteral("select count(*) from tb_sepet where cari_kodu = 'TST01'")), 3.0);
        QCOMPARE(number(QStringLiteral("select sum(miktar) from tb_sepet where cari_kodu = 'TST01'")), 9.0);
    }

    // "Kullanıcı Sepeti": a representative sends his own lines; the customer's stay.
    void userScopeSendsTheCallersLinesOnly() {
        // OL-1 is written by the customer and OL-2 by representative P01. Both are selected.
        addLine("OL-1", 2, 0, 0, "H");
        addLine("OL-2", 1, 0, 0, "E");
        // With TUMU false, representative P01 sends only the lines P01 wrote. SEVKFIRMA here is
        // the type the customer is refused in the refusal rows.
        const ResultSet r =
            db_->call(QStringLiteral("ap_SiparisKaydetDepo"), orderParams({{"PLASIYERMI", "E"},
                                                                           {"PLASIYERKODU", "P01"},
                                                                           {"TUMU", false},
                                                                           {"GONDERENID", "P01"},
                                                                           {"SEVKFIRMA", "SERVİS ARACI"}}));
        const qint64 no = r.outputs().value(QStringLiteral("SIPARISNO")).toLongLong();
        ResultSet lines =
            db_->query(QStringLiteral("select stok_kodu, gonderen_id, kayit_id from tb_siparisdetay "
                                      "where siparis_no = :N"),
                       {{"N", no}});
        // Only P01's OL-2 reaches the order, and its gonderen_id is the GONDERENID sent.
        QCOMPARE(lines.rowCount(), 1);
        QVERIFY(lines.next());
        QCOMPARE(lines.text(QStringLiteral("stok_kodu")), QStringLiteral("OL-2"));
        QCOMPARE(lines.text(QStringLiteral("gonderen_id")), QStringLiteral("P01"));
        // The customer's OL-1 is still in the basket for the customer to send.
        QCOMPARE(number(QStringLiteral(
                     "select count(*) from tb_sepet where cari_kodu = 'TST01' and stok_kodu = 'OL-1'")),
                 1.0);
        // The header records that a representative sent the order.
        QCOMPARE(
            db_->query(QStringLiteral("select plasiyermi from tb_siparis where siparis_no = :N"), {{"N", no}})
                .value(0, QStringLiteral("plasiyermi"))
                .toString(),
            QStringLiteral("E"));
    }

    // The lines leave the basket with the order: the same send again finds nothing to order.
    void aRetryNeverDoublesAnOrder() {
        fillBasket();
        const double before = orders();
        // The first send takes all three lines out of the basket.
        db_->call(QStringLiteral("ap_SiparisKaydetDepo"), orderParams());
        // The same parameters again find no selected line. The call throws instead of writing a
        // second order, so the count rises by exactly one.
        QVERIFY_THROWS_EXCEPTION(DbError, db_->call(QStringLiteral("ap_SiparisKaydetDepo"), orderParams()));
        QCOMPARE(orders(), before + 1);
    }

    // A redirect (1) comes only for a pay-first customer who is not a representative and has
    // something to pay. Every other row gives 0.
    void paymentRedirect_data() {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<bool>("representative");
        QTest::addColumn<double>("tutar");
        QTest::addColumn<int>("redirect");
        QTest::newRow("pay-first customer") << "TST04" << false << 1234.567 << 1;
        QTest::newRow("pay-first customer's representative") << "TST04" << true << 1234.567 << 0;
        QTest::newRow("other customer") << "TST01" << false << 1234.567 << 0;
        QTest::newRow("nothing to pay") << "TST04" << false << 0.0 << 0;
    }
    void paymentRedirect() {
        QFETCH(QString, customer);
        QFETCH(bool, representative);
        QFETCH(double, tutar);
        QFETCH(int, redirect);
        ResultSet rs = db_->call(
            QStringLiteral("ap_OdemeyeYonlendir"),
            {{"CARIKOD", customer}, {"TUTAR", tutar}, {"NAKLIYE", false}, {"PLASIYERMI", representative}});
        QVERIFY(rs.next());
        QCOMPARE(rs.value(QStringLiteral("YONLENDIR")).toInt(), redirect);
        // On a redirect the amount comes back rounded to cents, 1234.567 to 1234.57. Without one
        // it comes back as 0.
        QCOMPARE(rs.value(QStringLiteral("TUTAR")).toDouble(), redirect ? 1234.57 : 0.0);
    }

    void paymentRequestReturnsItsNumber() {
        // Records a payment request for pay-first customer TST04 with an amount of 250 and returns
        // the request number from the ODEMENO output. NAKLIYE goes as 1.0 and is stored as 1.
        const auto request = [this](const QString& note) {
            return db_
                ->call(QStringLiteral("ap_OdemeIstekKaydet"), {{"CARIKOD", "TST04"},
                                                               {"PLASIYERMI", "H"},
                                                               {"PLASIYERKODU", ""},
                                                               {"TERMINALNO", 1},
                                                               {"TUMU", true},
                                                               {"SIPARISNOT", note},
                                                               {"SEVKTIPI", ""},
                                                               {"SEVKFIRMA", ""},
                                                               {"GONDERENID", "TST04"},
                                                               {"NAKLIYE", 1.0},
                                                               {"SUBEKODU", "0"},
                                                               {"DEPOKODU", "1"},
                                                               {"TUTAR", 250.0},
                                                               Param::outInt(QStringLiteral("ODEMENO"))})
                .output(QStringLiteral("ODEMENO"))
                .toLongLong();
        };
        const qint64 first = request(QStringLiteral("kart ile"));
        QVERIFY(first > 0);
        // Request numbers rise by one per request, and an empty note is accepted.
        QCOMPARE(request(QString()), first + 1);
        ResultSet row =
            db_->query(QStringLiteral("select * from tb_odemeistek where ODEME_NO = :N"), {{"N", first}});
        QVERIFY(row.next());
        QCOMPARE(row.value(QStringLiteral("TUTAR")).toDouble(), 250.0);
        QCOMPARE(row.text(QStringLiteral("SIPARIS_NOT")), QStringLiteral("kart ile"));
        QCOMPARE(row.value(QStringLiteral("NAKLIYE")).toInt(), 1);
        // A 281-character note is refused here too, as it is for an order.
        QVERIFY_THROWS_EXCEPTION(DbError, request(QString(281, QLatin1Char('x'))));
    }

    void shippingTypes() {
        // Lists the shipping types for TST01 as "type|detail". TIP true asks for the
        // representative's list.
        const auto list = [this](bool representative) {
            QStringList types;
            ResultSet rs = db_->call(QStringLiteral("ap_CariSepetSevkTipiGetir"),
                                     {{"CARIKOD", "TST01"}, {"TIP", representative}});
            while (rs.next())
                types << rs.text(QStringLiteral("SEVK_TIPI")) + QLatin1Char('|') +
                             rs.text(QStringLiteral("SEVK_DETAY"));
            return types;
        };
        fillBasket();
        // Writing an order with shipping type AMBAR gives AMBAR's row a last order to show.
        const qint64 no =
            db_->call(QStringLiteral("ap_SiparisKaydetDepo"), orderParams({{"SEVKFIRMA", "AMBAR"}}))
                .output(QStringLiteral("SIPARISNO"))
                .toLongLong();
        const QStringList customer = list(false);
        // The first row is the no-choice row with an empty detail, which ap_SiparisKaydetDepo
        // refuses as a shipping type.
        QCOMPARE(customer.first(), QStringLiteral("SEÇİNİZ|"));
        QVERIFY(!customer.join(QLatin1Char(',')).contains(QStringLiteral("SERVİS ARACI")));
        // The day the server stamped on the order (the clock may have passed midnight since).
        const QDate stamped = QDate::fromString(
            db_->query(QStringLiteral("select tarih from tb_siparis where siparis_no = :N"), {{"N", no}})
                .value(0, QStringLiteral("tarih"))
                .toString()
                .left(10),
            Qt::ISODate);
        QVERIFY(stamped.isValid());
        // AMBAR's detail names the last order by its day, as dd.MM.yyyy, and its number.
        QVERIFY2(customer.contains(QStringLiteral("AMBAR|Son sipariş: %1 - No %2")
                                       .arg(stamped.toString(QStringLiteral("dd.MM.yyyy")))
                                       .arg(no)),
                 qPrintable(customer.join(QLatin1Char(','))));
        // The representative's list has exactly one row more than the customer's.
        QCOMPARE(list(true).size(), customer.size() + 1);
    }

    // The demo customer has orders in every state, each with its lines and its lines' total.
    void demoOrdersInEveryState() {
        // Binds the demo customer's code once for the single-parameter counts below.
        const Params demo{{"C", kDemoCustomerCode}};
        // Each of the four onaylanmis values H, E, X and S has at least one demo order.
        for (const char* state : {"H", "E", "X", "S"})
            QVERIFY2(number(QStringLiteral(
                                "select count(*) from tb_siparis where cari_kodu = :C and onaylanmis = :S"),
                            {{"C", kDemoCustomerCode}, {"S", QString::fromLatin1(state)}}) > 0,
                     state);
        // At least one order is approved by accounting but still not approved itself.
        QVERIFY(number(QStringLiteral(
                           "select count(*) from tb_siparis where cari_kodu = :C and muhasebe_onay = 'E' "
                           "and onaylanmis = 'H'"),
                       demo) > 0);
        QVERIFY(
            number(QStringLiteral("select count(*) from tb_siparis where cari_kodu = :C and kilitli = 'E'"),
                   demo) > 0);
        QVERIFY(number(QStringLiteral(
                           "select count(*) from tb_siparis where cari_kodu = :C and plasiyermi = 'E'"),
                       demo) > 0);
        // The check covers every order in the table, not only the demo customer's. A header's
        // gross must equal the sum of its lines' quantity times gross price, each rounded to
        // cents, within half a cent. An order without lines gets -1 from coalesce and so counts as
        // a mismatch.
        QCOMPARE(number(QStringLiteral(
                     "select count(*) from tb_siparis h where abs(h.brut_toplam - (select "
                     "coalesce(sum(round(d.miktar * d.brutfiyat, 2)), -1) from tb_siparisdetay d "
                     "where d.siparis_no = h.siparis_no)) > 0.005")),
                 0.0);
        // The demo's own open basket is still there for the first log-in.
        QVERIFY(number(QStringLiteral("select count(*) from tb_sepet where cari_kodu = :C and sp_onay = 1"),
                       demo) > 0);
    }
};

// No widgets are made here, only database calls, so no GUI application is needed.
QTEST_GUILESS_MAIN(OrderProcedureTest)
#include "tst_order_procedure.moc"
