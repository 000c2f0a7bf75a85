#include "excel_export.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QSaveFile>
#include <QXmlStreamWriter>
#include <cmath>
#include <xlsxwriter.h>

namespace {

ExcelFileChooser& chooserSlot() {
    static ExcelFileChooser chooser;
    return chooser;
}

QString askWithDialog(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SaveDialogExcel"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Excel  (*.xls)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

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

// The date-time of a value: date types as they are, texts in the ISO forms the engines give.
QDateTime dateTimeOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString text = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt;
}

bool numberOf(const QVariant& v, double& out) {
    if (isNumericType(v)) {
        out = v.toDouble();
        return std::isfinite(out);
    }
    bool ok = false;
    out = v.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(out);
}

QString cannotWrite(const QString& path, const QString& reason) {
    return QStringLiteral("Excel dosyası yazılamadı: %1 (%2)").arg(QDir::toNativeSeparators(path), reason);
}

// Grid pixels to Excel's character widths (the default font's digit is about 7 pixels wide).
double characterWidth(int pixels) {
    return std::max(1.0, pixels / 7.0);
}

} // namespace

ExcelTable excelTableOfGrid(const KvGrid& grid) {
    ExcelTable table;
    const KvGridModel* model = grid.gridModel();
    const QList<KvColumn>& columns = model->columns();
    const QHeaderView* header = grid.horizontalHeader();
    for (int visual = 0; visual < columns.size(); ++visual) {
        const int logical = header ? header->logicalIndex(visual) : visual;
        if (logical < 0 || logical >= columns.size() || grid.isColumnHidden(logical))
            continue;
        const KvColumn& c = columns.at(logical);
        table.columns.append({c.field, c.caption, grid.columnWidth(logical), c.format, c.pattern});
    }
    for (int row = 0; row < model->totalRows(); ++row) {
        QVariantList values;
        values.reserve(table.columns.size());
        for (const ExcelColumn& c : std::as_const(table.columns))
            values.append(model->value(row, c.field));
        table.rows.append(values);
    }
    return table;
}

ExcelTable excelTableOfAllFields(const KvGrid& grid) {
    ExcelTable table;
    const KvGridModel* model = grid.gridModel();
    for (const QString& field : model->fields()) {
        ExcelColumn column{field, field, 100, KvFormat::Text, QString()};
        const int c = model->columnOf(field);
        if (c >= 0) {
            const KvColumn& kv = model->columns().at(c);
            column = {field, kv.caption, grid.columnWidth(c) > 0 ? grid.columnWidth(c) : kv.width, kv.format,
                      kv.pattern};
        }
        table.columns.append(column);
    }
    for (int row = 0; row < model->totalRows(); ++row) {
        QVariantList values;
        for (const ExcelColumn& c : std::as_const(table.columns))
            values.append(model->value(row, c.field));
        table.rows.append(values);
    }
    return table;
}

