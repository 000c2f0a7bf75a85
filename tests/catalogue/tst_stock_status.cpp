// Presentation rules of the product grids: status hints by user kind, purchase/basket hints,
// the list-price breakdown, balance colours, row colour classes, and the search grid model
// that applies them cell by cell.

#include "catalogue/search_grid.h"
#include "catalogue/stock_status.h"
#include "ui/kv_grid.h"

#include <QIcon>
#include <QtTest>

namespace {

// Answers the hint lookups with fixed texts and counts how often each ran.
class FakeLookups final : public HintLookups {
public:
    // Puts the key it was given into brackets, so a test can see which stock key the caller
    // passed. The main-hint rows expect "[A-1]", the key handed to mainStockStatusHint.
    QString BekleyenAlimSatiri(const QString& k) override {
        ++calls;
        return "Siparis Tarihi:01.03.2026 5 Adet[" + k + "]";
    }
    QString BekleyenMusteriSiparisSatiri(const QString&) override {
        ++calls;
        return "Müşteri Siparişi :2 Adet";
    }
    // Fixed count "7": purchaseMarkerHint puts it into the basket phrase, which gives "... 7 adet
    // var" in every code that contains a 4.
    QString DigerSepetMiktari(const QString&) override {
        ++calls;
        return "7";
    }
    // Echoes the key: modelDrawsFromTheRow expects "not of A-1" as the tooltip of row 0, whose
    // STOKNOT is 1.
    QString StokNotuGetir(const QString& k) override {
        ++calls;
        return "not of " + k;
    }
    QString TedarikciStokNotu(const QString& k) override {
        ++calls;
        return "tedarikçi " + k;
    }
    // Incremented by all five overrides. Each test makes a fresh FakeLookups, so a count of 0
    // proves the text under test came from fixed strings alone.
    int calls = 0;
};

// A lone carriage return, the separator the hint functions put between lines. The expected texts
// are built with it, not with "\n".
const QString CR(QChar(13));

} // namespace

class TestStockStatus : public QObject {
    Q_OBJECT

private slots:
    // Makes the Turkish locale the default before any slot runs. The list-price and tooltip checks
    // expect dot grouping and comma decimals ("1.234,50", "2,5", "1.481,40"), so under another
    // default locale they would fail.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void mainStatusHint_data();
    void mainStatusHint();
    void secondaryStatusHint_data();
    void secondaryStatusHint();
    void purchaseHint_data();
    void purchaseHint();
    void listPriceHint_data();
    void listPriceHint();
    void markerHints();
    void balanceColours_data();
    void balanceColours();
    void rowStyle_data();
    void rowStyle();
    void gridColumnsInOrder();
    void modelDrawsFromTheRow();
};

// Rows show two things. A customer (plasiyer false) always gets the fixed status text with no
// lookups, even with yolda set. A representative gets the two pending lines joined by CR when the
// code is 3YOL or yolda is set, at a cost of exactly two lookups.
void TestStockStatus::mainStatusHint_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("plasiyer");
    QTest::addColumn<bool>("yolda");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("lookups");
    // The purchase line that BekleyenAlimSatiri builds for key A-1, CR, then the customer-order
    // line. For the last two rows this is the whole hint, not an addition to the status text.
    const QString pending = "Siparis Tarihi:01.03.2026 5 Adet[A-1]" + CR + "Müşteri Siparişi :2 Adet";
    QTest::newRow("customer 1VAR") << "1VAR" << false << false << "Stok Var" << 0;
    QTest::newRow("customer 2KRT") << "2KRT" << false << true << "Stok Kritik Miktarda" << 0;
    QTest::newRow("customer 3YOL never sees the lines")
        << "3YOL" << false << true << "Stok Tedarik Sürecinde" << 0;
    QTest::newRow("customer 3ARA") << "3ARA" << false << false << "Arayınız.." << 0;
    QTest::newRow("customer 3MAL") << "3MAL" << false << false << "Mal Kabul Aşamasında." << 0;
    QTest::newRow("customer 3TOP") << "3TOP" << false << false << "Fabrikada var." << 0;
    QTest::newRow("customer 4SU") << "4SU" << false << false << "Sipariş Üzerine Getirtilir." << 0;
    QTest::newRow("customer 5YOK") << "5YOK" << false << false << "Stok Yok" << 0;
    // An unknown code yields an empty hint rather than a failure.
    QTest::newRow("unknown code") << "9XX" << false << false << "" << 0;
    // With yolda off, 1VAR for a representative still gets plain text; the pending lines need 3YOL
    // or yolda.
    QTest::newRow("representative 1VAR") << "1VAR" << true << false << "Stok Var" << 0;
    QTest::newRow("representative 3YOL") << "3YOL" << true << false << pending << 2;
    QTest::newRow("representative, on the way, 1VAR") << "1VAR" << true << true << pending << 2;
}

