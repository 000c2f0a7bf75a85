// Part lists into the basket: pasted lines split into code and quantity, text files in their
// encodings, XLSX files (shared and inline strings, formulas, damaged archives), the matcher
// against the catalogue (separators, manufacturer's numbers, previous codes, ambiguous numbers,
// Turkish letters, bad quantities, the order-line quantity rules), and the one-transaction write
// with its failures each reported as what they are.

#include "common/windows1254.h"
#include "database/sqliteconnection.h"
#include "orders/part_list_dialog.h"
#include "orders/part_list_matcher.h"
#include "orders/part_list_reader.h"
#include "support/demo_database.h"
#include "support/interposed_connection.h"
#include "support/scripted_presenter.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <zip.h>

#include <functional>

namespace {

// Products whose numbers the cases below look for; the demo's own products have hexadecimal
// codes and ten-digit manufacturer's numbers, none of which these spell.
const char* const kFixture[] = {
    "insert into tb_carisabit (CARI_KOD, CARI_ISIM, PLASIYER_KODU) values ('PLT01', 'LİSTE OTO', 'P01')",
    "insert into TB_STOKSABIT (STOK_KODU, STOK_ADI, URETICI_KODU, ONCEKI_KOD, BR1_PAYDA, BR2_PAYDA, "
    "LISTE_FIAT) "
    "values ('PL-100', 'Fren Balatası', '0 986 452 041', null, 1, 10, 100),"
    " ('PL-200', 'Yağ Filtresi', null, 'OLD-200', 5, 20, 50),"
    " ('PL-300', 'Silecek Sol', 'AMB 77', null, 1, 1, 10),"
    " ('PL-301', 'Silecek Sağ', 'AMB.77', null, 1, 1, 10),"
    " ('ŞAFT-1', 'Şaft Kavraması', null, null, 1, 1, 80),"
    " ('PL-400', 'Fiyatsız Parça', null, null, 1, 1, 0)",
};

// Every write in these tests goes through a writer for customer PLT01, the customer the fixture
// adds. This is why init() clears only PLT01's basket rows and basketQuantity() reads only those
// rows.
BasketWriter writer() {
    return BasketWriter{QStringLiteral("PLT01"), QStringLiteral("H"), QString(), 1};
}

// An XLSX archive of the given entries (name -> XML text).
QByteArray makeZip(const QList<QPair<QString, QByteArray>>& entries) {
    // The temporary directory is removed when this function returns, so the archive is read back
    // into memory before then. The returned bytes are all that survives.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.xlsx"));
    int err = 0;
    // ZIP_CREATE with ZIP_TRUNCATE starts from an empty archive, so each call builds exactly the
    // entries it is given.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const auto& [name, data] : entries) {
        // zip_source_buffer with a last argument of 1 hands the buffer to libzip, which releases
        // it with free(). The bytes are therefore copied into malloc'd memory rather than passing
        // the QByteArray's own storage.
        auto* copy = static_cast<char*>(malloc(size_t(data.size())));
        memcpy(copy, data.constData(), size_t(data.size()));
        zip_source_t* s = zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1);
        // With ZIP_FL_OVERWRITE, a name given twice keeps only its later data.
        zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
    }
    // libzip writes the archive to disk only on zip_close, so the file can be read only after this
    // call.
    zip_close(z);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The rows are wrapped in the SpreadsheetML main namespace and a sheetData element. The rows are
// pasted in as raw XML, so callers pass ready-made row elements.
QByteArray sheet(const QByteArray& rows) {
    return "<?xml version=\"1.0\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" +
           rows + "</sheetData></worksheet>";
}

// The table as rows of cells from column A, rows and cells in between empty: the shape the
// cases below are written in.
QList<QStringList> dense(const PartListTable& t) {
    // Row numbers are 1-based and become list positions 0 onward. Rows 1 and 3 give three entries,
    // with an empty list for row 2.
    QList<QStringList> rows;
    for (const PartListRow& r : t.rows) {
        while (rows.size() < r.number)
            rows.append(QStringList());
        // The cells of a row are written into the last list entry, which the loop above has just
        // grown to this row's number.
        QStringList& cells = rows.last();
        for (const PartListCell& c : r.cells) {
            // Columns are 0-based and earlier gaps are padded with empty strings. A number in C3
            // after text in A3 gives {"PL-100", "", "4"}.
            while (cells.size() <= c.column)
                cells.append(QString());
            cells[c.column] = c.text;
        }
    }
    return rows;
}

// Cells are joined with ';' and rows with '\n', without quoting, so a cell holding ';' would be
// read back as two cells.
QByteArray csv(const QList<QStringList>& rows) {
    QStringList lines;
    for (const QStringList& r : rows)
        lines << r.join(QLatin1Char(';'));
    return lines.join(QLatin1Char('\n')).toUtf8();
}

// A worksheet of `rows` rows, each with the cells `cell(row)` gives.
QByteArray rowsOf(int rows, const std::function<QByteArray(int)>& cell) {
    // The r attribute runs from 1 to `rows`, and the whole string is passed through sheet(), so
    // the result is a complete worksheet.
    QByteArray xml;
    for (int r = 1; r <= rows; ++r)
        xml += "<row r=\"" + QByteArray::number(r) + "\">" + cell(r) + "</row>";
    return sheet(xml);
}

// The text goes into the XML unescaped, so callers pass only text without '<' or '&'.
QByteArray inlineCell(const QByteArray& ref, const QByteArray& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// A shared-strings table of the given strings.
QByteArray sharedStringsOf(qsizetype count, const std::function<QByteArray(qsizetype)>& text) {
    // The root element carries no namespace, as in the hand-written shared strings of xlsx_data.
    QByteArray xml = "<sst>";
    for (qsizetype i = 0; i < count; ++i)
        xml += "<si><t>" + text(i) + "</t></si>";
    return xml + "</sst>";
}

} // namespace

