/*
 * Shows a master list in a QTableView where a master row can be expanded to show a nested KvGrid
 * of its detail rows, linked by the value of one field. setData stores the master rows in
 * KvDetailModel and groups the detail rows by the link field's text. KvDetailModel turns the
 * master rows, the filter and the expanded set into a flat list of entries, with one extra entry
 * under each expanded master. KvDetailGrid::rebuild then spans every detail entry across all
 * columns and puts a caption and a freshly built KvGrid into it. setLink has to come before
 * setData, which does the grouping by the link field at that moment; the current master row is
 * kept across each rebuild.
 */
#include "ui/kv_detail_grid.h"

#include "database/connection.h"
#include "ui/cut_text_hints.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

// Visual rows: each shown master row, followed by one detail row when it is expanded. Column 0
// is the expander; the master columns follow.
class KvDetailModel final : public QAbstractTableModel {
public:
    explicit KvDetailModel(QObject* parent) : QAbstractTableModel(parent) {}

    // One visual row: the index of its master in rows, and whether it is the detail row under that
    // master rather than the master itself.
    struct Entry {
        int master;
        bool detail;
    };

    QList<KvColumn> columns;
    QStringList fields;
    QList<QVariantList> rows;
    // Holds master row indices, not visual rows, so an expanded master stays expanded while the
    // filter hides and shows it.
    QSet<int> expanded;
    QString filter;
    std::function<bool(int)> hasDetail;
    QList<Entry> entries;

    // Finds the field by name, so a field the result set lacks, an out-of-range master or a row
    // too short for the field all give an invalid QVariant.
    QVariant raw(int master, const QString& field) const {
        const int i = int(fields.indexOf(field));
        if (master < 0 || master >= rows.size() || i < 0 || i >= rows.at(master).size())
            return {};
        return rows.at(master).at(i);
    }

    // Searches the formatted text of the master columns only, ignoring case; detail rows never
    // make a master match.
    bool matches(int master) const {
        if (filter.isEmpty())
            return true;
        for (const KvColumn& c : columns)
            if (formatCell(raw(master, c.field), c.format, c.pattern).contains(filter, Qt::CaseInsensitive))
                return true;
        return false;
    }

    // A detail entry is added only right after its master, so a master hidden by the filter hides
    // its detail too, though it stays in expanded.
    void rebuild() {
        beginResetModel();
        entries.clear();
        for (int m = 0; m < rows.size(); ++m) {
            if (!matches(m))
                continue;
            entries.append({m, false});
            if (expanded.contains(m))
                entries.append({m, true});
        }
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(entries.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(columns.size()) + 1;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= entries.size())
            return {};
        const Entry& e = entries.at(index.row());
        // A detail entry has no data of its own; the grid covers it with an index widget.
        if (e.detail)
            return {};
        // The expander shows "−" or "+" only for a master that has detail rows; an empty master
        // gets a blank cell.
        if (index.column() == 0) {
            if (role == Qt::DisplayRole && hasDetail && hasDetail(e.master))
                return expanded.contains(e.master) ? QStringLiteral("−") : QStringLiteral("+");
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignCenter);
            return {};
        }
        const KvColumn& c = columns.at(index.column() - 1);
        const QVariant v = raw(e.master, c.field);
        switch (role) {
        case Qt::DisplayRole:
            return formatCell(v, c.format, c.pattern);
        case Qt::EditRole:
            return v;
        case Qt::TextAlignmentRole:
            return c.format == KvFormat::Text || c.format == KvFormat::Date
                       ? int(Qt::AlignLeft | Qt::AlignVCenter)
                       : int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        // Section 0, the expander, has no caption, so view section n shows columns[n - 1].
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section > 0 && section <= columns.size())
            return columns.at(section - 1).caption;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
};

KvDetailGrid::KvDetailGrid(QWidget* parent) : QTableView(parent), model_(new KvDetailModel(this)) {
    setModel(model_);
    // The model asks the grid, which owns the detail rows, whether a master has details.
    model_->hasDetail = [this](int m) { return detailRowCount(m) > 0; };
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setHighlightSections(false);
    new CutTextHints(this, horizontalHeader());
    // The detail grid spans the master row: the last column takes the rest of the width.
    horizontalHeader()->setStretchLastSection(true);
    setColumnWidth(0, 24);
    // Only a click on the expander of a master entry toggles it; clicks elsewhere or on a detail
    // entry change nothing.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() != 0 || index.row() >= model_->entries.size())
            return;
        const auto& e = model_->entries.at(index.row());
        if (!e.detail)
            setExpanded(e.master, !isExpanded(e.master));
    });
}

// After the model reset, every width is set again: columns[i] goes to view column i + 1, behind
// the 24-pixel expander.
void KvDetailGrid::addColumn(const KvColumn& column) {
    model_->columns.append(column);
    model_->rebuild();
    for (int i = 0; i < model_->columns.size(); ++i)
        setColumnWidth(i + 1, model_->columns.at(i).width);
    setColumnWidth(0, 24);
}

void KvDetailGrid::addDetailColumn(const KvColumn& column) {
    detailColumns_.append(column);
}

void KvDetailGrid::setLink(const QString& field, const QString& levelCaption) {
    linkField_ = field;
    levelCaption_ = levelCaption;
}

