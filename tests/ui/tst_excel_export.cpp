// Excel export of grids: file names, native cell types and formats, every row, both formats,
// and the errors a file that cannot be written raises.

#include "support/scripted_presenter.h"
#include "ui/excel_export.h"
#include "ui/grid_helpers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <memory>

// The three enums are used as QTest data columns, which needs them registered as meta-types.
Q_DECLARE_METATYPE(ExcelCellKind)
Q_DECLARE_METATYPE(KvFormat)
Q_DECLARE_METATYPE(ExcelFileKind)

namespace {

// A grid as the program builds one: text, money, integer and date columns, one hidden field
// that the data set carries without a column, and more rows than the grid loads at once.
std::unique_ptr<KvGrid> sampleGrid(int rows) {
    // Row i holds code "ŞK-" with i padded to five digits, amount 1234.5 + i, count i and a March
    // date whose day cycles 1..28, so every date is valid; row 1 is "ŞK-00001", 1235.5, 1,
    // "2024-03-02 10:30:00", "gizli". NOTU is the fifth field and has no column.
    auto grid = std::make_unique<KvGrid>();
    KolonEkle(grid.get(), QStringLiteral("Stok Kodu"), QStringLiteral("STOK_KODU"), 120);
    ParaKolonEkle(grid.get(), QStringLiteral("Tutar"), QStringLiteral("TUTAR"), QStringLiteral("#,##0.00"),
                  90);
    grid->addColumn({QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), 60, KvFormat::Integer, QString()});
    grid->addColumn({QStringLiteral("TARIH"), QStringLiteral("Tarih"), 80, KvFormat::Date, QString()});
    QList<QVariantList> data;
    for (int i = 0; i < rows; ++i)
        data.append({QStringLiteral("ŞK-%1").arg(i, 5, 10, QLatin1Char('0')), 1234.5 + i, i,
                     QStringLiteral("2024-03-%1 10:30:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                     QStringLiteral("gizli")});
    grid->setRows({"STOK_KODU", "TUTAR", "MIKTAR", "TARIH", "NOTU"}, data);
    return grid;
}

// One member of an XLSX (zip) file, through the system's unzip.
QByteArray zipMember(const QString& zip, const QString& member) {
    // unzip -p writes the member to standard output; a run longer than 30 seconds gives an empty
    // result, which callers then read as a sheet without rows.
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    if (!p.waitForFinished(30000))
        return QByteArray();
    return p.readAllStandardOutput();
}

// Replaces the file dialog with a fixed answer for the scope's lifetime and clears it afterwards,
// so later tests never inherit it; an empty name makes SaveToExcel return empty.
class ChooserScope {
public:
    explicit ChooserScope(QString name) {
        setExcelFileChooser([name](QWidget*) { return name; });
    }
    ~ChooserScope() { setExcelFileChooser({}); }
};

// Hands a test each export job that is created, typically to attach a progress callback, and
// removes the hook when the scope ends.
class JobHookScope {
public:
    explicit JobHookScope(ExcelJobHook hook) { setExcelJobHook(std::move(hook)); }
    ~JobHookScope() { setExcelJobHook({}); }
};

// Exports the grid the way the program does for that format; returns the path written.
QString exportGrid(KvGrid* grid, ExcelFileKind kind, const QString& name) {
    // XLSX goes through SaveToExcel with the name taken from the chooser, the older format through
    // ExportViewToExcel with the name passed in. Both may change the extension, so callers use the
    // returned path rather than the name.
    if (kind == ExcelFileKind::Xlsx) {
        ChooserScope scope(name);
        return SaveToExcel(grid);
    }
    return ExportViewToExcel(grid, name);
}

// The cells of a written file by row, as "text" for texts and "=value" for numbers and dates:
// the worksheet of an XLSX workbook (inline strings, since rows are written as they come) or
// the rows of the older-format file. The reader's error, if any, goes to `error`.
QList<QStringList> cellsOf(const QString& path, ExcelFileKind kind, QString* error) {
    // XLSX data comes from the worksheet inside the zip, the older format from the file itself; an
    // unreadable file leaves the data empty.
    QByteArray data;
    if (kind == ExcelFileKind::Xlsx) {
        data = zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    } else {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
    }
    QList<QStringList> rows;
    QXmlStreamReader xml(data);
    // The two formats differ in case: the XLSX sheet uses "row", the older format "Row".
    const QString rowName = kind == ExcelFileKind::Xlsx ? QStringLiteral("row") : QStringLiteral("Row");
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Cells met before the first row are skipped by the rows.isEmpty() checks. In XLSX an
        // inline string's "t" is text and a "v" is a value; a sample row reads ["ŞK-00001",
        // "=1235.5", "=1", ...].
        if (xml.name() == rowName) {
            rows.append(QStringList());
        } else if (kind == ExcelFileKind::Xlsx && !rows.isEmpty() &&
                   (xml.name() == QLatin1String("t") || xml.name() == QLatin1String("v"))) {
            const bool text = xml.name() == QLatin1String("t");
            rows.last() << (text ? QString() : QStringLiteral("=")) + xml.readElementText();
        } else if (kind == ExcelFileKind::SpreadsheetXml && !rows.isEmpty() &&
                   xml.name() == QLatin1String("Data")) {
            // In the older format the Data element's ss:Type tells text ("String") from numbers
            // and dates, which get the "=" mark.
            const bool text = xml.attributes().value(QStringLiteral("ss:Type")) == QLatin1String("String");
            rows.last() << (text ? QString() : QStringLiteral("=")) + xml.readElementText();
        }
    }
    if (error)
        *error = xml.hasError() ? xml.errorString() : QString();
    return rows;
}

// Large enough to be written by the worker thread, in several blocks.
constexpr int kWorkerRows = excelBackgroundRows + 3000;

// One text column of `rows` short texts; the last one `lastLength` characters long when given.
ExcelTable textTable(int rows, int lastLength = 0) {
    // Values are stored by column: values[0] is the single column's list, and rowCount is set on
    // its own. textTable(3, 5) gives "satır 0", "satır 1", "xxxxx".
    ExcelTable table;
    table.columns.append(
        {QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama"), 200, KvFormat::Text, QString()});
    QVariantList values;
    for (int i = 0; i < rows; ++i)
        values << QStringLiteral("satır %1").arg(i);
    // The long text is applied only for a positive length; textTable(0) leaves the list empty.
    if (lastLength > 0)
        values.last() = QString(lastLength, QLatin1Char('x'));
    table.values.append(values);
    table.rowCount = rows;
    return table;
}

// A file that cannot be opened reads as empty bytes, so a missing file differs from any written
// content.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file in the folder, hidden ones too: what an export leaves behind.
QStringList filesIn(const QString& folder) {
    // Sorted by name and including hidden and system files, so any temporary file an export leaves
    // fails a comparison with an exact list such as QStringList{name}.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// One temporary folder serves the whole run; tests that need an empty folder make their own
// QTemporaryDir inside it.
class TestExcelExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void fileExtension_data();
    void fileExtension();
    void cellKinds_data();
    void cellKinds();

    void saveToExcelWritesXlsx();
    void saveToExcelCancelled();
    void exportViewWritesEveryField();
    void unwritableFile_data();
    void unwritableFile();
    void errorsAreToldThroughTheMessageSeam_data();
    void errorsAreToldThroughTheMessageSeam();
    void existingFileIsReplacedOnlyBySuccess_data();
    void existingFileIsReplacedOnlyBySuccess();
    void excelLimits_data();
    void excelLimits();

    void cancelledJobLeavesNoFile_data();
    void cancelledJobLeavesNoFile();
    void cancelFromTheProgressDialog_data();
    void cancelFromTheProgressDialog();
    void progressReachesTheRowCount_data();
    void progressReachesTheRowCount();
    void workerExportReadsBackEveryRow_data();
    void workerExportReadsBackEveryRow();
    void olderFormatKeepsTurkishLetters();

private:
    QTemporaryDir dir_;
};

void TestExcelExport::initTestCase() {
    QVERIFY(dir_.isValid());
}

// Only the last path part's suffix is replaced or added: "cari.2024.xls" keeps ".2024",
// "/t/v1.2/liste" gains ".xlsx" instead of losing ".2/liste", and backslash folders count as
// folders too.
void TestExcelExport::fileExtension_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("written");
    QTest::newRow("xls becomes xlsx") << "/t/liste.xls"
                                      << "xlsx"
                                      << "/t/liste.xlsx";
    QTest::newRow("no extension") << "/t/liste"
                                  << "xlsx"
                                  << "/t/liste.xlsx";
    QTest::newRow("dots in the name") << "/t/cari.2024.xls"
                                      << "xlsx"
                                      << "/t/cari.2024.xlsx";
    QTest::newRow("dot only in the folder") << "/t/v1.2/liste"
                                            << "xlsx"
                                            << "/t/v1.2/liste.xlsx";
    QTest::newRow("Windows folder") << "C:\\a.b\\liste"
                                    << "xls"
                                    << "C:\\a.b\\liste.xls";
    QTest::newRow("xlsx becomes xls for the older format") << "/t/x.xlsx"
                                                           << "xls"
                                                           << "/t/x.xls";
}

void TestExcelExport::fileExtension() {
    QFETCH(QString, chosen);
    QFETCH(QString, extension);
    QTEST(withExtension(chosen, extension), "written");
}

// The kind depends on value and column format together. A money column turns engine text "12.5"
// into a Number but keeps "yok" as Text; a text column keeps "00123" as text, so the zeros
// survive, yet real numbers and date-times in it keep their own kinds; a null is Empty whatever
// the format.
void TestExcelExport::cellKinds_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<KvFormat>("format");
    QTest::addColumn<ExcelCellKind>("kind");
    QTest::newRow("money as text from the engine")
        << QVariant("12.5") << KvFormat::Money << ExcelCellKind::Number;
    QTest::newRow("money that is no number") << QVariant("yok") << KvFormat::Money << ExcelCellKind::Text;
    QTest::newRow("date text of the engine")
        << QVariant("2024-03-01 10:30:00") << KvFormat::Date << ExcelCellKind::DateTime;
    QTest::newRow("code with leading zeros stays text")
        << QVariant("00123") << KvFormat::Text << ExcelCellKind::Text;
    QTest::newRow("number in a text column") << QVariant(42.0) << KvFormat::Text << ExcelCellKind::Number;
    QTest::newRow("date in a text column")
        << QVariant(QDateTime(QDate(2024, 1, 2), QTime(0, 0))) << KvFormat::Text << ExcelCellKind::DateTime;
    QTest::newRow("null") << QVariant() << KvFormat::Money << ExcelCellKind::Empty;
}

void TestExcelExport::cellKinds() {
    QFETCH(QVariant, value);
    QFETCH(KvFormat, format);
    QTEST(excelCellKind(value, format), "kind");
}

void TestExcelExport::saveToExcelWritesXlsx() {
    // The sheet is read back through unzip, so the test is skipped where unzip is absent.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is not installed");
    // 500 rows more than the grid loads in one batch, so the export must fetch rows the grid has
    // not loaded.
    const int rows = KvGridModel::batchSize + 500;
    auto grid = sampleGrid(rows);
    // Column 2 is MIKTAR, so "Miktar" must be missing from the sheet.
    grid->setColumnHidden(2, true); // a column the user hid is not exported
    const QString chosen = dir_.filePath(QStringLiteral("liste.xls"));
    ChooserScope scope(chosen);

    const QString written = SaveToExcel(grid.get());
    QCOMPARE(written, dir_.filePath(QStringLiteral("liste.xlsx")));
    QVERIFY(QFile::exists(written));
    // Only the renamed .xlsx is written; nothing appears under the chosen .xls name.
    QVERIFY(!QFile::exists(chosen));

    const QString sheet = QString::fromUtf8(zipMember(written, QStringLiteral("xl/worksheets/sheet1.xml")));
    QVERIFY(sheet.contains(QStringLiteral("Stok Kodu")));
    QVERIFY(sheet.contains(QStringLiteral("Tutar")));
    QVERIFY(!sheet.contains(QStringLiteral("Miktar")));
    QVERIFY(!sheet.contains(QStringLiteral("gizli")));
    // Every row, including those the grid has not loaded yet, and numbers as numbers.
    QCOMPARE(sheet.count(QStringLiteral("<row ")), rows + 1);
    QVERIFY(sheet.contains(QStringLiteral("ŞK-%1").arg(rows - 1, 5, 10, QLatin1Char('0'))));
    QVERIFY(sheet.contains(QStringLiteral("<v>1234.5</v>")));
    const QString styles = QString::fromUtf8(zipMember(written, QStringLiteral("xl/styles.xml")));
    // The money column's format text goes to the styles as given, and dates get the dd.mm.yyyy
    // format.
    QVERIFY(styles.contains(QStringLiteral("formatCode=\"#,##0.00\"")));
    QVERIFY(styles.contains(QStringLiteral("formatCode=\"dd.mm.yyyy\"")));
}

void TestExcelExport::saveToExcelCancelled() {
    auto grid = sampleGrid(3);
    // Brace initialisation here: with parentheses, "scope(QString())" would declare a function
    // instead of an object. The empty name makes SaveToExcel return an empty path.
    ChooserScope scope{QString()};
    QVERIFY(SaveToExcel(grid.get()).isEmpty());
}

void TestExcelExport::exportViewWritesEveryField() {
    auto grid = sampleGrid(3);
    // The older format turns the .xlsx name into .xls and writes every field of the data set, NOTU
    // included, which has no column and so has its field name as header.
    const QString written = ExportViewToExcel(grid.get(), dir_.filePath(QStringLiteral("analiz.xlsx")));
    QCOMPARE(written, dir_.filePath(QStringLiteral("analiz.xls")));

    QFile file(written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QList<QStringList> cells; // type:text per cell, by row
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Row"))
            cells.append(QStringList());
        if (xml.isStartElement() && xml.name() == QLatin1String("Data")) {
            const QString type = xml.attributes().value(QStringLiteral("ss:Type")).toString();
            cells.last() << type + QLatin1Char(':') + xml.readElementText();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Four rows: the header and three data rows. Row 2 is data row 1: 1235.5, 1 and the date in
    // ISO form with milliseconds.
    QCOMPARE(cells.size(), 4);
    QCOMPARE(cells.at(0), (QStringList{"String:Stok Kodu", "String:Tutar", "String:Miktar", "String:Tarih",
                                       "String:NOTU"}));
    QCOMPARE(cells.at(2), (QStringList{"String:ŞK-00001", "Number:1235.5", "Number:1",
                                       "DateTime:2024-03-02T10:30:00.000", "String:gizli"}));
}

// Each format fails both in a direct write (2 rows) and through the worker (kWorkerRows rows).
void TestExcelExport::unwritableFile_data() {
    QTest::addColumn<bool>("xlsx");
    QTest::addColumn<int>("rows");
    QTest::newRow("xlsx") << true << 2;
    QTest::newRow("older format") << false << 2;
    // The worker's error reaches the caller on the UI thread.
    QTest::newRow("xlsx through the worker") << true << kWorkerRows;
    QTest::newRow("older format through the worker") << false << kWorkerRows;
}

void TestExcelExport::unwritableFile() {
    QFETCH(bool, xlsx);
    QFETCH(int, rows);
    auto grid = sampleGrid(rows);
    // A folder stands where the file should go: no user, not even an administrator, can write it.
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("dolu.xlsx")));
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("dolu.xls")));
    const QString name = dir_.filePath(QStringLiteral("dolu.xls"));
    ChooserScope scope(name);
    try {
        if (xlsx)
            SaveToExcel(grid.get());
        else
            ExportViewToExcel(grid.get(), name);
        // Reached only if the export returned normally; QFAIL ends the test there.
        QFAIL("no error was raised");
    } catch (const ExcelExportError& e) {
        // "dolu.xls" is also the start of "dolu.xlsx", so one check covers the path of either
        // format.
        QVERIFY2(e.message().contains(QStringLiteral("dolu.xls")), qPrintable(e.message()));
        QVERIFY(e.message().startsWith(QStringLiteral("Excel dosyası yazılamadı")));
    }
}

