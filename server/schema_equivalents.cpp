// Migration: the OEM numbers of the products. Equivalence groups live in TB_STOKSABIT.MUADILID
// and complementary groups in TB_TAMAMLAYICI_URUN / tb_tamamlayici_urundetay (earlier
// migrations); this adds what the OEM pages read.

#include "server/schema_equivalents.h"

#include "server/sqlite_util.h"

namespace kvserver {

namespace {

const char* const kOemTables = R"SQL(
-- The vehicle makers' part numbers (OEM numbers) a product replaces, by vehicle make.
CREATE TABLE TB_STOKOEM (
    OEM_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    STOK_KODU VARCHAR(35) NOT NULL COLLATE NOCASE,
    ARAC_MARKA VARCHAR(30) NOT NULL COLLATE NOCASE,
    OEM_KODU VARCHAR(50) NOT NULL
);
CREATE INDEX IX_STOKOEM_STOK ON TB_STOKOEM (STOK_KODU);
CREATE INDEX IX_TAMAMLAYICI_ACIKLAMA ON TB_TAMAMLAYICI_URUN (ACIKLAMA);
)SQL";

} // namespace

void migrationEquivalents(sqlite3* db) {
    execScript(db, QString::fromUtf8(kOemTables));
}

} // namespace kvserver
