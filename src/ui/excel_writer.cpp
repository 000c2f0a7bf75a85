#include "ui/excel_writer.h"

#include "ui/xlsx_module.h"
#include "util/loadable_module.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringEncoder>
#include <QXmlStreamWriter>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

static_assert(excelMaxDataRows == kXlsxWorksheetRows - 1, "one worksheet row is the header");

namespace {

bool isNumericType(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// A date and time as the workbook stores it.
struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    double second = 0;
};

DateParts partsOf(const QDateTime& dt) {
    return {dt.date().year(), dt.date().month(),  dt.date().day(),
            dt.time().hour(), dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
}

bool digitsAt(QStringView text, qsizetype at, int count, int& out) {
    if (at + count > text.size())
        return false;
    out = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[at + i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        out = out * 10 + (c - u'0');
    }
    return true;
}

// "yyyy-MM-dd", optionally followed by " HH:mm", ":ss", ".zzz" (a 'T' may stand for the blank):
// the forms both engines give for dates. Read by hand, because a large export meets one in every
// row and QDateTime::fromString is many times slower.
bool parseEngineDate(QStringView text, DateParts& p) {
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-' || !digitsAt(text, 0, 4, p.year) ||
        !digitsAt(text, 5, 2, p.month) || !digitsAt(text, 8, 2, p.day) ||
        !QDate::isValid(p.year, p.month, p.day))
        return false;
    p.hour = p.minute = 0;
    p.second = 0;
    if (text.size() == 10)
        return true;
    if ((text[10] != u' ' && text[10] != u'T') || text.size() < 16 || text[13] != u':' ||
        !digitsAt(text, 11, 2, p.hour) || !digitsAt(text, 14, 2, p.minute) || p.hour > 23 || p.minute > 59)
        return false;
    qsizetype at = 16;
    if (at < text.size() && text[at] == u':') {
        int seconds = 0;
        if (!digitsAt(text, at + 1, 2, seconds) || seconds > 59)
            return false;
        p.second = seconds;
        at += 3;
        if (at < text.size() && text[at] == u'.') {
            double scale = 0.1;
            ++at;
            const qsizetype first = at;
            for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at, scale /= 10)
                p.second += (text[at].unicode() - u'0') * scale;
            if (at == first)
                return false;
        }
    }
    return at == text.size();
}

// The date-time of a value: date types as they are, texts in the ISO forms the engines give.
bool dateOf(const QVariant& v, DateParts& out) {
    if (v.typeId() == QMetaType::QDate) {
        out = partsOf(v.toDate().startOfDay());
        return v.toDate().isValid();
    }
    if (v.typeId() == QMetaType::QDateTime) {
        out = partsOf(v.toDateTime());
        return v.toDateTime().isValid();
    }
    const QString text = v.toString();
    const QStringView trimmed = QStringView(text).trimmed();
    if (parseEngineDate(trimmed, out))
        return true;
    // Rarer forms (a zone offset, "Z") through Qt's own reader.
    QDateTime dt = QDateTime::fromString(trimmed.toString(), Qt::ISODateWithMs);
    if (!dt.isValid())
        return false;
    out = partsOf(dt);
    return true;
}

bool numberOf(const QVariant& v, double& out) {
    if (isNumericType(v)) {
        out = v.toDouble();
        return std::isfinite(out);
    }
    bool ok = false;
    if (v.typeId() == QMetaType::QString)
        out = QStringView(*static_cast<const QString*>(v.constData())).trimmed().toDouble(&ok);
    else
        out = v.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(out);
}

// One value as it goes into a cell: its kind and, for numbers and dates, the value itself, worked
// out once per cell.
struct CellValue {
    ExcelCellKind kind = ExcelCellKind::Empty;
    double number = 0;
    DateParts date;
};

CellValue cellValue(const QVariant& value, KvFormat format) {
    CellValue cell;
    if (!value.isValid() || value.isNull())
        return cell;
    switch (format) {
    case KvFormat::Money:
    case KvFormat::Number:
    case KvFormat::Integer:
        cell.kind = numberOf(value, cell.number) ? ExcelCellKind::Number : ExcelCellKind::Text;
        return cell;
    case KvFormat::Date:
        cell.kind = dateOf(value, cell.date) ? ExcelCellKind::DateTime : ExcelCellKind::Text;
        return cell;
    case KvFormat::Text:
        break;
    }
    // Text columns keep codes such as "00123" as text; only values that are numbers or dates
    // in the data become numbers or dates in the workbook.
    if (isNumericType(value)) {
        cell.number = value.toDouble();
        cell.kind = std::isfinite(cell.number) ? ExcelCellKind::Number : ExcelCellKind::Text;
    } else if ((value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) &&
               dateOf(value, cell.date)) {
        cell.kind = ExcelCellKind::DateTime;
    } else {
        cell.kind = ExcelCellKind::Text;
    }
    return cell;
}

