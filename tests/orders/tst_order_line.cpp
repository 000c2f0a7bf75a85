// The order-line rules: SiparisEkle's checks before its dialog, what the dialog shows for a new
// and an existing line, the linked pocket discount and price, and closing with OK (quantity,
// minimum, discount, note and special-price checks, the carton question, the row written).

#include "catalogue/stock_information.h"
#include "database/sqliteconnection.h"
#include "orders/order_line.h"
#include "support/demo_database.h"
#include "support/scripted_presenter.h"

#include <QtTest>

namespace {

// Drives the order-line flow against a demo SQLite database. siparisEkleOnKontrol runs the
// pre-dialog checks on the shared TStokBilgi, OrderLineEntry is then built from that record and
// the user's rights, and accept validates the input and writes or updates the tb_sepet row.
// ScriptedPresenter supplies answers to questions and records the texts shown, which several tests
// compare. The fixture gives customers TST01 and TST02, four products and one pending order for
// OL-BEKLEYEN.
const char* const kFixture[] = {
    "insert into tb_carisabit (CARI_KOD, CARI_ISIM, PLASIYER_KODU) values ('TST01', 'SINAMA OTO', 'P01')",
    "insert into tb_carisabit (CARI_KOD, CARI_ISIM, PLASIYER_KODU) values ('TST02', 'DENEME PARÇA', 'P01')",
    "insert into TB_STOKSABIT (STOK_KODU, STOK_ADI, MARKA, OLCU_BR1, BR1_PAYDA, BR2_PAYDA, KDV_ORANI, "
    "LISTE_FIAT, "
    "KISIT, UYARI) values "
    "('OL-1', 'Fren Diski', 'BKM', 'AD', 1, 12, 20, 100, 10, NULL), "
    "('OL-SIFIR', 'Fiyatsız Ürün', 'BKM', 'AD', 1, 1, 20, 0, 0, NULL), "
    "('OL-UYARI', 'Sipariş Üzerine', 'BKM', 'AD', 1, 1, 20, 80, 0, 'Sipariş üzerine getirilir. Devam?'), "
    "('OL-BEKLEYEN', 'Bekleyen Siparişli', 'BKM', 'AD', 1, 1, 20, 60, 0, NULL)",
    "insert into TBLSIPATRA (STOK_KODU, FISNO, STHAR_FTIRSIP, STHAR_GCKOD, STHAR_HTUR, STHAR_CARIKOD, "
    "STHAR_GCMIK, "
    "FIRMA_DOVTUT, SUBE_KODU) values ('OL-BEKLEYEN', 'X1', '6', 'C', 'H', 'TST01', 10, 4, 0)",
};

// A representative writing for customer TST01 under code P01, with the pocket-discount right and
// its limit check on; rows this writer saves are expected to carry P01 as kayit_id.
OrderLineRights representative() {
    OrderLineRights r;
    r.writer = BasketWriter{QStringLiteral("TST01"), QStringLiteral("E"), QStringLiteral("P01"), 1};
    r.CepIsk = true;
    r.CepIskKisit = true;
    return r;
}

// Customer TST01 writing for itself with no representative code; every other right keeps its
// default.
OrderLineRights customer() {
    OrderLineRights r;
    r.writer = BasketWriter{QStringLiteral("TST01"), QStringLiteral("H"), QString(), 1};
    return r;
}

} // namespace

class OrderLineTest : public QObject {
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so bilgi_, whose lambdas read db_, goes first, and
    // the connection closes before the demo database it came from.
    std::unique_ptr<DemoDatabase> demo_;
    std::unique_ptr<SqliteConnection> db_;
    std::unique_ptr<TStokBilgi> bilgi_;
    QString cari_ = QStringLiteral("TST01");

