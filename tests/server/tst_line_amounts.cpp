// The one money rule of the program: rounding to the kuruş with halves away from zero (decimal
// halves that a double holds just below the half, negative amounts), a line's amounts with VAT
// on the rounded net and the general discounts, totals as sums of rounded line figures, and the
// net price and rate of a line.

#include "common/line_amounts.h"

#include <QtTest>
#include <cmath>

class TestLineAmounts : public QObject {
    Q_OBJECT

private slots:
    void roundsToTheKurus_data();
    void roundsToTheKurus();
    void lineAmounts_data();
    void lineAmounts();
    void totalsAreSumsOfRoundedLines();
    void netPrice_data();
    void netPrice();
    void rateOfANetPrice_data();
    void rateOfANetPrice();
};

void TestLineAmounts::roundsToTheKurus_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");

    QTest::newRow("exact half") << 0.125 << 0.13;
    QTest::newRow("exact half, negative") << -0.125 << -0.13;
    QTest::newRow("half held below it (1.00499...)") << 1.005 << 1.01;
    QTest::newRow("half held below it (2.67499...)") << 2.675 << 2.68;
    QTest::newRow("half held below it, negative") << -2.675 << -2.68;
    QTest::newRow("half from a product: 2.45 x 10 %") << 2.45 * 10 / 100.0 << 0.25;
    QTest::newRow("half of a large amount") << 11786.125 << 11786.13;
    QTest::newRow("half of a very large amount") << 12345678.905 << 12345678.91;
    QTest::newRow("below the half") << 0.12499 << 0.12;
    QTest::newRow("below the half, negative") << -0.12499 << -0.12;
    QTest::newRow("unrounded ERP figure") << 8283.267615 << 8283.27;
    QTest::newRow("already whole kuruş") << 70717.25 << 70717.25;
    QTest::newRow("sum with a binary tail") << 0.1 + 0.2 << 0.3;
    QTest::newRow("zero") << 0.0 << 0.0;
    QTest::newRow("negative that rounds to zero") << -0.004 << 0.0;
}

void TestLineAmounts::roundsToTheKurus() {
    QFETCH(double, value);
    QFETCH(double, rounded);
    const double r = roundKurus(value);
    QCOMPARE(r, rounded);
    QVERIFY2(!std::signbit(r) || rounded < 0, "no negative zero");
    QCOMPARE(roundRate(value), rounded);
}

void TestLineAmounts::lineAmounts_data() {
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("grossPrice");
    QTest::addColumn<double>("netPrice");
    QTest::addColumn<double>("vatRate");
    QTest::addColumn<double>("generalRate");
    QTest::addColumn<double>("gross");
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("vat");
    QTest::addColumn<double>("total");

    // 41.67 less 10, 5 and 3 %: 34.56; VAT 241.92 x 20 % = 48.384.
    QTest::newRow("VAT 20") << 7.0 << 41.67 << 34.56 << 20.0 << 0.0 << 291.69 << 241.92 << 49.77 << 48.38
                            << 290.30;
    QTest::newRow("VAT 10 on a half")
        << 3.0 << 2.954 << 2.45 << 10.0 << 0.0 << 8.86 << 7.35 << 1.51 << 0.74 << 8.09;
    QTest::newRow("VAT 1") << 333.0 << 0.35 << 0.29 << 1.0 << 0.0 << 116.55 << 96.57 << 19.98 << 0.97
                           << 97.54;
    QTest::newRow("fractional gross price")
        << 9.0 << 12.3456 << 10.24 << 20.0 << 0.0 << 111.11 << 92.16 << 18.95 << 18.43 << 110.59;
    QTest::newRow("returned, negative")
        << -3.0 << 0.35 << 0.35 << 1.0 << 0.0 << -1.05 << -1.05 << 0.0 << -0.01 << -1.06;
    // 2 x 90 = 180; general 10 %: 18; VAT on 162.
    QTest::newRow("general discount")
        << 2.0 << 100.0 << 90.0 << 20.0 << 10.0 << 200.0 << 180.0 << 38.0 << 32.40 << 194.40;
}

void TestLineAmounts::lineAmounts() {
    QFETCH(double, quantity);
    QFETCH(double, grossPrice);
    QFETCH(double, netPrice);
    QFETCH(double, vatRate);
    QFETCH(double, generalRate);
    QFETCH(double, gross);
    QFETCH(double, net);
    QFETCH(double, discount);
    QFETCH(double, vat);
    QFETCH(double, total);
    const LineAmounts a = ::lineAmounts(quantity, grossPrice, netPrice, vatRate, {generalRate, 0, 0});
    QCOMPARE(a.gross, gross);
    QCOMPARE(a.net, net);
    QCOMPARE(a.discount(), discount);
    QCOMPARE(a.vat, vat);
    QCOMPARE(a.total(), total);
    QCOMPARE(roundKurus(a.gross - a.discount() + a.vat), total);
}

// Three lines of 0.05 at 10 % VAT: each line's VAT is 0.005, 0.01 rounded, 0.03 in all, where
// the VAT of the summed net (0.15) would be 0.02. The total is the sum of what the lines show.
void TestLineAmounts::totalsAreSumsOfRoundedLines() {
    OrderTotals t;
    for (int i = 0; i < 3; ++i)
        t.add(::lineAmounts(1, 0.06, 0.05, 10));
    QCOMPARE(t.gross, 0.18);
    QCOMPARE(t.discount, 0.03);
    QCOMPARE(t.vat, 0.03);
    QCOMPARE(t.subtotal(), 0.15);
    QCOMPARE(t.grandTotal(), 0.18);

    // Many lines: no binary tail creeps into the sums.
    OrderTotals many;
    for (int i = 0; i < 1000; ++i)
        many.add(::lineAmounts(1, 0.1, 0.1, 20));
    QCOMPARE(many.gross, 100.0);
    QCOMPARE(many.vat, 20.0);
    QCOMPARE(many.grandTotal(), 120.0);
}

void TestLineAmounts::netPrice_data() {
    QTest::addColumn<double>("gross");
    QTest::addColumn<QList<double>>("rates");
    QTest::addColumn<double>("net");

    QTest::newRow("chain to a decimal half (82.935)") << 100.0 << QList<double>{10, 5, 3} << 82.94;
    QTest::newRow("chain of six") << 41.67 << QList<double>{10, 5, 0, 0, 0, 3} << 34.56;
    QTest::newRow("no discount, fractional price") << 12.3456 << QList<double>{} << 12.35;
}

void TestLineAmounts::netPrice() {
    QFETCH(double, gross);
    QFETCH(QList<double>, rates);
    QFETCH(double, net);
    std::array<double, 6> six{};
    for (qsizetype i = 0; i < rates.size(); ++i)
        six[size_t(i)] = rates[i];
    QCOMPARE(netUnitPrice(gross, six), net);
}

void TestLineAmounts::rateOfANetPrice_data() {
    QTest::addColumn<double>("gross");
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("rate");

    // A campaign price made as 80 % of the list price reads as 20 %, not 20.0004.
    QTest::newRow("campaign price") << 1000.03 << 800.02 << 20.0;
    QTest::newRow("special price") << 1033.37 << 917.35 << 11.23;
    QTest::newRow("no gross price") << 0.0 << 5.0 << 0.0;
}

void TestLineAmounts::rateOfANetPrice() {
    QFETCH(double, gross);
    QFETCH(double, net);
    QFETCH(double, rate);
    QCOMPARE(equivalentRate(gross, net), rate);
}

QTEST_GUILESS_MAIN(TestLineAmounts)
#include "tst_line_amounts.moc"