// QTest::addColumn<PartListLimits> and QFETCH can carry the limits struct through data rows only
// once it is a registered metatype.
Q_DECLARE_METATYPE(PartListLimits)

class PartListTest : public QObject {
    Q_OBJECT

private:
    // Declared before db_, so it is destroyed after the connection it opened.
    std::unique_ptr<DemoDatabase> demo_;
    std::unique_ptr<SqliteConnection> db_;

    // The line is parsed as pasted text, so the splitting rules of pastedLines apply here too. A
    // case that splits into anything but one line aborts the run. The preview is dereferenced
    // directly, because no progress callback is passed that could stop the matching.
    PartLinePreview matchOne(const QString& pasted, bool cartons = true) {
        const QList<PartListLine> lines = parsePastedList(pasted);
        if (lines.size() != 1)
            qFatal("expected one line from %s", qPrintable(pasted));
        PartMatchOptions o;
        o.completeCartons = cartons;
        return matchPartList(*db_, lines, o)->lines.first();
    }
    // Returns -1 when PLT01 has no basket row for the code, which the tests use to show that
    // nothing was written.
    double basketQuantity(const char* code) {
        ResultSet rs = db_->query(QStringLiteral("select miktar from tb_sepet where cari_kodu = 'PLT01' and "
                                                 "stok_kodu = :K"),
                                  {{"K", QString::fromUtf8(code)}});
        return rs.next() ? rs.value(QStringLiteral("miktar")).toDouble() : -1;
    }

private slots:
    void initTestCase() {
        // The fixture rows are added once for the whole run. Tests that change product cards
        // restore them, because later tests read the same rows.
        demo_ = std::make_unique<DemoDatabase>(200);
        db_ = demo_->open();
        for (const char* sql : kFixture)
            db_->exec(QString::fromUtf8(sql));
    }
    // QtTest calls init() before each test function, so every test starts with an empty basket for
    // PLT01 while the product rows stay.
    void init() { db_->exec(QStringLiteral("delete from tb_sepet where cari_kodu = 'PLT01'")); }

    // ---- reading ----