void TestStockStatus::mainStatusHint() {
    QFETCH(QString, code);
    QFETCH(bool, plasiyer);
    QFETCH(bool, yolda);
    QFETCH(QString, hint);
    QFETCH(int, lookups);
    FakeLookups l;
    HintSettings s;
    s.plasiyer = plasiyer;
    s.yoldaSiparisMiktari = yolda;
    QCOMPARE(mainStockStatusHint(code, "A-1", s, l), hint);
    // The lookup count proves whether the hint needed a query. The customer rows, for example,
    // must stay at 0.
    QCOMPARE(l.calls, lookups);
}

// secondaryStockStatusHint takes no lookups, so even with both flags on it returns only fixed
// text. 3TOP is a code with no secondary text.
void TestStockStatus::secondaryStatusHint_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("hint");
    QTest::newRow("3YOL") << "3YOL"
                          << "Stok Tedarik Sürecinde";
    QTest::newRow("3TOP has none") << "3TOP"
                                   << "";
    QTest::newRow("5YOK") << "5YOK"
                          << "Stok Yok";
}

void TestStockStatus::secondaryStatusHint() {
    QFETCH(QString, code);
    QFETCH(QString, hint);
    HintSettings s;
    s.plasiyer = true;
    s.yoldaSiparisMiktari = true;
    QCOMPARE(secondaryStockStatusHint(code, s), hint);
}

// Codes are the digits 1 to 4 in ascending order. Each combination has its own phrasing, not the
// single texts joined together. Only codes containing 4 query the other-basket count, and exactly
// once.
void TestStockStatus::purchaseHint_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("lookups");
    QTest::newRow("1") << "1"
                       << "Bu sene almış" << 0;
    QTest::newRow("2") << "2"
                       << "Geçen sene almış" << 0;
    QTest::newRow("3") << "3"
                       << "Sepette var" << 0;
    QTest::newRow("4") << "4"
                       << "Farklı sepetlerde 7 adet  var" << 1;
    QTest::newRow("12") << "12"
                        << "Bu Sene ve geçen sene almış" << 0;
    QTest::newRow("13") << "13"
                        << "Bu Sene almış ve sepette var" << 0;
    QTest::newRow("14") << "14"
                        << "Bu Sene almış ve farklı sepetlerde 7 adet  var" << 1;
    QTest::newRow("23") << "23"
                        << "Geçen Sene almış ve sepette var" << 0;
    QTest::newRow("24") << "24"
                        << "Geçen Sene almış ve farklı sepetlerde 7 adet  var" << 1;
    QTest::newRow("34") << "34"
                        << "Sepette var ve farklı sepetlerde 7 adet  var" << 1;
    QTest::newRow("123") << "123"
                         << "Bu Sene, geçen sene almış ve sepette var" << 0;
    QTest::newRow("124") << "124"
                         << "Bu Sene, geçen sene almış ve farklı sepetlerde 7 adet  var" << 1;
    QTest::newRow("134") << "134"
                         << "Bu Sene almış, Sepette var ve farklı sepetlerde 7 adet  var" << 1;
    QTest::newRow("234") << "234"
                         << "Geçen Sene almış, sepette var ve farklı sepetlerde 7 adet  var" << 1;
    // The comparison is exact, so the missing space after the comma and the double space before
    // "var" are part of the pinned text.
    QTest::newRow("1234") << "1234"
                          << "Bu Sene, geçen sene almış,sepette var ve farklı sepetlerde 7 adet  var" << 1;
    // "43" has the digits of "34" in another order and yields nothing, so a code is matched as a
    // whole string.
    QTest::newRow("invalid") << "43"
                             << "" << 0;
    QTest::newRow("empty") << ""
                           << "" << 0;
}