void TestExcelExport::errorsAreToldThroughTheMessageSeam_data() {
    QTest::addColumn<int>("longText"); // length of the last row's text; 0: a folder is in the way
    QTest::addColumn<QString>("told");
    QTest::newRow("a folder in the way") << 0 << QStringLiteral("Excel dosyası yazılamadı: ");
    QTest::newRow("a text too long for a cell")
        << excelMaxTextLength + 1
        << QStringLiteral("(listenin 3. satırında \"Açıklama\" sütunundaki metin 32.767 karakteri aşıyor)");
}

void TestExcelExport::errorsAreToldThroughTheMessageSeam() {
    QFETCH(int, longText);
    QFETCH(QString, told);
    // A folder per data row, so filesIn sees only what this export left; the XXXXXX part is filled
    // in by QTemporaryDir.
    QTemporaryDir folder(dir_.filePath(QStringLiteral("mesaj-XXXXXX")));
    auto grid = std::make_unique<KvGrid>();
    KolonEkle(grid.get(), QStringLiteral("Açıklama"), QStringLiteral("ACIKLAMA"), 200);
    grid->setRows({"ACIKLAMA"},
                  {{QStringLiteral("bir")},
                   {QStringLiteral("iki")},
                   {longText > 0 ? QString(longText, QLatin1Char('x')) : QStringLiteral("üç")}});
    // Only the folder row blocks the name; in the long-text row the file can be created, and the
    // write fails on the third row's content.
    if (longText == 0)
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("mesaj.xlsx")));
    // The chooser returns a .xls name and SaveToExcel writes its .xlsx form, hence the message
    // naming "mesaj.xlsx".
    ChooserScope scope(folder.filePath(QStringLiteral("mesaj.xls")));
    // The presenter records whatever the export shows while it exists; the error must arrive as
    // exactly one warning message (ikonUyari), with an empty path returned instead of an
    // exception.
    ScriptedPresenter presenter;
    QVERIFY(SaveToExcelReportingErrors(grid.get()).isEmpty());
    QCOMPARE(presenter.messages().size(), 1);
    const QString message = presenter.messages().first();
    QVERIFY2(message.startsWith(QStringLiteral("Excel dosyası yazılamadı: ")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("mesaj.xlsx")), qPrintable(message));
    QVERIFY2(message.contains(told), qPrintable(message));
    QCOMPARE(presenter.shown().first().icon, int(ikonUyari));
    // Files only are listed, so the blocking folder does not count; an empty list means no file,
    // partial or temporary, remains.
    QCOMPARE(filesIn(folder.path()), QStringList());
}

