// Ordering many parts at once: the lookup of part numbers as dealers type or export them, and
// the migration that keeps that lookup.
//
// Why a table of its own: a pasted list of ten thousand lines asks ten thousand exact questions
// ("which product is 0 986 452 041?"), each of which must be an index lookup on a million
// products. The search index answers substrings through trigrams; an exact, folded lookup of a
// code, a manufacturer's number or a previous code needs a plain B-tree over the folded texts.
//
//   TB_PRODUCT_CODES        one row per product and kind of number: CODE_FOLDED (folded as the
//                           search folds codes: Turkish letters to Latin capitals, no blanks,
//                           dashes, dots or slashes), STOK_KODU, KIND (1 the product code, 2 the
//                           manufacturer's number URETICI_KODU, 3 the previous code ONCEKI_KOD)
//                           and SOURCE (the number as the product card writes it).
//   TB_PRODUCT_CODES_QUEUE  products inserted, changed or deleted since the lookup was last
//                           brought up to date; plain-SQL triggers fill it, so any writer of
//                           TB_STOKSABIT keeps the lookup honest without the fold functions.
//
// ---------------------------------------------------------------------------------------------
// ap_SepetListeEsle :KODLAR
//   KODLAR text   the typed numbers, one per line (line feeds between them)
//   -> SIRA (0-based line of KODLAR), STOK_KODU, STOK_ADI, ESLESME (1 code, 2 manufacturer's
//      number, 3 previous code), ESLESEN (the matched number as the product card writes it),
//      BR1_PAYDA (minimum order), BR2_PAYDA (carton), OLCU_BR1, LISTE_FIAT.
//   Only the best kind that matches counts: a product code beats a manufacturer's number, which
//   beats a previous code. Several products of that kind: one row each (the user picks). A line
//   that matches nothing has no row.
// ---------------------------------------------------------------------------------------------

#include "server/schema_basket.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"
#include "server/text_fold.h"

#include <QHash>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace kvserver {

namespace {

const char* const kLookupTables = R"SQL(
CREATE TABLE TB_PRODUCT_CODES (
    CODE_FOLDED VARCHAR(35) NOT NULL,
    KIND INT NOT NULL,
    STOK_KODU VARCHAR(35) NOT NULL COLLATE NOCASE,
    SOURCE VARCHAR(35) NOT NULL,
    PRIMARY KEY (CODE_FOLDED, KIND, STOK_KODU)
) WITHOUT ROWID;
CREATE INDEX IX_PRODUCT_CODES_STOK ON TB_PRODUCT_CODES (STOK_KODU);

CREATE TABLE TB_PRODUCT_CODES_QUEUE (
    SIRA INTEGER PRIMARY KEY,
    STOK_KODU VARCHAR(35) NOT NULL COLLATE NOCASE
);

CREATE TRIGGER TR_STOKSABIT_CODES_INSERT AFTER INSERT ON TB_STOKSABIT
BEGIN
    INSERT INTO TB_PRODUCT_CODES_QUEUE (STOK_KODU) VALUES (NEW.STOK_KODU);
END;
CREATE TRIGGER TR_STOKSABIT_CODES_UPDATE AFTER UPDATE OF STOK_KODU, URETICI_KODU, ONCEKI_KOD
ON TB_STOKSABIT
BEGIN
    INSERT INTO TB_PRODUCT_CODES_QUEUE (STOK_KODU) VALUES (OLD.STOK_KODU), (NEW.STOK_KODU);
END;
CREATE TRIGGER TR_STOKSABIT_CODES_DELETE AFTER DELETE ON TB_STOKSABIT
BEGIN
    INSERT INTO TB_PRODUCT_CODES_QUEUE (STOK_KODU) VALUES (OLD.STOK_KODU);
END;
)SQL";

constexpr const char* kInsertCode =
    "INSERT OR IGNORE INTO TB_PRODUCT_CODES (CODE_FOLDED, KIND, STOK_KODU, SOURCE) VALUES (?,?,?,?)";

// Beyond this many queued products a full rebuild is quicker than one product at a time.
constexpr qint64 kRebuildThreshold = 20000;

std::string columnText(sqlite3_stmt* st, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return p ? std::string(p, size_t(sqlite3_column_bytes(st, i))) : std::string();
}

// The lookup rows of one product card (code, manufacturer's number, previous code).
void insertCodesOf(Stmt& insert, sqlite3_stmt* product) {
    const std::string code = columnText(product, 0);
    const std::string numbers[] = {code, columnText(product, 1), columnText(product, 2)};
    for (int kind = 1; kind <= 3; ++kind) {
        const std::string& source = numbers[kind - 1];
        const std::string folded = foldCode(source);
        if (folded.empty())
            continue;
        insert.bindText(1, folded).bindInteger(2, kind).bindText(3, code).bindText(4, source).run();
    }
}

