/*
 * Lays out the printed aging report and paints it page by page on any paged device, then hands
 * that painter to the shared PDF and preview helpers. paginateStatement decides which lines fall
 * on each page. Page one alone gets the title, and every page gets the grey heads. The running
 * total of the last drawn line is kept in `carried`, so a page's closing "Nakli Yekün" and the
 * next page's opening row show the same amount.
 */
#include "finance/aging_print.h"

#include "finance/statement_print.h"
#include "ui/print_sheet.h"

#include <QColor>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

using namespace print_sheet;

constexpr int kTitleHeight = 132;
constexpr int kHeadHeight = 18;
constexpr int kFooterHeight = 22;
constexpr int kTotalsRows = 5;
// The column heads' fill (BGR 15000804).
const QColor kHeadFill(0xE4, 0xE4, 0xE4);

// Each column starts where the one before ends (56 + 84 = 140, 140 + 150 = 290, and so on) up to
// the running total at kLeft + 460, which is 75 wide, so the table spans kLeft to kLeft + 535.
const Column kColumns[] = {
    {"Tarih", kLeft, 56, false},           {"Fiş No", kLeft + 56, 84, false},
    {"Açıklama", kLeft + 140, 150, false}, {"Vade Tarihi", kLeft + 290, 60, false},
    {"Tutar", kLeft + 350, 70, true},      {"Gün", kLeft + 420, 40, true},
    {"Tutar", kLeft + 460, 75, true},
};

void cell(QPainter& p, int column, int y, const QString& text) {
    drawCell(p, kColumns[column], y, text);
}

// The open debt carried between pages, under the running-total column.
void carriedRow(QPainter& p, int y, const QString& caption, double amount) {
    p.setFont(font(8, true));
    // The caption box runs from two units inside column 2 to just before column 6, here 460 - 140
    // - 4 = 316 wide, and is right-aligned so the text ends next to the amount it names.
    p.drawText(QRect(kColumns[2].x + 2, y, kColumns[6].x - kColumns[2].x - 4, kRowHeight),
               Qt::AlignVCenter | Qt::AlignRight, caption);
    cell(p, 6, y, statementMoney(amount));
}

int drawTitle(QPainter& p, const AgingReport& r, int y) {
    const QString lines[] = {
        QStringLiteral("Kod        : ") + r.cariKod,
        QStringLiteral("Sayın     : ") + r.cariIsim,
        QStringLiteral("Adres    : ") + r.cariAdres,
        QStringLiteral("           ") + r.cariIlce + QStringLiteral(" / ") + r.cariIl,
        QStringLiteral("Tel  : ") + r.cariTel,
        QStringLiteral("Koşul : ") + r.kosul,
    };
    print_sheet::drawCustomerTitle(p, y, r.firmaUnvan, QStringLiteral("Borç Yaşlandırma Raporu"), lines);
    // The title block always takes the fixed 132 units, however many lines drawCustomerTitle
    // draws, so page one matches the row count that tableRowsOnFirstPage was given.
    return y + kTitleHeight;
}

int drawHeads(QPainter& p, int y) {
    p.fillRect(QRect(kLeft, y, kRight - kLeft, kHeadHeight), kHeadFill);
    return print_sheet::drawHeads(p, kColumns, y, kHeadHeight);
}

QString dayText(double gun) {
    // Rounds to the nearest whole day and groups digits the Turkish way, so 1234.6 becomes
    // "1.235".
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(qint64(std::llround(gun)));
}

} // namespace

int paintAgingReport(const AgingReport& report, QPagedPaintDevice& device, const PageProgress& progress) {
    const QList<StatementPage> pages = paginateStatement(
        int(report.lines.size()), tableRowsOnFirstPage(kTitleHeight, kHeadHeight, kFooterHeight),
        tableRowsOnOtherPages(kHeadHeight, kFooterHeight), kTotalsRows);
    QPainter p;
    if (!begin(p, device))
        return 0;
    double carried = 0;
    const int total = int(pages.size());
    for (int n = 0; n < total; ++n) {
        // The device already holds an open first page after begin, so only later pages add one.
        if (n > 0)
            device.newPage();
        int y = kTop;
        if (n == 0)
            y = drawTitle(p, report, y);
        y = drawHeads(p, y);
        if (n > 0) {
            carriedRow(p, y, QStringLiteral("Önceki Sayfadan Devreden"), carried);
            y += kRowHeight;
        }
        p.setFont(font(8));
        const StatementPage& page = pages[n];
        for (int i = page.first; i < page.first + page.count; ++i) {
            const AgingLine& l = report.lines[i];
            cell(p, 0, y, dateText(l.tarih));
            cell(p, 1, y, l.fisNo);
            cell(p, 2, y, l.aciklama);
            cell(p, 3, y, dateText(l.vade));
            cell(p, 4, y, statementMoney(l.tutar));
            cell(p, 5, y, dayText(l.gun));
            cell(p, 6, y, statementMoney(l.toplam));
            // Rows are drawn in order, so after the loop this holds the running total of the
            // page's last row, which the carried rows show.
            carried = l.toplam;
            y += kRowHeight;
        }
        p.drawLine(kLeft, y + 1, kRight, y + 1);
        y += 3;
        if (n + 1 < total) {
            carriedRow(p, y, QStringLiteral("Nakli Yekün"), carried);
        } else {
            p.setFont(font(8, true));
            // Only the last page gets the totals: the delay days under "Gün" and the debt total
            // under the running-total column, then two summary lines. An invalid payment date
            // leaves the text after its colon empty.
            cell(p, 5, y, QString::number(report.cariGun));
            cell(p, 6, y, statementMoney(report.borcToplami));
            y += kRowHeight + 6;
            p.setFont(font(9));
            p.drawText(QRect(kLeft, y, kRight - kLeft, 14), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("Toplam Gecikme Günü               : ") +
                           QString::number(report.cariGun));
            p.drawText(QRect(kLeft, y + 14, kRight - kLeft, 14), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("Kabul Edilebilir Ödeme Tarihi    : ") +
                           (report.odemeTarihi.isValid()
                                ? QLocale().toString(report.odemeTarihi, QLocale::ShortFormat)
                                : QString()));
        }
        drawPageNumber(p, n + 1, total, kFooterHeight);
        // A progress callback that returns false stops after the page just drawn, and the count of
        // finished pages is returned instead of the total.
        if (progress && !progress(n + 1, total)) {
            p.end();
            return n + 1;
        }
    }
    p.end();
    return total;
}

bool writeAgingPdf(const AgingReport& report, const QString& path, const PageProgress& progress) {
    return writeDocumentPdf(
        path, QStringLiteral("Borç Yaşlandırma ") + report.cariKod,
        [&report](QPagedPaintDevice& device, const PageProgress& watch) {
            return paintAgingReport(report, device, watch);
        },
        progress);
}

void showAgingPreview(const AgingReport& report, QWidget* parent) {
    showDocumentPreview(parent, QStringLiteral("Borç Yaşlandırma Raporu"),
                        QStringLiteral("Yaslandirma_%1.pdf").arg(report.cariKod),
                        [&report](QPagedPaintDevice& device, const PageProgress& progress) {
                            return paintAgingReport(report, device, progress);
                        });
}
