#include "orders/part_list_reader.h"

#include "common/windows1254.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <zip.h>

#include <memory>

namespace {

// Excel's own limits; a worksheet that claims more is not one Excel wrote.
constexpr qsizetype kMaxSheetRows = 1048576;
constexpr int kMaxSheetColumns = 16384;

bool looksLikeNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9][0-9.,]*$"));
    return number.match(text.trimmed()).hasMatch();
}

QString unquoted(QString field) {
    field = field.trimmed();
    if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
        field = field.mid(1, field.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return field.trimmed();
}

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

QStringList splitDelimited(const QString& line, QChar delimiter);

// One pasted line split into code and quantity (see parsePastedList).
PartListLine splitLine(const QString& raw) {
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
QStringList splitDelimited(const QString& line, QChar delimiter) {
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
        } else {
            field += ch;
        }
    }
    fields << field.trimmed();
    return fields;
}

// ---- XLSX ----

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// An entry's bytes; empty with *missing set when the archive has no such entry.
QByteArray zipEntry(zip_t* zip, const QString& name, bool* missing, QString* error) {
    *missing = false;
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, n.constData(), 0, &st) != 0) {
        *missing = true;
        return {};
    }
    if ((st.valid & ZIP_STAT_SIZE) && st.size > quint64(kMaxPartListFileBytes)) {
        *error = QStringLiteral("Excel dosyasının sayfası okunamayacak kadar büyük.");
        return {};
    }
    zip_file_t* f = zip_fopen(zip, n.constData(), 0);
    if (!f) {
        *error = QStringLiteral("Excel dosyası bozuk; sayfası açılamadı.");
        return {};
    }
    QByteArray out;
    char buffer[65536];
    zip_int64_t got = 0;
    while ((got = zip_fread(f, buffer, sizeof buffer)) > 0) {
        out.append(buffer, qsizetype(got));
        if (out.size() > kMaxPartListFileBytes) {
            zip_fclose(f);
            *error = QStringLiteral("Excel dosyasının sayfası okunamayacak kadar büyük.");
            return {};
        }
    }
    zip_fclose(f);
    if (got < 0) {
        *error = QStringLiteral("Excel dosyası bozuk; sayfası okunamadı.");
        return {};
    }
    return out;
}

// The first worksheet's path inside the archive, from the workbook and its relations.
QString firstSheetPath(zip_t* zip, QString* error) {
    bool missing = false;
    const QByteArray workbook = zipEntry(zip, QStringLiteral("xl/workbook.xml"), &missing, error);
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
        const QByteArray rels = zipEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), &missing, error);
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

QStringList sharedStrings(zip_t* zip, QString* error) {
    bool missing = false;
    const QByteArray bytes = zipEntry(zip, QStringLiteral("xl/sharedStrings.xml"), &missing, error);
    QStringList strings;
    if (missing || !error->isEmpty())
        return strings;
    QXmlStreamReader x(bytes);
    QString current;
    int phonetic = 0;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("si"))
                current.clear();
            else if (x.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (x.name() == QLatin1String("t") && phonetic == 0)
                current += x.readElementText();
        } else if (token == QXmlStreamReader::EndElement) {
            if (x.name() == QLatin1String("si"))
                strings << current;
            else if (x.name() == QLatin1String("rPh"))
                --phonetic;
        }
    }
    if (x.hasError())
        *error = QStringLiteral("Excel dosyasının metin tablosu bozuk.");
    return strings;
}

// "BC12" -> 54 (0-based column of the cell reference); -1 when it names none.
int columnOfReference(QStringView ref) {
    int column = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i) {
        column = column * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        if (column > kMaxSheetColumns)
            return -1;
    }
    return i == 0 ? -1 : column - 1;
}

} // namespace

int PartListTable::columnCount() const {
    int n = 0;
    for (const QStringList& r : rows)
        n = std::max(n, int(r.size()));
    return n;
}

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
        const bool header = first && ((!line.quantityText.isEmpty() && !looksLikeNumber(line.quantityText) &&
                                       (isCodeHeader(line.code) || isQuantityHeader(line.quantityText))));
        first = false;
        if (header || line.code.isEmpty())
            continue;
        lines << line;
    }
    return lines;
}

