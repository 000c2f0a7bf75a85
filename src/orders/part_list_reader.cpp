/*
 * Reads a part list from pasted text, a CSV or TXT file, or the first worksheet of an XLSX
 * workbook into a PartListTable of sparse rows, then guesses the code and quantity columns and
 * turns the table into PartListLines. Text is decoded (byte-order mark, UTF-8, otherwise
 * Windows-1254), its delimiter is picked from the first non-blank lines, and each line is fed to a
 * TableBuilder. XLSX goes through the loaded zip module: the sheet path comes from the workbook's
 * relations, the shared strings are read whole, then the sheet is streamed through a
 * ZipEntryDevice. TableBuilder enforces the cell and character limits and keeps the first refusal
 * as the table's error, and both readers clear the rows on any error. Cancellation and progress go
 * through the PartListReading's atomics, polled every 1024 tokens or lines.
 */
#include "orders/part_list_reader.h"

#include "common/windows1254.h"
#include "orders/zip_module.h"
#include "util/loadable_module.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Excel's own limits; a worksheet that claims more is not one Excel wrote.
constexpr qsizetype kMaxSheetRows = 1048576;
// Sizes TableBuilder's column flags and caps the fields of a text line; columns run from 0 to
// 16383.
constexpr int kMaxSheetColumns = 16384;

// Checks shape only: an optional sign, a digit, then digits, dots and commas, so "12,00", "1.000"
// and "1..," pass while "1e3", ".5" and "12 adet" do not.
bool looksLikeNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9][0-9.,]*$"));
    return number.match(text.trimmed()).hasMatch();
}

// Strips one pair of surrounding quotes and turns a doubled quote into one, trimming before and
// after: ` "A ""B"" " ` becomes `A "B"`.
QString unquoted(QString field) {
    field = field.trimmed();
    if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
        field = field.mid(1, field.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return field.trimmed();
}

// Matches substrings of the lowercased cell, so "Stok Kodu" counts as a code header through "kod",
// and "Sipariş Kodu" matches both lists.
bool hasAnyOf(const QString& cell, std::initializer_list<const char*> words) {
    const QString c = cell.trimmed().toLower();
    for (const char* w : words)
        if (c.contains(QString::fromUtf8(w)))
            return true;
    return false;
}

bool isCodeHeader(const QString& cell) {
    return hasAnyOf(cell,
                    {"kod", "code", "parça", "parca", "part", "ürün", "urun", "oem", "referans", "malzeme"});
}

bool isQuantityHeader(const QString& cell) {
    return hasAnyOf(cell, {"miktar", "adet", "qty", "quantity", "sipariş", "siparis", "amount"});
}

// maxFields > 0: stops once it has that many fields (a line of more is refused by the caller).
QStringList splitDelimited(const QString& line, QChar delimiter, qsizetype maxFields = 0);

// One pasted line split into code and quantity (see parsePastedList).
PartListLine splitLine(const QString& raw) {
    // The first separator the line contains wins, in the order tab, semicolon, comma, not the most
    // frequent one. Empty fields before the code and between code and quantity are skipped and
    // later fields are ignored: "ABC-1;;5;x" gives code "ABC-1" and quantity "5".
    PartListLine line;
    const QString text = raw.trimmed();
    for (const QChar sep : {QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char(',')}) {
        if (!text.contains(sep))
            continue;
        QStringList fields = splitDelimited(text, sep);
        while (!fields.isEmpty() && fields.first().isEmpty())
            fields.removeFirst();
        if (!fields.isEmpty())
            line.code = fields.takeFirst();
        while (!fields.isEmpty() && fields.first().isEmpty())
            fields.removeFirst();
        if (!fields.isEmpty())
            line.quantityText = fields.first();
        return line;
    }
    // Without a separator the line splits at blanks, and a numeric last token becomes the
    // quantity: "0 986 452 041" gives code "0 986 452" and quantity "041", with wholeLine keeping
    // the text with its own spacing. A single token, or a last token that is no number, makes the
    // whole line the code.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList tokens = unquoted(text).split(blanks, Qt::SkipEmptyParts);
    if (tokens.size() >= 2 && looksLikeNumber(tokens.last())) {
        line.quantityText = tokens.takeLast();
        line.code = tokens.join(QLatin1Char(' '));
        line.wholeLine = unquoted(text);
    } else {
        line.code = unquoted(text);
    }
    return line;
}

// One CSV line split at the delimiter, with quoted fields.
QStringList splitDelimited(const QString& line, QChar delimiter, qsizetype maxFields) {
    // A quote opens a quoted field only when nothing but blanks precede it in the field; inside it
    // delimiters are kept and a doubled quote is one quote, and text after the closing quote is
    // appended. With maxFields set to the column limit plus one, a line of too many fields comes
    // back with exactly one field over the limit, so it is never split whole.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    field += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += ch;
            }
        } else if (ch == QLatin1Char('"') && field.trimmed().isEmpty()) {
            field.clear();
            quoted = true;
        } else if (ch == delimiter) {
            fields << field.trimmed();
            field.clear();
            if (maxFields > 0 && fields.size() >= maxFields)
                return fields;
        } else {
            field += ch;
        }
    }
    fields << field.trimmed();
    return fields;
}