constexpr const char* kProductNumbers =
    "SELECT STOK_KODU, COALESCE(URETICI_KODU, ''), COALESCE(ONCEKI_KOD, '') FROM TB_STOKSABIT";

ProcResult apSepetListeEsle(sqlite3* db, const ProcArgs& args) {
    ProcResult result;
    result.columns = QStringList{"SIRA",      "STOK_KODU", "STOK_ADI", "ESLESME",   "ESLESEN",
                                 "BR1_PAYDA", "BR2_PAYDA", "OLCU_BR1", "LISTE_FIAT"};
    const QString all = args.text(QStringLiteral("KODLAR"));
    if (all.isEmpty())
        return result;
    Stmt find(db,
              "SELECT c.KIND, s.STOK_KODU, s.STOK_ADI, c.SOURCE, s.BR1_PAYDA, s.BR2_PAYDA, s.OLCU_BR1, "
              "s.LISTE_FIAT FROM TB_PRODUCT_CODES c JOIN TB_STOKSABIT s ON s.STOK_KODU = c.STOK_KODU "
              "WHERE c.CODE_FOLDED = ? ORDER BY c.KIND, s.STOK_KODU",
              Stmt::Cached);
    // A list names the same part more than once; each number is looked up once.
    QHash<QByteArray, QList<QVariantList>> seen;
    const QStringList lines = all.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray key = QByteArray::fromStdString(foldCode(lines[i].toUtf8().toStdString()));
        if (key.isEmpty())
            continue;
        auto hit = seen.find(key);
        if (hit == seen.end()) {
            QList<QVariantList> rows;
            find.bindText(1, std::string_view(key.constData(), size_t(key.size())));
            qint64 bestKind = 0;
            while (find.step()) {
                const qint64 kind = find.integer(0);
                if (bestKind != 0 && kind != bestKind)
                    break;
                bestKind = kind;
                rows << QVariantList{QVariant(),    find.text(1),    find.text(2),    kind,
                                     find.text(3),  find.integer(4), find.integer(5), find.text(6),
                                     find.number(7)};
            }
            find.reset();
            hit = seen.insert(key, rows);
        }
        for (QVariantList row : *hit) {
            row[0] = qint64(i);
            result.rows << row;
        }
    }
    return result;
}

} // namespace

void rebuildProductCodeLookup(sqlite3* db) {
    execScript(db, QStringLiteral("DELETE FROM TB_PRODUCT_CODES_QUEUE; DELETE FROM TB_PRODUCT_CODES;"));
    Stmt products(db, kProductNumbers);
    Stmt insert(db, kInsertCode);
    while (products.step())
        insertCodesOf(insert, products.get());
}

bool productCodeLookupPending(sqlite3* db) {
    Stmt queued(db, "SELECT 1 FROM TB_PRODUCT_CODES_QUEUE LIMIT 1");
    return queued.step();
}

void refreshProductCodeLookup(sqlite3* db) {
    {
        Stmt count(db, "SELECT COUNT(*) FROM TB_PRODUCT_CODES_QUEUE");
        count.step();
        if (count.integer(0) == 0)
            return;
        if (count.integer(0) > kRebuildThreshold) {
            count.reset();
            rebuildProductCodeLookup(db);
            return;
        }
    }
    std::vector<std::string> codes;
    {
        Stmt queued(db, "SELECT DISTINCT STOK_KODU FROM TB_PRODUCT_CODES_QUEUE");
        while (queued.step())
            codes.push_back(columnText(queued.get(), 0));
    }
    Stmt forget(db, "DELETE FROM TB_PRODUCT_CODES WHERE STOK_KODU = ?");
    Stmt product(db, QByteArray(kProductNumbers) + " WHERE STOK_KODU = ?");
    Stmt insert(db, kInsertCode);
    for (const std::string& code : codes) {
        forget.bindText(1, code).run();
        product.bindText(1, code);
        if (product.step())
            insertCodesOf(insert, product.get());
        product.reset();
    }
    execScript(db, QStringLiteral("DELETE FROM TB_PRODUCT_CODES_QUEUE"));
}

void migrationProductCodeLookup(sqlite3* db) {
    execScript(db, QString::fromUtf8(kLookupTables));
    rebuildProductCodeLookup(db);
}

void registerBasketImportProcedures() {
    registerProcedure(QStringLiteral("ap_SepetListeEsle"), apSepetListeEsle, ProcedureAccess::ReadsOnly,
                      ProcedureUpkeep{productCodeLookupPending, refreshProductCodeLookup});
}

} // namespace kvserver