// Blocks of rows between progress reports and checks for a cancel.
constexpr int kRowsPerBlock = 500;

// Reports a finished block; true when the writer is asked to stop.
bool blockDone(int rowsDone, int rowsTotal, const ExcelProgress& progress, const ExcelStopRequest& stop) {
    if (progress)
        progress(rowsDone, rowsTotal);
    return stop && stop();
}

// Text of a cell as UTF-8 in a buffer reused from cell to cell, so that writing a text does not
// allocate.
class Utf8Buffer {
public:
    const char* convert(QStringView text) {
        const qsizetype needed = encoder_.requiredSpace(text.size()) + 1;
        if (buffer_.size() < needed)
            buffer_.resize(needed);
        char* end = encoder_.appendToBuffer(buffer_.data(), text);
        *end = '\0';
        return buffer_.constData();
    }

private:
    QStringEncoder encoder_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    QByteArray buffer_;
};

QString cannotWrite(const QString& path, const QString& reason) {
    return QStringLiteral("Excel dosyası yazılamadı: %1 (%2)").arg(QDir::toNativeSeparators(path), reason);
}

// Counts as the user reads them: "1.048.575".
QString turkishCount(qlonglong n) {
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(n);
}

QString textTooLongReason(int row, const QString& caption) {
    return QStringLiteral("listenin %1. satırında \"%2\" sütunundaki metin %3 karakteri aşıyor")
        .arg(turkishCount(row + 1), caption, turkishCount(excelMaxTextLength));
}

// The text of a value without a copy when it holds one; other values are turned into text in
// `scratch`.
QStringView textOf(const QVariant& v, QString& scratch) {
    if (v.typeId() == QMetaType::QString)
        return QStringView(*static_cast<const QString*>(v.constData()));
    scratch = v.toString();
    return QStringView(scratch);
}

// A new file beside the chosen one that takes over its name only once the workbook is complete,
// so that a cancelled or failed export leaves a file the user chose to overwrite as it was. Unless
// commit() succeeds, the new file is removed again.
class ReplacementFile {
public:
    explicit ReplacementFile(const QString& target) : shownName_(target), target_(target) {
        const QFileInfo info(target);
        if (info.isDir())
            throw ExcelExportError(cannotWrite(target, QStringLiteral("bu adla bir klasör var")));
        if (info.exists() && !info.isWritable())
            throw ExcelExportError(cannotWrite(target, QStringLiteral("dosya salt okunur")));
        // A link keeps pointing where it did; the file it names is the one replaced.
        if (info.isSymLink() && info.exists())
            target_ = info.canonicalFilePath();
        // NewOnly creates the file only where none exists, so two exports into one folder never
        // share a name; it gets the permissions of any new file of the user.
        QString reason = QStringLiteral("geçici dosya oluşturulamadı");
        for (int attempt = 0; attempt < 100 && temp_.isEmpty(); ++attempt) {
            const QString candidate = target_ + QStringLiteral(".~korventa-") + randomSuffix();
            QFile file(candidate);
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                temp_ = candidate;
            else if (!QFileInfo::exists(candidate)) {
                reason = file.errorString();
                break;
            }
        }
        if (temp_.isEmpty())
            throw ExcelExportError(cannotWrite(target, reason));
    }
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile() {
        if (!committed_)
            QFile::remove(temp_);
    }

    const QString& path() const { return temp_; }

    // Renames the new file over the chosen name in one step (replacing an existing file on
    // Windows as well); when that fails the existing file stays as it was.
    void commit() {
        if (QFileInfo::exists(target_))
            QFile::setPermissions(temp_, QFile::permissions(target_));
        std::error_code error;
        std::filesystem::rename(QFileInfo(temp_).filesystemFilePath(),
                                QFileInfo(target_).filesystemFilePath(), error);
        if (error)
            throw ExcelExportError(cannotWrite(shownName_, QString::fromLocal8Bit(error.message())));
        committed_ = true;
    }

private:
    static QString randomSuffix() {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        QString suffix;
        for (int i = 0; i < 6; ++i)
            suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        return suffix;
    }

