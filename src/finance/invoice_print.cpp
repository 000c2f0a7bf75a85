/*
 * Draws an InvoiceReport page by page with QPainter. paintInvoice splits the lines with
 * paginateStatement, the same splitter the account statement uses, and repeats the customer and
 * document heads and the column heads on every page. The totals block and the amount in words
 * follow the last line, on the last page only. Every page ends with the form code and the page
 * number. writeInvoicePdf and showInvoicePreview hand paintInvoice as the page painter to the
 * shared PDF writer and print preview.
 */
#include "finance/invoice_print.h"

#include "finance/statement_print.h"
#include "ui/print_preview.h"
#include "ui/print_sheet.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

using namespace print_sheet;

// These are page-unit heights of everything except the table rows. paintInvoice subtracts the
// first three from the printable height to get the rows per page. paginateStatement keeps
// kTotalsRows rows free under the last line for the totals block: eight labelled rows and the
// two-row amount in words.
constexpr int kHeadBand = 96;
constexpr int kColumnHeads = 18;
constexpr int kFooter = 22;
constexpr int kTotalsRows = 10;

// The columns lie edge to edge, each x being the previous x plus its width: Miktar at kLeft+80,
// Stok Adı at kLeft+118 and so on. The table therefore spans kLeft to kLeft+535, and the flag is
// set on the number columns.
const Column kColumns[] = {
    {"Stok Kodu", kLeft, 80, false},       {"Miktar", kLeft + 80, 38, true},
    {"Stok Adı", kLeft + 118, 150, false}, {"İsk.1", kLeft + 268, 36, true},
    {"İsk.2", kLeft + 304, 36, true},      {"İsk.3", kLeft + 340, 36, true},
    {"Brüt Fiyat", kLeft + 376, 58, true}, {"İsk.4", kLeft + 434, 36, true},
    {"Tutar", kLeft + 470, 65, true},
};

void cell(QPainter& p, int column, int y, const QString& text) {
    drawCell(p, kColumns[column], y, text);
}

// One row of the totals block: the caption goes in a 140-unit box from kLeft+300, and the value is
// right-aligned from kLeft+440 to the right margin.
void labelled(QPainter& p, int y, const QString& caption, const QString& value) {
    p.drawText(QRect(kLeft + 300, y, 140, kRowHeight), Qt::AlignVCenter | Qt::AlignLeft, caption);
    p.drawText(QRect(kLeft + 440, y, kRight - kLeft - 440, kRowHeight), Qt::AlignVCenter | Qt::AlignRight,
               value);
}

} // namespace

