// Migration: the product search index and the tables the search procedures read besides the
// first schema.
//
// Why an index of our own: dealers type part of a code, a name with or without Turkish letters,
// or a manufacturer's number with or without its separators, and expect an answer at once from
// a catalogue of a million products. SQLite's own case folding knows ASCII only, so the index
// holds the texts already folded by our Turkish rules (text_fold.h, the same fold as
// af_EngChange / af_KodSade), in an FTS5 table with the trigram tokenizer: any substring of three
// or more characters is then an index lookup instead of a scan.
//
//   TB_STOKARAMA      one row per product: STOK_KODU, KOD_SADE (the code folded and squeezed of
//                     blanks, dashes, dots and slashes; indexed for exact and prefix matches),
//                     METIN (code, name, manufacturer's number and brand, folded, one per line)
//                     and KOD (KOD_SADE and the squeezed manufacturer's number, one per line).
//   TB_STOKARAMA_FTS  trigram FTS5 over METIN and KOD, its content kept in TB_STOKARAMA.
//   TB_STOKARAMA_KUYRUK  codes of products inserted, changed or deleted since the index was last
//                     brought up to date. Triggers fill it with plain SQL, so any writer of
//                     TB_STOKSABIT (the ERP transfer, a tool, a test) keeps the index honest
//                     without our fold functions; the search procedures fold the queued
//                     products before they search (refreshSearchIndex).
//
// If the fold rules ever change, a later migration must call rebuildSearchIndex.

#include "server/schema_search.h"

#include "server/server_parts.h"
#include "server/sqlite_util.h"
#include "server/text_fold.h"

#include <sqlite3.h>
#include <string>
#include <vector>

