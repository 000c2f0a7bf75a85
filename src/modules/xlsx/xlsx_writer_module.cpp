// The module korventa_xlsx: XLSX workbooks through libxlsxwriter, for the grids' "Excel'e Aktar".

#include "ui/xlsx_module.h"

#include <QList>
#include <QObject>
#include <utility>
#include <xlsxwriter.h>

// Checks at compile time that the row limit the interface exposes equals libxlsxwriter's worksheet
// size.
static_assert(LXW_ROW_MAX == kXlsxWorksheetRows, "the writer's worksheet size");

namespace {

// One workbook holding one worksheet. The format numbers handed out by addFormat are positions in
// formats_, and every write returns false with lastError set when the library reports an error.
class LxwSheet final : public XlsxSheet {
public:
    // The temporary folder's name is kept for as long as the workbook may use it.
    explicit LxwSheet(QByteArray tempFolder) : tempFolder_(std::move(tempFolder)) {}
    LxwSheet(const LxwSheet&) = delete;
    LxwSheet& operator=(const LxwSheet&) = delete;
    // Closing frees the workbook, however the writing ended.
    ~LxwSheet() override {
        // close() clears book_ before closing, so the destructor closes only a workbook that was
        // never closed explicitly, and any error from that close is lost.
        if (book_)
            workbook_close(book_);
    }

    // Adds a workbook-wide format and returns its index. On allocation failure it returns -1 with
    // lastError set. An empty number format keeps the library's default format.
    int addFormat(const QByteArray& numberFormat, bool bold) override {
        lxw_format* f = workbook_add_format(book_);
        if (!f) {
            fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
            return -1;
        }
        if (!numberFormat.isEmpty())
            format_set_num_format(f, numberFormat.constData());
        if (bold)
            format_set_bold(f);
        formats_.append(f);
        // Formats are never removed, so each index stays valid for the workbook's whole life.
        return int(formats_.size() - 1);
    }

    bool setColumnWidth(int column, double characters) override {
        // The first and last column are the same, so only this one column gets the width.
        return ok(worksheet_set_column(sheet_, lxw_col_t(column), lxw_col_t(column), characters, nullptr));
    }

    bool writeString(int row, int column, const char* utf8, int format) override {
        return ok(worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), utf8, formatAt(format)));
    }

    bool writeNumber(int row, int column, double value, int format) override {
        return ok(worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), value, formatAt(format)));
    }

    bool writeDateTime(int row, int column, const XlsxDateTime& when, int format) override {
        // Value-initialised, so any field not copied below stays zero.
        lxw_datetime dt{};
        dt.year = when.year;
        dt.month = when.month;
        dt.day = when.day;
        dt.hour = when.hour;
        dt.min = when.minute;
        dt.sec = when.second;
        return ok(worksheet_write_datetime(sheet_, lxw_row_t(row), lxw_col_t(column), &dt, formatAt(format)));
    }

    bool close() override {
        // book_ is cleared before closing, so a second close, or the destructor, does nothing. A
        // second close returns false without touching lastError.
        lxw_workbook* book = std::exchange(book_, nullptr);
        return book && ok(workbook_close(book));
    }

    QString lastError() const override { return lastError_; }

    // Must succeed before any writing. It returns false when either the workbook or the worksheet
    // could not be made.
    bool open(const QByteArray& file, const QByteArray& sheetName) {
        lxw_workbook_options options{};
        // Rows go straight to a temporary file, so a grid of a million rows needs no more memory.
        options.constant_memory = LXW_TRUE;
        // tmpdir points into tempFolder_'s own bytes, which is why the sheet keeps that array for
        // as long as the workbook lives.
        options.tmpdir = tempFolder_.data();
        book_ = workbook_new_opt(file.constData(), &options);
        sheet_ = book_ ? workbook_add_worksheet(book_, sheetName.constData()) : nullptr;
        return sheet_;
    }

private:
    // Any index out of range, -1 included, gives null, which means the default format.
    lxw_format* formatAt(int index) const {
        return index >= 0 && index < formats_.size() ? formats_.at(index) : nullptr;
    }
    // Turns a libxlsxwriter code into true, or into false with the library's message kept in
    // lastError_.
    bool ok(lxw_error error) {
        if (error == LXW_NO_ERROR)
            return true;
        return fail(error);
    }
    bool fail(lxw_error error) {
        lastError_ = QString::fromUtf8(lxw_strerror(error));
        return false;
    }

    QByteArray tempFolder_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    QList<lxw_format*> formats_;
    QString lastError_;
};

} // namespace

class XlsxWriterModule final : public QObject, public XlsxModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KorventaXlsxModule_iid)
    Q_INTERFACES(XlsxModule)

public:
    std::unique_ptr<XlsxSheet> create(const QByteArray& file, const QByteArray& sheetName,
                                      const QByteArray& tempFolder) override {
        // The sheet is built before open, so when open fails, returning nullptr destroys it and
        // its destructor closes any half-made workbook.
        auto sheet = std::make_unique<LxwSheet>(tempFolder);
        if (!sheet->open(file, sheetName))
            return nullptr;
        return sheet;
    }
};

#include "xlsx_writer_module.moc"
