#pragma once
// The A4 sheet the printed documents (statement, invoice, order sheets) are drawn on: the page
// in points, the margins, the table columns and the cells drawn in them.

#include <QDateTime>
#include <QFont>
#include <QString>
#include <span>

class QPainter;
class QPagedPaintDevice;

namespace print_sheet {

constexpr int kPageWidth = 595;
constexpr int kPageHeight = 842;
constexpr int kLeft = 30;
constexpr int kRight = kPageWidth - 30;
constexpr int kTop = 32;
constexpr int kBottom = kPageHeight - 32;
constexpr int kRowHeight = 13;

struct Column {
    const char* caption;
    int x;
    int width;
    bool number; // right-aligned
};

// Table lines on a page between the column heads and the foot, one line kept for the rows
// carried over from the page before (and on later pages one for those carried to the next): on
// the first page under a title of that height, on the others right under the top margin.
constexpr int tableRowsOnFirstPage(int titleHeight, int headHeight, int footerHeight) {
    return (kBottom - kTop - titleHeight - headHeight - footerHeight) / kRowHeight - 1;
}
constexpr int tableRowsOnOtherPages(int headHeight, int footerHeight) {
    return (kBottom - kTop - headHeight - footerHeight) / kRowHeight - 2;
}
// A date as the printed documents show it (dd.MM.yyyy); empty for no date.
QString dateText(const QDateTime& t);

QFont font(int pixels, bool bold = false);
// A4 portrait without margins, the painter's coordinates in points of the sheet. False when the
// device cannot be painted on.
bool begin(QPainter& p, QPagedPaintDevice& device);
// One cell of a table row, cut with "…" where it does not fit.
void drawCell(QPainter& p, const Column& c, int y, const QString& text);
// "Sayfa n / total" at the right of the foot of that height (page counts from 1).
void drawPageNumber(QPainter& p, int page, int total, int footerHeight);
// The column captions between two rules; returns the y below them.
int drawHeads(QPainter& p, std::span<const Column> columns, int y, int height);
// The head of a customer's document: the company's name, the document's title on the right and
// the customer's card lines under them, from y on.
void drawCustomerTitle(QPainter& p, int y, const QString& firmaUnvan, const QString& title,
                       std::span<const QString> cardLines);

} // namespace print_sheet