// "text too long" sets the last row's text, so the failure comes only after earlier blocks were
// written; "too many rows" raises rowCount past excelMaxDataRows.
void TestExcelExport::existingFileIsReplacedOnlyBySuccess_data() {
    QTest::addColumn<ExcelFileKind>("kind");
    QTest::addColumn<QString>("ending"); // "written", "cancelled", "text too long", "too many rows"
    QTest::newRow("xlsx written") << ExcelFileKind::Xlsx << "written";
    QTest::newRow("xlsx cancelled") << ExcelFileKind::Xlsx << "cancelled";
    // The failure comes after the first blocks are in the new file.
    QTest::newRow("xlsx failing on a late row") << ExcelFileKind::Xlsx << "text too long";
    QTest::newRow("xlsx refused for its rows") << ExcelFileKind::Xlsx << "too many rows";
    QTest::newRow("older format written") << ExcelFileKind::SpreadsheetXml << "written";
    QTest::newRow("older format cancelled") << ExcelFileKind::SpreadsheetXml << "cancelled";
}

void TestExcelExport::existingFileIsReplacedOnlyBySuccess() {
    QFETCH(ExcelFileKind, kind);
    QFETCH(QString, ending);
    QTemporaryDir folder(dir_.filePath(QStringLiteral("eski-XXXXXX")));
    const QString name =
        kind == ExcelFileKind::Xlsx ? QStringLiteral("liste.xlsx") : QStringLiteral("liste.xls");
    const QString path = folder.filePath(name);
    const QByteArray before = QByteArrayLiteral("geçen ayın listesi\n\x00\x01 kullanıcının dosyası");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    // Owner read/write plus group read, a set the test can recognise after a successful
    // replacement.
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));

    auto grid = sampleGrid(kWorkerRows);
    // The job is built from the grid's table and run with run() on this thread, with no dialog, so
    // each ending can be forced on the table.
    ExcelTable table = excelTableOfGrid(*grid);
    if (ending == QLatin1String("text too long"))
        table.values[0].last() = QString(excelMaxTextLength + 1, QLatin1Char('x'));
    if (ending == QLatin1String("too many rows"))
        table.rowCount = excelMaxDataRows + 1;
    ExcelExportJob job(std::move(table), path, kind);
    if (ending == QLatin1String("cancelled"))
        job.setProgress([&job](int, int) { job.cancel(); });

    bool written = false;
    QString error;
    try {
        written = job.run();
    } catch (const ExcelExportError& e) {
        error = e.message();
    }
    // In every ending exactly the one name remains: no temporary files, and the old file never
    // deleted.
    QCOMPARE(filesIn(folder.path()), QStringList{name});
    if (ending == QLatin1String("written")) {
        QVERIFY2(written && error.isEmpty(), qPrintable(error));
        const QByteArray after = contentOf(path);
        QVERIFY(after != before);
        QVERIFY(after.startsWith(kind == ExcelFileKind::Xlsx ? QByteArray("PK") : QByteArray("<?xml")));
        // The user's permissions stay with the name.
        const QFile::Permissions byClass = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // The mask keeps only the owner, group and other bits, leaving out any other flags
        // QFile::permissions reports, so only those classes are compared.
        QCOMPARE(QFile::permissions(path) & byClass, permissions);
        return;
    }
    QVERIFY(!written);
    // A cancel returns false without an error, while the other failures throw; in both cases the
    // old bytes must still be there.
    QCOMPARE(error.isEmpty(), ending == QLatin1String("cancelled"));
    QCOMPARE(contentOf(path), before);
}