    QString shownName_;
    QString target_;
    QString temp_;
    bool committed_ = false;
};

// Grid pixels to Excel's character widths (the default font's digit is about 7 pixels wide).
double characterWidth(int pixels) {
    return std::max(1.0, pixels / 7.0);
}

} // namespace

QString excelTooManyRowsMessage(int rows) {
    return QStringLiteral("Excel dosyası en fazla %1 satır alabilir; listenin %2 satırı aktarılamadı.")
        .arg(turkishCount(excelMaxDataRows), turkishCount(rows));
}

ExcelCellKind excelCellKind(const QVariant& value, KvFormat format) {
    return cellValue(value, format).kind;
}

QString excelNumberFormat(KvFormat format, const QString& pattern) {
    switch (format) {
    case KvFormat::Money:
    case KvFormat::Number: {
        const QString p =
            pattern.isEmpty() && format == KvFormat::Money ? QStringLiteral("#,##0.00") : pattern;
        // Only the number part of a display pattern ("Toplam: #,##0.00") is a number format.
        qsizetype start = -1;
        qsizetype end = p.size();
        for (qsizetype i = 0; i < p.size(); ++i) {
            const QChar c = p.at(i);
            const bool numberChar = c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') ||
                                    c == QLatin1Char('.');
            if (start < 0 && (c == QLatin1Char('#') || c == QLatin1Char('0')))
                start = i;
            else if (start >= 0 && !numberChar) {
                end = i;
                break;
            }
        }
        return start < 0 ? QString() : p.mid(start, end - start);
    }
    case KvFormat::Integer:
        return QStringLiteral("0");
    case KvFormat::Date:
        // Excel's codes are the lower-case ones; "mm" after hours reads as minutes.
        return pattern.isEmpty() ? QStringLiteral("dd.mm.yyyy") : pattern.toLower();
    case KvFormat::Text:
        break;
    }
    return QString();
}

QString withExtension(const QString& fileName, const QString& extension) {
    const qsizetype slash =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > slash ? fileName.left(dot) : fileName;
    return stem + QLatin1Char('.') + extension;
}

bool xlsxWriterAvailable(QString* problem) {
    return loadModule<XlsxModule>(QLatin1String(kXlsxModuleName), QStringLiteral("Excel'e aktarma"), problem);
}

