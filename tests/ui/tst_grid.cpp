// KvGrid: columns by field, display formats, footer summaries, the column helpers and the hints
// of values and captions a column cuts.

#include "database/connection.h"
#include "ui/cut_text_hints.h"
#include "ui/grid_helpers.h"
#include "ui/kv_detail_grid.h"
#include "ui/kv_grid.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QLocale>
#include <QScrollBar>
#include <QToolTip>
#include <QtTest>

namespace {

// A few basket lines, as a result set names them.
ResultSet basketLines() {
    return ResultSet({"STOK_KODU", "STOK_ADI", "MIKTAR", "TUTAR", "TARIH"},
                     {{"A-100", "Fren balatası", 2, 1250.5, QDate(2026, 3, 1)},
                      {"B-200", "Yağ filtresi", 10, 89.9, QDate(2026, 3, 2)},
                      {"C-300", "Şanzıman yağı", QVariant(), QVariant(), QDate(2026, 3, 3)},
                      {"D-400", "Buji", 4, 1234567.891, QVariant()}});
}

} // namespace

class TestGrid : public QObject {
    Q_OBJECT

private slots:
    // The Turkish locale is made the default before any test runs, so number texts use '.' for
    // grouping and ',' for decimals. For example, 1234567.891 under "#,##0.00" reads
    // "1.234.567,89".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void numberPatterns_data();
    void numberPatterns();
    void summaries_data();
    void summaries();
    void cellsFollowColumnFormats();
    void helpersBuildColumnsAndFooter();
    void footerSitsUnderTheRows();
    void rowsAreUniformAndReadOnly();
    void largeResultsLoadInBatches();
    void cutValuesShowWholeInTheirHint_data();
    void cutValuesShowWholeInTheirHint();
};

void TestGrid::numberPatterns_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::newRow("money") << 1234567.891 << "#,##0.00"
                           << "1.234.567,89";
    QTest::newRow("money, small") << 0.5 << "#,##0.00"
                                  << "0,50";
    QTest::newRow("negative money") << -1250.5 << "#,##0.00"
                                    << "-1.250,50";
    QTest::newRow("integer, grouped") << 12345.0 << "#,##0"
                                      << "12.345";
    QTest::newRow("integer, plain") << 12345.0 << "0"
                                    << "12345";
    QTest::newRow("text around the number") << 99.0 << "Toplam: #,##0.00 TL"
                                            << "Toplam: 99,00 TL";
}

void TestGrid::numberPatterns() {
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QTEST(formatNumberPattern(value, pattern), "text");
}

// Kinds 1 to 5 are sum, minimum, maximum, count and average, as the row names show. Over {2, null,
// 10.5, 4} the null is skipped: sum 16.5, minimum 2, maximum 10.5, count 3 and average 16.5 / 3 =
// 5.5. With no values, sum and count give 0, while minimum and average give an invalid variant.
void TestGrid::summaries_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QVariant>("expected");
    const QVariantList mixed{2, QVariant(), 10.5, 4};
    QTest::newRow("1 sum skips nulls") << 1 << mixed << QVariant(16.5);
    QTest::newRow("2 minimum") << 2 << mixed << QVariant(2.0);
    QTest::newRow("3 maximum") << 3 << mixed << QVariant(10.5);
    QTest::newRow("4 count counts values") << 4 << mixed << QVariant(qint64(3));
    QTest::newRow("5 average over values") << 5 << mixed << QVariant(5.5);
    QTest::newRow("sum of nothing is 0") << 1 << QVariantList{} << QVariant(0.0);
    QTest::newRow("count of nothing is 0") << 4 << QVariantList{QVariant()} << QVariant(qint64(0));
    QTest::newRow("average of nothing is blank") << 5 << QVariantList{QVariant()} << QVariant();
    QTest::newRow("minimum of nothing is blank") << 2 << QVariantList{} << QVariant();
    QTest::newRow("negative minimum") << 2 << QVariantList{3, -7.25, 0} << QVariant(-7.25);
}