// One data row more than excelMaxDataRows (1.048.575, per the message) is refused, and the message
// gives the list's row count with dots as thousands separators. The text limit is checked at
// exactly excelMaxTextLength and one above it.
void TestExcelExport::excelLimits_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("lastLength");
    QTest::addColumn<QString>("refusal"); // empty: written
    QTest::newRow("rows up to the limit") << excelMaxDataRows << 0 << QString();
    QTest::newRow("one row over the limit")
        << excelMaxDataRows + 1 << 0
        << QStringLiteral(
               "Excel dosyası en fazla 1.048.575 satır alabilir; listenin 1.048.576 satırı aktarılamadı.");
    QTest::newRow("far over the limit")
        << 3000000 << 0
        << QStringLiteral(
               "Excel dosyası en fazla 1.048.575 satır alabilir; listenin 3.000.000 satırı aktarılamadı.");
    QTest::newRow("text of the longest length") << 3 << excelMaxTextLength << QString();
    QTest::newRow("text one character longer")
        << 3 << excelMaxTextLength + 1
        << QStringLiteral("(listenin 3. satırında \"Açıklama\" sütunundaki metin 32.767 karakteri aşıyor)");
}

void TestExcelExport::excelLimits() {
    QFETCH(int, rows);
    QFETCH(int, lastLength);
    QFETCH(QString, refusal);
    // Only a successful write is read back through unzip; refusals are checked from the message
    // and the empty folder.
    if (refusal.isEmpty() && QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is not installed");
    QTemporaryDir folder(dir_.filePath(QStringLiteral("sinir-XXXXXX")));
    const QString path = folder.filePath(QStringLiteral("sinir.xlsx"));
    ExcelTable table;
    // Large counts use a table whose rowCount is set without building every value; resize fills
    // with null values and only the last one is set.
    if (rows > 3) {
        // A row count that a grid reports; only the last row that fits carries a value, and a
        // refused list is turned away before its values are looked at, so it holds none.
        table = textTable(0);
        table.rowCount = rows;
        if (rows <= excelMaxDataRows) {
            table.values[0].resize(rows);
            table.values[0].last() = QStringLiteral("son satır");
        }
    } else {
        table = textTable(rows, lastLength);
    }
    QString error;
    try {
        // writeXlsx returns true on success; a refusal throws, and the message is checked below.
        QVERIFY(writeXlsx(table, path));
    } catch (const ExcelExportError& e) {
        error = e.message();
    }
    if (!refusal.isEmpty()) {
        QVERIFY2(error.contains(refusal), qPrintable(error));
        QCOMPARE(filesIn(folder.path()), QStringList());
        return;
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("sinir.xlsx")});
    // The last row is in the file, whole.
    const QString sheet = QString::fromUtf8(zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    // The header is row 1, so the last data row is numbered rows + 1; with 3 rows it starts with
    // <row r="4".
    const QString lastRow = sheet.mid(sheet.lastIndexOf(QStringLiteral("<row ")));
    QVERIFY2(lastRow.startsWith(QStringLiteral("<row r=\"%1\"").arg(rows + 1)), qPrintable(lastRow.left(80)));
    // The '<' after the x's shows the longest text ends right at its closing tag, with nothing cut
    // off.
    QVERIFY(lastRow.contains(lastLength > 0 ? QString(lastLength, QLatin1Char('x')) + QLatin1Char('<')
                                            : QStringLiteral("son satır")));
}

void TestExcelExport::cancelledJobLeavesNoFile_data() {
    QTest::addColumn<ExcelFileKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("xlsx") << ExcelFileKind::Xlsx << "iptal.xlsx";
    QTest::newRow("older format") << ExcelFileKind::SpreadsheetXml << "iptal.xls";
}

void TestExcelExport::cancelledJobLeavesNoFile() {
    QFETCH(ExcelFileKind, kind);
    QFETCH(QString, name);
    auto grid = sampleGrid(kWorkerRows);
    const QString path = dir_.filePath(name);
    ExcelExportJob job(excelTableOfGrid(*grid), path, kind);
    QList<int> reported;
    // Cancelled from its own progress report, after the first block.
    job.setProgress([&](int done, int) {
        reported << done;
        job.cancel();
    });
    QVERIFY(!job.run());
    QCOMPARE(reported.size(), 1);
    QVERIFY(reported.first() < kWorkerRows);
    // Neither the target nor any file whose name contains "iptal" may be left in the shared
    // folder.
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files).filter(QStringLiteral("iptal")), QStringList());
}