int paintInvoice(const InvoiceReport& r, QPagedPaintDevice& device) {
    // Every page repeats the heads, so the first page and the later pages get the same row count.
    const int rows = (kBottom - kTop - kHeadBand - kColumnHeads - kFooter) / kRowHeight;
    const QList<StatementPage> pages = paginateStatement(int(r.lines.size()), rows, rows, kTotalsRows);
    QPainter p;
    // If the painter cannot start on the device, nothing is drawn and 0 pages are reported.
    if (!begin(p, device))
        return 0;
    const int total = int(pages.size());
    for (int n = 0; n < total; ++n) {
        if (n > 0)
            device.newPage();
        int y = kTop;
        p.setFont(font(10, true));
        p.drawText(QRect(kLeft, y, 330, 16), Qt::AlignLeft | Qt::AlignVCenter, r.cariIsim);
        p.setFont(font(9));
        p.drawText(QRect(kLeft, y + 18, 330, 14), Qt::AlignLeft | Qt::AlignVCenter, r.adres);
        p.drawText(QRect(kLeft, y + 32, 330, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   r.ilce + QStringLiteral(" / ") + r.il);
        p.drawText(QRect(kLeft, y + 46, 330, 14), Qt::AlignLeft | Qt::AlignVCenter, r.cariKod);
        p.drawText(QRect(kLeft + 360, y + 18, kRight - kLeft - 360, 14), Qt::AlignRight | Qt::AlignVCenter,
                   r.fatirsNo);
        p.drawText(QRect(kLeft + 360, y + 32, kRight - kLeft - 360, 14), Qt::AlignRight | Qt::AlignVCenter,
                   r.tarih.toString(QStringLiteral("dd.MM.yyyy")));
        y += kHeadBand;
        y = drawHeads(p, kColumns, y, kColumnHeads);
        p.setFont(font(8));
        for (int i = pages[n].first; i < pages[n].first + pages[n].count; ++i) {
            const InvoicePrintLine& l = r.lines[i];
            cell(p, 0, y, l.stokKodu);
            // Quantities use Turkish grouping and no decimals, so 1234.6 prints as "1.235".
            cell(p, 1, y, QLocale(QLocale::Turkish, QLocale::Turkey).toString(l.miktar, 'f', 0));
            cell(p, 2, y, l.stokAdi);
            cell(p, 3, y, statementMoney(l.isk1));
            cell(p, 4, y, statementMoney(l.isk2));
            cell(p, 5, y, statementMoney(l.isk3));
            cell(p, 6, y, statementMoney(l.brutFiyat));
            cell(p, 7, y, statementMoney(l.isk4));
            cell(p, 8, y, statementMoney(l.brutTutar));
            y += kRowHeight;
        }
        // Only the last page gets the totals; earlier pages end right after their lines.
        if (n + 1 == total) {
            p.drawLine(kLeft, y + 2, kRight, y + 2);
            y += 6;
            p.setFont(font(8, true));
            labelled(p, y, QStringLiteral("BRÜT TOPLAM"), statementMoney(r.brutToplam));
            labelled(p, y += kRowHeight, QStringLiteral("SATIR İSKONTO"), statementMoney(r.satirIskonto));
            for (int k = 0; k < 3; ++k)
                labelled(p, y += kRowHeight, QStringLiteral("İSKONTO %") + statementMoney(r.genIskOran[k]),
                         statementMoney(r.genIskTutar[k]));
            labelled(p, y += kRowHeight, QStringLiteral("ARA TOPLAM"), statementMoney(r.araToplam));
            labelled(p, y += kRowHeight, QStringLiteral("K.D.V.   "), statementMoney(r.kdv));
            labelled(p, y += kRowHeight, QStringLiteral("GENEL TOPLAM"), statementMoney(r.genelToplam));
            p.setFont(font(8));
            // The amount in words wraps within two rows across the full width, below the GENEL
            // TOPLAM row.
            p.drawText(QRect(kLeft, y += kRowHeight + 4, kRight - kLeft, kRowHeight * 2),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, r.yaziIle);
        }
        p.setFont(font(8));
        p.drawText(QRect(kLeft, kBottom - kFooter + 6, 200, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("P09-FROI"));
        drawPageNumber(p, n + 1, total, kFooter);
    }
    p.end();
    return total;
}

bool writeInvoicePdf(const InvoiceReport& report, const QString& path) {
    // The callback ignores the progress argument, so the invoice PDF cannot be stopped part way.
    // Because report is captured by reference, it must stay alive while the callback can run.
    return writeDocumentPdf(
        path, QStringLiteral("Fatura ") + report.fatirsNo,
        [&report](QPagedPaintDevice& device, const PageProgress&) { return paintInvoice(report, device); });
}

void showInvoicePreview(const InvoiceReport& report, QWidget* parent) {
    // The preview title and the file name "Fatura_<number>.pdf" are both built from fatirsNo.
    showDocumentPreview(
        parent, QStringLiteral("Fatura ") + report.fatirsNo,
        QStringLiteral("Fatura_%1.pdf").arg(report.fatirsNo),
        [&report](QPagedPaintDevice& device, const PageProgress&) { return paintInvoice(report, device); });
}
