// Migration: the basket keeps at most one line per customer and product. The client looks for
// the line before it writes, but two users of one customer may both find none and insert; the
// unique index makes the second insert fail instead of leaving two lines that would both be
// ordered.

#include "server/schema_basket.h"

#include "server/sqlite_util.h"

namespace kvserver {

namespace {

const char* const kMergeAndIndex = R"SQL(
UPDATE tb_sepet
   SET miktar = (SELECT SUM(d.miktar) FROM tb_sepet d
                  WHERE d.cari_kodu = tb_sepet.cari_kodu AND d.stok_kodu = tb_sepet.stok_kodu)
 WHERE inckeyno IN (SELECT MIN(inckeyno) FROM tb_sepet GROUP BY cari_kodu, stok_kodu HAVING COUNT(*) > 1);
DELETE FROM tb_sepet
 WHERE inckeyno NOT IN (SELECT MIN(inckeyno) FROM tb_sepet GROUP BY cari_kodu, stok_kodu);
DROP INDEX IF EXISTS IX_SEPET_CARI_STOK;
CREATE UNIQUE INDEX UX_SEPET_CARI_STOK ON tb_sepet (cari_kodu, stok_kodu);
)SQL";

} // namespace

void migrationBasketLines(sqlite3* db) {
    execScript(db, QString::fromUtf8(kMergeAndIndex));
}

} // namespace kvserver