void TestExcelExport::cancelFromTheProgressDialog_data() {
    QTest::addColumn<ExcelFileKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("SaveToExcel") << ExcelFileKind::Xlsx << "dialog.xlsx";
    QTest::newRow("ExportViewToExcel") << ExcelFileKind::SpreadsheetXml << "dialog.xls";
}

void TestExcelExport::cancelFromTheProgressDialog() {
    QFETCH(ExcelFileKind, kind);
    QFETCH(QString, name);
    auto grid = sampleGrid(kWorkerRows);
    QString caption;
    QString button;
    bool seenOnce = false;
    // At the worker's first report the UI thread (busy in its event loop) is asked to press
    // "İptal" on the progress dialog; the worker waits for that, then meets the cancel.
    JobHookScope hook([&](ExcelExportJob& job) {
        job.setProgress([&](int, int) {
            // std::exchange returns the old value and sets true, so only the first report acts.
            if (std::exchange(seenOnce, true))
                return;
            // BlockingQueuedConnection runs the lambda on the UI thread and holds the worker until
            // it has finished, so the click lands before the worker goes on; this works only
            // because the report comes from the worker thread, and from the UI thread it would
            // deadlock.
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    // The dialog is looked up as a child of the grid by its object name; if it is
                    // missing, caption and button stay empty and the checks below fail.
                    auto* dialog = grid->findChild<QProgressDialog*>(QStringLiteral("dlgExcelAktar"));
                    if (!dialog)
                        return;
                    caption = dialog->labelText();
                    for (QPushButton* b : dialog->findChildren<QPushButton*>())
                        if (b->text() == QStringLiteral("İptal")) {
                            button = b->text();
                            b->click();
                        }
                },
                Qt::BlockingQueuedConnection);
        });
    });
    const QString path = dir_.filePath(name);
    // A cancelled export returns an empty path and leaves no file.
    QVERIFY(exportGrid(grid.get(), kind, path).isEmpty());
    QCOMPARE(caption, QStringLiteral("Excel'e aktarılıyor..."));
    QCOMPARE(button, QStringLiteral("İptal"));
    QVERIFY(!QFile::exists(path));
    // The dialog is gone once the export has stopped.
    QVERIFY(!grid->findChild<QProgressDialog*>(QStringLiteral("dlgExcelAktar")));
}