// ---- the table as it is filled ----

QString countText(qint64 n) {
    // Turkish grouping puts dots between thousands: 1048576 becomes "1.048.576".
    return QLocale(QLocale::Turkish).toString(n);
}

// Fills a table row by row, keeping only cells with text, and refuses to go past the limits.
class TableBuilder {
public:
    // Holds references, so the table and limits must outlive it. Every column passed to addCell
    // must be below kMaxSheetColumns; both readers check this before calling.
    TableBuilder(PartListTable& table, const PartListLimits& limits)
        : table_(table), limits_(limits), used_(size_t(kMaxSheetColumns), false) {}

    // Cells that follow belong to this row (numbers ascending).
    void beginRow(qsizetype number) {
        // The row is appended only when its first non-empty cell arrives, so blank rows leave no
        // entry and the stored numbers keep the file's gaps.
        rowNumber_ = number;
        rowOpen_ = false;
    }
    // False, with the table's error set, when the table would pass a limit.
    bool addCell(int column, QString text, bool ownText) {
        if (text.isEmpty())
            return true;
        // Only text not yet counted elsewhere is counted; shared strings are counted once by
        // sharedStrings, not once per cell that uses them.
        if (ownText) {
            ownChars_ += text.size();
            if (ownChars_ > limits_.maxTextChars)
                return refuse(
                    QStringLiteral("Dosyadaki metinler okunamayacak kadar uzun (en çok %1 karakter).")
                        .arg(countText(limits_.maxTextChars)));
        }
        // The cell limit is rows times distinct columns, a bound on the rectangle the table spans
        // rather than on stored cells, checked only when either grows. Three rows using columns 0
        // and 5 count as 6. A refused row stays appended, which is why the callers clear the rows
        // on error.
        bool grew = false;
        if (!rowOpen_) {
            table_.rows.append(PartListRow{rowNumber_, {}});
            rowOpen_ = grew = true;
        }
        if (!used_[size_t(column)]) {
            used_[size_t(column)] = true;
            ++columnsUsed_;
            grew = true;
        }
        if (grew && qint64(table_.rows.size()) * columnsUsed_ > limits_.maxCells)
            return refuse(
                QStringLiteral("Dosya okunamayacak kadar çok hücre içeriyor: %1 satır, %2 sütun (en çok %3 "
                               "hücre okunur). Dosyada yalnız kod ve miktar sütunlarını bırakıp yeniden "
                               "deneyiniz.")
                    .arg(countText(table_.rows.size()), countText(columnsUsed_),
                         countText(limits_.maxCells)));
        // Cells are kept sorted by column: the usual in-order cell is appended, an earlier column
        // is found by binary search, and a column seen before in the row has its text replaced.
        QList<PartListCell>& cells = table_.rows.last().cells;
        // Cells come in column order; one out of order finds its place, a repeated one replaces.
        auto at = cells.end();
        if (!cells.isEmpty() && cells.last().column >= column)
            at = std::lower_bound(cells.begin(), cells.end(), column,
                                  [](const PartListCell& c, int col) { return c.column < col; });
        if (at != cells.end() && at->column == column)
            at->text = std::move(text);
        else
            cells.insert(at, PartListCell{column, std::move(text)});
        return true;
    }
    // Lists the used columns in ascending order; call it once after the last row, and only when
    // there was no error.
    void finish() {
        for (int c = 0; c < kMaxSheetColumns; ++c)
            if (used_[size_t(c)])
                table_.columns << c;
    }
    // Keeps the first message only and answers false, so a caller can return it to stop the line
    // walk.
    bool refuse(const QString& message) {
        if (table_.error.isEmpty())
            table_.error = message;
        return false;
    }

private:
    PartListTable& table_;
    const PartListLimits& limits_;
    std::vector<bool> used_;
    qint64 columnsUsed_ = 0;
    qint64 ownChars_ = 0;
    qsizetype rowNumber_ = 0;
    bool rowOpen_ = false;
};