QString decodePartListText(const QByteArray& bytes, QString* error) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16, QStringDecoder::Flag::ConvertInvalidToNull);
        return utf16(bytes);
    }
    // Text files have no NUL bytes and few control characters; a picture, a zip or an old .xls
    // has plenty of both.
    const QByteArrayView head(bytes.constData(), std::min<qsizetype>(bytes.size(), 65536));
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
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return fromWindows1254(bytes);
}

PartListTable readPartListText(const QByteArray& bytes) {
    PartListTable table;
    const QString text = decodePartListText(bytes, &table.error);
    if (!table.error.isEmpty())
        return table;
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(breaks);
    // The delimiter is the one most of the first lines carry.
    int counts[3] = {0, 0, 0};
    const QChar delimiters[3] = {QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char(',')};
    int looked = 0;
    for (const QString& l : lines) {
        if (l.trimmed().isEmpty())
            continue;
        for (int d = 0; d < 3; ++d)
            counts[d] += l.contains(delimiters[d]) ? 1 : 0;
        if (++looked == 20)
            break;
    }
    int best = -1;
    for (int d = 0; d < 3; ++d)
        if (counts[d] > 0 && (best < 0 || counts[d] > counts[best]))
            best = d;
    table.rows.reserve(lines.size());
    for (const QString& l : lines) {
        if (best >= 0) {
            table.rows << splitDelimited(l, delimiters[best]);
        } else {
            // Blanks alone between code and quantity: split as a pasted line is.
            const PartListLine p = splitLine(l);
            table.rows << (p.quantityText.isEmpty() ? QStringList{p.code}
                                                    : QStringList{p.code, p.quantityText});
        }
    }
    while (!table.rows.isEmpty() && table.rows.last().join(QString()).trimmed().isEmpty())
        table.rows.removeLast();
    return table;
}

PartListTable readPartListXlsx(const QByteArray& bytes) {
    PartListTable table;
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &zerr);
    ZipPtr zip(source ? zip_open_from_source(source, ZIP_RDONLY, &zerr) : nullptr);
    zip_error_fini(&zerr);
    if (!zip) {
        if (source)
            zip_source_free(source);
        table.error =
            QStringLiteral("Dosya geçerli bir Excel (XLSX) dosyası değil. Eski Excel (XLS) dosyalarını "
                           "Excel'de XLSX veya CSV olarak kaydedip yeniden deneyiniz.");
        return table;
    }
    const QString sheetPath = firstSheetPath(zip.get(), &table.error);
    const QStringList strings =
        table.error.isEmpty() ? sharedStrings(zip.get(), &table.error) : QStringList();
    bool missing = false;
    const QByteArray sheet =
        table.error.isEmpty() ? zipEntry(zip.get(), sheetPath, &missing, &table.error) : QByteArray();
    if (table.error.isEmpty() && missing)
        table.error = QStringLiteral("Excel dosyasında çalışma sayfası bulunamadı.");
    if (!table.error.isEmpty())
        return table;

    QXmlStreamReader x(sheet);
    QStringList* row = nullptr;
    int column = 0, formulasWithoutValue = 0;
    QString type, value;
    bool hasFormula = false, hasValue = false;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = x.name();
            if (name == QLatin1String("row")) {
                bool ok = false;
                const qsizetype r = x.attributes().value(QLatin1String("r")).toLongLong(&ok);
                const qsizetype at = ok ? r - 1 : table.rows.size();
                if (at < table.rows.size() || at >= kMaxSheetRows) {
                    table.error = QStringLiteral("Excel dosyasının sayfası bozuk (satır numaraları).");
                    break;
                }
                while (table.rows.size() <= at)
                    table.rows.append(QStringList());
                row = &table.rows.last();
                column = 0;
            } else if (name == QLatin1String("c") && row) {
                const auto ref = x.attributes().value(QLatin1String("r"));
                const int c = ref.isEmpty() ? column : columnOfReference(ref);
                if (c < 0) {
                    table.error = QStringLiteral("Excel dosyasının sayfası bozuk (hücre adresleri).");
                    break;
                }
                column = c;
                type = x.attributes().value(QLatin1String("t")).toString();
                value.clear();
                hasFormula = hasValue = false;
            } else if (name == QLatin1String("f")) {
                hasFormula = true;
            } else if (name == QLatin1String("v")) {
                value = x.readElementText();
                hasValue = !value.isEmpty();
            } else if (name == QLatin1String("t") && type == QLatin1String("inlineStr")) {
                value += x.readElementText();
                hasValue = true;
            }
        } else if (token == QXmlStreamReader::EndElement && x.name() == QLatin1String("c") && row) {
            QString cell;
            if (hasValue) {
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int i = value.toInt(&ok);
                    cell = ok && i >= 0 && i < strings.size() ? strings.at(i) : QString();
                } else if (type != QLatin1String("e")) {
                    cell = value;
                }
            } else if (hasFormula) {
                ++formulasWithoutValue;
            }
            while (row->size() <= column)
                row->append(QString());
            (*row)[column] = cell.trimmed();
            ++column;
        }
    }
    if (table.error.isEmpty() && x.hasError())
        table.error = QStringLiteral("Excel dosyasının sayfası bozuk: ") + x.errorString();
    if (!table.error.isEmpty()) {
        table.rows.clear();
        return table;
    }
    if (formulasWithoutValue > 0)
        table.warnings << QStringLiteral(
                              "%1 hücrede hesaplanmamış formül var; bu hücreler boş okundu. Dosyayı "
                              "Excel'de açıp kaydettikten sonra yeniden deneyiniz.")
                              .arg(formulasWithoutValue);
    return table;
}