void TestExcelExport::progressReachesTheRowCount_data() {
    QTest::addColumn<ExcelFileKind>("kind");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("onWorker");
    // 1200 rows are expected to run on the UI thread at once yet still report more than once; the
    // worker rows must report from another thread.
    QTest::newRow("xlsx, small, at once") << ExcelFileKind::Xlsx << 1200 << false;
    QTest::newRow("xlsx through the worker") << ExcelFileKind::Xlsx << kWorkerRows << true;
    QTest::newRow("older format through the worker") << ExcelFileKind::SpreadsheetXml << kWorkerRows << true;
}

void TestExcelExport::progressReachesTheRowCount() {
    QFETCH(ExcelFileKind, kind);
    QFETCH(int, rows);
    QFETCH(bool, onWorker);
    auto grid = sampleGrid(rows);
    QList<int> reported;
    QList<int> totals;
    bool offUiThread = false;
    QThread* ui = QThread::currentThread();
    JobHookScope hook([&](ExcelExportJob& job) {
        job.setProgress([&](int done, int total) {
            reported << done;
            totals << total;
            // Set once any report comes from a thread other than the one running the test.
            offUiThread = offUiThread || QThread::currentThread() != ui;
        });
    });
    // The name has no extension; the export adds one, so existence is checked on the returned
    // path.
    const QString written = exportGrid(grid.get(), kind, dir_.filePath(QStringLiteral("ilerleme")));
    QVERIFY(QFile::exists(written));
    QVERIFY(reported.size() > 1);
    QCOMPARE(reported.last(), rows);
    // Each report must exceed the one before, the last must equal the row count, and every total
    // must be the full row count.
    for (int i = 1; i < reported.size(); ++i)
        QVERIFY(reported.at(i) > reported.at(i - 1));
    QVERIFY(std::all_of(totals.begin(), totals.end(), [rows](int t) { return t == rows; }));
    QCOMPARE(offUiThread, onWorker);
}

