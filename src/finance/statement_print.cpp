/*
 * Draws a customer account statement and supplies the pagination and money formatting that the
 * invoice printout also uses. paintStatement splits the lines with paginateStatement and puts the
 * customer title on the first page only. Every later page opens with the sums carried over from
 * the page before. Every page but the last closes with the running sums; the last closes with the
 * report's own totals and a balance row. A progress callback can stop the drawing after any page,
 * and writeStatementPdf and showStatementPreview pass it through from the shared PDF writer and
 * preview.
 */
#include "finance/statement_print.h"

#include "ui/print_sheet.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>

namespace {

using namespace print_sheet;

// drawTitle advances by kTitleHeight, and tableRowsOnFirstPage subtracts the same value, so the
// two stay in step. kTotalsRows reserves room on the last page for the Toplam and balance rows
// under the closing line.
constexpr int kTitleHeight = 118;
constexpr int kHeadHeight = 18;
constexpr int kFooterHeight = 22;
constexpr int kTotalsRows = 3;

// These columns also lie edge to edge and end at kLeft+535, the same width as the invoice table.
const Column kColumns[] = {
    {"Tarih", kLeft, 56, false},           {"Fiş No", kLeft + 56, 82, false},
    {"Açıklama", kLeft + 138, 142, false}, {"Vade Tarihi", kLeft + 280, 58, false},
    {"Borç", kLeft + 338, 66, true},       {"Alacak", kLeft + 404, 66, true},
    {"Bakiye", kLeft + 470, 65, true},
};

void drawCell(QPainter& p, int column, int y, const QString& text) {
    print_sheet::drawCell(p, kColumns[column], y, text);
}

// A row of the three money columns under a caption that spans the text columns.
void drawSumRow(QPainter& p, int y, const QString& caption, double borc, double alacak, double bakiye) {
    // The caption box runs from the Açıklama column up to the Borç column, and is right-aligned so
    // the caption ends next to the money.
    p.setFont(font(8, true));
    p.drawText(QRect(kColumns[2].x + 2, y, kColumns[4].x - kColumns[2].x - 4, kRowHeight),
               Qt::AlignVCenter | Qt::AlignRight, caption);
    drawCell(p, 4, y, statementMoney(borc));
    drawCell(p, 5, y, statementMoney(alacak));
    drawCell(p, 6, y, statementMoney(bakiye));
}

// The function returns y+kTitleHeight whatever the title actually takes, so the table starts where
// the first-page row count assumed it would.
int drawTitle(QPainter& p, const StatementReport& r, int y) {
    const QString lines[] = {
        QStringLiteral("Kod        : ") + r.cariKod,
        QStringLiteral("Sayın     : ") + r.cariIsim,
        QStringLiteral("Adres    : ") + r.cariAdres,
        QStringLiteral("           ") + r.cariIlce + QStringLiteral(" / ") + r.cariIl,
        QStringLiteral("Tel  : ") + r.cariTel,
    };
    print_sheet::drawCustomerTitle(p, y, r.firmaUnvan, QStringLiteral("Cari Hesap Ekstresi"), lines);
    return y + kTitleHeight;
}

int drawHeads(QPainter& p, int y) {
    return print_sheet::drawHeads(p, kColumns, y, kHeadHeight);
}

} // namespace

// Lines are split into consecutive pages in order. The last page is the first one on which the
// remaining lines plus totalsRows fit. Example with 5 lines, 4 rows a page and 3 totals rows:
// 5+3>4 gives page {0,4}, then 1+3<=4 gives the last page {4,1}. With 4 lines, the first page
// takes all 4 and a second page {4,0} holds only the totals.
QList<StatementPage> paginateStatement(int lines, int firstPageRows, int otherPageRows, int totalsRows) {
    QList<StatementPage> pages;
    int next = 0;
    // Room is at least one row, so each pass takes at least one line while any remain and the loop
    // always moves forward.
    int room = std::max(1, firstPageRows);
    for (;;) {
        const int left = lines - next;
        if (left + totalsRows <= room) {
            pages << StatementPage{next, left};
            return pages;
        }
        // Not the last page: as many lines as fit, but leave some for the last page when the
        // rest would fit here without the totals.
        const int take = std::max(0, std::min(left, room));
        pages << StatementPage{next, take};
        next += take;
        room = std::max(1, otherPageRows);
        // This is reached only when no lines remain and the totals are larger than a page's room.
        // An empty last page then ends the list instead of looping forever.
        if (take == 0 && left == 0) {
            pages << StatementPage{next, 0};
            return pages;
        }
    }
}

