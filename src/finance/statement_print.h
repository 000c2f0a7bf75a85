#pragma once
// The printed account statement (CariHareketReport): our own page layout drawn with QPainter on
// any paged device, so the same drawing serves the print preview, the printer and the PDF.
//
// Page one opens with the firm's title and the customer's card; every page has the column heads
// and "Sayfa n / N" at its foot; a page that does not end the statement closes with the debit
// and credit carried over, which the next page opens with; the last page ends with the totals.

#include "finance/account_statement.h"
#include "ui/print_preview.h"

#include <QList>
#include <QString>

class QDialog;
class QPagedPaintDevice;
class QWidget;

// Lines of the statement on one page.
struct StatementPage {
    int first = 0;
    int count = 0;
};
// Splits `lines` lines into pages of `firstPageRows` and then `otherPageRows` lines, keeping
// `totalsRows` rows free on the last page for the totals. At least one page.
QList<StatementPage> paginateStatement(int lines, int firstPageRows, int otherPageRows, int totalsRows);

// Money as the statement prints it: group separators, two decimals, a leading minus.
QString statementMoney(double value);

// Draws the statement on a paged device (a QPdfWriter or a QPrinter already set up); returns the
// number of pages drawn. `progress` hears of every page and may stop the drawing.
int paintStatement(const StatementReport& report, QPagedPaintDevice& device,
                   const PageProgress& progress = {});
// Writes the statement as an A4 PDF file; false when the file cannot be written or the drawing
// was stopped.
bool writeStatementPdf(const StatementReport& report, const QString& path, const PageProgress& progress = {});
// The print preview, modal over `parent`, with "PDF olarak kaydet" beside printing.
void showStatementPreview(const StatementReport& report, QWidget* parent);