void TestGrid::summaries() {
    QFETCH(int, kind);
    QFETCH(QVariantList, values);
    QFETCH(QVariant, expected);
    const QVariant actual = computeSummary(values, kind);
    // Validity is compared first, so a blank result cannot pass as 0. Only then are values
    // compared as doubles, which lets a qint64 count match the expected number.
    QCOMPARE(actual.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(actual.toDouble(), expected.toDouble());
}

void TestGrid::cellsFollowColumnFormats() {
    KvGrid grid;
    grid.addColumn({"TUTAR", "Tutar", 90, KvFormat::Money, "#,##0.00"});
    grid.addColumn({"MIKTAR", "Miktar", 60, KvFormat::Integer, {}});
    grid.addColumn({"TARIH", "Tarih", 80, KvFormat::Date, {}});
    grid.addColumn({"STOK_ADI", "Stok Adı", 150, KvFormat::Text, {}});
    // This field is absent from the result set, yet the column is still created. Its cells read
    // empty, as checked at model column 4.
    grid.addColumn({"YOK", "Olmayan alan", 50, KvFormat::Text, {}});
    grid.setResult(basketLines());
    QAbstractItemModel* m = grid.model();
    QCOMPARE(m->rowCount(), 4);
    QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("1.250,50"));
    QCOMPARE(m->index(3, 0).data().toString(), QStringLiteral("1.234.567,89"));
    // The display role carries the formatted text, while the edit role keeps the raw number the
    // text was made from.
    QCOMPARE(m->index(0, 0).data(Qt::EditRole).toDouble(), 1250.5);
    QCOMPARE(m->index(1, 1).data().toString(), QStringLiteral("10"));
    QCOMPARE(m->index(2, 1).data().toString(), QString()); // null stays blank, not 0
    // Date cells come out as day, month and year joined by dots, each part two digits except the
    // year.
    QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("01.03.2026"));
    QCOMPARE(m->index(2, 3).data().toString(), QStringLiteral("Şanzıman yağı"));
    QCOMPARE(m->index(0, 4).data().toString(), QString());
    // Money cells are expected right-aligned and centred vertically.
    QCOMPARE(m->index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Stok Adı"));
    // Widths come from the column definitions, not from the data.
    QCOMPARE(grid.columnWidth(0), 90);
    QCOMPARE(grid.columnWidth(3), 150);
    // Field names are matched without regard to case, as result sets are read.
    QCOMPARE(grid.gridModel()->columnOf(QStringLiteral("stok_adi")), 3);
}

void TestGrid::helpersBuildColumnsAndFooter() {
    KvGrid grid;
    // KolonEkle adds a plain column with the width as its last argument. ParaKolonEkle adds a
    // money column with its own pattern. ToplamEkle takes the field, a text put before the result,
    // the summary kind (1 sum, 4 count, 5 average) and the pattern for the result.
    KolonEkle(&grid, QStringLiteral("Stok Kodu"), QStringLiteral("STOK_KODU"), 100);
    ParaKolonEkle(&grid, QStringLiteral("Tutar"), QStringLiteral("TUTAR"), QStringLiteral("#,##0.00"), 120);
    KolonEkle(&grid, QStringLiteral("Miktar"), QStringLiteral("MIKTAR"), 70);
    ToplamEkle(&grid, QStringLiteral("TUTAR"), QStringLiteral("Toplam: "), 1, QStringLiteral("#,##0.00"));
    ToplamEkle(&grid, QStringLiteral("STOK_KODU"), QString(), 4, QStringLiteral("0 kalem"));
    ToplamEkle(&grid, QStringLiteral("MIKTAR"), QStringLiteral("Ort. "), 5, QStringLiteral("#,##0.0"));
    grid.setResult(basketLines());

    // Captions of columns added through these helpers are expected centred.
    for (int c = 0; c < 3; ++c)
        QCOMPARE(grid.model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignCenter));
    QCOMPARE(grid.columnWidth(1), 120);
    QCOMPARE(grid.model()->index(1, 1).data().toString(), QStringLiteral("89,90"));
    // Sum of TUTAR is 1250.5 + 89.9 + 1234567.891 = 1235908.291, with the null skipped, giving
    // "Toplam: 1.235.908,29". The count of STOK_KODU is 4, filled into "0 kalem". The average of
    // MIKTAR is (2 + 10 + 4) / 3 = 5.33, shown with one decimal as "Ort. 5,3".
    QCOMPARE(grid.summaryText(QStringLiteral("TUTAR")), QStringLiteral("Toplam: 1.235.908,29"));
    QCOMPARE(grid.summaryText(QStringLiteral("STOK_KODU")), QStringLiteral("4 kalem"));
    QCOMPARE(grid.summaryText(QStringLiteral("MIKTAR")), QStringLiteral("Ort. 5,3"));
    // A field with no summary gives an empty text.
    QCOMPARE(grid.summaryText(QStringLiteral("TARIH")), QString());

    // New rows, new totals.
    grid.setRows({"STOK_KODU", "TUTAR", "MIKTAR"}, {{"X", 10, 1}});
    QCOMPARE(grid.summaryText(QStringLiteral("TUTAR")), QStringLiteral("Toplam: 10,00"));
    // With no rows the sum is still 0 and formatted. The average is blank, so only its prefix
    // "Ort. " remains.
    grid.setRows({"STOK_KODU", "TUTAR", "MIKTAR"}, {});
    QCOMPARE(grid.summaryText(QStringLiteral("TUTAR")), QStringLiteral("Toplam: 0,00"));
    QCOMPARE(grid.summaryText(QStringLiteral("MIKTAR")), QStringLiteral("Ort. "));
}