// Matched by value in readXlsx to set table.cancelled, because sharedStrings reports a cancel only
// through its error text.
const QString kCancelled = QStringLiteral("Dosya okuma durduruldu; sepete bir şey eklenmedi.");

// A null reading means no cancelling and no progress.
bool cancelled(PartListReading* reading) {
    return reading && reading->cancel.load(std::memory_order_relaxed);
}

// Stores done in thousandths of total, clamped: 3 MB unpacked of 12 MB gives 250. A zero total
// leaves the value unchanged, and each reader stores 1000 at its end.
void report(PartListReading* reading, qint64 done, qint64 total) {
    if (reading && total > 0)
        reading->permille.store(int(std::clamp<qint64>(done * 1000 / total, 0, 1000)),
                                std::memory_order_relaxed);
}

// ---- XLSX ----

// An entry of the archive as a device that unpacks as it is read, so that the XML reader holds
// one buffer of it at a time. It stops past maxBytes, and at a stretch of more than maxRun
// bytes without a '<': no cell or string of a part list is that long, and the XML reader would
// take such a text into memory whole.
class ZipEntryDevice final : public QIODevice {
public:
    enum Problem { None, TooLarge, TooLong, Broken };

    ZipEntryDevice(std::unique_ptr<ZipEntryReader> entry, qint64 maxBytes, qint64 maxRun)
        : entry_(std::move(entry)), maxBytes_(maxBytes), maxRun_(maxRun) {
        // Unbuffered, so QIODevice passes reads straight to readData without a second buffer of
        // its own.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    // Reports the end once a problem is set, so the XML reader stops; callers learn the cause from
    // problem().
    bool atEnd() const override { return end_ || problem_ != None; }
    Problem problem() const { return problem_; }
    qint64 unpacked() const { return total_; }

protected:
    qint64 readData(char* data, qint64 max) override {
        // Once a problem is set every later read fails.
        if (problem_ != None)
            return -1;
        if (end_)
            return 0;
        const qint64 got = entry_->read(data, max);
        if (got < 0) {
            problem_ = Broken;
            return -1;
        }
        if (got == 0) {
            end_ = true;
            return 0;
        }
        total_ += got;
        // Counts unpacked bytes, checked after the read, so at most one read past maxBytes lands
        // in the buffer before the refusal.
        if (total_ > maxBytes_) {
            problem_ = TooLarge;
            return -1;
        }
        // run_ carries across reads, so a stretch split between two buffers counts whole: with
        // maxRun at 1000, 600 bytes without '<' ending one read and 500 starting the next make
        // 1100 and stop the entry. Bytes are counted, not characters.
        for (const char *p = data, *stop = data + got; p < stop;) {
            const auto* open = static_cast<const char*>(std::memchr(p, '<', size_t(stop - p)));
            run_ += (open ? open : stop) - p;
            if (run_ > maxRun_) {
                problem_ = TooLong;
                return -1;
            }
            if (!open)
                break;
            run_ = 0;
            p = open + 1;
        }
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::unique_ptr<ZipEntryReader> entry_;
    qint64 maxBytes_, maxRun_;
    qint64 total_ = 0, run_ = 0;
    bool end_ = false;
    Problem problem_ = None;
};

// An entry opened for reading; null with *missing set when the archive has no such entry.
std::unique_ptr<ZipEntryDevice> openEntry(ZipArchiveReader& zip, const QString& name, qint64 maxBytes,
                                          qint64 maxRun, bool* missing, qint64* size, QString* error) {
    *missing = false;
    const QByteArray n = name.toUtf8();
    qint64 stated = -1;
    // The name is looked up as UTF-8 bytes; stated receives the size the archive gives for the
    // entry, if any.
    if (!zip.contains(n, &stated)) {
        *missing = true;
        return nullptr;
    }
    // The size serves progress only: capped at maxBytes, and 0 when the archive states none.
    if (size)
        *size = stated >= 0 ? std::min(stated, maxBytes) : 0;
    std::unique_ptr<ZipEntryReader> entry = zip.open(n);
    // The entry exists but cannot be opened: an error, with *missing left false.
    if (!entry) {
        *error = QStringLiteral("Excel dosyası bozuk; sayfası açılamadı.");
        return nullptr;
    }
    return std::make_unique<ZipEntryDevice>(std::move(entry), maxBytes, maxRun);
}

// The message for an entry the device stopped reading; empty when it did not.
QString entryProblem(const ZipEntryDevice& device, const PartListLimits& limits) {
    switch (device.problem()) {
    case ZipEntryDevice::TooLarge:
        return QStringLiteral(
                   "Excel dosyasının sayfası okunamayacak kadar büyük (açılmış hali en çok %1 MB).")
            .arg(limits.maxSheetBytes / (1024 * 1024));
    case ZipEntryDevice::TooLong:
        return QStringLiteral("Excel dosyasında okunamayacak kadar uzun bir hücre var (en çok %1 karakter).")
            .arg(countText(limits.maxXmlRun));
    case ZipEntryDevice::Broken:
        return QStringLiteral("Excel dosyası bozuk; sayfası okunamadı.");
    case ZipEntryDevice::None:
        break;
    }
    return {};
}

// A small part of the archive (the workbook and its relations) whole.
QByteArray smallEntry(ZipArchiveReader& zip, const QString& name, bool* missing, QString* error) {
    // With the run limit equal to the byte limit a run cannot pass it before the total does, so a
    // non-broken problem here is always the size, which the message below reports.
    constexpr qint64 kMaxSmallEntry = 16 * 1024 * 1024;
    std::unique_ptr<ZipEntryDevice> device =
        openEntry(zip, name, kMaxSmallEntry, kMaxSmallEntry, missing, nullptr, error);
    if (!device)
        return {};
    QByteArray out = device->readAll();
    if (device->problem() != ZipEntryDevice::None) {
        *error = device->problem() == ZipEntryDevice::Broken
                     ? QStringLiteral("Excel dosyası bozuk; sayfası okunamadı.")
                     : QStringLiteral("Excel dosyasının çalışma kitabı okunamayacak kadar büyük.");
        return {};
    }
    return out;
}

// The first worksheet's path inside the archive, from the workbook and its relations.
QString firstSheetPath(ZipArchiveReader& zip, QString* error) {
    // The workbook's first sheet element gives the relation id (the attribute is matched by local
    // name, so r:id), and the relation with that Id gives the Target. "/xl/worksheets/a.xml" loses
    // its slash and "worksheets/a.xml" gets "xl/". A missing workbook, a sheet without an id, or
    // no matching relation falls back to sheet1.xml; a read error stays in *error for the caller.
    bool missing = false;
    const QByteArray workbook = smallEntry(zip, QStringLiteral("xl/workbook.xml"), &missing, error);
    QString relId;
    if (!missing && error->isEmpty()) {
        QXmlStreamReader x(workbook);
        while (!x.atEnd() && relId.isEmpty())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet"))
                for (const QXmlStreamAttribute& a : x.attributes())
                    if (a.name() == QLatin1String("id"))
                        relId = a.value().toString();
    }
    if (!relId.isEmpty()) {
        const QByteArray rels =
            smallEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), &missing, error);
        QXmlStreamReader x(rels);
        while (!missing && !x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship") &&
                x.attributes().value(QLatin1String("Id")) == relId) {
                QString target = x.attributes().value(QLatin1String("Target")).toString();
                if (target.startsWith(QLatin1Char('/')))
                    return target.mid(1);
                return QStringLiteral("xl/") + target;
            }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

// Reads the shared-strings table, each string trimmed once (cells share it as it is). Counted
// as it is read: a table of more strings or characters than the limits is refused there.
QStringList sharedStrings(ZipEntryDevice& device, const PartListLimits& limits, PartListReading* reading,
                          const std::function<void()>& progress, QString* error) {
    // Each si element becomes one string in order, even an empty one, since cells refer to strings
    // by position. Its t texts are concatenated (rich-text runs), while t texts inside rPh
    // phonetic runs are skipped through the nesting counter.
    QStringList strings;
    QXmlStreamReader x(&device);
    QString current;
    qint64 chars = 0;
    int phonetic = 0;
    const QString tooLong =
        QStringLiteral("Excel dosyasının metin tablosu okunamayacak kadar büyük (en çok %1 "
                       "metin, toplam %2 karakter).")
            .arg(countText(limits.maxSharedStrings), countText(limits.maxTextChars));
    for (qint64 tokens = 0; !x.atEnd(); ++tokens) {
        // Polls cancel and progress at tokens 0, 1024, 2048 and so on.
        if ((tokens & 1023) == 0) {
            if (cancelled(reading)) {
                *error = kCancelled;
                return {};
            }
            progress();
        }
        const auto token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("si")) {
                current.clear();
            } else if (x.name() == QLatin1String("rPh")) {
                ++phonetic;
            } else if (x.name() == QLatin1String("t") && phonetic == 0) {
                current += x.readElementText();
                // Checked as text arrives, against the characters of finished strings plus the
                // current one, untrimmed.
                if (chars + current.size() > limits.maxTextChars) {
                    *error = tooLong;
                    return {};
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (x.name() == QLatin1String("si")) {
                // Checked before appending, so exactly maxSharedStrings strings are allowed.
                if (strings.size() >= limits.maxSharedStrings) {
                    *error = tooLong;
                    return {};
                }
                chars += current.size();
                strings << current.trimmed();
            } else if (x.name() == QLatin1String("rPh")) {
                --phonetic;
            }
        }
    }
    if (x.hasError()) {
        // A stopped device ends the XML early, so its cause takes precedence over the parser's
        // message.
        const QString problem = entryProblem(device, limits);
        *error = !problem.isEmpty() ? problem : QStringLiteral("Excel dosyasının metin tablosu bozuk.");
        return {};
    }
    return strings;
}

// "BC12" -> 54 (0-based column of the cell reference); -1 when it names none.
int columnOfReference(QStringView ref) {
    // Letters form a base-26 number with A as 1: "BC12" gives 2, then 2*26+3 = 55, answered as 54.
    // Digits end the loop, and a value past the column limit returns at once, so a long run of
    // letters cannot overflow.
    int column = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i) {
        column = column * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        if (column > kMaxSheetColumns)
            return -1;
    }
    return i == 0 ? -1 : column - 1;
}

// Order: sheet path, then both entries opened (a missing shared-strings entry just leaves it
// null), the strings read whole and their entry released, and then the sheet streamed cell by
// cell.
PartListTable readXlsx(ZipArchiveReader& zip, PartListReading* reading, const PartListLimits& limits) {
    PartListTable table;
    const QString sheetPath = firstSheetPath(zip, &table.error);
    if (!table.error.isEmpty())
        return table;

    bool missing = false;
    qint64 stringsSize = 0, sheetSize = 0;
    std::unique_ptr<ZipEntryDevice> stringsEntry =
        openEntry(zip, QStringLiteral("xl/sharedStrings.xml"), limits.maxSheetBytes, limits.maxXmlRun,
                  &missing, &stringsSize, &table.error);
    if (!table.error.isEmpty())
        return table;
    std::unique_ptr<ZipEntryDevice> sheet =
        openEntry(zip, sheetPath, limits.maxSheetBytes, limits.maxXmlRun, &missing, &sheetSize, &table.error);
    if (table.error.isEmpty() && missing)
        table.error = QStringLiteral("Excel dosyasında çalışma sayfası bulunamadı.");
    if (!table.error.isEmpty())
        return table;
    // Sums the unpacked bytes of whichever entries are still open against their stated sizes.
    const auto progress = [&] {
        report(reading, (stringsEntry ? stringsEntry->unpacked() : 0) + sheet->unpacked(),
               stringsSize + sheetSize);
    };
    const QStringList strings =
        stringsEntry ? sharedStrings(*stringsEntry, limits, reading, progress, &table.error) : QStringList();
    stringsEntry.reset();
    if (!table.error.isEmpty()) {
        table.cancelled = table.error == kCancelled;
        return table;
    }

    TableBuilder builder(table, limits);
    QXmlStreamReader x(sheet.get());
    // column holds the column the next cell without a reference takes; lastRow is the last row
    // number, and rows must rise strictly up to 1048576.
    bool inRow = false;
    qsizetype lastRow = 0;
    int column = 0, formulasWithoutValue = 0;
    QString type, value;
    bool hasFormula = false, hasValue = false;
    for (qint64 tokens = 0; !x.atEnd(); ++tokens) {
        if ((tokens & 1023) == 0) {
            if (cancelled(reading)) {
                table.error = kCancelled;
                table.cancelled = true;
                break;
            }
            progress();
        }
        const auto token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = x.name();
            if (name == QLatin1String("row")) {
                bool ok = false;
                const qsizetype r = x.attributes().value(QLatin1String("r")).toLongLong(&ok);
                // A row without r follows the last: r=1, none, r=5 gives rows 1, 2 and 5, while
                // r=5 followed by r=3 is refused.
                const qsizetype at = ok ? r : lastRow + 1;
                if (at <= lastRow || at > kMaxSheetRows) {
                    table.error = QStringLiteral("Excel dosyasının sayfası bozuk (satır numaraları).");
                    break;
                }
                lastRow = at;
                builder.beginRow(at);
                inRow = true;
                column = 0;
            } else if (name == QLatin1String("c") && inRow) {
                const auto ref = x.attributes().value(QLatin1String("r"));
                // A cell without r takes the column after the previous cell; with r, the
                // reference's column.
                const int c = ref.isEmpty() ? column : columnOfReference(ref);
                if (c < 0 || c >= kMaxSheetColumns) {
                    table.error = QStringLiteral("Excel dosyasının sayfası bozuk (hücre adresleri).");
                    break;
                }
                column = c;
                // "s" cells hold a shared-string index, "inlineStr" cells text in t elements, "e"
                // cells are skipped, and any other type (number, boolean, "str") is stored as the
                // trimmed text of its v element.
                type = x.attributes().value(QLatin1String("t")).toString();
                value.clear();
                hasFormula = hasValue = false;
            } else if (name == QLatin1String("f")) {
                // A formula without a cached value is counted below for the warning.
                hasFormula = true;
            } else if (name == QLatin1String("v")) {
                value = x.readElementText();
                // An empty v leaves the cell without a value.
                hasValue = !value.isEmpty();
            } else if (name == QLatin1String("t") && type == QLatin1String("inlineStr")) {
                // Inline runs are concatenated and checked against maxTextChars here, before
                // addCell counts the finished cell.
                value += x.readElementText();
                hasValue = true;
                if (value.size() > limits.maxTextChars) {
                    builder.refuse(
                        QStringLiteral("Dosyadaki metinler okunamayacak kadar uzun (en çok %1 karakter).")
                            .arg(countText(limits.maxTextChars)));
                    break;
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (x.name() == QLatin1String("row")) {
                // Cells outside a row are ignored through inRow.
                inRow = false;
            } else if (x.name() == QLatin1String("c") && inRow) {
                bool added = true;
                if (hasValue) {
                    if (type == QLatin1String("s")) {
                        bool ok = false;
                        const int i = value.toInt(&ok);
                        // An index that is no number or out of range drops the cell silently;
                        // added stays true.
                        if (ok && i >= 0 && i < strings.size())
                            added = builder.addCell(column, strings.at(i), false);
                    } else if (type != QLatin1String("e")) {
                        added = builder.addCell(column, value.trimmed(), true);
                    }
                } else if (hasFormula) {
                    ++formulasWithoutValue;
                }
                // addCell refused a limit and has set the error.
                if (!added)
                    break;
                ++column;
            }
        }
    }
    if (table.error.isEmpty() && x.hasError()) {
        const QString problem = entryProblem(*sheet, limits);
        table.error = !problem.isEmpty()
                          ? problem
                          : QStringLiteral("Excel dosyasının sayfası bozuk: ") + x.errorString();
    }
    // Any error, a cancel included, clears the rows, so a caller never gets part of a sheet.
    if (!table.error.isEmpty()) {
        table.rows.clear();
        return table;
    }
    builder.finish();
    report(reading, 1, 1);
    if (formulasWithoutValue > 0)
        table.warnings << QStringLiteral(
                              "%1 hücrede hesaplanmamış formül var; bu hücreler boş okundu. Dosyayı "
                              "Excel'de açıp kaydettikten sonra yeniden deneyiniz.")
                              .arg(formulasWithoutValue);
    return table;
}

PartListTable notAnXlsx() {
    PartListTable table;
    table.error = QStringLiteral("Dosya geçerli bir Excel (XLSX) dosyası değil. Eski Excel (XLS) dosyalarını "
                                 "Excel'de XLSX veya CSV olarak kaydedip yeniden deneyiniz.");
    return table;
}

// The zip reader's module, loaded on the first XLSX file; null with the message in the table.
ZipModule* zipReader(PartListTable& table) {
    return loadModule<ZipModule>(QLatin1String(kZipModuleName), QStringLiteral("Excel dosyasını okuma"),
                                 &table.error);
}

} // namespace

// row is a position in rows, not the file's row number; a cell not stored reads as empty.
QString PartListTable::cell(qsizetype row, int column) const {
    if (row < 0 || row >= rows.size())
        return {};
    const QList<PartListCell>& cells = rows.at(row).cells;
    const auto at = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const PartListCell& c, int col) { return c.column < col; });
    return at != cells.end() && at->column == column ? at->text : QString();
}

