/*
 * Implements the sheet helpers. begin fixes an A4 portrait page without margins and maps a 595 by
 * 842 point window onto the device's pixels, so every helper after it draws in sheet points
 * whatever the device's resolution. Callers therefore call begin first, then draw heads, cells,
 * customer titles and page numbers. drawCell draws in whatever font the painter already holds,
 * while the other drawing helpers set their own font first.
 */
#include "ui/print_sheet.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace print_sheet {

QString dateText(const QDateTime& t) {
    // An invalid date-time gives an empty string, so a missing date prints as a blank cell.
    return t.isValid() ? t.date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QFont font(int pixels, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The layout is set before p.begin so the first page is already A4 without margins. The window and
// viewport pair scales sheet points to device pixels: a device 1190 pixels wide makes each point
// two pixels.
bool begin(QPainter& p, QPagedPaintDevice& device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    if (!p.begin(&device))
        return false;
    p.setWindow(0, 0, kPageWidth, kPageHeight);
    p.setViewport(QRect(QPoint(0, 0), QSize(device.width(), device.height())));
    return true;
}

void drawCell(QPainter& p, const Column& c, int y, const QString& text) {
    // The text box is inset 2 points on each side and is one row high. A column at x 30 with width
    // 100 gives a box from 32 that is 96 wide, and the text is elided to that width.
    const QRect r(c.x + 2, y, c.width - 4, kRowHeight);
    p.drawText(r, Qt::AlignVCenter | (c.number ? Qt::AlignRight : Qt::AlignLeft),
               p.fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
}

void drawPageNumber(QPainter& p, int page, int total, int footerHeight) {
    p.setFont(font(8));
    // The number sits 6 points below the top of the foot in a box 14 high. With a foot of 20, the
    // box starts at 810 - 20 + 6 = 796.
    p.drawText(QRect(kLeft, kBottom - footerHeight + 6, kRight - kLeft, 14),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Sayfa %1 / %2").arg(page).arg(total));
}

int drawHeads(QPainter& p, std::span<const Column> columns, int y, int height) {
    p.setFont(font(8, true));
    p.drawLine(kLeft, y, kRight, y);
    for (const Column& c : columns)
        p.drawText(QRect(c.x + 2, y, c.width - 4, height),
                   Qt::AlignVCenter | (c.number ? Qt::AlignRight : Qt::AlignLeft),
                   QString::fromUtf8(c.caption));
    p.drawLine(kLeft, y + height, kRight, y + height);
    return y + height;
}

void drawCustomerTitle(QPainter& p, int y, const QString& firmaUnvan, const QString& title,
                       std::span<const QString> cardLines) {
    // The rows are stacked under y: the name is 18 high, the title is at y + 20, and the card
    // lines start at y + 40, each 14 apart. Three card lines therefore end at y + 82.
    p.setFont(font(12, true));
    p.drawText(QRect(kLeft, y, kRight - kLeft, 18), Qt::AlignLeft | Qt::AlignVCenter, firmaUnvan);
    p.setFont(font(11, true));
    p.drawText(QRect(kLeft, y + 20, kRight - kLeft, 16), Qt::AlignRight | Qt::AlignVCenter, title);
    p.setFont(font(9));
    int ly = y + 40;
    for (const QString& line : cardLines) {
        p.drawText(QRect(kLeft, ly, kRight - kLeft, 14), Qt::AlignLeft | Qt::AlignVCenter, line);
        ly += 14;
    }
}

} // namespace print_sheet