void TestStockStatus::purchaseHint() {
    QFETCH(QString, code);
    QFETCH(QString, hint);
    QFETCH(int, lookups);
    FakeLookups l;
    QCOMPARE(purchaseMarkerHint(code, "A-1", l), hint);
    QCOMPARE(l.calls, lookups);
    // An icon name exists exactly when a hint does, and every non-empty one must resolve through
    // catalogueIcon to a real icon.
    QCOMPARE(purchaseMarkerIcon(code).isEmpty(), hint.isEmpty());
    if (!hint.isEmpty())
        QVERIFY(!catalogueIcon(purchaseMarkerIcon(code)).isNull());
}

// Seven discount rates. In the traced rows, 10,5,0,3 gives "%10+5+3" with the zero dropped. A 5 in
// the fifth slot after 10 gives "%10++5". All zeros leave "%" alone. A single 2.5 gives "2,5+",
// with the locale's comma and a trailing plus.
void TestStockStatus::listPriceHint_data() {
    QTest::addColumn<QList<double>>("oran");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("10, 5, 0, 3") << QList<double>{10, 5, 0, 3, 0, 0, 0} << "İskonto : %10+5+3";
    QTest::newRow("10 and campaign 5") << QList<double>{10, 0, 0, 0, 5, 0, 0} << "İskonto : %10++5";
    QTest::newRow("no discount") << QList<double>{0, 0, 0, 0, 0, 0, 0} << "İskonto : %";
    QTest::newRow("all seven") << QList<double>{1, 2, 3, 4, 5, 6, 7} << "İskonto : %1+2+3+4+5+6+7";
    QTest::newRow("fraction") << QList<double>{2.5, 0, 0, 0, 0, 0, 0} << "İskonto : %2,5+";
}

void TestStockStatus::listPriceHint() {
    QFETCH(QList<double>, oran);
    QFETCH(QString, firstLine);
    ListPriceFigures b;
    // b.oran has seven slots and the loop fills them all, so each data row must supply seven
    // values.
    for (int i = 0; i < 7; ++i)
        b.oran[i] = oran.at(i);
    b.netMaliyet = 1234.5;
    b.kdvNetMaliyet = 1481.4;
    // Layout: the discount line, an empty line (two CRs), the net price, CR, then the net price
    // with VAT. Amounts get two decimals, group dots and " TL", so 1234.5 becomes "1.234,50 TL".
    QCOMPARE(listPriceHintText(b),
             firstLine + CR + CR + "Net Fiyat : 1.234,50 TL" + CR + "KDV'li Net Fiyat : 1.481,40 TL");
}