bool writeXlsx(const ExcelTable& table, const QString& path, const ExcelProgress& progress,
               const ExcelStopRequest& stop) {
    // Known before a single cell is written: a list Excel cannot hold is refused whole rather
    // than cut short.
    if (table.rowCount > excelMaxDataRows)
        throw ExcelExportError(excelTooManyRowsMessage(table.rowCount));
    QString problem;
    auto* module =
        loadModule<XlsxModule>(QLatin1String(kXlsxModuleName), QStringLiteral("Excel'e aktarma"), &problem);
    if (!module)
        throw ExcelExportError(problem);
    ReplacementFile replacement(path);
    std::unique_ptr<XlsxSheet> sheet =
        module->create(QFile::encodeName(replacement.path()), QByteArrayLiteral("Sayfa1"),
                       QFile::encodeName(QDir::tempPath()));
    if (!sheet)
        throw ExcelExportError(cannotWrite(path, QStringLiteral("çalışma kitabı oluşturulamadı")));
    // Every call that can fail is checked: a cell the library refuses would otherwise be missing
    // from a file that looks complete.
    const auto check = [&path, &sheet](bool done) {
        if (!done)
            throw ExcelExportError(cannotWrite(path, sheet->lastError()));
    };
    const auto format = [&check](int made) {
        check(made >= 0);
        return made;
    };
    const int header = format(sheet->addFormat(QByteArray(), true));
    const int dateInText = format(sheet->addFormat(QByteArrayLiteral("dd.mm.yyyy hh:mm"), false));
    Utf8Buffer utf8;
    QString scratch;

    QList<int> formats;
    QHash<QString, int> byPattern;
    for (int c = 0; c < table.columns.size(); ++c) {
        const ExcelColumn& col = table.columns.at(c);
        const QString numberFormat = excelNumberFormat(col.format, col.pattern);
        int f = -1;
        if (!numberFormat.isEmpty()) {
            f = byPattern.value(numberFormat, -1);
            if (f < 0) {
                f = format(sheet->addFormat(numberFormat.toUtf8(), false));
                byPattern.insert(numberFormat, f);
            }
        }
        formats.append(f);
        check(sheet->setColumnWidth(c, characterWidth(col.widthPixels)));
    }

    for (int c = 0; c < table.columns.size(); ++c)
        check(sheet->writeString(0, c, utf8.convert(QStringView(table.columns.at(c).caption)), header));
    const int total = table.rowCount;
    const int columnCount = int(std::min(table.columns.size(), table.values.size()));
    bool stopped = false;
    for (int r = 0; r < total && !stopped; ++r) {
        const int excelRow = r + 1;
        for (int c = 0; c < columnCount; ++c) {
            const QVariant& v = table.value(r, c);
            const CellValue cell = cellValue(v, table.columns.at(c).format);
            switch (cell.kind) {
            case ExcelCellKind::Empty:
                break;
            case ExcelCellKind::Number:
                check(sheet->writeNumber(excelRow, c, cell.number, formats.at(c)));
                break;
            case ExcelCellKind::DateTime: {
                const XlsxDateTime when{cell.date.year, cell.date.month,  cell.date.day,
                                        cell.date.hour, cell.date.minute, cell.date.second};
                check(
                    sheet->writeDateTime(excelRow, c, when, formats.at(c) >= 0 ? formats.at(c) : dateInText));
                break;
            }
            case ExcelCellKind::Text: {
                const QStringView text = textOf(v, scratch);
                if (text.size() > excelMaxTextLength)
                    throw ExcelExportError(
                        cannotWrite(path, textTooLongReason(r, table.columns.at(c).caption)));
                check(sheet->writeString(excelRow, c, utf8.convert(text), -1));
                break;
            }
            }
        }
        if ((r + 1) % kRowsPerBlock == 0 && r + 1 < total)
            stopped = blockDone(r + 1, total, progress, stop);
    }
    if (!stopped)
        stopped = stop && stop();
    const bool closed = sheet->close();
    // A cancelled export leaves the name as it was: the new file goes with `replacement`.
    if (stopped)
        return false;
    check(closed);
    replacement.commit();
    if (progress)
        progress(total, total);
    return true;
}

