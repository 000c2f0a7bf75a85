/*
 * Formats cell and summary values, and implements the grid model, the view and the footer under
 * it. The model keeps every row of a result but reports only `loaded_` of them, and the view grows
 * that count by `batchSize` through canFetchMore/fetchMore. Grid columns find their values through
 * `sourceOfColumn_`, a case-insensitive name map from column to result field that must be rebuilt
 * whenever columns or fields change. Summaries are computed over all rows, loaded or not, each
 * time the footer paints. updateGeometries reserves a bottom viewport margin of `footerHeight_`,
 * and the footer widget sits in that strip.
 */
#include "ui/kv_grid.h"

#include "database/connection.h"
#include "ui/cut_text_hints.h"

#include <QDate>
#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <cmath>
#include <limits>

// Example, with a locale using ',' for groups and '.' for decimals: pattern "Toplam: #,##0.00" and
// value 1234.5 give start 8 and end at the pattern's end, so the number part is "#,##0.00" with 2
// decimals and grouping, and the result is "Toplam: 1,234.50".
QString formatNumberPattern(double value, const QString& pattern) {
    const QLocale locale;
    // With no pattern, the value is shown with up to 15 significant digits.
    if (pattern.isEmpty())
        return locale.toString(value, 'g', 15);
    // The number part is the first run of digits placeholders, group commas and one point.
    int start = -1;
    int end = -1;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        const bool numberChar =
            c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') || c == QLatin1Char('.');
        // Only '#' or '0' can start the run, so a ',' or '.' that comes before any digit
        // placeholder counts as plain text.
        if (numberChar && start < 0 && (c == QLatin1Char('#') || c == QLatin1Char('0')))
            start = i;
        // The first non-number character after the start ends the run: in "#,##0 TL", " TL" is
        // kept after the number.
        if (start >= 0 && !numberChar) {
            end = i;
            break;
        }
    }
    // With no digit placeholder, the pattern text is returned as it is and the value is not shown.
    if (start < 0)
        return pattern;
    if (end < 0)
        end = int(pattern.size());
    const QString number = pattern.mid(start, end - start);
    const int point = int(number.indexOf(QLatin1Char('.')));
    // Decimals are the characters after the point: "0.000" has point 1 and size 5, so 3 decimals.
    const int decimals = point < 0 ? 0 : int(number.size()) - point - 1;
    QLocale numberLocale = locale;
    // Without a ',' in the run, group separators are turned off, so "0.00" gives "1234.50" rather
    // than a grouped number.
    numberLocale.setNumberOptions(number.contains(QLatin1Char(',')) ? QLocale::NumberOptions()
                                                                    : QLocale::OmitGroupSeparator);
    return pattern.left(start) + numberLocale.toString(value, 'f', decimals) + pattern.mid(end);
}

QString formatCell(const QVariant& value, KvFormat format, const QString& pattern) {
    // An invalid or null value shows as empty text, whatever the format.
    if (value.isNull() || !value.isValid())
        return QString();
    switch (format) {
    case KvFormat::Money:
        // Money falls back to two decimals with grouping, while Number with an empty pattern gets
        // the 15-digit form.
        return formatNumberPattern(value.toDouble(),
                                   pattern.isEmpty() ? QStringLiteral("#,##0.00") : pattern);
    case KvFormat::Number:
        return formatNumberPattern(value.toDouble(), pattern);
    case KvFormat::Integer:
        return QString::number(value.toLongLong());
    case KvFormat::Date: {
        const QString datePattern = pattern.isEmpty() ? QStringLiteral("dd.MM.yyyy") : pattern;
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(datePattern);
        // A value that is not a QDate is tried as a date-time; if that fails, its plain text is
        // shown.
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? dt.toString(datePattern) : value.toString();
    }
    case KvFormat::Text:
        break;
    }
    return value.toString();
}

// Example: for values {2, null, "x", 4}, count gives 3 because "x" is non-null, while sum gives 6,
// min 2, max 4 and average 3, because "x" is not a number.
QVariant computeSummary(const QList<QVariant>& values, int kind) {
    if (kind == kvCount) {
        qint64 count = 0;
        for (const QVariant& v : values)
            if (v.isValid() && !v.isNull())
                ++count;
        return count;
    }
    double sum = 0;
    // The starting extremes make the first numeric value replace both min and max.
    double min = std::numeric_limits<double>::max();
    double max = std::numeric_limits<double>::lowest();
    qint64 n = 0;
    for (const QVariant& v : values) {
        if (!v.isValid() || v.isNull())
            continue;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            continue;
        sum += d;
        min = std::min(min, d);
        max = std::max(max, d);
        ++n;
    }
    switch (kind) {
    case kvSum:
        // Sum of no numbers is a valid 0, unlike min, max and average, which return an invalid
        // QVariant so the footer shows only the caption text.
        return sum;
    case kvMin:
        return n ? QVariant(min) : QVariant();
    case kvMax:
        return n ? QVariant(max) : QVariant();
    case kvAverage:
        return n ? QVariant(sum / double(n)) : QVariant();
    default:
        return QVariant();
    }
}