QString statementMoney(double value) {
    // The value is rounded to cents before formatting. A zero result becomes +0.0, so -0.004
    // prints "0,00" rather than "-0,00". With Turkish separators, 1234.567 prints "1.234,57".
    const double rounded = std::round(value * 100.0) / 100.0;
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(rounded == 0 ? 0.0 : rounded, 'f', 2);
}

int paintStatement(const StatementReport& report, QPagedPaintDevice& device, const PageProgress& progress) {
    // The first page has fewer rows than the later ones because only the first page carries the
    // title.
    const QList<StatementPage> pages = paginateStatement(
        int(report.lines.size()), tableRowsOnFirstPage(kTitleHeight, kHeadHeight, kFooterHeight),
        tableRowsOnOtherPages(kHeadHeight, kFooterHeight), kTotalsRows);
    QPainter p;
    if (!begin(p, device))
        return 0;
    // These are running sums of every line drawn so far, carried from page to page.
    double borc = 0, alacak = 0;
    const int total = int(pages.size());
    for (int n = 0; n < total; ++n) {
        if (n > 0)
            device.newPage();
        int y = kTop;
        if (n == 0)
            y = drawTitle(p, report, y);
        y = drawHeads(p, y);
        // A later page opens with the sums carried from the page before. For example, lines of 100
        // and 50 borç and 30 alacak before the break carry over as 150, 30 and 120.
        if (n > 0) {
            drawSumRow(p, y, QStringLiteral("Önceki Sayfadan Devreden"), borc, alacak, borc - alacak);
            y += kRowHeight;
        }
        p.setFont(font(8));
        const StatementPage& page = pages[n];
        for (int i = page.first; i < page.first + page.count; ++i) {
            const StatementLine& l = report.lines[i];
            drawCell(p, 0, y, dateText(l.tarih));
            drawCell(p, 1, y, l.belgeNo);
            drawCell(p, 2, y, l.aciklama);
            drawCell(p, 3, y, dateText(l.vadeTarihi));
            drawCell(p, 4, y, statementMoney(l.borc));
            drawCell(p, 5, y, statementMoney(l.alacak));
            drawCell(p, 6, y, statementMoney(l.bakiye));
            borc += l.borc;
            alacak += l.alacak;
            y += kRowHeight;
        }
        p.drawLine(kLeft, y + 1, kRight, y + 1);
        y += 3;
        // Pages before the last close with the running sums. The last page uses the report's own
        // totals and bakiye() instead, followed by the statementTotals row, which prints its
        // caption, 0,00 for borç and alacak, and the balance.
        if (n + 1 < total) {
            drawSumRow(p, y, QStringLiteral("Nakli Yekün"), borc, alacak, borc - alacak);
        } else {
            drawSumRow(p, y, QStringLiteral("Toplam"), report.toplamBorc, report.toplamAlacak,
                       report.bakiye());
            const StatementTotals t = statementTotals(report.toplamBorc, report.toplamAlacak);
            drawSumRow(p, y + kRowHeight, t.caption, 0, 0, t.bakiye);
        }
        drawPageNumber(p, n + 1, total, kFooterHeight);
        // After each page the callback gets the pages done and the total. If it returns false,
        // drawing stops and the number of pages drawn so far is returned; an unset callback never
        // stops it.
        if (progress && !progress(n + 1, total)) {
            p.end();
            return n + 1;
        }
    }
    p.end();
    return total;
}

bool writeStatementPdf(const StatementReport& report, const QString& path, const PageProgress& progress) {
    return writeDocumentPdf(
        path, QStringLiteral("Cari Hesap Ekstresi ") + report.cariKod,
        [&report](QPagedPaintDevice& device, const PageProgress& watch) {
            return paintStatement(report, device, watch);
        },
        progress);
}

void showStatementPreview(const StatementReport& report, QWidget* parent) {
    // The preview's file name "Ekstre_<code>.pdf" comes from cariKod, and the progress callback of
    // the preview reaches paintStatement.
    showDocumentPreview(parent, QStringLiteral("Cari Hesap Ekstresi"),
                        QStringLiteral("Ekstre_%1.pdf").arg(report.cariKod),
                        [&report](QPagedPaintDevice& device, const PageProgress& progress) {
                            return paintStatement(report, device, progress);
                        });
}