    // Empty when TST01 has no line for the product; closing relies on that to tell that nothing
    // was written.
    std::optional<ExistingBasketLine> basketLine(const QString& code = QStringLiteral("OL-1")) {
        return findBasketLine(*db_, QStringLiteral("TST01"), code);
    }
    // The record as SiparisEkle leaves it for OL-1, from the product list.
    void prepare(const OrderLineRights& rights, const QString& code = QStringLiteral("OL-1"),
                 const QString& from = QStringLiteral("liste")) {
        // Answers yes to any question the pre-checks ask, so preparation does not stop there; its
        // texts are not checked.
        ScriptedPresenter quiet{{true, true}};
        QVERIFY(siparisEkleOnKontrol(*bilgi_, rights, code, from));
    }

private slots:
    void initTestCase() {
        demo_ = std::make_unique<DemoDatabase>(100);
        db_ = demo_->open();
        // The fixture runs once per run; init only clears tb_sepet, so products and the pending
        // order persist across tests.
        for (const char* sql : kFixture)
            db_->exec(QString::fromUtf8(sql));
        // The lambdas capture this, so bilgi_ reads the connection and cari_ each time it needs
        // them.
        bilgi_ = std::make_unique<TStokBilgi>([this] { return static_cast<Connection*>(db_.get()); },
                                              [this] { return cari_; });
    }
    // init runs before every data row, so no row of closing sees a line an earlier row wrote;
    // TST02 is cleared too because lineOfAnotherCustomerIsNotTouched moves a line there.
    void init() { db_->exec(QStringLiteral("delete from tb_sepet where cari_kodu in ('TST01', 'TST02')")); }

