#pragma once
// The Excel writer of the grids' export: a snapshot of columns and rows, how each value goes into
// a cell, and the two file formats, an XLSX workbook (through the module korventa_xlsx, loaded on
// the first export) and the Excel 2003 XML spreadsheet, which Excel opens as its own. Both write
// numbers, money and dates as native Excel values with number formats, not as text. No widgets:
// an export job runs on a worker thread; the runner, the file chooser and the progress dialog
// are ui/excel_export.h.

#include "ui/kv_format.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <stdexcept>

// A file that cannot be written (in use, folder missing or read-only; the text names the file),
// or a list that does not fit into an Excel worksheet.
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
    // The values column by column, in the order of `columns`, one per row: a grid's model hands
    // them out by field, so the snapshot copies each value once. A column with fewer values is
    // empty below them.
    QList<QVariantList> values;
    int rowCount = 0;

    const QVariant& value(int row, int column) const {
        static const QVariant none;
        const QVariantList& of = values.at(column);
        return row < of.size() ? of.at(row) : none;
    }
};

// How one value is written.
enum class ExcelCellKind { Empty, Number, DateTime, Text };
ExcelCellKind excelCellKind(const QVariant& value, KvFormat format);
// The Excel number format of a column; empty for the General format.
QString excelNumberFormat(KvFormat format, const QString& pattern);

// The name with its extension replaced (or added): ("a.b.xls", "xlsx") -> "a.b.xlsx".
QString withExtension(const QString& fileName, const QString& extension);

// Told after each block of rows, on the thread that writes: rows written so far and the total.
// The writer reports rowsTotal last, once every row is in the file.
using ExcelProgress = std::function<void(int rowsDone, int rowsTotal)>;
// Asked between blocks of rows; true stops the writer.
using ExcelStopRequest = std::function<bool()>;

// An XLSX worksheet holds 1,048,576 rows, the first of which is the header.
constexpr int excelMaxDataRows = 1048575;
// The longest text a cell holds, counted as Excel counts characters (UTF-16 code units).
constexpr int excelMaxTextLength = 32767;
// The message for a list of `rows` rows, more than a worksheet holds.
QString excelTooManyRowsMessage(int rows);

// Writers; both raise ExcelExportError when the file cannot be written, and writeXlsx also when
// the table has more than excelMaxDataRows rows (found before anything is written), a text
// longer than excelMaxTextLength, or when its module cannot be loaded. They return false when stopped before
// the end. Both write a new file beside the chosen one and rename it over the name only once it is complete:
// a stopped or failed export leaves an existing file under the name as it was, and nothing else behind.
bool writeXlsx(const ExcelTable& table, const QString& path, const ExcelProgress& progress = {},
               const ExcelStopRequest& stop = {});
bool writeSpreadsheetXml(const ExcelTable& table, const QString& path, const ExcelProgress& progress = {},
                         const ExcelStopRequest& stop = {});

enum class ExcelFileKind { Xlsx, SpreadsheetXml };

// One export: a snapshot of the columns and rows taken on the UI thread, the file and its format.
// run() touches no widget and no model, so it may run on a worker thread; cancel() may be called
// from any thread and stops the writer at its next block of rows.
class ExcelExportJob {
public:
    ExcelExportJob(ExcelTable table, QString path, ExcelFileKind kind);
    ExcelExportJob(const ExcelExportJob&) = delete;
    ExcelExportJob& operator=(const ExcelExportJob&) = delete;

    const QString& path() const { return path_; }
    ExcelFileKind kind() const { return kind_; }
    int rowCount() const { return rowCount_; }

    // Set before run(); called on the writing thread.
    void setProgress(ExcelProgress progress) { progress_ = std::move(progress); }
    const ExcelProgress& progress() const { return progress_; }

    // Writes the file; false when cancelled (the name is left as it was). Raises ExcelExportError. The
    // snapshot is let go on the writing thread, so that a worker, not the window, frees it; a job
    // runs once.
    bool run();
    void cancel() { cancelled_.store(true); }
    bool isCancelled() const { return cancelled_.load(); }

private:
    ExcelTable table_;
    int rowCount_ = 0;
    QString path_;
    ExcelFileKind kind_;
    ExcelProgress progress_;
    std::atomic<bool> cancelled_{false};
};

// Loads the XLSX module now; false with a message for the user in *problem when it is missing.
bool xlsxWriterAvailable(QString* problem);