KvGridModel::KvGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void KvGridModel::addColumn(const KvColumn& column) {
    const int at = int(columns_.size());
    // The column is appended at the end, and the map is rebuilt inside the insert bracket, so the
    // new column already finds its field among the loaded fields.
    beginInsertColumns({}, at, at);
    columns_.append(column);
    rebuildColumnMap();
    endInsertColumns();
}

// Linear search, case-insensitive; if names repeat, the first match wins.
int KvGridModel::columnOf(const QString& field) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int KvGridModel::fieldIndex(const QString& field) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void KvGridModel::rebuildColumnMap() {
    sourceOfColumn_.clear();
    for (const KvColumn& column : std::as_const(columns_))
        sourceOfColumn_.append(fieldIndex(column.field));
}

void KvGridModel::setRows(const QStringList& fields, const QList<QVariantList>& rows) {
    beginResetModel();
    fields_ = fields;
    rows_ = rows;
    // Only the first batch is exposed after a reset. Example: 4500 rows show 2000 at first, then
    // fetchMore adds 2000 and then 500.
    loaded_ = int(std::min<qsizetype>(rows_.size(), batchSize));
    rebuildColumnMap();
    endResetModel();
}

void KvGridModel::setResult(const ResultSet& result) {
    setRows(result.columns(), result.rows());
}

QVariant KvGridModel::value(int row, const QString& field) const {
    const int source = fieldIndex(field);
    // Reads `rows_` directly, so rows not yet fetched by the view are reachable too. A row shorter
    // than the field list yields an invalid value.
    if (row < 0 || row >= rows_.size() || source < 0)
        return QVariant();
    const QVariantList& values = rows_.at(row);
    return source < values.size() ? values.at(source) : QVariant();
}

QList<QVariant> KvGridModel::fieldValues(const QString& field) const {
    QList<QVariant> values;
    const int source = fieldIndex(field);
    // An unknown field gives an empty list. Otherwise there is one entry per row, invalid where a
    // row is short.
    if (source < 0)
        return values;
    values.reserve(rows_.size());
    for (const QVariantList& row : rows_)
        values.append(source < row.size() ? row.at(source) : QVariant());
    return values;
}

int KvGridModel::rowCount(const QModelIndex& parent) const {
    // The model is flat; only the loaded rows are visible to the view.
    return parent.isValid() ? 0 : loaded_;
}

int KvGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant KvGridModel::data(const QModelIndex& index, int role) const {
    // Guards against indexes beyond the loaded rows or columns, which views can still ask for
    // during a reset.
    if (!index.isValid() || index.row() >= loaded_ || index.column() >= columns_.size())
        return QVariant();
    const int source = sourceOfColumn_.value(index.column(), -1);
    const QVariantList& row = rows_.at(index.row());
    const QVariant raw = source >= 0 && source < row.size() ? row.at(source) : QVariant();
    const KvColumn& column = columns_.at(index.column());
    switch (role) {
    // Display gives the formatted text and Edit gives the raw value. Numeric formats are
    // right-aligned.
    case Qt::DisplayRole:
        return formatCell(raw, column.format, column.pattern);
    case Qt::EditRole:
        return raw;
    case Qt::TextAlignmentRole:
        if (column.format == KvFormat::Money || column.format == KvFormat::Number ||
            column.format == KvFormat::Integer)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

void KvGridModel::setCaption(int column, const QString& caption) {
    // Out-of-range column numbers are ignored silently.
    if (column < 0 || column >= columns_.size())
        return;
    columns_[column].caption = caption;
    // Tells the view to repaint that header section.
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant KvGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_.at(section).caption;
    if (role == Qt::TextAlignmentRole)
        return int(columns_.at(section).headerAlignment);
    return QVariant();
}

Qt::ItemFlags KvGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are never editable.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool KvGridModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && loaded_ < rows_.size();
}

void KvGridModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid())
        return;
    // Adds at most one batch, and stops once every row is loaded.
    const int more = int(std::min<qsizetype>(rows_.size() - loaded_, batchSize));
    if (more <= 0)
        return;
    beginInsertRows({}, loaded_, loaded_ + more - 1);
    loaded_ += more;
    endInsertRows();
}

