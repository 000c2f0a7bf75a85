// Where a double-click or Enter on a search result row leads: by column, by the row's
// markers and balance, and by the two equivalents settings.

#include "catalogue/search_row_target.h"

#include <QtTest>

// Registering both enums lets them serve as QTest data columns and be compared by QCOMPARE.
Q_DECLARE_METATYPE(SearchRowTrigger)
Q_DECLARE_METATYPE(SearchRowTarget)

class TestSearchRowTarget : public QObject {
    Q_OBJECT

private slots:
    void target_data();
    void target();
};

// Each row gives the trigger, the row's field name, its IMG text, its muadil and tamamlayici
// markers, its balance, the two settings, and the expected target.
void TestSearchRowTarget::target_data() {
    QTest::addColumn<SearchRowTrigger>("trigger");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("img");
    QTest::addColumn<int>("muadil");
    QTest::addColumn<int>("tamamlayici");
    QTest::addColumn<double>("bakiye");
    QTest::addColumn<bool>("muadilUygulama");
    QTest::addColumn<bool>("yoksaMuadilGoster");
    QTest::addColumn<SearchRowTarget>("expected");

    using G = SearchRowTrigger;
    using T = SearchRowTarget;
    const auto dbl = G::DoubleClick;

    // The picture column, in list and catalogue view.
    QTest::newRow("IMG with picture") << dbl << "IMG"
                                      << "1" << 0 << 0 << 5.0 << false << false << T::Picture;
    // Without a picture, the picture column leads nowhere. The next row shows that it wins even
    // over the out-of-stock rule with an equivalent in stock.
    QTest::newRow("IMG without picture") << dbl << "IMG"
                                         << "0" << 0 << 0 << 5.0 << false << false << T::Nothing;
    QTest::newRow("IMG without picture, out of stock, equivalent in stock")
        << dbl << "IMG"
        << "0" << 1 << 0 << 0.0 << false << true << T::Nothing;
    QTest::newRow("STOK_IMG in catalogue view") << dbl << "STOK_IMG"
                                                << "1" << 0 << 0 << 5.0 << false << false << T::Picture;
    // The picture column is matched by name without regard to case, and STOK_IMG in the catalogue
    // view counts as the picture column too.
    QTest::newRow("img in lower case") << dbl << "img"
                                       << "1" << 0 << 0 << 5.0 << false << false << T::Picture;

    // The equivalents column.
    QTest::newRow("muadil 1, own window") << dbl << "muadil"
                                          << "0" << 1 << 0 << 5.0 << true << false << T::EquivalentsWindow;
    QTest::newRow("muadil 2, own window") << dbl << "muadil"
                                          << "0" << 2 << 0 << 5.0 << true << false << T::EquivalentsWindow;
    QTest::newRow("muadil 1, search") << dbl << "muadil"
                                      << "0" << 1 << 0 << 5.0 << false << false << T::EquivalentsSearch;
    // Marker 0 leads nowhere, even at balance 0 with both settings on.
    QTest::newRow("muadil 0") << dbl << "muadil"
                              << "0" << 0 << 0 << 0.0 << true << true << T::Nothing;

    // The complementary column.
    QTest::newRow("tamamlayici 1") << dbl << "tamamlayici"
                                   << "0" << 0 << 1 << 5.0 << false << false << T::ComplementaryItems;
    QTest::newRow("tamamlayici 0") << dbl << "tamamlayici"
                                   << "0" << 0 << 0 << 5.0 << false << false << T::Nothing;

    // Any other column: the out-of-stock rule, else the order line.
    QTest::newRow("in stock") << dbl << "stok_adi"
                              << "1" << 1 << 0 << 3.0 << false << true << T::OrderLine;
    // The balance threshold is 1. A balance of 1 counts as in stock and leads to the order line,
    // while 0.5, 0 and -4 count as out of stock.
    QTest::newRow("balance 1 is in stock") << dbl << "stok_adi"
                                           << "0" << 1 << 0 << 1.0 << false << true << T::OrderLine;
    // The out-of-stock rule needs marker 1 (an equivalent in stock by the row names) and
    // YoksaMuadilGoster. MuadilUygulama plays no part, as the -4 row with it on and the 0.5 row
    // with it off show.
    QTest::newRow("balance 0.5, equivalent in stock")
        << dbl << "stok_adi"
        << "0" << 1 << 0 << 0.5 << false << true << T::EquivalentsWindow;
    QTest::newRow("balance 0, equivalent in stock")
        << dbl << "stok_kodu"
        << "0" << 1 << 0 << 0.0 << false << true << T::EquivalentsWindow;
    QTest::newRow("negative balance, equivalent in stock")
        << dbl << "LISTE_FIAT"
        << "0" << 1 << 0 << -4.0 << true << true << T::EquivalentsWindow;
    // Marker 2, marker 0 or YoksaMuadilGoster off each fall back to the order line.
    QTest::newRow("out of stock, equivalent out of stock too")
        << dbl << "stok_adi"
        << "0" << 2 << 0 << 0.0 << false << true << T::OrderLine;
    QTest::newRow("out of stock, no equivalent") << dbl << "stok_adi"
                                                 << "0" << 0 << 0 << 0.0 << false << true << T::OrderLine;
    QTest::newRow("out of stock, setting off") << dbl << "stok_adi"
                                               << "0" << 1 << 0 << 0.0 << true << false << T::OrderLine;
    // A status column is an ordinary column and leads to the order line.
    QTest::newRow("status column") << dbl << "stok_durum"
                                   << "0" << 0 << 0 << 9.0 << false << false << T::OrderLine;

    // Enter on the current row: the order line whatever the row holds.
    QTest::newRow("Enter, out of stock, equivalent in stock")
        << G::EnterKey << QString() << "0" << 1 << 0 << 0.0 << true << true << T::OrderLine;
    QTest::newRow("Enter ignores the column") << G::EnterKey << "IMG"
                                              << "1" << 0 << 1 << 5.0 << false << false << T::OrderLine;
}

void TestSearchRowTarget::target() {
    QFETCH(SearchRowTrigger, trigger);
    QFETCH(QString, field);
    QFETCH(QString, img);
    QFETCH(int, muadil);
    QFETCH(int, tamamlayici);
    QFETCH(double, bakiye);
    QFETCH(bool, muadilUygulama);
    QFETCH(bool, yoksaMuadilGoster);
    QFETCH(SearchRowTarget, expected);

    // Only the four row values and two settings the function reads are set; every other member
    // keeps its default.
    SearchRowValues row;
    row.IMG = img;
    row.muadil = muadil;
    row.tamamlayici = tamamlayici;
    row.stok_bakiye = bakiye;
    SearchRowSettings settings;
    settings.MuadilUygulama = muadilUygulama;
    settings.YoksaMuadilGoster = yoksaMuadilGoster;
    QCOMPARE(searchRowTarget(trigger, field, row, settings), expected);
}

QTEST_GUILESS_MAIN(TestSearchRowTarget)
#include "tst_search_row_target.moc"
