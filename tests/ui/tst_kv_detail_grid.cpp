// The grid's detail level: a master row expands to a grid of its own detail rows right under
// it, collapses again, rows without details do not expand, and the filter keeps the master rows
// that contain its text (with their detail rows when expanded).

#include "database/connection.h"
#include "ui/kv_detail_grid.h"

#include <QtTest>

class TstKvDetailGrid : public QObject {
    Q_OBJECT

private:
    static ResultSet orders() {
        return ResultSet({QStringLiteral("siparis_no"), QStringLiteral("siparis_not")},
                         {{qint64(7), QStringLiteral("acil")},
                          {qint64(8), QStringLiteral("normal")},
                          {qint64(9), QStringLiteral("boş sipariş")}});
    }
    static ResultSet lines() {
        return ResultSet(
            {QStringLiteral("siparis_no"), QStringLiteral("stok_kodu"), QStringLiteral("miktar")},
            {{qint64(7), QStringLiteral("A-1"), 2.0},
             {qint64(8), QStringLiteral("B-1"), 1.0},
             {qint64(7), QStringLiteral("A-2"), 5.0}});
    }
    static void fill(KvDetailGrid& g) {
        g.addColumn(
            {QStringLiteral("siparis_no"), QStringLiteral("Siparis No"), 80, KvFormat::Integer, QString()});
        g.addColumn({QStringLiteral("siparis_not"), QStringLiteral("Mesaj"), 200, KvFormat::Text, QString()});
        g.addDetailColumn(
            {QStringLiteral("stok_kodu"), QStringLiteral("Stok Kodu"), 100, KvFormat::Text, QString()});
        g.addDetailColumn({QStringLiteral("miktar"), QStringLiteral("Miktar"), 60, KvFormat::Number, "0"});
        g.setLink(QStringLiteral("siparis_no"), QStringLiteral("Stok Bilgileri"));
        g.setData(orders(), lines());
    }

private slots:
    void expandAndCollapse() {
        KvDetailGrid g;
        fill(g);
        QCOMPARE(g.model()->rowCount(), 3);
        QCOMPARE(g.model()->index(0, 0).data().toString(), QStringLiteral("+"));
        QCOMPARE(g.model()->index(2, 0).data().toString(), QString()); // no lines: nothing to expand
        g.setExpanded(0, true);
        QCOMPARE(g.model()->rowCount(), 4);
        KvGrid* detail = g.detailGrid(0);
        QVERIFY(detail);
        QCOMPARE(detail->gridModel()->totalRows(), 2);
        QCOMPARE(detail->gridModel()->index(1, 0).data().toString(), QStringLiteral("A-2"));
        QCOMPARE(detail->gridModel()->index(1, 1).data().toString(), QStringLiteral("5"));
        QCOMPARE(g.model()->index(0, 0).data().toString(), QStringLiteral("−"));
        QCOMPARE(g.currentMasterRow(), 0);
        // The row under the expanded one is the next order.
        QCOMPARE(g.model()->index(2, 1).data().toString(), QStringLiteral("8"));
        g.setExpanded(2, true);
        QCOMPARE(g.model()->rowCount(), 4);
        g.setExpanded(0, false);
        QCOMPARE(g.model()->rowCount(), 3);
        QVERIFY(!g.detailGrid(0));
    }

    void filterKeepsMatchingMasters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("masters");
        QTest::newRow("none") << "" << 3;
        QTest::newRow("note") << "ACİL" << 0; // case folding is the locale's, İ is not I
        QTest::newRow("note lower") << "acil" << 1;
        QTest::newRow("number") << "8" << 1;
        QTest::newRow("nothing") << "zzz" << 0;
    }
    void filterKeepsMatchingMasters() {
        QFETCH(QString, text);
        QFETCH(int, masters);
        KvDetailGrid g;
        fill(g);
        g.setExpanded(0, true);
        g.setFilter(text);
        QCOMPARE(g.visibleMasterCount(), masters);
        QCOMPARE(g.masterRowCount(), 3);
        if (masters == 1 && text == QLatin1String("acil")) {
            QCOMPARE(g.model()->rowCount(), 2); // the order and its expanded lines
            QVERIFY(g.detailGrid(0));
        }
    }
};

QTEST_MAIN(TstKvDetailGrid)
#include "tst_kv_detail_grid.moc"