void TestGrid::footerSitsUnderTheRows() {
    KvGrid grid;
    KolonEkle(&grid, QStringLiteral("Stok Kodu"), QStringLiteral("STOK_KODU"), 100);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // A summary added after the grid is shown must bring the footer in. The 500 rows are enough to
    // make the grid scroll.
    QVERIFY(!grid.footer()->isVisible()); // no summaries, no footer row

    ToplamEkle(&grid, QStringLiteral("STOK_KODU"), QString(), 4, QStringLiteral("0"));
    QList<QVariantList> rows;
    for (int i = 0; i < 500; ++i)
        rows.append(QVariantList{QStringLiteral("K%1").arg(i)});
    grid.setRows({"STOK_KODU"}, rows);
    QVERIFY(grid.footer()->isVisible());
    const QRect footer = grid.footer()->geometry();
    // The footer must lie wholly below the viewport and both scroll bars, so no row or bar is
    // hidden under it. The horizontal bar is checked only when it is visible.
    QVERIFY(grid.viewport()->geometry().bottom() < footer.top());
    QVERIFY(grid.horizontalScrollBar()->geometry().bottom() < footer.top() ||
            !grid.horizontalScrollBar()->isVisible());
    QVERIFY(grid.verticalScrollBar()->geometry().bottom() < footer.top());
    // The footer is expected to be one uniform row high plus 2 pixels.
    QCOMPARE(footer.height(), grid.uniformRowHeight() + 2);
    // Scrolled to the end, the last row is whole above the footer.
    grid.scrollToBottom();
    const int last = grid.model()->rowCount() - 1;
    // The last row must start inside the viewport and end at or above its bottom edge.
    QVERIFY(grid.rowViewportPosition(last) >= 0);
    QVERIFY(grid.rowViewportPosition(last) + grid.rowHeight(last) <= grid.viewport()->height());
    // The count covers all 500 rows and is written through the pattern "0".
    QCOMPARE(grid.summaryText(QStringLiteral("STOK_KODU")), QStringLiteral("500"));
}

void TestGrid::rowsAreUniformAndReadOnly() {
    KvGrid grid;
    KolonEkle(&grid, QStringLiteral("Stok Adı"), QStringLiteral("STOK_ADI"), 60);
    // The height is set before rows arrive, yet it must apply to every row. The vertical header is
    // Fixed so rows cannot be resized, and neither edit triggers nor item flags allow editing.
    grid.setUniformRowHeight(24);
    grid.setResult(basketLines());
    for (int r = 0; r < grid.model()->rowCount(); ++r)
        QCOMPARE(grid.rowHeight(r), 24);
    QCOMPARE(grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable));
}

