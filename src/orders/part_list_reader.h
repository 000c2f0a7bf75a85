#pragma once
// Part lists as dealers bring them: lines pasted from their own systems ("code, quantity" with
// tabs, semicolons, commas or blanks between) and files (XLSX, CSV, TXT) whose code and
// quantity columns the user picks. Reading only: the lines are matched against the catalogue
// by part_list_matcher.h. No widgets.

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>

// One line of a list as typed: the code, the quantity text (empty: none given) and, when the
// quantity was split off by blanks alone, the whole line as the other reading (a part number
// with blanks in it, "0 986 452 041", would otherwise lose its last group to the quantity).
struct PartListLine {
    qsizetype source = 0; // 1-based line or row number in the text or file
    QString code;
    QString quantityText;
    QString wholeLine;
};

// Pasted text, one part a line. Empty lines are skipped; a first line that reads like a header
// ("Stok Kodu;Miktar") is skipped too.
QList<PartListLine> parsePastedList(const QString& text);

// The cells of a file as it holds them: only the rows and cells with something in them, so a
// row with one cell far to the right costs one cell, not the columns before it.
struct PartListCell {
    int column = 0; // 0 = A
    QString text;   // never empty
};
struct PartListRow {
    qsizetype number = 0;      // 1-based row or line number in the file
    QList<PartListCell> cells; // by column, ascending
};

// What the reading of a file may hold. A dealer's part list is a few thousand rows of a few
// columns; a file past these is refused with a message saying what it holds, before it can
// take the program's memory.
struct PartListLimits {
    qsizetype maxCells = 2000000;              // rows with something in them x columns used
    qsizetype maxSharedStrings = 1000000;      // entries of an XLSX's shared-strings table
    qsizetype maxTextChars = 16 * 1024 * 1024; // characters of that table, and of the cells' own texts
    qint64 maxXlsxFileBytes = 256LL * 1024 * 1024;
    qint64 maxTextFileBytes = 32LL * 1024 * 1024;
    qint64 maxSheetBytes = 512LL * 1024 * 1024; // an XLSX's worksheet, unpacked as it is read
    qint64 maxXmlRun = 1024 * 1024;             // bytes of one cell or string text in the XML
};

// Shared between a reading thread and the window that waits for it: how far the reading is
// (per mille) and the user's "İptal", which stops it at its next row.
struct PartListReading {
    std::atomic<int> permille{0};
    std::atomic<bool> cancel{false};
};

struct PartListTable {
    QList<PartListRow> rows;
    QList<int> columns;     // the columns that hold a cell, ascending
    QStringList warnings;   // things the user should know about the reading (formulas without values)
    QString error;          // set when the file could not be read; rows are then empty
    bool cancelled = false; // stopped by the user; error says so

    // The text of a cell; empty when the row has none there.
    QString cell(qsizetype row, int column) const;
    qsizetype cellCount() const;
};

// Reads an XLSX (first worksheet), CSV or TXT file. Text files in UTF-8 (with or without a
// byte-order mark), UTF-16 with a mark, or else Windows-1254 (the Turkish code page most dealer
// systems write). Binary content, a damaged or foreign XLSX and files over the limits give
// an error, never a partial table. Formula cells give their last computed value; a formula
// without one leaves the cell empty and adds a warning. Meant for a thread of its own: an XLSX
// is unpacked as it is read, and `reading` (optional) reports progress and takes "İptal".
PartListTable readPartListFile(const QString& path, PartListReading* reading = nullptr,
                               const PartListLimits& limits = {});
PartListTable readPartListXlsx(const QByteArray& bytes, PartListReading* reading = nullptr,
                               const PartListLimits& limits = {});
PartListTable readPartListText(const QByteArray& bytes, PartListReading* reading = nullptr,
                               const PartListLimits& limits = {});

// Decodes text-file bytes as described above; sets *error for binary content.
QString decodePartListText(const QByteArray& bytes, QString* error);

// The columns guessed from the first row: the code and quantity columns (sheet columns, 0 = A)
// and whether that row is a header. quantity -1: none.
struct PartListColumns {
    int code = 0;
    int quantity = -1;
    bool header = false;
};
PartListColumns guessPartListColumns(const PartListTable& table);

// The lines of a table with the chosen columns (rows without a code are skipped).
QList<PartListLine> linesFromTable(const PartListTable& table, const PartListColumns& columns);