bool writeSpreadsheetXml(const ExcelTable& table, const QString& path, const ExcelProgress& progress,
                         const ExcelStopRequest& stop) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ExcelExportError(cannotWrite(path, file.errorString()));

    const QString ns = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    // QXmlStreamWriter always writes UTF-8 and says so in the declaration; Excel and LibreOffice
    // read the Turkish letters from it as they are.
    xml.writeStartDocument();
    xml.writeProcessingInstruction(QStringLiteral("mso-application"),
                                   QStringLiteral("progid=\"Excel.Sheet\""));
    xml.writeStartElement(QStringLiteral("Workbook"));
    xml.writeAttribute(QStringLiteral("xmlns"), ns);
    xml.writeAttribute(QStringLiteral("xmlns:ss"), ns);

    // One style per column format, and the header's.
    QList<QString> styleOfColumn;
    xml.writeStartElement(QStringLiteral("Styles"));
    xml.writeStartElement(QStringLiteral("Style"));
    xml.writeAttribute(QStringLiteral("ss:ID"), QStringLiteral("baslik"));
    xml.writeEmptyElement(QStringLiteral("Font"));
    xml.writeAttribute(QStringLiteral("ss:Bold"), QStringLiteral("1"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("Style"));
    xml.writeAttribute(QStringLiteral("ss:ID"), QStringLiteral("tarih"));
    xml.writeEmptyElement(QStringLiteral("NumberFormat"));
    xml.writeAttribute(QStringLiteral("ss:Format"), QStringLiteral("dd.mm.yyyy hh:mm"));
    xml.writeEndElement();
    for (int c = 0; c < table.columns.size(); ++c) {
        const ExcelColumn& col = table.columns.at(c);
        const QString numberFormat = excelNumberFormat(col.format, col.pattern);
        if (numberFormat.isEmpty()) {
            styleOfColumn.append(QString());
            continue;
        }
        const QString id = QStringLiteral("k%1").arg(c);
        styleOfColumn.append(id);
        xml.writeStartElement(QStringLiteral("Style"));
        xml.writeAttribute(QStringLiteral("ss:ID"), id);
        xml.writeEmptyElement(QStringLiteral("NumberFormat"));
        xml.writeAttribute(QStringLiteral("ss:Format"), numberFormat);
        xml.writeEndElement();
    }
    xml.writeEndElement(); // Styles

    xml.writeStartElement(QStringLiteral("Worksheet"));
    xml.writeAttribute(QStringLiteral("ss:Name"), QStringLiteral("Sayfa1"));
    xml.writeStartElement(QStringLiteral("Table"));
    for (const ExcelColumn& col : table.columns) {
        xml.writeEmptyElement(QStringLiteral("Column"));
        xml.writeAttribute(QStringLiteral("ss:Width"), QString::number(col.widthPixels * 0.75, 'f', 2));
    }
    const auto cell = [&](const QString& type, const QString& text, const QString& style) {
        xml.writeStartElement(QStringLiteral("Cell"));
        if (!style.isEmpty())
            xml.writeAttribute(QStringLiteral("ss:StyleID"), style);
        xml.writeStartElement(QStringLiteral("Data"));
        xml.writeAttribute(QStringLiteral("ss:Type"), type);
        xml.writeCharacters(text);
        xml.writeEndElement();
        xml.writeEndElement();
    };
    xml.writeStartElement(QStringLiteral("Row"));
    for (const ExcelColumn& col : table.columns)
        cell(QStringLiteral("String"), col.caption, QStringLiteral("baslik"));
    xml.writeEndElement();
    const int total = table.rowCount;
    const int columnCount = int(std::min(table.columns.size(), table.values.size()));
    for (int r = 0; r < total; ++r) {
        if (r > 0 && r % kRowsPerBlock == 0 && blockDone(r, total, progress, stop)) {
            // The temporary file is dropped; nothing appears under the name.
            file.cancelWriting();
            return false;
        }
        xml.writeStartElement(QStringLiteral("Row"));
        for (int c = 0; c < columnCount; ++c) {
            const QVariant& v = table.value(r, c);
            const QString& style = styleOfColumn.at(c);
            const CellValue value = cellValue(v, table.columns.at(c).format);
            switch (value.kind) {
            case ExcelCellKind::Empty:
                // Later cells keep their places by index.
                xml.writeStartElement(QStringLiteral("Cell"));
                xml.writeEndElement();
                break;
            case ExcelCellKind::Number:
                cell(QStringLiteral("Number"), QString::number(value.number, 'g', 17), style);
                break;
            case ExcelCellKind::DateTime: {
                const DateParts& d = value.date;
                const int whole = int(d.second);
                const int ms = int(std::lround((d.second - whole) * 1000));
                cell(QStringLiteral("DateTime"),
                     QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03d", d.year, d.month, d.day, d.hour,
                                       d.minute, whole, std::min(ms, 999)),
                     style.isEmpty() ? QStringLiteral("tarih") : style);
                break;
            }
            case ExcelCellKind::Text: {
                // Characters XML 1.0 cannot carry are dropped rather than making the file unreadable.
                QString text = v.toString();
                text.removeIf([](QChar ch) {
                    return ch.unicode() < 0x20 && ch != QLatin1Char('\t') && ch != QLatin1Char('\n') &&
                           ch != QLatin1Char('\r');
                });
                cell(QStringLiteral("String"), text, QString());
                break;
            }
            }
        }
        xml.writeEndElement();
    }
    xml.writeEndElement(); // Table
    xml.writeEndElement(); // Worksheet
    xml.writeEndElement(); // Workbook
    xml.writeEndDocument();
    if (stop && stop()) {
        file.cancelWriting();
        return false;
    }
    if (xml.hasError() || !file.commit())
        throw ExcelExportError(cannotWrite(path, file.errorString()));
    if (progress)
        progress(total, total);
    return true;
}

ExcelExportJob::ExcelExportJob(ExcelTable table, QString path, ExcelFileKind kind)
    : table_(std::move(table)), rowCount_(table_.rowCount), path_(std::move(path)), kind_(kind) {}

bool ExcelExportJob::run() {
    const ExcelStopRequest stop = [this] { return isCancelled(); };
    // Let go of the snapshot on this thread however the writing ends.
    struct Release {
        ExcelTable& table;
        ~Release() { table = ExcelTable(); }
    } release{table_};
    if (isCancelled())
        return false;
    return kind_ == ExcelFileKind::Xlsx ? writeXlsx(table_, path_, progress_, stop)
                                        : writeSpreadsheetXml(table_, path_, progress_, stop);
}