// Campaign 1 and 2 have texts and 0 has none. For equivalents, the bool adds stock availability:
// when it is false, 1 and 2 both give the short text. 0 gives an empty text either way.
void TestStockStatus::markerHints() {
    QCOMPARE(campaignHint(1), QString("Net Fiyat Kampanyası"));
    QCOMPARE(campaignHint(2), QString("Yüzde Kampanyası"));
    QCOMPARE(campaignHint(0), QString());
    QCOMPARE(equivalentHint(1, true), QString("Muadili var, stokta mevcut"));
    QCOMPARE(equivalentHint(2, true), QString("Muadili var, stokta mevcut değil"));
    QCOMPARE(equivalentHint(1, false), QString("Muadili var"));
    QCOMPARE(equivalentHint(2, false), QString("Muadili var"));
    QCOMPARE(equivalentHint(0, true), QString());
    QCOMPARE(complementaryHint(1), QString("Tamamlayıcısı var"));
    QCOMPARE(complementaryHint(0), QString());
    // For 3ARA the supplied text is returned as the hint.
    QCOMPARE(stockStatusHintText("3ARA", "Lütfen arayınız"), QString("Lütfen arayınız"));
    for (const char* code : {"1VAR", "2KRT", "3YOL", "3ARA", "3MAL", "3TOP", "4SU", "5YOK"})
        QVERIFY2(!catalogueIcon(stockStatusIcon(code)).isNull(), code);
    // Lower-case "1var" gets no icon, so status codes are matched case-sensitively.
    QVERIFY(stockStatusIcon("1var").isEmpty());
}

// The three-colour rule for the first column: a positive balance is green on black, and zero,
// negative or empty is red on white. The exception is a zero balance with tstok 1, which turns
// blue on black. The two-colour rule ignores tstok: 0.5 is green and 0 stays red.
void TestStockStatus::balanceColours_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("bakiye");
    QTest::addColumn<QVariant>("tstok");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    const QColor green(121, 255, 121), red(255, 91, 91), blue(9, 154, 233);
    QTest::newRow("first, stock") << "ilk" << QVariant(3) << QVariant(0) << green << QColor(Qt::black);
    QTest::newRow("first, zero") << "ilk" << QVariant(0) << QVariant(0) << red << QColor(Qt::white);
    QTest::newRow("first, zero, supplier stock")
        << "ilk" << QVariant(0) << QVariant(1) << blue << QColor(Qt::black);
    QTest::newRow("first, negative") << "ilk" << QVariant(-2.5) << QVariant(0) << red << QColor(Qt::white);
    // An invalid QVariant counts as no stock and gets the red case.
    QTest::newRow("first, empty") << "ilk" << QVariant() << QVariant(0) << red << QColor(Qt::white);
    QTest::newRow("other, stock") << "diger" << QVariant(0.5) << QVariant(1) << green << QColor(Qt::black);
    QTest::newRow("other, zero with supplier stock stays red")
        << "diger" << QVariant(0) << QVariant(1) << red << QColor(Qt::white);
}

void TestStockStatus::balanceColours() {
    QFETCH(QString, column);
    QFETCH(QVariant, bakiye);
    QFETCH(QVariant, tstok);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    // Column "ilk" selects the three-colour rule; any other name selects the two-colour one.
    const CellColours c = column == "ilk" ? threeColourBalance(bakiye, tstok) : twoColourBalance(bakiye);
    QCOMPARE(c.background, background);
    QCOMPARE(c.text, text);
    // platformColour must turn these integers into the same green and blue expected in the rows
    // above.
    QCOMPARE(platformColour(7995257), QColor(121, 255, 121));
    QCOMPARE(platformColour(15309321), QColor(9, 154, 233));
}

// A colour class from 1 to 3 wins over the campaign and is not bold. A campaign with class 0 gives
// the bold Kampanya style. Class 4 is out of range and falls back to Default, with no campaign
// set.
void TestStockStatus::rowStyle_data() {
    QTest::addColumn<int>("kampanya");
    QTest::addColumn<int>("renk");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("bold");
    QTest::newRow("plain") << 0 << 0 << int(RowStyle::Default) << false;
    QTest::newRow("campaign") << 2 << 0 << int(RowStyle::Kampanya) << true;
    QTest::newRow("class wins over campaign") << 1 << 2 << int(RowStyle::Renk2) << false;
    QTest::newRow("class 3") << 0 << 3 << int(RowStyle::Renk3) << false;
    QTest::newRow("class out of range") << 0 << 4 << int(RowStyle::Default) << false;
}