void TestExcelExport::workerExportReadsBackEveryRow_data() {
    QTest::addColumn<ExcelFileKind>("kind");
    QTest::newRow("xlsx") << ExcelFileKind::Xlsx;
    QTest::newRow("older format") << ExcelFileKind::SpreadsheetXml;
}

void TestExcelExport::workerExportReadsBackEveryRow() {
    QFETCH(ExcelFileKind, kind);
    if (kind == ExcelFileKind::Xlsx && QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is not installed");
    auto grid = sampleGrid(kWorkerRows);
    const QString written = exportGrid(grid.get(), kind, dir_.filePath(QStringLiteral("hepsi")));
    QString error;
    const QList<QStringList> rows = cellsOf(written, kind, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // rows + 1 for the header. Each data row must give the padded code as text and "=" with the
    // amount and count, e.g. "ŞK-00001", "=1235.5", "=1"; the date column is not checked.
    QCOMPARE(rows.size(), kWorkerRows + 1);
    QCOMPARE(rows.first().mid(0, 2), (QStringList{"Stok Kodu", "Tutar"}));
    for (int i = 0; i < kWorkerRows; ++i) {
        const QStringList& row = rows.at(i + 1);
        const QString code = QStringLiteral("ŞK-%1").arg(i, 5, 10, QLatin1Char('0'));
        // The failure names the row index and its cells joined by "|", and stops at the first row
        // that differs.
        if (row.size() < 4 || row.at(0) != code ||
            row.at(1) != QLatin1Char('=') + QString::number(1234.5 + i) ||
            row.at(2) != QLatin1Char('=') + QString::number(i))
            QFAIL(qPrintable(QStringLiteral("row %1: %2").arg(i).arg(row.join(QLatin1Char('|')))));
    }
}

void TestExcelExport::olderFormatKeepsTurkishLetters() {
    auto grid = std::make_unique<KvGrid>();
    KolonEkle(grid.get(), QStringLiteral("Cari İsim"), QStringLiteral("CARI_ISIM"), 200);
    grid->addColumn({QStringLiteral("SIRA"), QStringLiteral("Sıra"), 60, KvFormat::Integer, QString()});
    const QString letters = QStringLiteral("İŞĞÇÖÜ ığşçöü");
    // Enough rows to go through the worker, so UTF-8 is checked in the file the worker writes.
    const int count = kWorkerRows;
    QList<QVariantList> data;
    for (int i = 0; i < count; ++i)
        data.append({letters + QStringLiteral(" %1").arg(i), i});
    grid->setRows({"CARI_ISIM", "SIRA"}, data);

    // The name already ends in .xls and holds a non-ASCII letter, so the returned path must equal
    // it unchanged.
    const QString written = ExportViewToExcel(grid.get(), dir_.filePath(QStringLiteral("türkçe.xls")));
    QCOMPARE(written, dir_.filePath(QStringLiteral("türkçe.xls")));
    QFile file(written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The XML declaration must state UTF-8 in the file's first bytes, and the reader must report
    // the same encoding.
    const QByteArray head = file.read(64);
    QVERIFY2(head.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), head.constData());
    file.seek(0);
    QXmlStreamReader xml(&file);
    QList<QStringList> rows;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartDocument())
            QCOMPARE(xml.documentEncoding().toString(), QStringLiteral("UTF-8"));
        if (xml.isStartElement() && xml.name() == QLatin1String("Row"))
            rows.append(QStringList());
        if (xml.isStartElement() && xml.name() == QLatin1String("Data"))
            rows.last() << xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(rows.size(), count + 1);
    QCOMPARE(rows.first(), (QStringList{"Cari İsim", "Sıra"}));
    // Every row's texts must match exactly: the letters followed by the index, and the integer
    // column read back as its digits.
    for (int i = 0; i < count; ++i)
        if (rows.at(i + 1) != QStringList{letters + QStringLiteral(" %1").arg(i), QString::number(i)})
            QFAIL(qPrintable(QStringLiteral("row %1: %2").arg(i).arg(rows.at(i + 1).join(QLatin1Char('|')))));
}

QTEST_MAIN(TestExcelExport)
#include "tst_excel_export.moc"