    void checksBeforeTheDialog_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("siparisUyarisi");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QStringList>("shown");
        const QString pending =
            QStringLiteral("Bu stok daha önce sipariş geçilmiş ve bakiyede 6 adet bulunmakta. "
                           "Tekrar sipariş geçmek istiyormusunuz...");
        // OL-1 has no warning and no pending order, so even with the pending-order setting on it
        // opens silently.
        QTest::newRow("plain product") << "OL-1" << true << QList<bool>{} << true << QStringList{};
        QTest::newRow("unknown product")
            << "YOK-123" << false << QList<bool>{} << false << QStringList{"YOK-123 kodlu ürün bulunamadı."};
        // A code of blanks is refused without a message, unlike the unknown YOK-123, which is
        // named.
        QTest::newRow("empty code") << "  " << false << QList<bool>{} << false << QStringList{};
        QTest::newRow("zero list price")
            << "OL-SIFIR" << false << QList<bool>{} << false
            << QStringList{"Fiyatı Sıfır olan ürün sipariş geçilemez. Bilgi almak için Telefonla arayınız."};
        // The product's UYARI text is asked as a question, and the answer alone decides whether
        // the dialog opens.
        QTest::newRow("warning answered no") << "OL-UYARI" << false << QList<bool>{false} << false
                                             << QStringList{"Sipariş üzerine getirilir. Devam?"};
        QTest::newRow("warning answered yes") << "OL-UYARI" << false << QList<bool>{true} << true
                                              << QStringList{"Sipariş üzerine getirilir. Devam?"};
        // The pending-order question comes from the fixture's TBLSIPATRA row and is asked only
        // with SiparisUyarisi set, as the last row shows.
        QTest::newRow("pending order answered no")
            << "OL-BEKLEYEN" << true << QList<bool>{false} << false << QStringList{pending};
        QTest::newRow("pending order answered yes")
            << "OL-BEKLEYEN" << true << QList<bool>{true} << true << QStringList{pending};
        QTest::newRow("pending order without the setting")
            << "OL-BEKLEYEN" << false << QList<bool>{} << true << QStringList{};
    }
    void checksBeforeTheDialog() {
        QFETCH(QString, code);
        QFETCH(bool, siparisUyarisi);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, opens);
        QFETCH(QStringList, shown);
        ScriptedPresenter presenter(answers);
        OrderLineRights rights = customer();
        rights.SiparisUyarisi = siparisUyarisi;
        QCOMPARE(siparisEkleOnKontrol(*bilgi_, rights, code, QStringLiteral("liste")), opens);
        QCOMPARE(presenter.texts(), shown);
    }

    // What the dialog shows for the user and the product (OL-1: net 100, IskontoKisit 10).
    void shownState_data() {
        QTest::addColumn<bool>("isRepresentative");
        QTest::addColumn<bool>("cepIskRight");
        QTest::addColumn<bool>("kalemNot");
        QTest::addColumn<bool>("pocket");
        QTest::addColumn<bool>("note");
        QTest::addColumn<QString>("codeLabel");
        // Only a representative holding CepIsk is offered the pocket discount, and only then does
        // the code label add the product's limit, 10, in brackets.
        QTest::newRow("representative with the discount right")
            << true << true << false << true << true << "Stok Kodu  : (10)";
        QTest::newRow("representative without it")
            << true << false << false << false << true << "Stok Kodu  :";
        QTest::newRow("customer") << false << true << false << false << false << "Stok Kodu  :";
        // The note field shows for a representative even without KalemNot, and for a customer only
        // with it.
        QTest::newRow("customer with line notes")
            << false << false << true << false << true << "Stok Kodu  :";
    }
    void shownState() {
        QFETCH(bool, isRepresentative);
        QFETCH(bool, cepIskRight);
        QFETCH(bool, kalemNot);
        QFETCH(bool, pocket);
        QFETCH(bool, note);
        QFETCH(QString, codeLabel);
        OrderLineRights rights = isRepresentative ? representative() : customer();
        rights.CepIsk = cepIskRight;
        rights.KalemNot = kalemNot;
        prepare(rights);
        OrderLineEntry entry(*bilgi_, rights);
        QCOMPARE(entry.pocketDiscountOffered(), pocket);
        QCOMPARE(entry.noteVisible(), note);
        QCOMPARE(entry.stokKoduLabel(), codeLabel);
        QCOMPARE(entry.caption(), QStringLiteral("Sepete Ürün Ekleme"));
        QCOMPARE(entry.buttonText(), QStringLiteral("Sepete Ekle"));
        QVERIFY(entry.cartonVisible());
        QCOMPARE(entry.initialQuantity(), 0.0);
    }

    void linkedDiscountAndPrice_data() {
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("discountOfPrice");
        // 100 less 7.5 % is 92.5, and 92.5 of 100 gives back exactly 7.5, so both conversions
        // round-trip.
        QTest::newRow("7.5 % of 100") << 100.0 << 7.5 << 92.5 << 7.5;
        QTest::newRow("price 90 of 100") << 100.0 << 10.0 << 90.0 << 10.0;
        // 0.125 x 100 = 12.5: the half goes to the even 12.
        QTest::newRow("half to even, down") << 1.0 << 87.5 << 0.12 << 88.0;
        // 62.5 % off 1.0 leaves 0.375, rounded to the even 0.38; converting 0.38 back gives 62, so
        // the half percent is lost.
        QTest::newRow("half to even, up") << 1.0 << 62.5 << 0.38 << 62.0;
    }
    void linkedDiscountAndPrice() {
        QFETCH(double, net);
        QFETCH(double, discount);
        QFETCH(double, price);
        QFETCH(double, discountOfPrice);
        prepare(representative());
        // Replaces the net price prepare left for OL-1 before the entry is built, so rows can use
        // a net of 1.
        bilgi_->NetFiat = net;
        OrderLineEntry entry(*bilgi_, representative());
        QCOMPARE(entry.priceForDiscount(discount), price);
        QCOMPARE(entry.discountForPrice(price), discountOfPrice);
    }

    void cartonQuestion_data() {
        QTest::addColumn<int>("carton");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<bool>("asked");
        // Rows expect a question once the quantity reaches half a carton without being a whole
        // number of cartons: 7 and 6 of 12 ask, 5, 12 and 24 do not, and 30 of 12 asks to round up
        // to 36.
        QTest::newRow("7 of 12") << 12 << 7.0 << true;
        QTest::newRow("6 of 12, exactly half") << 12 << 6.0 << true;
        QTest::newRow("5 of 12") << 12 << 5.0 << false;
        QTest::newRow("the carton") << 12 << 12.0 << false;
        QTest::newRow("two cartons") << 12 << 24.0 << false;
        QTest::newRow("30 of 12") << 12 << 30.0 << true;
        QTest::newRow("carton of 1") << 1 << 7.0 << false;
        QTest::newRow("no carton") << 0 << 7.0 << false;
        // 999,990 is 62,499 cartons of 16 plus 6, and rounding up reaches exactly 1,000,000, the
        // largest quantity allowed, so the question is still asked.
        QTest::newRow("last carton up to the limit") << 16 << 999990.0 << true;
        // 999,999 of 12 would round up to 1,000,008, past 1,000,000, so no question is expected.
        QTest::newRow("last carton past the limit") << 12 << 999999.0 << false;
    }
    void cartonQuestion() {
        QFETCH(int, carton);
        QFETCH(double, quantity);
        QFETCH(bool, asked);
        QCOMPARE(cartonProposal(quantity, carton), asked);
    }

    // Closing with OK for a new line of OL-1 (net 100, IskontoKisit 10, the carton and the
    // minimum as the row says).
    void closing_data() {
        QTest::addColumn<int>("carton");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("special");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("result");     // OrderLineEntry::Result
        QTest::addColumn<double>("written"); // the row's quantity; -1: no row
        QTest::addColumn<QStringList>("shown");
        using R = OrderLineEntry::Result;
        const QString carton = QStringLiteral("Ürünün Kolisi 12 AD Koliye tamamlamak istermisiniz..");
        const QString multiples = QStringLiteral("Sipariş miktarı minimum adedin katları olmak zorunda");
        const QString range = QStringLiteral("Miktar 0 ile 1.000.000 arasında olmalıdır.");
        // Yes rounds 7 up to the carton of 12, no keeps 7; both rows show the same question naming
        // the carton size.
        QTest::newRow("carton yes") << 12 << 1 << 7.0 << 0.0 << 0.0 << "" << QList<bool>{true}
                                    << int(R::Written) << 12.0 << QStringList{carton};
        QTest::newRow("carton no") << 12 << 1 << 7.0 << 0.0 << 0.0 << "" << QList<bool>{false}
                                   << int(R::Written) << 7.0 << QStringList{carton};
        QTest::newRow("under half a carton")
            << 12 << 1 << 5.0 << 0.0 << 0.0 << "" << QList<bool>{} << int(R::Written) << 5.0 << QStringList{};
        // Zero keeps the dialog open without any text, while a negative quantity gets the range
        // message.
        QTest::newRow("zero quantity, no message") << 12 << 1 << 0.0 << 0.0 << 0.0 << "" << QList<bool>{}
                                                   << int(R::StayOpen) << -1.0 << QStringList{};
        QTest::newRow("negative quantity") << 12 << 1 << -3.0 << 0.0 << 0.0 << "" << QList<bool>{}
                                           << int(R::StayOpen) << -1.0 << QStringList{range};
        QTest::newRow("over the limit") << 1 << 1 << 1000001.0 << 0.0 << 0.0 << "" << QList<bool>{}
                                        << int(R::StayOpen) << -1.0 << QStringList{range};
        // 1,000,000 passes and 1,000,001 does not, so the upper bound is inclusive.
        QTest::newRow("at the limit") << 1 << 1 << 1000000.0 << 0.0 << 0.0 << "" << QList<bool>{}
                                      << int(R::Written) << 1000000.0 << QStringList{};
        // Rounding 999,999 up to a carton would pass the limit, so no question appears and the
        // scripted yes goes unused.
        QTest::newRow("no carton past the limit")
            << 12 << 1 << 999999.0 << 0.0 << 0.0 << "" << QList<bool>{true} << int(R::Written) << 999999.0
            << QStringList{};
        QTest::newRow("fraction") << 1 << 1 << 2.5 << 0.0 << 0.0 << "" << QList<bool>{} << int(R::StayOpen)
                                  << -1.0 << QStringList{"Miktar tam sayı olmalıdır."};
        // 12 is no multiple of the minimum 5 while 15 is; with minimum 0, 3 passes as it would
        // with 1.
        QTest::newRow("12 with minimum 5") << 1 << 5 << 12.0 << 0.0 << 0.0 << "" << QList<bool>{}
                                           << int(R::StayOpen) << -1.0 << QStringList{multiples};
        QTest::newRow("15 with minimum 5") << 1 << 5 << 15.0 << 0.0 << 0.0 << "" << QList<bool>{}
                                           << int(R::Written) << 15.0 << QStringList{};
        QTest::newRow("minimum 0 counts as 1")
            << 1 << 0 << 3.0 << 0.0 << 0.0 << "" << QList<bool>{} << int(R::Written) << 3.0 << QStringList{};
        // The message names the product's limit 10; 10 itself passes, 12 does not.
        QTest::newRow("discount over the product's limit")
            << 1 << 1 << 2.0 << 12.0 << 0.0 << "" << QList<bool>{} << int(R::StayOpen) << -1.0
            << QStringList{"En Fazla Yapabileceğiniz iskonto 10 dır."};
        QTest::newRow("discount at the limit")
            << 1 << 1 << 2.0 << 10.0 << 0.0 << "" << QList<bool>{} << int(R::Written) << 2.0 << QStringList{};
        QTest::newRow("negative discount")
            << 1 << 1 << 2.0 << -1.0 << 0.0 << "" << QList<bool>{} << int(R::StayOpen) << -1.0
            << QStringList{"Cep iskonto 0 ile 100 arasında olmalıdır."};
        QTest::newRow("negative special price")
            << 1 << 1 << 2.0 << 0.0 << -5.0 << "" << QList<bool>{} << int(R::StayOpen) << -1.0
            << QStringList{"Özel fiyat sıfırdan küçük olamaz."};
        // The note limit is 35 characters: 35 writes, 36 keeps the dialog open.
        QTest::newRow("note of 35") << 1 << 1 << 2.0 << 0.0 << 0.0 << QString(35, QLatin1Char('n'))
                                    << QList<bool>{} << int(R::Written) << 2.0 << QStringList{};
        QTest::newRow("note of 36") << 1 << 1 << 2.0 << 0.0 << 0.0 << QString(36, QLatin1Char('n'))
                                    << QList<bool>{} << int(R::StayOpen) << -1.0
                                    << QStringList{"Not en fazla 35 karakter olabilir."};
    }
    void closing() {
        QFETCH(int, carton);
        QFETCH(int, minimum);
        QFETCH(double, quantity);
        QFETCH(double, discount);
        QFETCH(double, special);
        QFETCH(QString, note);
        QFETCH(QList<bool>, answers);
        QFETCH(int, result);
        QFETCH(double, written);
        QFETCH(QStringList, shown);
        // KoliAdedi and MinSiparis are overridden before the entry is built from bilgi_, so each
        // row's carton and minimum are the ones checked.
        prepare(representative());
        bilgi_->KoliAdedi = carton;
        bilgi_->MinSiparis = minimum;
        OrderLineEntry entry(*bilgi_, representative());
        ScriptedPresenter presenter(answers);
        OrderLineEntry::Input in;
        in.miktar = quantity;
        in.cepIsk = discount;
        in.ozelFiyat = special;
        in.spNot = note;
        QCOMPARE(int(entry.accept(*db_, in)), result);
        QCOMPARE(presenter.texts(), shown);
        const auto row = basketLine();
        // A written value of -1 means no basket line may exist; otherwise the stored quantity,
        // discount, note and the P01 stamp are checked.
        QCOMPARE(bool(row), written >= 0);
        if (!row)
            return;
        QCOMPARE(row->miktar, written);
        QCOMPARE(row->cep_isk, discount);
        QCOMPARE(row->sp_not, note);
        QCOMPARE(row->kayit_id, QStringLiteral("P01"));
    }

    // A product already in the basket: announced from the list (not from the basket), shown
    // with its stored values, and updated in place with the current user's stamp.
    void existingLine_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("shown");
        // From the list the line already there is announced with its writer TST01 and stored
        // quantity 4; from the basket nothing is said.
        QTest::newRow("from the list")
            << "liste"
            << QStringList{"Bu ürün TST01 kullanıcı tarafından 4 adet eklenmiş değiştirmek üzeresiniz.."};
        QTest::newRow("from the basket") << "sepet" << QStringList{};
    }
    void existingLine() {
        QFETCH(QString, from);
        QFETCH(QStringList, shown);
        BasketLineValues v;
        v.stok_kodu = QStringLiteral("OL-1");
        v.miktar = 4;
        v.cep_isk = 5;
        v.sp_not = QStringLiteral("Eski not");
        v.OZELFIYAT = 70;
        // The customer writes this line, so the P01 stamp after the update shows that the updating
        // user's code replaces the writer's.
        insertBasketLine(*db_, customer().writer, v);
        prepare(representative(), QStringLiteral("OL-1"), from);
        ScriptedPresenter presenter;
        OrderLineEntry entry(*bilgi_, representative());
        QCOMPARE(presenter.texts(), shown);
        QVERIFY(!entry.isNewLine());
        QCOMPARE(entry.caption(), QStringLiteral("Siparişi Güncelle"));
        QCOMPARE(entry.buttonText(), QStringLiteral("Sepeti Güncelle"));
        QCOMPARE(entry.initialQuantity(), 4.0);
        QCOMPARE(entry.initialPocketDiscount(), 5.0);
        QCOMPARE(entry.initialNote(), QStringLiteral("Eski not"));
        QCOMPARE(entry.initialSpecialPrice(), 70.0);
        // 95 is the net 100 less the stored 5 % discount.
        QCOMPARE(entry.initialPrice(), 95.0);

        // The first field is the quantity, as the stored 24 shows; the update leaves one row for
        // TST01 instead of adding one.
        OrderLineEntry::Input in{24, 5, 70, QStringLiteral("Yeni not")};
        QCOMPARE(entry.accept(*db_, in), OrderLineEntry::Result::Written);
        QCOMPARE(db_->query(QStringLiteral("select count(*) as N from tb_sepet where cari_kodu = 'TST01'"))
                     .value(0, QStringLiteral("N"))
                     .toInt(),
                 1);
        const auto row = basketLine();
        QCOMPARE(row->miktar, 24.0);
        QCOMPARE(row->kayit_id, QStringLiteral("P01"));
        QCOMPARE(row->sp_not, QStringLiteral("Yeni not"));
    }

    // Another user puts the product in the basket while the dialog is open: nothing is written
    // twice; the dialog turns into the update of that line, which the next OK writes.
    void lineAddedMeanwhileOnAnotherConnection() {
        prepare(representative());
        OrderLineEntry entry(*bilgi_, representative());
        QVERIFY(entry.isNewLine());
        // A second connection writes the line after the entry was built as new, so accept meets a
        // row it did not expect.
        auto other = demo_->open(QStringLiteral("other user"));
        BasketLineValues theirs;
        theirs.stok_kodu = QStringLiteral("OL-1");
        theirs.miktar = 3;
        insertBasketLine(*other, customer().writer, theirs);

        ScriptedPresenter presenter;
        OrderLineEntry::Input in{2, 0, 0, QString()};
        // The first OK keeps the other user's 3 and turns the entry into an update; the second OK
        // with the same input overwrites it with 2.
        QCOMPARE(entry.accept(*db_, in), OrderLineEntry::Result::StayOpen);
        QCOMPARE(
            presenter.messages(),
            QStringList{"Bu ürün bu arada TST01 kullanıcı tarafından 3 adet olarak sepete eklendi. Sepet "
                        "değiştirilmedi; satırı güncellemek için yeniden onaylayınız."});
        QCOMPARE(basketLine()->miktar, 3.0);
        QCOMPARE(entry.buttonText(), QStringLiteral("Sepeti Güncelle"));
        QCOMPARE(entry.accept(*db_, in), OrderLineEntry::Result::Written);
        QCOMPARE(basketLine()->miktar, 2.0);
    }

    // The line went to another customer's basket (or was deleted) while the dialog was open.
    void lineOfAnotherCustomerIsNotTouched() {
        BasketLineValues v;
        v.stok_kodu = QStringLiteral("OL-1");
        v.miktar = 4;
        insertBasketLine(*db_, customer().writer, v);
        prepare(representative(), QStringLiteral("OL-1"), QStringLiteral("sepet"));
        OrderLineEntry entry(*bilgi_, representative());
        // Moves the line to TST02 after the entry was built; accept must refuse rather than write
        // for TST01 or change TST02's row, which keeps 4, not the typed 9.
        db_->exec(QStringLiteral("update tb_sepet set cari_kodu = 'TST02' where stok_kodu = 'OL-1'"));
        ScriptedPresenter presenter;
        OrderLineEntry::Input in{9, 0, 0, QString()};
        QCOMPARE(entry.accept(*db_, in), OrderLineEntry::Result::Refused);
        QCOMPARE(presenter.messages(),
                 QStringList{"Bu sepet satırı artık bulunmuyor; sepet değiştirilmedi."});
        QCOMPARE(findBasketLine(*db_, QStringLiteral("TST02"), QStringLiteral("OL-1"))->miktar, 4.0);
    }
};

// Generates a main that runs the tests without a GUI application; the .moc include supplies
// meta-object code for the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(OrderLineTest)
#include "tst_order_line.moc"