void TestStockStatus::rowStyle() {
    QFETCH(int, kampanya);
    QFETCH(int, renk);
    QFETCH(int, kind);
    QFETCH(bool, bold);
    RowStyles styles;
    styles.kampanya = QColor(198, 255, 198);
    styles.renk[1] = QColor(Qt::yellow); // RENK2 set; RENK1 and RENK3 null
    // rowStyleOf returns the kind, the bold flag and an optional background.
    const RowStyle r = rowStyleOf(kampanya, renk, styles);
    QCOMPARE(int(r.kind), kind);
    QCOMPARE(r.bold, bold);
    if (kind == RowStyle::Renk2)
        QCOMPARE(*r.background, QColor(Qt::yellow));
    if (kind == RowStyle::Renk3)
        QVERIFY(!r.background); // a null setting leaves the default colour
    if (kind == RowStyle::Kampanya)
        QCOMPARE(*r.background, QColor(198, 255, 198));
}

// The packed layout keeps the plain column count but moves ACIKLAMA to just after br1_payda, with
// caption "KOLİ ADET" and width 40. The plain layout keeps its own caption.
void TestStockStatus::gridColumnsInOrder() {
    const QList<KvColumn> plain = searchGridColumns(false);
    const QList<KvColumn> pack = searchGridColumns(true);
    QCOMPARE(plain.size(), pack.size());
    // Returns the first column whose field matches, or -1. A missing field would make the
    // following at() calls index out of range.
    const auto at = [](const QList<KvColumn>& cols, const QString& field) {
        for (int i = 0; i < cols.size(); ++i)
            if (cols.at(i).field == field)
                return i;
        return -1;
    };
    QCOMPARE(at(pack, "ACIKLAMA"), at(pack, "br1_payda") + 1);
    const KvColumn koli = pack.at(at(pack, "ACIKLAMA"));
    QCOMPARE(koli.caption, QString("KOLİ ADET"));
    QCOMPARE(koli.width, 40);
    QCOMPARE(plain.at(at(plain, "ACIKLAMA")).caption, QString("AÇIKLAMA"));
    QCOMPARE(plain.at(at(plain, "KDVNETMALIYET")).pattern, QString("#,##0.00 TL"));
    // searchGridColumnNames runs parallel to searchGridColumns: the same index gives that column's
    // view name.
    QCOMPARE(searchGridColumnNames(true).at(at(pack, "ACIKLAMA")), QString("grdAramaViewAciklama"));
    QCOMPARE(searchGridColumnNames(true).at(at(pack, "oran1")), QString("grdAramaViewIsk1"));
}