KvGrid::KvGrid(QWidget* parent) : QTableView(parent), model_(new KvGridModel(this)) {
    setModel(model_);
    // A read-only grid with single whole-row selection.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    verticalHeader()->hide();
    // Fixed section mode makes the default section size apply to every row, which
    // setUniformRowHeight sets.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(8);
    setUniformRowHeight(22);
    horizontalHeader()->setHighlightSections(false);
    new CutTextHints(this, horizontalHeader());
    footer_ = new KvGridFooter(this);
    // The footer stays hidden until a summary exists.
    footer_->hide();
    // New rows change summary values, so the footer height and contents are refreshed on each
    // reset.
    connect(model_, &QAbstractItemModel::modelReset, this, &KvGrid::refreshFooter);
    // Repaints the footer when a column resizes or the grid scrolls sideways, so each summary
    // stays under its column.
    connect(horizontalHeader(), &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
}

void KvGrid::addColumn(const KvColumn& column) {
    model_->addColumn(column);
    // The new column is always the last one, so its width goes to columnCount() - 1.
    setColumnWidth(model_->columnCount() - 1, column.width);
}

void KvGrid::setRows(const QStringList& fields, const QList<QVariantList>& rows) {
    model_->setRows(fields, rows);
}

void KvGrid::setResult(const ResultSet& result) {
    model_->setResult(result);
}

void KvGrid::setUniformRowHeight(int pixels) {
    verticalHeader()->setDefaultSectionSize(pixels);
}

int KvGrid::uniformRowHeight() const {
    return verticalHeader()->defaultSectionSize();
}

void KvGrid::addSummary(const KvSummary& summary) {
    summaries_.append(summary);
    refreshFooter();
}

QVariant KvGrid::summaryValue(const QString& field) const {
    // Uses the first summary on that field, computed over all rows.
    for (const KvSummary& s : summaries_)
        if (s.field.compare(field, Qt::CaseInsensitive) == 0)
            return computeSummary(model_->fieldValues(field), s.kind);
    return QVariant();
}

QString KvGrid::summaryText(const QString& field) const {
    for (const KvSummary& s : summaries_) {
        if (s.field.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        const QVariant value = computeSummary(model_->fieldValues(field), s.kind);
        // An empty result, such as the minimum of no numbers, shows only the caption text.
        if (!value.isValid())
            return s.displayText;
        QString pattern = s.pattern;
        if (pattern.isEmpty()) {
            const int column = model_->columnOf(field);
            // Count uses "0", so it has no decimals. Other kinds borrow the column's pattern; with
            // no column or an empty pattern, formatNumberPattern's 15-digit form is used.
            if (s.kind == kvCount)
                pattern = QStringLiteral("0");
            else if (column >= 0)
                pattern = model_->columns().at(column).pattern;
        }
        return s.displayText + formatNumberPattern(value.toDouble(), pattern);
    }
    return QString();
}

void KvGrid::refreshFooter() {
    // With no summaries, the height is 0, which hides the footer and, through updateGeometries,
    // removes the bottom margin.
    footerHeight_ = summaries_.isEmpty() ? 0 : footer_->sizeHint().height();
    footer_->setVisible(footerHeight_ > 0);
    updateGeometries();
    footer_->update();
}

void KvGrid::updateGeometries() {
    // The table lays out its headers and resets the viewport margins; the footer then takes
    // a strip under the rows, above the horizontal scroll bar.
    QTableView::updateGeometries();
    // updateGeometries can run before the constructor has created the footer.
    if (!footer_)
        return;
    QMargins margins = viewportMargins();
    // The margin is set only when it differs, so a layout pass that changes nothing does not set
    // it again.
    if (margins.bottom() != footerHeight_) {
        margins.setBottom(footerHeight_);
        setViewportMargins(margins);
    }
    if (footerHeight_ > 0) {
        const QRect vp = viewport()->geometry();
        // The footer starts at the scroll area's left edge, covering any left margin, and begins
        // one pixel under the viewport because QRect::bottom() is inclusive.
        footer_->setGeometry(vp.left() - margins.left(), vp.bottom() + 1, vp.width() + margins.left(),
                             footerHeight_);
    }
    footer_->update();
}

KvGridFooter::KvGridFooter(KvGrid* grid) : QWidget(grid), grid_(grid) {
    setObjectName(QStringLiteral("footer"));
    setAutoFillBackground(true);
}

QSize KvGridFooter::sizeHint() const {
    // Example: a 22-pixel row height gives a 24-pixel footer.
    return QSize(100, grid_->uniformRowHeight() + 2);
}

void KvGridFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().topLeft(), rect().topRight());
    painter.setPen(palette().color(QPalette::ButtonText));
    const QHeaderView* header = grid_->horizontalHeader();
    for (const KvSummary& s : grid_->summaries()) {
        const int column = grid_->gridModel()->columnOf(s.field);
        // Summaries whose field has no column, or whose column is hidden, are not drawn.
        if (column < 0 || header->isSectionHidden(column))
            continue;
        // Converts the header's viewport position into footer coordinates. The position goes
        // negative as the grid scrolls, so the text moves with its column.
        const int x = grid_->viewport()->geometry().left() - geometry().left() +
                      header->sectionViewportPosition(column);
        const QRect cell(x, 0, header->sectionSize(column), height());
        // The text is right-aligned, inset 3 pixels on the left and 4 on the right.
        painter.drawText(cell.adjusted(3, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                         grid_->summaryText(s.field));
    }
}