PartListTable readPartListFile(const QString& path) {
    PartListTable table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        table.error = QStringLiteral("Dosya açılamadı: ") + file.errorString();
        return table;
    }
    if (file.size() > kMaxPartListFileBytes) {
        table.error = QStringLiteral("Dosya okunamayacak kadar büyük (en çok 256 MB).");
        return table;
    }
    const QByteArray bytes = file.readAll();
    // A zip is an XLSX whatever its name says; an .xlsx that is no zip gets the XLSX message.
    if (bytes.startsWith("PK\x03\x04") ||
        QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return readPartListXlsx(bytes);
    return readPartListText(bytes);
}

PartListColumns guessPartListColumns(const PartListTable& table) {
    PartListColumns c;
    if (table.rows.isEmpty())
        return c;
    const QStringList& first = table.rows.first();
    int codeHeader = -1, quantityHeader = -1;
    for (int i = 0; i < first.size(); ++i) {
        if (quantityHeader < 0 && isQuantityHeader(first[i]))
            quantityHeader = i;
        else if (codeHeader < 0 && isCodeHeader(first[i]))
            codeHeader = i;
    }
    c.header = codeHeader >= 0 || quantityHeader >= 0;
    c.code = codeHeader >= 0 ? codeHeader : 0;
    if (quantityHeader >= 0 && quantityHeader != c.code) {
        c.quantity = quantityHeader;
        return c;
    }
    // The first column after the code whose first values are all numbers.
    const int columns = table.columnCount();
    for (int col = 0; col < columns; ++col) {
        if (col == c.code)
            continue;
        int numbers = 0, others = 0;
        for (qsizetype r = c.header ? 1 : 0; r < table.rows.size() && numbers + others < 20; ++r) {
            const QString v = table.rows[r].value(col).trimmed();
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
    for (qsizetype r = columns.header ? 1 : 0; r < table.rows.size(); ++r) {
        const QStringList& row = table.rows[r];
        PartListLine line;
        line.source = r + 1;
        line.code = row.value(columns.code).trimmed();
        if (line.code.isEmpty())
            continue;
        if (columns.quantity >= 0)
            line.quantityText = row.value(columns.quantity).trimmed();
        lines << line;
    }
    return lines;
}