void TestGrid::largeResultsLoadInBatches() {
    KvGrid grid;
    KolonEkle(&grid, QStringLiteral("No"), QStringLiteral("NO"), 60);
    ToplamEkle(&grid, QStringLiteral("NO"), QString(), 1, QStringLiteral("0"));
    QList<QVariantList> rows;
    // There are two full batches plus 5 rows. After setRows the model exposes only the first
    // batch, and the rest waits for fetchMore.
    const int total = KvGridModel::batchSize * 2 + 5;
    for (int i = 1; i <= total; ++i)
        rows.append(QVariantList{i});
    grid.setRows({"NO"}, rows);
    QAbstractItemModel* m = grid.model();
    QCOMPARE(m->rowCount(), KvGridModel::batchSize);
    // The totals cover every row, loaded or not.
    QCOMPARE(grid.summaryText(QStringLiteral("NO")), QString::number(qint64(total) * (total + 1) / 2));
    // Each fetchMore loads more rows until canFetchMore reports none left. The last row then holds
    // the value of total itself.
    while (m->canFetchMore({}))
        m->fetchMore({});
    QCOMPARE(m->rowCount(), total);
    QCOMPARE(m->index(total - 1, 0).data().toString(), QString::number(total));
}

void TestGrid::cutValuesShowWholeInTheirHint_data() {
    QTest::addColumn<bool>("detail"); // the grid of a detail level instead of a plain one
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("valueCut");
    QTest::addColumn<bool>("captionCut");
    // The long product name fits a 400 px column and is cut at 90 px.
    const QString name = QStringLiteral("Motor Takozu Tuğra Motor Akıncı 1.5 Dizel");
    QTest::newRow("both fit") << false << "Stok Adı" << 400 << name << false << false;
    QTest::newRow("product name cut") << false << "Stok Adı" << 90 << name << true << false;
    QTest::newRow("caption cut") << false << "Fabrika Stok" << 40 << "Var" << false << true;
    QTest::newRow("both cut") << false << "Entegre No" << 30 << "TRV000100009" << true << true;
    QTest::newRow("empty value") << false << "Not" << 10 << "" << false << false;
    QTest::newRow("order list, name cut") << true << "Mesaj" << 90 << name << true << false;
    QTest::newRow("order list, caption cut") << true << "Koşul Kodu" << 40 << "K1" << false << true;
}

void TestGrid::cutValuesShowWholeInTheirHint() {
    QFETCH(bool, detail);
    QFETCH(QString, caption);
    QFETCH(int, width);
    QFETCH(QString, value);
    QFETCH(bool, valueCut);
    QFETCH(bool, captionCut);
    // Column F is the one under test, with the row's caption and width.
    const KvColumn column{QStringLiteral("F"), caption, width, KvFormat::Text, QString()};
    // A column after it: the last one of an order list takes the rest of the width.
    const KvColumn after{QStringLiteral("G"), QStringLiteral("Tutar"), 80, KvFormat::Text, QString()};
    const ResultSet rows({"F", "G"}, {{value, QStringLiteral("1")}});
    KvGrid plain;
    KvDetailGrid master;
    QTableView* view = &plain;
    if (detail) {
        master.addColumn(column);
        master.addColumn(after);
        // The detail result has only the link field and no rows, so the single master row has
        // nothing to expand.
        master.setData(rows, ResultSet({"F"}, {}));
        view = &master;
    } else {
        plain.addColumn(column);
        plain.addColumn(after);
        plain.setResult(rows);
    }
    view->resize(600, 200);
    view->show();
    // In a detail grid, model column 0 holds the expand mark. The first added column therefore
    // sits at model column 1.
    const int col = detail ? 1 : 0;
    const QModelIndex cell = view->model()->index(0, col);
    // The hint helper is looked up as a child object of the view; both grid kinds are expected to
    // own one.
    auto* hints = view->findChild<CutTextHints*>();
    QVERIFY(hints);
    // Each hint holds the whole text when it is cut and is empty otherwise.
    QCOMPARE(hints->cellHint(cell), valueCut ? value : QString());
    QCOMPARE(hints->headerHint(col), captionCut ? caption : QString());

    // Pointing at the cell shows the whole value where it is cut, and no hint where it is not.
    QToolTip::hideText();
    // The event is sent at the cell's centre, carrying both the viewport-local and the global
    // position, as a real tooltip request does.
    const QPoint at = view->visualRect(cell).center();
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &help);
    // A hidden tooltip counts as an empty hint. The tooltip is hidden again afterwards, so the
    // next data row starts with none shown.
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), valueCut ? value : QString());
    QToolTip::hideText();
}

// QTEST_MAIN creates a full widget application, which the shown grids need.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