qsizetype PartListTable::cellCount() const {
    qsizetype n = 0;
    for (const PartListRow& r : rows)
        n += r.cells.size();
    return n;
}

// Any kind of line break splits; blank lines are skipped but still counted in source, so source is
// the 1-based line of the pasted text.
QList<PartListLine> parsePastedList(const QString& text) {
    QList<PartListLine> lines;
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    const QStringList raw = text.split(breaks);
    bool first = true;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i].trimmed().isEmpty())
            continue;
        PartListLine line = splitLine(raw[i]);
        line.source = i + 1;
        // Only the first non-blank line can be a header, and only when it has a quantity part that
        // is no number and a header word: "Parça No;Adet" is skipped, while a lone "Kod" becomes a
        // line with that code.
        const bool header = first && ((!line.quantityText.isEmpty() && !looksLikeNumber(line.quantityText) &&
                                       (isCodeHeader(line.code) || isQuantityHeader(line.quantityText))));
        first = false;
        // Lines without a code, such as ";5", are dropped.
        if (header || line.code.isEmpty())
            continue;
        lines << line;
    }
    return lines;
}

QString decodePartListText(const QByteArray& bytes, QString* error) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // UTF-16 is caught by its mark before the NUL check below, which UTF-16 text would fail.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16, QStringDecoder::Flag::ConvertInvalidToNull);
        return utf16(bytes);
    }
    // Text files have no NUL bytes and few control characters; a picture, a zip or an old .xls
    // has plenty of both.
    const QByteArrayView head(bytes.constData(), std::min<qsizetype>(bytes.size(), 65536));
    // Scans the first 64 KiB: any NUL refuses, and control characters other than tab, LF, CR and
    // FF refuse beyond about 1% plus one. A full 65536-byte head is refused at 657 of them (65700
    // > 65636), a 50-byte file at 2.
    qsizetype controls = 0;
    for (const char c : head) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0) {
            *error = QStringLiteral("Dosya metin dosyası değil; XLSX, CSV veya TXT seçiniz.");
            return {};
        }
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f')
            ++controls;
    }
    if (controls * 100 > head.size() + 100) {
        *error = QStringLiteral("Dosya metin dosyası değil; XLSX, CSV veya TXT seçiniz.");
        return {};
    }
    // UTF-8 without a mark is tried first on the whole buffer; any invalid sequence rereads
    // everything as Windows-1254.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return fromWindows1254(bytes);
}