namespace kvserver {

namespace {

const char* const kSearchTables = R"SQL(
CREATE TABLE TB_STOKARAMA (
    ARAMA_ID INTEGER PRIMARY KEY,
    STOK_KODU VARCHAR(35) NOT NULL UNIQUE COLLATE NOCASE,
    KOD_SADE VARCHAR(35) NOT NULL,
    METIN TEXT NOT NULL,
    KOD TEXT NOT NULL
);
CREATE INDEX IX_STOKARAMA_KODSADE ON TB_STOKARAMA (KOD_SADE);

CREATE VIRTUAL TABLE TB_STOKARAMA_FTS USING fts5(
    METIN, KOD, content='TB_STOKARAMA', content_rowid='ARAMA_ID', tokenize='trigram case_sensitive 1');

CREATE TABLE TB_STOKARAMA_KUYRUK (
    SIRA INTEGER PRIMARY KEY,
    STOK_KODU VARCHAR(35) NOT NULL COLLATE NOCASE
);

CREATE TRIGGER TR_STOKSABIT_ARAMA_EKLE AFTER INSERT ON TB_STOKSABIT
BEGIN
    INSERT INTO TB_STOKARAMA_KUYRUK (STOK_KODU) VALUES (NEW.STOK_KODU);
END;
CREATE TRIGGER TR_STOKSABIT_ARAMA_DEGISTIR AFTER UPDATE OF STOK_KODU, STOK_ADI, URETICI_KODU, MARKA
ON TB_STOKSABIT
BEGIN
    INSERT INTO TB_STOKARAMA_KUYRUK (STOK_KODU) VALUES (OLD.STOK_KODU), (NEW.STOK_KODU);
END;
CREATE TRIGGER TR_STOKSABIT_ARAMA_SIL AFTER DELETE ON TB_STOKSABIT
BEGIN
    INSERT INTO TB_STOKARAMA_KUYRUK (STOK_KODU) VALUES (OLD.STOK_KODU);
END;

-- Search settings of the distributor: AZAMI_SATIR caps the rows one search returns (the best
-- matches come first and the rows say when more matched; the default: procedures_search.cpp).
CREATE TABLE TB_ARAMA_AYAR (
    ID INTEGER PRIMARY KEY CHECK (ID = 1),
    AZAMI_SATIR INT NOT NULL DEFAULT 300
);
INSERT INTO TB_ARAMA_AYAR (ID, AZAMI_SATIR) VALUES (1, 300);

-- Discount of a customer's payment condition (tb_carisabit.KOSUL_KODU), on every product.
CREATE TABLE TB_KOSULISKONTO (
    KOSUL_KODU VARCHAR(10) PRIMARY KEY COLLATE NOCASE,
    ACIKLAMA VARCHAR(50),
    ORAN FLOAT NOT NULL DEFAULT 0
);

-- The products of a complementary group.
CREATE TABLE tb_tamamlayici_urundetay (
    tamamlayici_id INT NOT NULL,
    stok_kodu VARCHAR(35) NOT NULL COLLATE NOCASE,
    PRIMARY KEY (tamamlayici_id, stok_kodu)
);
CREATE INDEX IX_TAMAMLAYICIDETAY_STOK ON tb_tamamlayici_urundetay (stok_kodu);

CREATE VIEW vw_tamamlayici_grupstok AS
SELECT d.stok_kodu AS stok_kodu, d.tamamlayici_id AS tamamlayici_id, u.ACIKLAMA AS aciklama
FROM tb_tamamlayici_urundetay d
JOIN TB_TAMAMLAYICI_URUN u ON u.TAMAMLAYICI_ID = d.tamamlayici_id;

-- Documents of the ERP by product code: pictures (DOSYAADI ends in JPG, PNG, BMP or GIF).
CREATE TABLE TBLEVRAK (
    INCKEYNO INTEGER PRIMARY KEY AUTOINCREMENT,
    KOD VARCHAR(35) NOT NULL COLLATE NOCASE,
    DOSYAADI VARCHAR(100) NOT NULL,
    BILGI BLOB
);
CREATE INDEX IX_EVRAK_KOD ON TBLEVRAK (KOD);

-- What the search rows look up per product and the filters that run without a text.
CREATE INDEX IX_SEPET_STOK ON tb_sepet (stok_kodu);
CREATE INDEX IX_STOKBAKIYE_DURUM ON TB_STOKBAKIYE (DEPO_KODU, STOK_DURUM);
CREATE INDEX IX_STOKSABIT_YENI ON TB_STOKSABIT (STOK_KODU) WHERE YENI <> 0;
CREATE INDEX IX_STOKSABIT_FIRSAT ON TB_STOKSABIT (STOK_KODU) WHERE FIRSAT <> 0;
)SQL";

std::string columnText(sqlite3_stmt* st, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return p ? std::string(p, size_t(sqlite3_column_bytes(st, i))) : std::string();
}

// The indexed texts of one product.
struct IndexedTexts {
    std::string kodSade, metin, kod;
};

IndexedTexts textsOf(const std::string& code, const std::string& name, const std::string& oem,
                     const std::string& brand) {
    IndexedTexts t;
    t.kodSade = foldCode(code);
    t.metin = foldTurkish(code + '\n' + name + '\n' + oem + '\n' + brand);
    t.kod = t.kodSade + '\n' + foldCode(oem);
    return t;
}

constexpr const char* kInsertIndexed =
    "INSERT INTO TB_STOKARAMA (ARAMA_ID, STOK_KODU, KOD_SADE, METIN, KOD) VALUES (?,?,?,?,?)";
constexpr const char* kInsertFts = "INSERT INTO TB_STOKARAMA_FTS (rowid, METIN, KOD) VALUES (?,?,?)";

} // namespace

