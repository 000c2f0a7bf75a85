#pragma once
// The XLSX workbook writer behind "Excel'e Aktar": the shared module korventa_xlsx (libxlsxwriter),
// loaded when a user first exports a grid (util/loadable_module.h). One worksheet, written row by
// row in ascending order; the rows go to temporary files, so a grid of a million rows needs no
// more memory. Header only: the module implements it, the Excel writer (ui/excel_writer.h) uses it.

#include <QByteArray>
#include <QString>
#include <QtPlugin>
#include <memory>

constexpr char kXlsxModuleName[] = "korventa_xlsx";

// Rows of one worksheet, the header row included.
constexpr int kXlsxWorksheetRows = 1048576;

struct XlsxDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    double second = 0;
};

// One open workbook with one worksheet. Every call returns false when the library refused it;
// lastError() then says why. A sheet closed by its destructor (a failed export) still ends its
// file, which the caller removes.
class XlsxSheet {
public:
    virtual ~XlsxSheet() = default;
    // A cell format: a number format ("#,##0.00"; empty: General) and bold; -1 when it could not
    // be made. Formats are made before the first cell is written.
    virtual int addFormat(const QByteArray& numberFormat, bool bold) = 0;
    virtual bool setColumnWidth(int column, double characters) = 0;
    // format: a value of addFormat, or -1 for none.
    virtual bool writeString(int row, int column, const char* utf8, int format) = 0;
    virtual bool writeNumber(int row, int column, double value, int format) = 0;
    virtual bool writeDateTime(int row, int column, const XlsxDateTime& when, int format) = 0;
    // Writes the workbook out and ends it; nothing may be written after.
    virtual bool close() = 0;
    virtual QString lastError() const = 0;
};

class XlsxModule {
public:
    virtual ~XlsxModule() = default;
    // A new workbook at `file` (the file system's encoding of the name) with one worksheet named
    // `sheetName`, its temporary files under `tempFolder`; null when it could not be created.
    virtual std::unique_ptr<XlsxSheet> create(const QByteArray& file, const QByteArray& sheetName,
                                              const QByteArray& tempFolder) = 0;
};

#define KorventaXlsxModule_iid "com.korventa.XlsxModule/1"
Q_DECLARE_INTERFACE(XlsxModule, KorventaXlsxModule_iid)
