/*
 * Draws the printed customer order with QPainter onto any paged device. paintCustomerOrder wraps a
 * PrintedOrder in a PaintDocument that the preview or the PDF writer can run. Each page repeats
 * drawHeader's header block and column heads, and only the last page carries the totals and the
 * note. discountRatesText builds the discount column's text, which callers store in
 * PrintedOrderLine::iskontolar. Page geometry, fonts and cell drawing come from print_sheet.
 */
#include "erp/erp_order_print.h"

#include "common/line_amounts.h"
#include "ui/print_sheet.h"

#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <array>

namespace {

using print_sheet::Column;
using print_sheet::kLeft;
using print_sheet::kRight;
using print_sheet::kRowHeight;

// Eight columns, placed by their offset from kLeft. Each one starts where the previous one ends,
// except for a gap of 8 before "İskonto %". The last field is true for every numeric column except
// the discount text.
const std::array<Column, 8> kColumns = {{
    {"Sıra", kLeft, 26, true},
    {"Stok Kodu", kLeft + 26, 92, false},
    {"Stok Adı", kLeft + 118, 150, false},
    {"Miktar", kLeft + 268, 44, true},
    {"Brüt Fiyat", kLeft + 312, 60, true},
    {"İskonto %", kLeft + 380, 48, false},
    {"Net Fiyat", kLeft + 428, 52, true},
    {"Tutar", kLeft + 480, 55, true},
}};

// Always two decimals with the Turkish separators, so 1234.5 reads "1.234,50".
QString money(double v) {
    return QLocale(QLocale::Turkish).toString(v, 'f', 2);
}

// Up to ten significant digits with no padding zeros, so 3 reads "3" and 2.5 reads "2,5".
QString quantity(double v) {
    return QLocale(QLocale::Turkish).toString(v, 'g', 10);
}

// Draws the title and "Sayfa page / pages" on one band 20 high, then five rows of caption/value
// pairs in two columns 280 apart. It returns what drawHeads gives for the 16-high column heads,
// and the caller uses that as the y of the first line row.
int drawHeader(QPainter& p, const PrintedOrder& o, int page, int pages) {
    int y = print_sheet::kTop;
    p.setFont(print_sheet::font(14, true));
    p.drawText(QRect(kLeft, y, kRight - kLeft, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("MÜŞTERİ SİPARİŞİ"));
    p.setFont(print_sheet::font(8));
    p.drawText(QRect(kLeft, y, kRight - kLeft, 20), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Sayfa %1 / %2").arg(page).arg(pages));
    y += 26;
    // The caption is bold in an 80-wide box, with the value beside it in a 180-wide box. The value
    // is elided at the right, so a long title or address cannot run into the right-hand pair.
    const auto pair = [&](int x, const QString& caption, const QString& value) {
        p.setFont(print_sheet::font(8, true));
        p.drawText(QRect(x, y, 80, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, caption);
        p.setFont(print_sheet::font(8));
        p.drawText(QRect(x + 80, y, 180, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(value, Qt::ElideRight, 180));
    };
    pair(kLeft, QStringLiteral("Cari Kodu:"), o.cariKod);
    pair(kLeft + 280, QStringLiteral("Belge No:"), o.belgeNo);
    y += kRowHeight;
    pair(kLeft, QStringLiteral("Cari Ünvanı:"), o.cariIsim);
    pair(kLeft + 280, QStringLiteral("Tarih:"), o.tarih.toString(QStringLiteral("dd.MM.yyyy")));
    y += kRowHeight;
    pair(kLeft, QStringLiteral("Adres:"), o.adres);
    pair(kLeft + 280, QStringLiteral("Plasiyer:"), o.plasiyerKodu);
    y += kRowHeight;
    pair(kLeft, QStringLiteral("İl / İlçe:"), o.ilIlce);
    // The "Sipariş No:" slot shows the order's aciklama text, not belgeNo.
    pair(kLeft + 280, QStringLiteral("Sipariş No:"), o.aciklama);
    y += kRowHeight;
    pair(kLeft, QStringLiteral("Vergi:"), o.vergi);
    pair(kLeft + 280, QStringLiteral("Sevk:"), o.sevk);
    y += kRowHeight + 8;
    return print_sheet::drawHeads(p, kColumns, y, 16);
}

} // namespace

QString discountRatesText(const std::array<double, 6>& rates) {
    const QLocale turkish(QLocale::Turkish);
    QStringList parts;
    // Zero rates are skipped, so six zero rates give an empty string.
    for (double r : rates) {
        if (r == 0)
            continue;
        // Rates are kept to four decimals at most (two rates of two decimals make one of four).
        QString text = turkish.toString(r, 'f', 4);
        // Trailing zeros are cut first, then a bare decimal comma: 7.85 gives "7,8500" and then
        // "7,85", while 20 gives "20,0000", then "20," and finally "20".
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(turkish.decimalPoint()))
            text.chop(turkish.decimalPoint().size());
        parts << text;
    }
    return parts.join(QStringLiteral(" + "));
}

// The lambda owns the order moved into it, so the returned PaintDocument can be run more than
// once, for the preview and for the PDF, after the caller's value is gone.
PaintDocument paintCustomerOrder(PrintedOrder order) {
    return [order = std::move(order)](QPagedPaintDevice& device, const PageProgress& progress) -> int {
        QPainter p;
        // If the painter cannot begin on the device, nothing is drawn and 0 pages are reported.
        if (!print_sheet::begin(p, device))
            return 0;
        // Room is kept for up to six total rows plus the rule and gaps. firstRows is what fits on
        // a page that also carries the totals; nextRows is what fits on a page that does not.
        const int totalsHeight = 6 * kRowHeight + 40;
        const int firstRows = (print_sheet::kBottom - 150 - totalsHeight) / kRowHeight;
        const int nextRows = (print_sheet::kBottom - 150) / kRowHeight;
        int pages = 1;
        // Pages are counted as one reduced page plus as many full pages as the remaining lines
        // need. With firstRows 20, nextRows 30 and 40 lines, left goes to 20 (a second page) and
        // then to -10, so pages is 2. An order with no lines still gets one page with header and
        // totals.
        for (qsizetype left = order.lines.size() - firstRows; left > 0; left -= nextRows)
            ++pages;
        qsizetype index = 0;
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                device.newPage();
            int y = drawHeader(p, order, page, pages);
            // The reduced count goes to the last page, where the totals are drawn, and earlier
            // pages take full rows. In the example, page 1 draws 30 lines and page 2 draws the
            // remaining 10.
            const int rows = page == pages ? firstRows : nextRows;
            p.setFont(print_sheet::font(8));
            for (int r = 0; r < rows && index < order.lines.size(); ++r, ++index) {
                const PrintedOrderLine& l = order.lines.at(index);
                // index runs across pages, so the Sıra numbers continue from one page to the next.
                print_sheet::drawCell(p, kColumns[0], y, QString::number(index + 1));
                print_sheet::drawCell(p, kColumns[1], y, l.stokKodu);
                print_sheet::drawCell(p, kColumns[2], y, l.stokAdi);
                print_sheet::drawCell(p, kColumns[3], y, quantity(l.miktar));
                print_sheet::drawCell(p, kColumns[4], y, money(l.brutFiyat));
                print_sheet::drawCell(p, kColumns[5], y, l.iskontolar);
                print_sheet::drawCell(p, kColumns[6], y, money(l.netFiyat));
                print_sheet::drawCell(p, kColumns[7], y, money(l.tutar));
                y += kRowHeight;
            }
            if (page == pages) {
                p.drawLine(kLeft, y + 4, kRight, y + 4);
                y += 10;
                // Each total is a right-aligned caption ending 100 before kRight, with its amount
                // in the last 98. Every call moves y down one row.
                const auto total = [&](const QString& caption, double value, bool bold = false) {
                    p.setFont(print_sheet::font(9, bold));
                    p.drawText(QRect(kRight - 240, y, 140, kRowHeight), Qt::AlignRight | Qt::AlignVCenter,
                               caption);
                    p.drawText(QRect(kRight - 100, y, 98, kRowHeight), Qt::AlignRight | Qt::AlignVCenter,
                               money(value));
                    y += kRowHeight;
                };
                total(QStringLiteral("Brüt Tutar:"), order.brut);
                total(QStringLiteral("İskonto:"), order.iskonto);
                // The subtotal is not kept in the order; it is derived here from brut minus
                // iskonto and rounded with roundKurus.
                total(QStringLiteral("Ara Toplam:"), roundKurus(order.brut - order.iskonto));
                // Freight gets a row only when it is positive, so the totals take five or six
                // rows.
                if (order.nakliye > 0)
                    total(QStringLiteral("Nakliye:"), order.nakliye);
                total(QStringLiteral("KDV:"), order.kdv);
                total(QStringLiteral("Genel Toplam:"), order.genelToplam, true);
                // The note starts just below the last total, word-wrapped in a box three rows
                // high.
                if (!order.not_.isEmpty()) {
                    p.setFont(print_sheet::font(8));
                    p.drawText(QRect(kLeft, y + 6, kRight - kLeft, 3 * kRowHeight),
                               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                               QStringLiteral("Not: ") + order.not_);
                }
            }
            // progress is told after each finished page. If it returns false, drawing stops and
            // the number of pages drawn so far is returned; a null progress lets every page be
            // drawn.
            if (progress && !progress(page, pages))
                return page;
        }
        return pages;
    };
}