ExcelCellKind excelCellKind(const QVariant& value, KvFormat format) {
    if (!value.isValid() || value.isNull())
        return ExcelCellKind::Empty;
    double number = 0;
    switch (format) {
    case KvFormat::Money:
    case KvFormat::Number:
    case KvFormat::Integer:
        return numberOf(value, number) ? ExcelCellKind::Number : ExcelCellKind::Text;
    case KvFormat::Date:
        return dateTimeOf(value).isValid() ? ExcelCellKind::DateTime : ExcelCellKind::Text;
    case KvFormat::Text:
        break;
    }
    // Text columns keep codes such as "00123" as text; only values that are numbers or dates
    // in the data become numbers or dates in the workbook.
    if (isNumericType(value))
        return std::isfinite(value.toDouble()) ? ExcelCellKind::Number : ExcelCellKind::Text;
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return ExcelCellKind::DateTime;
    return ExcelCellKind::Text;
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

void writeXlsx(const ExcelTable& table, const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options{};
    // Rows go straight to a temporary file, so a grid of a million rows needs no more memory.
    options.constant_memory = LXW_TRUE;
    const QByteArray tmp = QFile::encodeName(QDir::tempPath());
    options.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book)
        throw ExcelExportError(cannotWrite(path, QStringLiteral("çalışma kitabı oluşturulamadı")));
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sayfa1");

    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    QList<lxw_format*> formats;
    QHash<QString, lxw_format*> byPattern;
    for (int c = 0; c < table.columns.size(); ++c) {
        const ExcelColumn& col = table.columns.at(c);
        const QString numberFormat = excelNumberFormat(col.format, col.pattern);
        lxw_format* f = nullptr;
        if (!numberFormat.isEmpty()) {
            f = byPattern.value(numberFormat);
            if (!f) {
                f = workbook_add_format(book);
                format_set_num_format(f, numberFormat.toUtf8().constData());
                byPattern.insert(numberFormat, f);
            }
        }
        formats.append(f);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), characterWidth(col.widthPixels), nullptr);
    }
    lxw_format* dateInText = workbook_add_format(book);
    format_set_num_format(dateInText, "dd.mm.yyyy hh:mm");

    for (int c = 0; c < table.columns.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), table.columns.at(c).caption.toUtf8().constData(),
                               header);
    for (int r = 0; r < table.rows.size(); ++r) {
        const QVariantList& row = table.rows.at(r);
        const auto excelRow = lxw_row_t(r + 1);
        for (int c = 0; c < table.columns.size() && c < row.size(); ++c) {
            const QVariant& v = row.at(c);
            const ExcelColumn& col = table.columns.at(c);
            switch (excelCellKind(v, col.format)) {
            case ExcelCellKind::Empty:
                break;
            case ExcelCellKind::Number: {
                double number = 0;
                numberOf(v, number);
                worksheet_write_number(sheet, excelRow, lxw_col_t(c), number, formats.at(c));
                break;
            }
            case ExcelCellKind::DateTime: {
                const QDateTime dt = dateTimeOf(v);
                lxw_datetime when{};
                when.year = dt.date().year();
                when.month = dt.date().month();
                when.day = dt.date().day();
                when.hour = dt.time().hour();
                when.min = dt.time().minute();
                when.sec = dt.time().second() + dt.time().msec() / 1000.0;
                worksheet_write_datetime(sheet, excelRow, lxw_col_t(c), &when,
                                         formats.at(c) ? formats.at(c) : dateInText);
                break;
            }
            case ExcelCellKind::Text:
                worksheet_write_string(sheet, excelRow, lxw_col_t(c), v.toString().toUtf8().constData(),
                                       nullptr);
                break;
            }
        }
    }
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        throw ExcelExportError(cannotWrite(path, QString::fromUtf8(lxw_strerror(error))));
}

void writeSpreadsheetXml(const ExcelTable& table, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ExcelExportError(cannotWrite(path, file.errorString()));

    const QString ns = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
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
    for (const QVariantList& row : table.rows) {
        xml.writeStartElement(QStringLiteral("Row"));
        for (int c = 0; c < table.columns.size() && c < row.size(); ++c) {
            const QVariant& v = row.at(c);
            const QString& style = styleOfColumn.at(c);
            switch (excelCellKind(v, table.columns.at(c).format)) {
            case ExcelCellKind::Empty:
                // Later cells keep their places by index.
                xml.writeStartElement(QStringLiteral("Cell"));
                xml.writeEndElement();
                break;
            case ExcelCellKind::Number: {
                double number = 0;
                numberOf(v, number);
                cell(QStringLiteral("Number"), QString::number(number, 'g', 17), style);
                break;
            }
            case ExcelCellKind::DateTime:
                cell(QStringLiteral("DateTime"),
                     dateTimeOf(v).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")),
                     style.isEmpty() ? QStringLiteral("tarih") : style);
                break;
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
    if (xml.hasError() || !file.commit())
        throw ExcelExportError(cannotWrite(path, file.errorString()));
}

ExcelFileChooser setExcelFileChooser(ExcelFileChooser chooser) {
    ExcelFileChooser previous = std::move(chooserSlot());
    chooserSlot() = std::move(chooser);
    return previous;
}

QString SaveToExcel(KvGrid* grid) {
    if (!grid)
        return QString();
    const QString chosen = chooserSlot() ? chooserSlot()(grid->window()) : askWithDialog(grid->window());
    if (chosen.isEmpty())
        return QString();
    const QString path = withExtension(chosen, QStringLiteral("xlsx"));
    writeXlsx(excelTableOfGrid(*grid), path);
    return path;
}

QString ExportViewToExcel(const KvGrid* view, const QString& fileName) {
    if (!view || fileName.isEmpty())
        return QString();
    const QString path = withExtension(fileName, QStringLiteral("xls"));
    writeSpreadsheetXml(excelTableOfAllFields(*view), path);
    return path;
}
