#pragma once
// Part lists as dealers bring them: lines pasted from their own systems ("code, quantity" with
// tabs, semicolons, commas or blanks between) and files (XLSX, CSV, TXT) whose code and
// quantity columns the user picks. Reading only: the lines are matched against the catalogue
// by part_list_matcher.h. No widgets.

#include <QList>
#include <QString>
#include <QStringList>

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

// The cells of a file, row by row.
struct PartListTable {
    QList<QStringList> rows;
    QStringList warnings; // things the user should know about the reading (formulas without values)
    QString error;        // set when the file could not be read; rows are then empty
    int columnCount() const;
};

// Reads an XLSX (first worksheet), CSV or TXT file. Text files in UTF-8 (with or without a
// byte-order mark), UTF-16 with a mark, or else Windows-1254 (the Turkish code page most dealer
// systems write). Binary content, a damaged or foreign XLSX and files over the size limit give
// an error, never a partial table. Formula cells give their last computed value; a formula
// without one leaves the cell empty and adds a warning.
PartListTable readPartListFile(const QString& path);
PartListTable readPartListXlsx(const QByteArray& bytes);
PartListTable readPartListText(const QByteArray& bytes);

// Decodes text-file bytes as described above; sets *error for binary content.
QString decodePartListText(const QByteArray& bytes, QString* error);

// The largest file read (bytes of the file; for an XLSX also of its unpacked worksheet).
inline constexpr qint64 kMaxPartListFileBytes = 256LL * 1024 * 1024;

// The columns guessed from the first row: the code and quantity columns and whether that row
// is a header. quantity -1: none.
struct PartListColumns {
    int code = 0;
    int quantity = -1;
    bool header = false;
};
PartListColumns guessPartListColumns(const PartListTable& table);

// The lines of a table with the chosen columns (rows without a code are skipped).
QList<PartListLine> linesFromTable(const PartListTable& table, const PartListColumns& columns);