// SearchResultModel wraps the source grid. cell finds a column in the source by field and builds
// the index on the wrapper, so the two share column positions.
void TestStockStatus::modelDrawsFromTheRow() {
    KvGridModel source;
    for (const KvColumn& c : searchGridColumns(true))
        source.addColumn(c);
    SearchResultModel model(&source);
    FakeLookups lookups;
    model.setLookups(&lookups);
    SearchGridLook g;
    g.hints.plasiyer = true;
    g.rows.kampanya = QColor(198, 255, 198);
    // plasiyer on makes the status tooltip use the pending lines; the campaign colour is what row
    // 0 is expected to paint.
    model.setGorunum(g);
    // Field names in the procedure's case differ from the grid's; they match regardless.
    source.setRows({"IMG", "STOK_KODU", "STOKNOT", "STOKICON", "MUADIL", "STOK_DURUM", "STOK_BAKIYE",
                    "TSTOKDURUM", "KAMPANYA", "RENK1", "KDVNETMALIYET", "SIZIN_FIAT", "LISTE_FIAT"},
                   {{"1", "A-1", 1, "34", 2, "3YOL", 0, 1, 1, 0, 1481.4, 1600.0, 1500.0},
                    {"0", "B-2", 0, "", 0, "5YOK", 4, 0, 0, 2, 10.0, 12.0, 11.0}});
    const auto cell = [&](int row, const char* field) { return model.index(row, source.columnOf(field)); };

    // IMG "1" gives a decoration icon and "0" gives none.
    QVERIFY(!model.data(cell(0, "IMG"), Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(model.data(cell(1, "IMG"), Qt::DecorationRole).isNull());
    QCOMPARE(model.data(cell(0, "STOKICON"), Qt::DisplayRole).toString(), QString()); // icon only
    QCOMPARE(model.data(cell(0, "stok_durum"), Qt::DisplayRole).toString(), QString());
    // Row 0 has balance 0 with TSTOKDURUM 1, so it is blue; row 1 has balance 4, so it is green.
    // Row 0 has KAMPANYA 1 and RENK1 0, so its code cell takes the campaign colour in bold.
    QCOMPARE(model.data(cell(0, "stok_bakiye"), Qt::BackgroundRole).value<QColor>(), QColor(9, 154, 233));
    QCOMPARE(model.data(cell(1, "stok_bakiye"), Qt::BackgroundRole).value<QColor>(), QColor(121, 255, 121));
    QCOMPARE(model.data(cell(0, "stok_kodu"), Qt::BackgroundRole).value<QColor>(), QColor(198, 255, 198));
    QVERIFY(model.data(cell(0, "stok_kodu"), Qt::FontRole).value<QFont>().bold());
    // Display, decoration, background and font queries above ran no lookup; only the tooltips
    // below may query.
    QCOMPARE(lookups.calls, 0); // painting runs no lookup

    // STOKICON "34" yields the purchase hint of code 34, with the fake's count of 7.
    QCOMPARE(model.data(cell(0, "STOKICON"), Qt::ToolTipRole).toString(),
             QString("Sepette var ve farklı sepetlerde 7 adet  var"));
    QCOMPARE(model.data(cell(0, "STOKNOT"), Qt::ToolTipRole).toString(), QString("not of A-1"));
    // Row 1 has STOKNOT 0 and gets an empty tooltip.
    QCOMPARE(model.data(cell(1, "STOKNOT"), Qt::ToolTipRole).toString(), QString());
    QCOMPARE(model.data(cell(0, "TSTOKDURUM"), Qt::ToolTipRole).toString(), QString("tedarikçi A-1"));
    // Row 0 is 3YOL for a representative, so the tooltip starts with the pending purchase line.
    QVERIFY(model.data(cell(0, "stok_durum"), Qt::ToolTipRole).toString().startsWith("Siparis Tarihi:"));
    // MUADIL 2 gives the short equivalent text, the one equivalentHint returns with its stock flag
    // off.
    QCOMPARE(model.data(cell(0, "muadil"), Qt::ToolTipRole).toString(), QString("Muadili var"));
    // The price tooltip shows KDVNETMALIYET 1481.4 as "1.481,40", without the TL suffix.
    QCOMPARE(model.data(cell(0, "sizin_fiat"), Qt::ToolTipRole).toString(), QString("1.481,40"));
    QCOMPARE(model.data(cell(0, "KAMPANYA"), Qt::ToolTipRole).toString(), QString("Net Fiyat Kampanyası"));
    // Only some columns carry a header tooltip: muadil and tamamlayici do, stok_kodu gives a null
    // value.
    QCOMPARE(model.headerData(source.columnOf("muadil"), Qt::Horizontal, Qt::ToolTipRole).toString(),
             QString("Muadillerin gelmesi için çif tıklayınız.."));
    QCOMPARE(model.headerData(source.columnOf("tamamlayici"), Qt::Horizontal, Qt::ToolTipRole).toString(),
             QString("Tamamlayıcı Ürün"));
    QVERIFY(model.headerData(source.columnOf("stok_kodu"), Qt::Horizontal, Qt::ToolTipRole).isNull());
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(TestStockStatus)
#include "tst_stock_status.moc"
