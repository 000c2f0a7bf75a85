// The basket's gauge towards the minimum order and free freight.

#include "orders/order_gauge.h"

#include <QtTest>

// Checks orderGauge, which turns a basket's grand total and the minimum-order and free-freight
// settings into the two remaining gaps and one display line. Each row runs through gauge with a
// minimum of 500 and a free-freight limit of 2,000, and both gaps and the text are compared.
class OrderGaugeTest : public QObject {
    Q_OBJECT
private slots:
    void gauge_data() {
        QTest::addColumn<double>("genelToplam");
        QTest::addColumn<bool>("minimumOn");
        QTest::addColumn<bool>("freightOn");
        QTest::addColumn<double>("toMinimum");
        QTest::addColumn<double>("toFreight");
        QTest::addColumn<QString>("text");
        // Minimum 500, free freight from 2,000.
        QTest::newRow("both missing") << 250.0 << true << true << 250.0 << 1750.0
                                      << "Minimum sipariş tutarı için 250,00 TL daha  •  Ücretsiz kargo için "
                                         "1.750,00 TL daha";
        // At 750 the minimum is met, so its gap is 0 and its part drops from the text, leaving
        // only 2,000 − 750 = 1,250 for freight.
        QTest::newRow("minimum reached")
            << 750.0 << true << true << 0.0 << 1250.0 << "Ücretsiz kargo için 1.250,00 TL daha";
        QTest::newRow("exactly the freight limit")
            << 2000.0 << true << true << 0.0 << 0.0 << "Kargo ücretsiz";
        // The shortfall 2,000 − 1,999.995 = 0.005 is expected as 0.01, so a part-cent gap is not
        // shown as reached.
        QTest::newRow("cents") << 1999.995 << false << true << 0.0 << 0.01
                               << "Ücretsiz kargo için 0,01 TL daha";
        QTest::newRow("both off") << 10.0 << false << false << 0.0 << 0.0 << "";
        QTest::newRow("empty basket, minimum only")
            << 0.0 << true << false << 500.0 << 0.0 << "Minimum sipariş tutarı için 500,00 TL daha";
    }
    void gauge() {
        QFETCH(double, genelToplam);
        QFETCH(bool, minimumOn);
        QFETCH(bool, freightOn);
        QFETCH(double, toMinimum);
        QFETCH(double, toFreight);
        QFETCH(QString, text);
        const OrderGauge g = orderGauge(genelToplam, {minimumOn, 500, freightOn, 2000});
        QCOMPARE(g.toMinimum, toMinimum);
        QCOMPARE(g.toFreeFreight, toFreight);
        QCOMPARE(g.text, text);
    }
};

QTEST_GUILESS_MAIN(OrderGaugeTest)
#include "tst_order_gauge.moc"