void rebuildSearchIndex(sqlite3* db) {
    execScript(db, QStringLiteral("DELETE FROM TB_STOKARAMA_KUYRUK;"
                                  "INSERT INTO TB_STOKARAMA_FTS (TB_STOKARAMA_FTS) VALUES ('delete-all');"
                                  "DELETE FROM TB_STOKARAMA;"));
    {
        Stmt products(db, "SELECT STOK_KODU, STOK_ADI, COALESCE(URETICI_KODU, ''), COALESCE(MARKA, '') "
                          "FROM TB_STOKSABIT ORDER BY rowid");
        Stmt insert(db, kInsertIndexed);
        qint64 id = 0;
        while (products.step()) {
            sqlite3_stmt* p = products.get();
            const std::string code = columnText(p, 0);
            const IndexedTexts t = textsOf(code, columnText(p, 1), columnText(p, 2), columnText(p, 3));
            insert.bindInteger(1, ++id)
                .bindText(2, code)
                .bindText(3, t.kodSade)
                .bindText(4, t.metin)
                .bindText(5, t.kod)
                .run();
        }
    }
    // One pass over the content table builds the index in large sorted segments; 'optimize'
    // merges them into one, which is what the searches read fastest.
    execScript(db, QStringLiteral("INSERT INTO TB_STOKARAMA_FTS (TB_STOKARAMA_FTS) VALUES ('rebuild');"
                                  "INSERT INTO TB_STOKARAMA_FTS (TB_STOKARAMA_FTS) VALUES ('optimize');"));
}

bool searchIndexPending(sqlite3* db) {
    Stmt queued(db, "SELECT 1 FROM TB_STOKARAMA_KUYRUK LIMIT 1");
    return queued.step();
}

void refreshSearchIndex(sqlite3* db) {
    std::vector<std::string> codes;
    {
        Stmt queued(db, "SELECT DISTINCT STOK_KODU FROM TB_STOKARAMA_KUYRUK");
        while (queued.step())
            codes.push_back(columnText(queued.get(), 0));
    }
    if (codes.empty())
        return;
    Stmt old(db, "SELECT ARAMA_ID, METIN, KOD FROM TB_STOKARAMA WHERE STOK_KODU = ?");
    Stmt forget(db, "INSERT INTO TB_STOKARAMA_FTS (TB_STOKARAMA_FTS, rowid, METIN, KOD) "
                    "VALUES ('delete', ?, ?, ?)");
    Stmt remove(db, "DELETE FROM TB_STOKARAMA WHERE ARAMA_ID = ?");
    Stmt product(db, "SELECT STOK_KODU, STOK_ADI, COALESCE(URETICI_KODU, ''), COALESCE(MARKA, '') "
                     "FROM TB_STOKSABIT WHERE STOK_KODU = ?");
    Stmt insert(db, kInsertIndexed);
    Stmt insertFts(db, kInsertFts);
    for (const std::string& code : codes) {
        // The index row of the code as it was indexed: its stored texts are exactly what the
        // FTS table holds for it, which is what a 'delete' of external content needs.
        qint64 id = 0;
        old.bindText(1, code);
        if (old.step()) {
            id = sqlite3_column_int64(old.get(), 0);
            const std::string metin = columnText(old.get(), 1), kod = columnText(old.get(), 2);
            old.reset();
            forget.bindInteger(1, id).bindText(2, metin).bindText(3, kod).run();
            remove.bindInteger(1, id).run();
        } else {
            old.reset();
        }
        product.bindText(1, code);
        if (product.step()) {
            sqlite3_stmt* p = product.get();
            const std::string current = columnText(p, 0);
            const IndexedTexts t = textsOf(current, columnText(p, 1), columnText(p, 2), columnText(p, 3));
            product.reset();
            if (id)
                insert.bindInteger(1, id);
            else
                insert.bindNull(1);
            insert.bindText(2, current).bindText(3, t.kodSade).bindText(4, t.metin).bindText(5, t.kod).run();
            insertFts.bindInteger(1, sqlite3_last_insert_rowid(db))
                .bindText(2, t.metin)
                .bindText(3, t.kod)
                .run();
        } else {
            product.reset();
        }
    }
    execScript(db, QStringLiteral("DELETE FROM TB_STOKARAMA_KUYRUK"));
}

void migrationSearchIndex(sqlite3* db) {
    execScript(db, QString::fromUtf8(kSearchTables));
    // A file that already holds products gets them indexed now rather than at the first search.
    rebuildSearchIndex(db);
}

void migrationSearchRowCap(sqlite3* db) {
    // A settings row still at the first default of 300 rows takes the new default; a number the
    // distributor chose stays.
    execScript(db, QStringLiteral("UPDATE TB_ARAMA_AYAR SET AZAMI_SATIR = 2000 WHERE AZAMI_SATIR = 300"));
}

} // namespace kvserver
