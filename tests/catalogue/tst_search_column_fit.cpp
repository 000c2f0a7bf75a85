// The result grid's fitted columns: they grow to the widest value of the first screenful, never
// below their given width, never for values further down, and never over a width set by hand.

#include "catalogue/search_column_fit.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

constexpr int kRows = 500;
const QString kLong = QStringLiteral("1.234.567.890,00 TL 12345-ABCDEFGH");

// Three columns given 30 pixels: 0 and 1 fitted, 2 not. Every value is short but the ones the
// case puts long (row, column).
struct Grid {
    QTableView view;
    QStandardItemModel model{kRows, 3};
    SearchColumnFit* fit = nullptr;

    explicit Grid(const QList<QPair<int, int>>& longCells) {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < 3; ++c)
                model.setItem(r, c, new QStandardItem(QStringLiteral("1")));
        for (const auto& [r, c] : longCells)
            model.item(r, c)->setText(kLong);
        view.setModel(&model);
        view.verticalHeader()->setDefaultSectionSize(22);
        view.resize(600, 400);
        view.show();
        fit = new SearchColumnFit(&view);
        for (int c = 0; c < 3; ++c) {
            view.setColumnWidth(c, 30);
            fit->setGivenWidth(c, 30);
            fit->setFitted(c, c != 2);
        }
    }
    int longWidth() const { return view.fontMetrics().horizontalAdvance(kLong); }
};

} // namespace

class TestSearchColumnFit : public QObject {
    Q_OBJECT

private slots:
    void grows_only_to_first_screenful();
    void user_width_wins_and_hidden_columns_wait();
};

void TestSearchColumnFit::grows_only_to_first_screenful() {
    Grid g({{3, 0}, {3, 2}, {kRows - 1, 1}});
    QVERIFY(QTest::qWaitForWindowExposed(&g.view));
    QVERIFY(g.fit->measuredRows() > 5);
    QVERIFY(g.fit->measuredRows() < 60);
    g.fit->fit();
    // A fitted column grows to show its long value whole.
    QVERIFY2(g.view.columnWidth(0) >= g.longWidth(), qPrintable(QString::number(g.view.columnWidth(0))));
    // A long value far below the first screenful is not measured; an unfitted column keeps its width.
    QCOMPARE(g.view.columnWidth(1), 30);
    QCOMPARE(g.view.columnWidth(2), 30);

    // The next rows are short: the column goes back to its given width, not below it.
    g.model.item(3, 0)->setText(QStringLiteral("1"));
    g.fit->fit();
    QCOMPARE(g.view.columnWidth(0), 30);
    QVERIFY(!g.fit->userWidth(0));
}

void TestSearchColumnFit::user_width_wins_and_hidden_columns_wait() {
    Grid g({{0, 0}, {0, 1}});
    g.view.setColumnHidden(1, true);
    g.view.setColumnWidth(0, 44); // by hand
    QVERIFY(g.fit->userWidth(0));
    g.fit->fit();
    QCOMPARE(g.view.columnWidth(0), 44);
    QVERIFY(g.view.isColumnHidden(1));

    // Shown again, the column is not the user's and the next fit grows it.
    g.view.setColumnHidden(1, false);
    QVERIFY(!g.fit->userWidth(1));
    g.fit->fit();
    QVERIFY(g.view.columnWidth(1) >= g.longWidth());
}

QTEST_MAIN(TestSearchColumnFit)
#include "tst_search_column_fit.moc"
