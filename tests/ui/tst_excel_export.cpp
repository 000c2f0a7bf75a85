// Excel export of grids: file names, native cell types and formats, every row, both formats,
// and the errors a file that cannot be written raises.

#include "excel_export.h"
#include "grid_helpers.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <memory>

Q_DECLARE_METATYPE(ExcelCellKind)
Q_DECLARE_METATYPE(KvFormat)

namespace {

// A grid as the program builds one: text, money, integer and date columns, one hidden field
// that the data set carries without a column, and more rows than the grid loads at once.
std::unique_ptr<KvGrid> sampleGrid(int rows) {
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
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    if (!p.waitForFinished(30000))
        return QByteArray();
    return p.readAllStandardOutput();
}

class ChooserScope {
public:
    explicit ChooserScope(QString name) {
        setExcelFileChooser([name](QWidget*) { return name; });
    }
    ~ChooserScope() { setExcelFileChooser({}); }
};

} // namespace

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

private:
    QTemporaryDir dir_;
};

void TestExcelExport::initTestCase() {
    QVERIFY(dir_.isValid());
}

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
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is not installed");
    const int rows = KvGridModel::batchSize + 500;
    auto grid = sampleGrid(rows);
    grid->setColumnHidden(2, true); // a column the user hid is not exported
    const QString chosen = dir_.filePath(QStringLiteral("liste.xls"));
    ChooserScope scope(chosen);

    const QString written = SaveToExcel(grid.get());
    QCOMPARE(written, dir_.filePath(QStringLiteral("liste.xlsx")));
    QVERIFY(QFile::exists(written));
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
    QVERIFY(styles.contains(QStringLiteral("formatCode=\"#,##0.00\"")));
    QVERIFY(styles.contains(QStringLiteral("formatCode=\"dd.mm.yyyy\"")));
}

void TestExcelExport::saveToExcelCancelled() {
    auto grid = sampleGrid(3);
    ChooserScope scope{QString()};
    QVERIFY(SaveToExcel(grid.get()).isEmpty());
}

void TestExcelExport::exportViewWritesEveryField() {
    auto grid = sampleGrid(3);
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
    QCOMPARE(cells.size(), 4);
    QCOMPARE(cells.at(0), (QStringList{"String:Stok Kodu", "String:Tutar", "String:Miktar", "String:Tarih",
                                       "String:NOTU"}));
    QCOMPARE(cells.at(2), (QStringList{"String:ŞK-00001", "Number:1235.5", "Number:1",
                                       "DateTime:2024-03-02T10:30:00.000", "String:gizli"}));
}

void TestExcelExport::unwritableFile_data() {
    QTest::addColumn<bool>("xlsx");
    QTest::newRow("xlsx") << true;
    QTest::newRow("older format") << false;
}

void TestExcelExport::unwritableFile() {
    QFETCH(bool, xlsx);
    auto grid = sampleGrid(2);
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
        QFAIL("no error was raised");
    } catch (const ExcelExportError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("dolu.xls")), qPrintable(e.message()));
        QVERIFY(e.message().startsWith(QStringLiteral("Excel dosyası yazılamadı")));
    }
}

QTEST_MAIN(TestExcelExport)
#include "tst_excel_export.moc"
