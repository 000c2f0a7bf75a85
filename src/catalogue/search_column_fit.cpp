#include "catalogue/search_column_fit.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace {
// A screen with the view not yet laid out: as many rows as a tall window shows.
constexpr int kRowsOfUnsizedScreen = 60;
} // namespace

SearchColumnFit::SearchColumnFit(QTableView* view) : QObject(view), view_(view) {
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, &SearchColumnFit::sectionResized);
}

void SearchColumnFit::setGivenWidth(int column, int width) {
    given_.insert(column, width);
}

void SearchColumnFit::setFitted(int column, bool fitted) {
    fitted_.insert(column, fitted);
}

int SearchColumnFit::measuredRows() const {
    const int rows = view_->model() ? view_->model()->rowCount() : 0;
    const int rowHeight = std::max(1, view_->verticalHeader()->defaultSectionSize());
    const int height = view_->viewport()->height();
    const int screen = height > rowHeight ? height / rowHeight + 1 : kRowsOfUnsizedScreen;
    return std::min(rows, screen);
}

void SearchColumnFit::fit() {
    QAbstractItemModel* model = view_->model();
    if (!model)
        return;
    const int rows = measuredRows();
    const int first = std::max(0, view_->rowAt(0));
    // The cell's hint leaves out what the grid's style sheet and grid line take from the text
    // when the cell is painted; without it the widest value is still cut by a few pixels.
    const int slack = 2 * (view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1) + 1;
    fitting_ = true;
    for (auto it = given_.constBegin(); it != given_.constEnd(); ++it) {
        const int column = it.key();
        if (!fitted_.value(column) || userWidths_.contains(column) || view_->isColumnHidden(column))
            continue;
        int width = it.value();
        for (int r = first; r < std::min(model->rowCount(), first + rows); ++r)
            width = std::max(width, view_->sizeHintForIndex(model->index(r, column)).width() + slack);
        if (view_->columnWidth(column) != width)
            view_->setColumnWidth(column, width);
    }
    fitting_ = false;
}

// Hiding and showing a column resize it from or to nothing; any other resize not made here is
// the user's (a drag of the header, or the column settings).
void SearchColumnFit::sectionResized(int column, int oldSize, int newSize) {
    if (!fitting_ && given_.contains(column) && oldSize > 0 && newSize > 0)
        userWidths_.insert(column, newSize);
}