PartListTable readPartListText(const QByteArray& bytes, PartListReading* reading,
                               const PartListLimits& limits) {
    PartListTable table;
    // The size is checked before anything is decoded.
    if (bytes.size() > limits.maxTextFileBytes) {
        table.error = QStringLiteral("Dosya okunamayacak kadar büyük (en çok %1 MB).")
                          .arg(limits.maxTextFileBytes / (1024 * 1024));
        return table;
    }
    const QString text = decodePartListText(bytes, &table.error);
    if (!table.error.isEmpty())
        return table;
    // Lines are taken one at a time from the text; a list of them all would double it.
    const auto lines = [&text](auto&& each) {
        qsizetype number = 0;
        for (qsizetype at = 0; at <= text.size();) {
            qsizetype end = at;
            while (end < text.size() && text.at(end) != QLatin1Char('\n') &&
                   text.at(end) != QLatin1Char('\r'))
                ++end;
            if (!each(++number, QStringView(text).mid(at, end - at), end))
                return;
            if (end < text.size() && text.at(end) == QLatin1Char('\r') && end + 1 < text.size() &&
                text.at(end + 1) == QLatin1Char('\n'))
                ++end;
            at = end + 1;
        }
    };
    // The delimiter is the one most of the first lines carry.
    int counts[3] = {0, 0, 0};
    const QChar delimiters[3] = {QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char(',')};
    int looked = 0;
    lines([&](qsizetype, QStringView l, qsizetype) {
        if (l.trimmed().isEmpty())
            return true;
        for (int d = 0; d < 3; ++d)
            counts[d] += l.contains(delimiters[d]) ? 1 : 0;
        return ++looked < 20;
    });
    int best = -1;
    for (int d = 0; d < 3; ++d)
        if (counts[d] > 0 && (best < 0 || counts[d] > counts[best]))
            best = d;
    TableBuilder builder(table, limits);
    lines([&](qsizetype number, QStringView l, qsizetype end) {
        if ((number & 1023) == 1) {
            if (cancelled(reading)) {
                table.error = kCancelled;
                table.cancelled = true;
                return false;
            }
            report(reading, end, text.size());
        }
        // Every line is a row under its line number, blank ones included, so the stored numbers
        // match the file's lines.
        builder.beginRow(number);
        QStringList fields;
        if (best >= 0) {
            fields = splitDelimited(l.toString(), delimiters[best], kMaxSheetColumns + 1);
        } else {
            // Blanks alone between code and quantity: split as a pasted line is.
            const PartListLine p = splitLine(l.toString());
            fields = p.quantityText.isEmpty() ? QStringList{p.code} : QStringList{p.code, p.quantityText};
        }
        if (fields.size() > kMaxSheetColumns)
            return builder.refuse(
                QStringLiteral("Dosyanın %1. satırında okunamayacak kadar çok sütun var (en "
                               "çok %2).")
                    .arg(number)
                    .arg(kMaxSheetColumns));
        for (int c = 0; c < fields.size(); ++c)
            if (!builder.addCell(c, fields.at(c), true))
                return false;
        return true;
    });
    if (!table.error.isEmpty()) {
        table.rows.clear();
        return table;
    }
    builder.finish();
    report(reading, 1, 1);
    return table;
}