    void pastedLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("quantities");
        // A tab separates code and quantity. The cases below show ';', ',' and a single blank
        // doing the same.
        QTest::newRow("tab") << "AB-1\t4" << QStringList{"AB-1"} << QStringList{"4"};
        QTest::newRow("semicolon, blanks around") << " AB-1 ; 4 " << QStringList{"AB-1"} << QStringList{"4"};
        QTest::newRow("comma") << "AB-1,4" << QStringList{"AB-1"} << QStringList{"4"};
        QTest::newRow("blank") << "AB-1 4" << QStringList{"AB-1"} << QStringList{"4"};
        QTest::newRow("no quantity") << "AB-1" << QStringList{"AB-1"} << QStringList{""};
        // Quotes keep a ';' inside the code and are removed from both fields.
        QTest::newRow("quoted csv") << "\"AB;1\";\"4\"" << QStringList{"AB;1"} << QStringList{"4"};
        // A leading tab and a doubled tab create no empty fields, so the code and quantity still
        // come first and second.
        QTest::newRow("leading tab") << "\tAB-1\t\t4" << QStringList{"AB-1"} << QStringList{"4"};
        // CRLF, a lone CR and LF all end a line, and the empty line between them produces no
        // entry. Here "A" has no quantity, "B;2" splits at ';' and "C 3" at the blank.
        QTest::newRow("CRLF, empty lines") << "A\r\n\r\nB;2\rC 3\n"
                                           << QStringList{"A", "B", "C"} << QStringList{"", "2", "3"};
        // A first line without a number is taken as a header and dropped.
        QTest::newRow("header skipped") << "Stok Kodu;Miktar\nA;1" << QStringList{"A"} << QStringList{"1"};
        // The same first line with a number, "KOD-1;5", stays as data.
        QTest::newRow("first line with a number kept")
            << "KOD-1;5\nA;1" << QStringList{"KOD-1", "A"} << QStringList{"5", "1"};
        // With blanks both inside the code and before the quantity, only the last blank-separated
        // token becomes the quantity.
        QTest::newRow("blanks inside the code")
            << "0 986 452 041 5" << QStringList{"0 986 452 041"} << QStringList{"5"};
    }
    void pastedLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, quantities);
        // The quantity stays as raw text at this stage, and is empty when the line had none.
        // Turning it into a number is left to the matcher cases.
        const QList<PartListLine> lines = parsePastedList(text);
        QStringList gotCodes, gotQuantities;
        for (const PartListLine& l : lines) {
            gotCodes << l.code;
            gotQuantities << l.quantityText;
        }
        QCOMPARE(gotCodes, codes);
        QCOMPARE(gotQuantities, quantities);
    }

    void textEncodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("firstCell");
        QTest::addColumn<bool>("error");
        const QString turkish = QStringLiteral("ŞAFT-1");
        QTest::newRow("utf-8") << turkish.toUtf8() + ";2\n" << turkish << false;
        // The bytes EF BB BF are the UTF-8 byte-order mark, and it must not end up in the first
        // cell.
        QTest::newRow("utf-8 with mark")
            << QByteArray("\xEF\xBB\xBF") + turkish.toUtf8() + ";2" << turkish << false;
        // Ş is outside ASCII, so the first cell comes out right only if the Windows-1254 bytes are
        // recognised and decoded.
        QTest::newRow("windows-1254") << toWindows1254(turkish) + ";2\r\n" << turkish << false;
        // FF FE marks UTF-16 little-endian. The code units appended below are copied in the host's
        // byte order.
        QByteArray utf16("\xFF\xFE");
        const QString text = turkish + QStringLiteral(";2");
        utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        QTest::newRow("utf-16 with mark") << utf16 << turkish << false;
        // The explicit length of 16 keeps the zero bytes, which a plain C-string constructor would
        // stop at.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << QString() << true;
        QByteArray noise(4096, '\x01');
        // 4096 bytes of control character 0x01 are not text in any encoding the reader accepts, so
        // an error is expected.
        QTest::newRow("control characters") << noise << QString() << true;
    }
    void textEncodings() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, firstCell);
        QFETCH(bool, error);
        const PartListTable t = readPartListText(bytes);
        // An error is reported as a non-empty message, so the comparison turns the message into a
        // flag.
        QCOMPARE(!t.error.isEmpty(), error);
        if (!error)
            QCOMPARE(t.cell(0, 0), firstCell);
    }

    void xlsx_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<int>("warnings");
        QTest::addColumn<bool>("error");
        // Shared string 2 is rich text in two runs, "PL-" and "100", which the reader joins into
        // "PL-100".
        const QByteArray strings =
            "<sst><si><t>Parça "
            "No</t></si><si><t>Adet</t></si><si><r><t>PL-</t></r><r><t>100</t></r></si></sst>";
        // Cells with t="s" hold an index into the shared strings. C3 has no type, so its number 4
        // is read as the text "4". The missing row 2 appears as an empty row and B3 as an empty
        // cell.
        QTest::newRow("shared strings and numbers")
            << makeZip(
                   {{"xl/sharedStrings.xml", strings},
                    {"xl/worksheets/sheet1.xml",
                     sheet(
                         "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
                         "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>2</v></c><c r=\"C3\"><v>4</v></c></row>")}})
            << QList<QStringList>{{"Parça No", "Adet"}, {}, {"PL-100", "", "4"}} << 0 << false;
        // A formula with a cached value yields that value, here "10". B2's formula has none, so it
        // gives no cell and one warning, leaving row 2 as just "PL-300".
        QTest::newRow("inline strings, formula with and without value")
            << makeZip({{"xl/worksheets/sheet1.xml",
                         sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>OLD-200</t></is></c>"
                               "<c r=\"B1\"><f>2*5</f><v>10</v></c></row>"
                               "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>PL-300</t></is></c>"
                               "<c r=\"B2\"><f>B1*2</f></c></row>")}})
            << QList<QStringList>{{"OLD-200", "10"}, {"PL-300"}} << 1 << false;
        // The worksheet is found through the workbook's sheet entry, rId7, and its relationship
        // target, not by the name sheet1.xml.
        QTest::newRow("sheet named by the workbook")
            << makeZip(
                   {{"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"L\" r:id=\"rId7\"/>"
                                        "</sheets></workbook>"},
                    {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId7\" "
                                                   "Target=\"worksheets/liste.xml\"/></Relationships>"},
                    {"xl/worksheets/liste.xml", sheet("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>")}})
            << QList<QStringList>{{"7"}} << 0 << false;
        // Plain text bytes are not an archive, so the XLSX reader reports an error instead of
        // reading them as text.
        QTest::newRow("not a zip") << QByteArray("PL-100;4\n") << QList<QStringList>{} << 0 << true;
        QTest::newRow("zip without a sheet")
            << makeZip({{"readme.txt", "x"}}) << QList<QStringList>{} << 0 << true;
        QTest::newRow("broken xml") << makeZip({{"xl/worksheets/sheet1.xml",
                                                 "<worksheet><sheetData><row r=\"1\">"}})
                                    << QList<QStringList>{} << 0 << true;
        // 99999999 is beyond Excel's 1,048,576 rows, so the sheet is refused as a whole rather
        // than giving a huge table.
        QTest::newRow("row number past Excel's")
            << makeZip({{"xl/worksheets/sheet1.xml", sheet("<row r=\"99999999\"><c><v>1</v></c></row>")}})
            << QList<QStringList>{} << 0 << true;
    }
    void xlsx() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, rows);
        QFETCH(int, warnings);
        QFETCH(bool, error);
        const PartListTable t = readPartListXlsx(bytes);
        QCOMPARE(!t.error.isEmpty(), error);
        // On error the table is expected to hold no rows, because every error row lists an empty
        // table.
        QCOMPARE(dense(t), rows);
        QCOMPARE(int(t.warnings.size()), warnings);
    }

    void columnsGuessed_data() {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<bool>("header");
        // Header words decide the columns: "Adet" gives quantity column 1 and "Parça Kodu" gives
        // code column 2, even though the code is not first.
        QTest::newRow("header words")
            << QList<QStringList>{{"Açıklama", "Adet", "Parça Kodu"}, {"x", "2", "A"}} << 2 << 1 << true;
        // Without a header, the code stays in column 0 and the quantity is the first column whose
        // cells are numbers. "Fren" and "Disk" are skipped, so column 2 is chosen.
        QTest::newRow("no header: first numeric column")
            << QList<QStringList>{{"A-1", "Fren", "4"}, {"A-2", "Disk", "6"}} << 0 << 2 << false;
        // A quantity of -1 means no quantity column was found.
        QTest::newRow("codes only") << QList<QStringList>{{"A-1"}, {"A-2"}} << 0 << -1 << false;
    }
    void columnsGuessed() {
        QFETCH(QList<QStringList>, rows);
        // The rows go through csv() and the text reader, so the guesser sees tables exactly as a
        // pasted or .csv file produces them.
        const PartListColumns c = guessPartListColumns(readPartListText(csv(rows)));
        QTEST(c.code, "code");
        QTEST(c.quantity, "quantity");
        QTEST(c.header, "header");
    }

    // One cell far to the right in every row, as a probe of the program sent: the table holds
    // the cells there are, not the columns before them, and only that column is offered.
    void farColumnCostsItsCellsOnly() {
        // XFD is the last column, number 16384 and index 16383. Each of the 3000 rows holds one
        // cell there and nothing before it.
        const QByteArray file = makeZip({{"xl/worksheets/sheet1.xml", rowsOf(3000, [](int r) {
                                              return inlineCell("XFD" + QByteArray::number(r), "PL-100");
                                          })}});
        // The archive stays under 32 KiB, so the check below is about what a small file can make
        // the reader build.
        QVERIFY(file.size() < 32 * 1024);
        const PartListTable t = readPartListXlsx(file);
        QVERIFY2(t.error.isEmpty(), qPrintable(t.error));
        QCOMPARE(t.rows.size(), 3000);
        // 3000 cells are held, one per row, not 3000 × 16384.
        QCOMPARE(t.cellCount(), 3000);
        // Only the occupied column is listed, so the window offers one column instead of 16384.
        QCOMPARE(t.columns, QList<int>{16383});
        const PartListColumns c = guessPartListColumns(t);
        QCOMPARE(c.code, 16383);
        const QList<PartListLine> lines = linesFromTable(t, c);
        QCOMPARE(lines.size(), 3000);
        QCOMPARE(lines.last().code, QStringLiteral("PL-100"));
        // source is the 1-based row a line came from, so the last row is 3000.
        QCOMPARE(lines.last().source, 3000);
    }

    // Files past the limits are refused while they are read, with a message that says why;
    // a file at the limits is read.
    void limits_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("xlsx");
        QTest::addColumn<PartListLimits>("limits");
        QTest::addColumn<QString>("message"); // empty: read
        // Small limits keep the refused cases small. Each case below passes one of these limits by
        // a little.
        PartListLimits small;
        small.maxCells = 100;
        small.maxSharedStrings = 10;
        small.maxTextChars = 1000;
        small.maxXmlRun = 2000;
        small.maxSheetBytes = 50000;
        small.maxTextFileBytes = 20000;
        // Columns are named with single letters from 'A', so this helper serves at most 26
        // columns. Cell values are the column indexes.
        const auto square = [](int rows, int columns) {
            return rowsOf(rows, [columns](int r) {
                QByteArray cells;
                for (int c = 0; c < columns; ++c)
                    cells += "<c r=\"" + QByteArray(1, char('A' + c)) + QByteArray::number(r) + "\"><v>" +
                             QByteArray::number(c) + "</v></c>";
                return cells;
            });
        };
        // 10 × 10 = 100 cells, exactly maxCells, so the sheet is read.
        QTest::newRow("cells at the limit")
            << makeZip({{"xl/worksheets/sheet1.xml", square(10, 10)}}) << true << small << "";
        // 11 × 10 = 110 cells, over the 100 allowed.
        QTest::newRow("cells over the limit")
            << makeZip({{"xl/worksheets/sheet1.xml", square(11, 10)}}) << true << small << "çok hücre";
        // Eleven cells, but eleven rows over eleven columns: the table they make is counted.
        QTest::newRow("a cell per row, each in a column of its own")
            << makeZip({{"xl/worksheets/sheet1.xml", rowsOf(11,
                                                            [](int r) {
                                                                // Row r puts its only cell in column 'A' + r − 1, so
                                                                // rows 1 to 11 reach columns A to K.
                                                                return "<c r=\"" +
                                                                       QByteArray(1, char('A' + r - 1)) +
                                                                       QByteArray::number(r) +
                                                                       "\"><v>1</v></c>";
                                                            })}})
            << true << small << "çok hücre";
        // 11 strings pass maxSharedStrings of 10, with each string only one character.
        QTest::newRow("shared strings: too many")
            << makeZip({{"xl/sharedStrings.xml", sharedStringsOf(11, [](qsizetype) { return "x"; })},
                        {"xl/worksheets/sheet1.xml", square(1, 1)}})
            << true << small << "metin tablosu";
        // Three strings are under the count limit, but 3 × 400 = 1200 characters pass maxTextChars
        // of 1000.
        QTest::newRow("shared strings: too long together")
            << makeZip({{"xl/sharedStrings.xml",
                         sharedStringsOf(3, [](qsizetype) { return QByteArray(400, 'x'); })},
                        {"xl/worksheets/sheet1.xml", square(1, 1)}})
            << true << small << "metin tablosu";
        // A single 3000-character cell is refused with the message for one long cell, not the
        // message for texts together.
        QTest::newRow("one text longer than a cell can be")
            << makeZip({{"xl/worksheets/sheet1.xml",
                         sheet("<row r=\"1\">" + inlineCell("A1", QByteArray(3000, 'x')) + "</row>")}})
            << true << small << "uzun bir hücre";
        // Each 300-character cell is acceptable on its own, but 5 × 300 = 1500 passes the total of
        // 1000.
        QTest::newRow("inline texts too long together")
            << makeZip({{"xl/worksheets/sheet1.xml", rowsOf(5,
                                                            [](int r) {
                                                                return inlineCell("A" + QByteArray::number(r),
                                                                                  QByteArray(300, 'x'));
                                                            })}})
            << true << small << "metinler";
        // Each comment is 4 + 1000 + 3 = 1007 bytes, so 60 of them unpack to 60,420 bytes, over
        // maxSheetBytes of 50000. They compress to far less inside the archive.
        QTest::newRow("sheet larger than it may unpack")
            << makeZip({{"xl/worksheets/sheet1.xml",
                         sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" +
                               QByteArray("<!--" + QByteArray(1000, 'x') + "-->").repeated(60))}})
            << true << small << "büyük";
        // The probe's shared-strings table, at this program's own limits: refused once the
        // strings pass them, not after they were all read.
        QTest::newRow("probe's shared strings, default limits")
            << makeZip({{"xl/sharedStrings.xml",
                         sharedStringsOf(17, [](qsizetype) { return QByteArray(1000000, 'x'); })},
                        {"xl/worksheets/sheet1.xml", square(1, 1)}})
            << true << PartListLimits() << "metin tablosu";
        QTest::newRow("a million and one strings, default limits")
            << makeZip({{"xl/sharedStrings.xml", sharedStringsOf(1000001, [](qsizetype) { return "x"; })},
                        {"xl/worksheets/sheet1.xml", square(1, 1)}})
            << true << PartListLimits() << "metin tablosu";
        // 20000 separators after the code make 20001 columns, more than the 16384 a sheet can
        // have, so the text reader refuses the line.
        QByteArray wide = "PL-100";
        wide += QByteArray(20000, ';');
        QTest::newRow("text line with more columns than a sheet")
            << wide << false << PartListLimits() << "çok sütun";
        QByteArray lines;
        // 51 lines of two cells are 102 cells, over 100, while the 459 bytes stay far under the
        // file limit.
        for (int i = 0; i < 51; ++i)
            lines += "PL-100;1\n";
        QTest::newRow("text rows over the limit") << lines << false << small << "çok hücre";
        // 20001 bytes is one byte past maxTextFileBytes.
        QTest::newRow("text file too large") << QByteArray(20001, 'x') << false << small << "büyük";
    }
    void limits() {
        QFETCH(QByteArray, file);
        QFETCH(bool, xlsx);
        QFETCH(PartListLimits, limits);
        QFETCH(QString, message);
        // No progress object is passed; only the limits differ from the default read.
        const PartListTable t =
            xlsx ? readPartListXlsx(file, nullptr, limits) : readPartListText(file, nullptr, limits);
        // An empty message means the file must be read with rows. Otherwise the error must contain
        // the message and the table must be empty, so a refused file keeps no partial rows.
        if (message.isEmpty()) {
            QVERIFY2(t.error.isEmpty(), qPrintable(t.error));
            QVERIFY(!t.rows.isEmpty());
        } else {
            QVERIFY2(t.error.contains(message), qPrintable(t.error));
            QVERIFY(t.rows.isEmpty());
        }
    }

    // The reading reports how far it is and stops at "İptal", keeping nothing.
    void readingReportsAndStops() {
        const QByteArray file =
            makeZip({{"xl/worksheets/sheet1.xml",
                      rowsOf(50, [](int r) { return inlineCell("A" + QByteArray::number(r), "PL-100"); })}});
        PartListReading done;
        QVERIFY(readPartListXlsx(file, &done).error.isEmpty());
        // permille counts in thousandths, so a finished read ends at 1000.
        QCOMPARE(done.permille.load(), 1000);
        // With cancel set before reading starts, both readers must report cancelled and return no
        // rows.
        for (const bool xlsx : {true, false}) {
            PartListReading stopped;
            stopped.cancel = true;
            const PartListTable t =
                xlsx ? readPartListXlsx(file, &stopped) : readPartListText("PL-100;1\n", &stopped);
            QVERIFY(t.cancelled);
            QVERIFY(t.rows.isEmpty());
        }
    }

    // ---- matching ----

    void matcher_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("product");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("quantity");
        // Enum values are stored as int because the data columns are declared as int.
        const int found = int(PartLineState::Found), adjusted = int(PartLineState::Adjusted),
                  ambiguous = int(PartLineState::Ambiguous), notFound = int(PartLineState::NotFound),
                  invalid = int(PartLineState::Invalid);
        const int code = int(PartMatchKind::Code), oem = int(PartMatchKind::ManufacturerNumber),
                  previous = int(PartMatchKind::PreviousCode);
        // In this fixture PL-100 has a minimum of 1 and a carton of 10 (BR1_PAYDA, BR2_PAYDA), and
        // PL-200 has 5 and 20.
        QTest::newRow("code as written") << "PL-100;3" << found << "PL-100" << code << 3.0;
        // Case and separators are ignored in codes, so "pl100" and "P.L 100" both reach PL-100.
        QTest::newRow("code without separators, lower case") << "pl100;3" << found << "PL-100" << code << 3.0;
        QTest::newRow("code with dots and blanks") << "P.L 100;3" << found << "PL-100" << code << 3.0;
        // 6 of a 10-piece carton is raised to 10 and marked Adjusted.
        QTest::newRow("half a carton completed") << "PL-100;6" << adjusted << "PL-100" << code << 10.0;
        // The "|off" suffix is read by matcher() and turns carton completion off, so 6 stays 6
        // with state Found.
        QTest::newRow("no carton completion when off") << "PL-100;6|off" << found << "PL-100" << code << 6.0;
        // A dot groups thousands, so "1.000" is 1000.
        QTest::newRow("thousands") << "PL-100;1.000" << found << "PL-100" << code << 1000.0;
        // "0986452041" matches URETICI_KODU "0 986 452 041" with its blanks removed, and the match
        // is recorded as a manufacturer's number.
        QTest::newRow("manufacturer's number squeezed") << "0986452041;2" << found << "PL-100" << oem << 2.0;
        QTest::newRow("manufacturer's number with blanks, no quantity")
            << "0 986 452 041" << found << "PL-100" << oem << 1.0;
        QTest::newRow("manufacturer's number with blanks and quantity")
            << "0 986 452 041 2" << found << "PL-100" << oem << 2.0;
        // ONCEKI_KOD "OLD-200" leads to PL-200, recorded as a previous-code match.
        QTest::newRow("previous code finds the successor")
            << "OLD-200;5" << found << "PL-200" << previous << 5.0;
        // 3 is below PL-200's minimum of 5, so it becomes 5.
        QTest::newRow("below the minimum") << "PL-200;3" << adjusted << "PL-200" << code << 5.0;
        // 7 is raised to the next multiple of the minimum, 10, and then completed to the 20-piece
        // carton.
        QTest::newRow("minimum multiple, then carton")
            << "old200;7" << adjusted << "PL-200" << previous << 20.0;
        // Without a quantity, the line takes the product's minimum, 5 here. For PL-100 it takes 1,
        // as in the blank-number case above.
        QTest::newRow("no quantity: the minimum") << "PL-200" << found << "PL-200" << code << 5.0;
        // "AMB77" equals both "AMB 77" and "AMB.77" once the separators go, so no product is
        // chosen.
        QTest::newRow("two products carry the number") << "AMB77;1" << ambiguous << "" << 0 << 0.0;
        // Lower-case ş is matched to upper-case Ş.
        QTest::newRow("Turkish letters") << "şaft-1;2" << found << "ŞAFT-1" << code << 2.0;
        // Plain S also matches Ş, and the hyphen is dropped.
        QTest::newRow("Turkish letters folded") << "SAFT1;2" << found << "ŞAFT-1" << code << 2.0;
        // LISTE_FIAT is 0 for PL-400, so its line is refused even though the product is found.
        QTest::newRow("zero price") << "PL-400;1" << invalid << "PL-400" << code << 0.0;
        QTest::newRow("quantity text") << "PL-100;abc" << invalid << "PL-100" << code << 0.0;
        QTest::newRow("negative quantity") << "PL-100;-3" << invalid << "PL-100" << code << 0.0;
        QTest::newRow("zero quantity") << "PL-100;0" << invalid << "PL-100" << code << 0.0;
        // A comma here is a decimal comma, and a fractional quantity is refused.
        QTest::newRow("fraction") << "PL-100;2,5" << invalid << "PL-100" << code << 0.0;
        // 2,000,000 is past the 1,000,000 one line may take.
        QTest::newRow("over the limit") << "PL-100;2000000" << invalid << "PL-100" << code << 0.0;
        QTest::newRow("unknown") << "YOK-999;1" << notFound << "" << 0 << 0.0;
    }
    void matcher() {
        QFETCH(QString, pasted);
        const bool cartons = !pasted.endsWith(QLatin1String("|off"));
        // Only the text before '|' is matched.
        const PartLinePreview l = matchOne(pasted.section(QLatin1Char('|'), 0, 0), cartons);
        QTEST(int(l.state), "state");
        QFETCH(QString, product);
        // Lines without a product, Ambiguous and NotFound, are compared as an empty code.
        QCOMPARE(l.product() ? l.product()->stokKodu : QString(), product);
        if (l.product())
            QTEST(int(l.product()->kind), "kind");
        // The quantity is checked only for accepted lines, so the 0.0 given for refused lines is
        // never compared.
        if (l.accepted())
            QTEST(l.quantity, "quantity");
    }

    // A product card changed after the lookup was built is found by its new numbers only.
    void lookupFollowsProductChanges() {
        // The card is changed after the earlier matches. The old previous code must then fail and
        // the new one succeed, so matching must not use product numbers from before the change.
        db_->exec(
            QStringLiteral("update TB_STOKSABIT set ONCEKI_KOD = 'OLD-201' where STOK_KODU = 'PL-200'"));
        QCOMPARE(matchOne(QStringLiteral("OLD-200")).state, PartLineState::NotFound);
        QCOMPARE(matchOne(QStringLiteral("OLD-201")).product()->stokKodu, QStringLiteral("PL-200"));
        // The card is restored, and PL-900 is deleted below, because later tests share these
        // product rows.
        db_->exec(
            QStringLiteral("update TB_STOKSABIT set ONCEKI_KOD = 'OLD-200' where STOK_KODU = 'PL-200'"));
        db_->exec(QStringLiteral(
            "insert into TB_STOKSABIT (STOK_KODU, STOK_ADI, LISTE_FIAT) values ('PL-900', 'Yeni', 5)"));
        QCOMPARE(matchOne(QStringLiteral("PL900")).state, PartLineState::Found);
        db_->exec(QStringLiteral("delete from TB_STOKSABIT where STOK_KODU = 'PL-900'"));
        QCOMPARE(matchOne(QStringLiteral("PL900")).state, PartLineState::NotFound);
    }

    void ambiguousLinePicked() {
        std::optional<PartListPreview> p = matchPartList(*db_, parsePastedList(QStringLiteral("AMB 77;2")));
        // Both AMB products are offered. Given the choice below, PL-300 is candidate 0 and PL-301
        // is candidate 1.
        QCOMPARE(p->lines.first().candidates.size(), 2);
        QCOMPARE(p->counts().ambiguous, 1);
        p->choose(0, 1, true);
        QCOMPARE(p->lines.first().state, PartLineState::Found);
        QCOMPARE(p->lines.first().product()->stokKodu, QStringLiteral("PL-301"));
        QCOMPARE(p->counts().found, 1);
    }

    // Batches report their progress; answering no stops the matching without a preview.
    void progressAndStop() {
        QString text;
        for (int i = 0; i < 250; ++i)
            text += QStringLiteral("PL-100;1\n");
        PartMatchOptions o;
        // With batches of 100, 250 lines report after 100, 200 and the last 250.
        o.batchLines = 100;
        QList<qsizetype> seen;
        // Returning true lets the matching go on, and it does so only while the total is 250.
        const auto all = matchPartList(*db_, parsePastedList(text), o, [&](qsizetype done, qsizetype total) {
            seen << done;
            return total == 250;
        });
        QCOMPARE(seen, (QList<qsizetype>{100, 200, 250}));
        QCOMPARE(all->counts().found, 250);
        const auto stopped =
            matchPartList(*db_, parsePastedList(text), o, [](qsizetype, qsizetype) { return false; });
        QVERIFY(!stopped.has_value());
    }

    // A million pasted lines: split without a cap, and the matching reports progress after its
    // first batch, so the window can show it and the user can stop.
    void millionLines() {
        QString text;
        // Each line "PL-100;1\n" is 9 characters, so the buffer is reserved once for all million.
        text.reserve(9 * 1000000);
        for (int i = 0; i < 1000000; ++i)
            text += QStringLiteral("PL-100;1\n");
        const QList<PartListLine> lines = parsePastedList(text);
        QCOMPARE(lines.size(), 1000000);
        qsizetype first = -1, total = 0;
        // Default options are used. The callback stops at the first report, so the first report
        // must come after exactly one default batch.
        const auto stopped = matchPartList(*db_, lines, {}, [&](qsizetype done, qsizetype all) {
            first = done;
            total = all;
            return false;
        });
        QVERIFY(!stopped.has_value());
        QCOMPARE(first, PartMatchOptions{}.batchLines);
        QCOMPARE(total, 1000000);
    }

    // ---- writing ----

    void writesAcceptedLinesAddingToExisting() {
        BasketLineValues existing;
        existing.stok_kodu = QStringLiteral("PL-100");
        existing.miktar = 4;
        existing.sp_not = QStringLiteral("acil");
        // PL-100 is already in the basket with 4 and the note "acil" before the list is added.
        insertBasketLine(*db_, writer(), existing);
        const auto p = matchPartList(
            *db_,
            parsePastedList(QStringLiteral("PL-100;2\nOLD-200;5\nPL-200;20\nYOK-1;1\nAMB77;1\nPL-400;1")));
        // Of six lines, PL-100;2, OLD-200;5 and PL-200;20 are accepted. The rest are not found,
        // ambiguous or unpriced. The 2 returned counts basket products, not the three lines.
        QCOMPARE(addPartListToBasket(*db_, writer(), *p), 2);
        // 4 + 2 = 6: the existing line is added to, not replaced, and its note is kept.
        QCOMPARE(basketQuantity("PL-100"), 6.0);
        QCOMPARE(basketQuantity("PL-200"), 25.0); // two lines of one product summed
        QCOMPARE(basketQuantity("PL-400"), -1.0);
        QCOMPARE(findBasketLine(*db_, QStringLiteral("PLT01"), QStringLiteral("PL-100"))->sp_not,
                 QStringLiteral("acil"));
    }

    void overTheLimitWritesNothing() {
        BasketLineValues existing;
        existing.stok_kodu = QStringLiteral("PL-200");
        // 999995 leaves room for 5 more within the 1,000,000 a line takes.
        existing.miktar = 999995;
        insertBasketLine(*db_, writer(), existing);
        const auto p = matchPartList(*db_, parsePastedList(QStringLiteral("PL-100;3\nPL-200;10")));
        // The second line brings PL-200 to 999995 + 10 = 1,000,005, so the write throws DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, addPartListToBasket(*db_, writer(), *p));
        // PL-100 came first in the list yet is not written, so the whole list is written in one
        // transaction or not at all.
        QCOMPARE(basketQuantity("PL-100"), -1.0);
        QCOMPARE(basketQuantity("PL-200"), 999995.0);
    }

    // The quantity rules on their own: a carton is completed only while the full carton stays
    // within the 1,000,000 a line takes.
    void quantityAdjusted_data() {
        QTest::addColumn<double>("requested");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("carton");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("note");
        // 7 with a 12-piece carton becomes 12, and the note names the carton size.
        QTest::newRow("half a carton completed") << 7.0 << 1 << 12 << 12.0 << "Koliye (12) tamamlandı";
        // 999990 ÷ 16 is 62499.375. The next whole carton is 62500 × 16 = 1,000,000, which is just
        // within the limit.
        QTest::newRow("last carton up to the limit")
            << 999990.0 << 1 << 16 << 1000000.0 << "Koliye (16) tamamlandı";
        // 999999 with a 12-piece carton would go to 83334 × 12 = 1,000,008, past the limit, so the
        // quantity stays and no note is written.
        QTest::newRow("last carton past the limit") << 999999.0 << 1 << 12 << 999999.0 << "";
    }
    void quantityAdjusted() {
        QFETCH(double, requested);
        QFETCH(int, minimum);
        QFETCH(int, carton);
        QString note;
        QTEST(adjustPartQuantity(requested, minimum, carton, true, &note), "quantity");
        QTEST(note, "note");
    }

    // A failing write leaves the basket as it was and says what failed: only an insert beaten by
    // another user's line of the product is the basket changed by another user.
    void writeFailureReportedAsItIs_data() {
        QTest::addColumn<QString>("failure"); // raised by the insert; empty: another user adds the line
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message"); // the error's beginning
        const int statement = int(DbError::Kind::Statement);
        QTest::newRow("read-only database")
            << "attempt to write a readonly database" << statement << "attempt to write a readonly database";
        QTest::newRow("disk I/O error") << "disk I/O error" << statement << "disk I/O error";
        QTest::newRow("link lost") << "Communication link failure" << int(DbError::Kind::ConnectionLost)
                                   << "Communication link failure";
        QTest::newRow("another user added the product")
            << "" << statement << "Sepet bu arada başka bir kullanıcı tarafından değiştirildi (PL-100)";
    }
    void writeFailureReportedAsItIs() {
        QFETCH(QString, failure);
        QFETCH(int, kind);
        QFETCH(QString, message);
        const auto p = matchPartList(*db_, parsePastedList(QStringLiteral("PL-100;3")));
        // Statements go through the wrapper, so the hook below runs just before the write's insert
        // into tb_sepet.
        InterposedConnection db(*db_);
        // With a failure text, the hook throws that error in place of the insert. Without one, it
        // inserts PL-100 first, so the write's own insert meets an existing line.
        db.before(QStringLiteral("insert into tb_sepet"), [&] {
            if (!failure.isEmpty())
                throw DbError(failure, DbError::Kind(kind));
            BasketLineValues other;
            other.stok_kodu = QStringLiteral("PL-100");
            other.miktar = 2;
            // The competing line goes through the underlying connection, not the wrapper, so this
            // insert does not call the hook again.
            insertBasketLine(*db_, writer(), other);
        });
        try {
            addPartListToBasket(db, writer(), *p);
            QFAIL("the list was written");
        } catch (const DbError& e) {
            // Only the beginning is compared; the error may carry more text after it.
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
            QCOMPARE(int(e.kind()), kind);
        }
        // No PL-100 row remains, not even the competing line of 2, which was written on the same
        // connection inside the write's transaction.
        QCOMPARE(basketQuantity("PL-100"), -1.0);
    }

    // The window: paste, preview with counts, pick, add; a damaged file shows its message.
    void dialogEndToEnd() {
        // The presenter is scripted with one answer, true, for the question the dialog asks before
        // adding.
        ScriptedPresenter presenter({true});
        PartListDialog dialog(*db_, writer(), PartListSource::Paste);
        // A progress callback that always answers true lets the matching run to its end.
        dialog.progress = [](qsizetype, qsizetype) { return true; };
        // The three lines give one found line, one ambiguous line and one line not found, which
        // the counts label shows.
        dialog.setPastedText(QStringLiteral("PL-100\t3\nAMB77\t1\nYOK\t1"));
        QVERIFY(dialog.preview());
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblSayilar"))->text(),
                 QStringLiteral(
                     "Bulunan: 1    Düzeltilen: 0    Seçim bekleyen: 1    Bulunamayan: 1    Hatalı: 0"));
        dialog.chooseCandidate(1, 0);
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("btnSepeteEkle"))->isEnabled());
        QVERIFY(dialog.addToBasket());
        QCOMPARE(presenter.questions().size(), 1); // one line is left out: asked first
        QCOMPARE(basketQuantity("PL-100"), 3.0);
        QCOMPARE(basketQuantity("PL-300"), 1.0);

        // A file named .xlsx that holds plain text must be refused, with a message that mentions
        // XLSX.
        QTemporaryDir dir;
        QFile fake(dir.filePath(QStringLiteral("liste.xlsx")));
        fake.open(QIODevice::WriteOnly);
        fake.write("PL-100;4\n");
        fake.close();
        PartListDialog file(*db_, writer(), PartListSource::File);
        QVERIFY(!file.loadFile(fake.fileName()));
        QVERIFY(presenter.messages().last().contains(QStringLiteral("XLSX")));
    }

    // A file read on the window's reading thread: far columns offered as they are; "İptal"
    // leaves the window without a table, and nothing reaches the basket.
    void fileReadOrStopped() {
        ScriptedPresenter presenter({true});
        QTemporaryDir dir;
        QFile far(dir.filePath(QStringLiteral("uzak.xlsx")));
        QVERIFY(far.open(QIODevice::WriteOnly));
        // 300 rows hold the code in column XFC. Rows 2 to 300 also have 1 in XFD, while row 1 has
        // no quantity.
        far.write(makeZip({{"xl/worksheets/sheet1.xml", rowsOf(300, [](int r) {
                                return inlineCell("XFC" + QByteArray::number(r), "PL-100") +
                                       (r == 1 ? QByteArray()
                                               : "<c r=\"XFD" + QByteArray::number(r) + "\"><v>1</v></c>");
                            })}}));
        far.close();

        PartListDialog stopped(*db_, writer(), PartListSource::File);
        QList<int> seen;
        // Answering false at the first report stops the read. The list of reports shows progress
        // arrived before the stop.
        stopped.readProgress = [&](int permille) {
            seen << permille;
            return false;
        };
        QVERIFY(!stopped.loadFile(far.fileName()));
        QVERIFY(!seen.isEmpty());
        QCOMPARE(presenter.messages().last(),
                 QStringLiteral("Dosya okuma durduruldu; sepete bir şey eklenmedi."));
        // The stopped window offers no code column, because no table was kept.
        QCOMPARE(stopped.findChild<QComboBox*>(QStringLiteral("cmbKodSutunu"))->count(), 0);

        PartListDialog dialog(*db_, writer(), PartListSource::File);
        dialog.readProgress = [](int) { return true; };
        dialog.progress = [](qsizetype, qsizetype) { return true; };
        QVERIFY(dialog.loadFile(far.fileName()));
        auto* code = dialog.findChild<QComboBox*>(QStringLiteral("cmbKodSutunu"));
        // Only the two occupied columns, XFC and XFD, are offered, not every column up to them.
        QCOMPARE(code->count(), 2);
        QCOMPARE(code->currentText(), QStringLiteral("XFC"));
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cmbMiktarSutunu"))->currentText(),
                 QStringLiteral("XFD"));
        QVERIFY(dialog.preview());
        QCOMPARE(dialog.currentPreview()->counts().found, 300);
        QCOMPARE(basketQuantity("PL-100"), -1.0);
        QVERIFY(dialog.addToBasket());
        // 299 rows of 1, plus 1 for row 1 from PL-100's minimum of 1, sum to 300 on one basket
        // line.
        QCOMPARE(basketQuantity("PL-100"), 300.0); // the first row without a quantity: one
    }

    void fileColumnsChosenFromCsv() {
        ScriptedPresenter presenter;
        QTemporaryDir dir;
        QFile csv(dir.filePath(QStringLiteral("liste.csv")));
        csv.open(QIODevice::WriteOnly);
        // The header names "Miktar" and "Parça No" as columns 1 and 2. The Windows-1254 bytes for
        // ş and ı must be decoded before those words and "şaft 1" can match.
        csv.write(
            toWindows1254(QStringLiteral("Açıklama;Miktar;Parça No\nkavrama;2;şaft 1\nbalata;6;PL-100\n")));
        csv.close();
        PartListDialog dialog(*db_, writer(), PartListSource::File);
        dialog.progress = [](qsizetype, qsizetype) { return true; };
        QVERIFY(dialog.loadFile(csv.fileName()));
        // Index 2 is the third column, "Parça No".
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cmbKodSutunu"))->currentIndex(), 2);
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cmbMiktarSutunu"))->currentIndex(), 2);
        QVERIFY(dialog.preview());
        // "şaft 1" with 2 matches ŞAFT-1 unchanged. PL-100 with 6 is completed to its 10-piece
        // carton, so the line counts as adjusted.
        QCOMPARE(dialog.currentPreview()->counts().found, 1);
        QCOMPARE(dialog.currentPreview()->counts().adjusted, 1);
    }
};

// QTEST_MAIN creates the application object that the dialogs need and runs each private slot. The
// class is declared in this .cpp, so its moc output is included below.
QTEST_MAIN(PartListTest)
#include "tst_part_list.moc"