// A new result set makes old indices meaningless, so expanded is cleared. Detail rows are grouped
// by the text of their link value; when the detail result has no link column, no master gets
// details.
void KvDetailGrid::setData(const ResultSet& master, const ResultSet& detail) {
    model_->fields = master.columns();
    model_->rows = master.rows();
    model_->expanded.clear();
    detailFields_ = detail.columns();
    detailRows_.clear();
    const int link = detail.columnIndex(linkField_);
    if (link >= 0)
        for (const QVariantList& r : detail.rows())
            detailRows_[r.value(link).toString()].append(r);
    rebuild();
}

void KvDetailGrid::setFilter(const QString& text) {
    model_->filter = text.trimmed();
    rebuild();
}

QString KvDetailGrid::filter() const {
    return model_->filter;
}

int KvDetailGrid::masterRowCount() const {
    return int(model_->rows.size());
}

// Counts the master entries, that is, the masters that pass the filter.
int KvDetailGrid::visibleMasterCount() const {
    int n = 0;
    for (const auto& e : model_->entries)
        n += e.detail ? 0 : 1;
    return n;
}

QVariant KvDetailGrid::masterValue(int masterRow, const QString& field) const {
    return model_->raw(masterRow, field);
}

// A selected detail entry reports its master, so the keys and expansion act on the master above
// it.
int KvDetailGrid::currentMasterRow() const {
    const int row = currentIndex().row();
    return row >= 0 && row < model_->entries.size() ? model_->entries.at(row).master : -1;
}

// Selects column 1 of the master's entry; does nothing when the filter hides that master.
void KvDetailGrid::setCurrentMasterRow(int masterRow) {
    for (int i = 0; i < model_->entries.size(); ++i)
        if (model_->entries.at(i).master == masterRow && !model_->entries.at(i).detail) {
            setCurrentIndex(model_->index(i, 1));
            return;
        }
}

// Zero when the link field is missing or no detail row has the master's link text.
int KvDetailGrid::detailRowCount(int masterRow) const {
    return int(detailRows_.value(masterValue(masterRow, linkField_).toString()).size());
}

void KvDetailGrid::setExpanded(int masterRow, bool expanded) {
    // Out-of-range rows and requests that change nothing are ignored, and a master with no detail
    // rows cannot be expanded.
    if (masterRow < 0 || masterRow >= masterRowCount() || expanded == isExpanded(masterRow))
        return;
    if (expanded && detailRowCount(masterRow) == 0)
        return;
    if (expanded)
        model_->expanded.insert(masterRow);
    else
        model_->expanded.remove(masterRow);
    // Rebuilds every detail grid, not only this one, then puts the selection back on the toggled
    // master.
    rebuild();
    setCurrentMasterRow(masterRow);
}

bool KvDetailGrid::isExpanded(int masterRow) const {
    return model_->expanded.contains(masterRow);
}

// Null unless the master is expanded and passes the filter; the pointer is replaced on every
// rebuild.
KvGrid* KvDetailGrid::detailGrid(int masterRow) const {
    return grids_.value(masterRow, nullptr);
}

void KvDetailGrid::rebuild() {
    // Taken before the reset, since the reset loses the current index.
    const int current = currentMasterRow();
    grids_.clear();
    clearSpans();
    model_->rebuild();
    for (int i = 0; i < model_->entries.size(); ++i) {
        const auto& e = model_->entries.at(i);
        if (!e.detail)
            continue;
        // The detail entry spans all columns, the expander included, so its widget set on column 0
        // fills the row.
        setSpan(i, 0, 1, model_->columnCount());
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(28, 2, 4, 4);
        layout->setSpacing(1);
        auto* caption = new QLabel(levelCaption_, box);
        caption->setObjectName(QStringLiteral("lblDetailLevel"));
        layout->addWidget(caption);
        auto* grid = new KvGrid(box);
        grid->setObjectName(QStringLiteral("grdDetail"));
        for (const KvColumn& c : detailColumns_)
            grid->addColumn(c);
        const auto rows = detailRows_.value(masterValue(e.master, linkField_).toString());
        grid->setRows(detailFields_, rows);
        // Header plus all rows plus 6: with a 24-pixel header and 20-pixel rows, 5 rows give 130
        // and no scroll bar, while 20 rows give 430, clamped to 320 with a scroll bar as needed.
        const int h =
            grid->horizontalHeader()->sizeHint().height() + grid->uniformRowHeight() * int(rows.size()) + 6;
        grid->setFixedHeight(std::min(h, 320));
        grid->setVerticalScrollBarPolicy(h > 320 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        layout->addWidget(grid);
        grids_.insert(e.master, grid);
        setIndexWidget(model_->index(i, 0), box);
        // The view row is the grid's height plus the caption and 8 pixels for the layout's margins
        // and spacing.
        setRowHeight(i, grid->height() + caption->sizeHint().height() + 8);
    }
    if (current >= 0)
        setCurrentMasterRow(current);
}

void KvDetailGrid::keyPressEvent(QKeyEvent* event) {
    const int m = currentMasterRow();
    // When a master is current, Plus or Right expands it and Minus or Left collapses it, and these
    // keys never reach QTableView; without a current row they keep their default handling.
    if (m >= 0 && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Right)) {
        setExpanded(m, true);
        return;
    }
    if (m >= 0 && (event->key() == Qt::Key_Minus || event->key() == Qt::Key_Left)) {
        setExpanded(m, false);
        return;
    }
    QTableView::keyPressEvent(event);
}