// Bytes already in memory; the module must load, and bytes it cannot open as an archive get the
// XLSX message.
PartListTable readPartListXlsx(const QByteArray& bytes, PartListReading* reading,
                               const PartListLimits& limits) {
    PartListTable table;
    ZipModule* reader = zipReader(table);
    if (!reader)
        return table;
    std::unique_ptr<ZipArchiveReader> zip = reader->openBytes(bytes);
    if (!zip)
        return notAnXlsx();
    return readXlsx(*zip, reading, limits);
}

PartListTable readPartListFile(const QString& path, PartListReading* reading, const PartListLimits& limits) {
    PartListTable table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        table.error = QStringLiteral("Dosya açılamadı: ") + file.errorString();
        return table;
    }
    // A zip is an XLSX whatever its name says; an .xlsx that is no zip gets the XLSX message.
    const bool xlsx = file.peek(4) == QByteArray("PK\x03\x04") ||
                      QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
    const qint64 limit = xlsx ? limits.maxXlsxFileBytes : limits.maxTextFileBytes;
    if (file.size() > limit) {
        table.error =
            QStringLiteral("Dosya okunamayacak kadar büyük (en çok %1 MB).").arg(limit / (1024 * 1024));
        return table;
    }
    // Text files are read whole; the size check above bounds them.
    if (!xlsx)
        return readPartListText(file.readAll(), reading, limits);
    file.close();
    // The archive is read from the file as its parts are needed, never loaded whole.
    ZipModule* reader = zipReader(table);
    if (!reader)
        return table;
    std::unique_ptr<ZipArchiveReader> zip = reader->openFile(path);
    if (!zip)
        return notAnXlsx();
    return readXlsx(*zip, reading, limits);
}

