#pragma once
// Export of grids to Excel files ("Excel'e Aktar" of the grids' context menus).
//
// SaveToExcel asks for a file name and writes an XLSX workbook of the grid's shown columns with
// every row; ExportViewToExcel writes every field of a grid's data under an ".xls" name in the
// Excel 2003 XML spreadsheet format, which Excel opens as its own. Both write numbers, money
// and dates as native Excel values with number formats, not as text.

#include "kv_grid.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>

class QWidget;

// A file that cannot be written (in use, folder missing or read-only); the text names the file.
class ExcelExportError : public std::runtime_error {
public:
    explicit ExcelExportError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// What is exported: columns in their order and the rows' values by field.
struct ExcelColumn {
    QString field;
    QString caption;
    int widthPixels = 100;
    KvFormat format = KvFormat::Text;
    QString pattern;
};

struct ExcelTable {
    QList<ExcelColumn> columns;
    // Values of each row in the order of `columns`.
    QList<QVariantList> rows;
};

// The shown columns of a grid in their visual order, with every row.
ExcelTable excelTableOfGrid(const KvGrid& grid);
// Every field of the grid's data, with the grid column's caption and format where it has one
// and the field name otherwise.
ExcelTable excelTableOfAllFields(const KvGrid& grid);

// How one value is written.
enum class ExcelCellKind { Empty, Number, DateTime, Text };
ExcelCellKind excelCellKind(const QVariant& value, KvFormat format);
// The Excel number format of a column; empty for the General format.
QString excelNumberFormat(KvFormat format, const QString& pattern);

// The name with its extension replaced (or added): ("a.b.xls", "xlsx") -> "a.b.xlsx".
QString withExtension(const QString& fileName, const QString& extension);

// Writers; both raise ExcelExportError when the file cannot be written.
void writeXlsx(const ExcelTable& table, const QString& path);
void writeSpreadsheetXml(const ExcelTable& table, const QString& path);

// The save dialog SaveDialogExcel; returns the chosen name, empty when cancelled. Tests install
// their own chooser; an empty function restores the dialog. Returns the previous chooser.
using ExcelFileChooser = std::function<QString(QWidget* parent)>;
ExcelFileChooser setExcelFileChooser(ExcelFileChooser chooser);

// Asks for a file name and writes the grid as an ".xlsx" workbook under it. Returns the path
// written, empty when the dialog was cancelled.
QString SaveToExcel(KvGrid* grid);
// Writes every field of the view's data under fileName with the extension "xls"; returns the path.
QString ExportViewToExcel(const KvGrid* view, const QString& fileName);