// Scans the first stored row's cells, testing the quantity words first, so a cell with both kinds
// counts as quantity; finding either makes the row a header. The code column is the header's, or
// else the first used column (0 on an empty column list).
PartListColumns guessPartListColumns(const PartListTable& table) {
    PartListColumns c;
    if (table.rows.isEmpty())
        return c;
    int codeHeader = -1, quantityHeader = -1;
    for (const PartListCell& cell : table.rows.first().cells) {
        if (quantityHeader < 0 && isQuantityHeader(cell.text))
            quantityHeader = cell.column;
        else if (codeHeader < 0 && isCodeHeader(cell.text))
            codeHeader = cell.column;
    }
    c.header = codeHeader >= 0 || quantityHeader >= 0;
    c.code = codeHeader >= 0 ? codeHeader : table.columns.value(0, 0);
    // A quantity header on the code's own column is ignored, and the numeric search below runs
    // instead.
    if (quantityHeader >= 0 && quantityHeader != c.code) {
        c.quantity = quantityHeader;
        return c;
    }
    // The first column after the code whose first values are all numbers.
    for (const int col : table.columns) {
        if (col == c.code)
            continue;
        int numbers = 0, others = 0;
        for (qsizetype r = c.header ? 1 : 0; r < table.rows.size() && numbers + others < 20; ++r) {
            const QString v = table.cell(r, col);
            if (v.isEmpty())
                continue;
            (looksLikeNumber(v) ? numbers : others)++;
        }
        if (numbers > 0 && others == 0) {
            c.quantity = col;
            break;
        }
    }
    return c;
}

QList<PartListLine> linesFromTable(const PartListTable& table, const PartListColumns& columns) {
    QList<PartListLine> lines;
    // A header skips the first stored row, which is not file row 1 when blank rows led the file;
    // source keeps the file's row number, and rows without a code are left out.
    for (qsizetype r = columns.header ? 1 : 0; r < table.rows.size(); ++r) {
        PartListLine line;
        line.source = table.rows.at(r).number;
        line.code = table.cell(r, columns.code);
        if (line.code.isEmpty())
            continue;
        if (columns.quantity >= 0)
            line.quantityText = table.cell(r, columns.quantity);
        lines << line;
    }
    return lines;
}
