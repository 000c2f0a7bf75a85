// Migration: what the lookup dialogs read and the first schema did not have. The basket table
// carries every column the basket writes, so the basket's own statements need no later change.

#include "server/schema_lookups.h"

#include "server/sqlite_util.h"

namespace kvserver {

namespace {

// Default text spliced into the CREATE TABLE below: local time with milliseconds. As a
// parenthesised expression, SQLite works it out for each inserted row, not once when the table is
// made.
#define KV_NOW "(strftime('%Y-%m-%d %H:%M:%f','now','localtime'))"

// tb_sepet starts with a plain, non-unique IX_SEPET_CARI_STOK. migrationBasketLines later merges
// duplicate lines, drops that index and makes a unique one. migrationNewBasketLinesSelected finds
// the exact text "sp_onay INT NOT NULL DEFAULT 0" in this CREATE and throws if it is gone, so that
// column's wording must stay as it is.
const char* const kTables = R"SQL(
-- Basket rows: one line per product and customer until the line is sent as an order.
-- plasiyermi 'E' when a representative wrote the line; kayit_id the writer's code.
CREATE TABLE tb_sepet (
    inckeyno INTEGER PRIMARY KEY AUTOINCREMENT,
    cari_kodu VARCHAR(35) NOT NULL COLLATE NOCASE,
    stok_kodu VARCHAR(35) NOT NULL COLLATE NOCASE,
    miktar FLOAT NOT NULL DEFAULT 0,
    plasiyermi CHAR(1) NOT NULL DEFAULT 'H',
    plasiyer_kodu VARCHAR(20) COLLATE NOCASE,
    terminal_no INT,
    cep_isk FLOAT NOT NULL DEFAULT 0,
    kayit_id VARCHAR(35),
    sp_not VARCHAR(35),
    OZELFIYAT FLOAT NOT NULL DEFAULT 0,
    sp_onay INT NOT NULL DEFAULT 0,
    kayit_zamani DATETIME NOT NULL DEFAULT )SQL" KV_NOW R"SQL(
);
CREATE INDEX IX_SEPET_CARI_STOK ON tb_sepet (cari_kodu, stok_kodu);
CREATE INDEX IX_SEPET_PLASIYER ON tb_sepet (plasiyer_kodu);

-- Complementary product groups; the server numbers them.
CREATE TABLE TB_TAMAMLAYICI_URUN (
    TAMAMLAYICI_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ACIKLAMA VARCHAR(100) NOT NULL
);
)SQL";

// A basket line's amount: the special price when there is one, else the list price.
#define KV_LINE_AMOUNT                                                                                       \
    "s.miktar * CASE WHEN s.OZELFIYAT > 0 THEN s.OZELFIYAT ELSE COALESCE(st.LISTE_FIAT, 0) END"

// Both basket views add up KV_LINE_AMOUNT for each line. For example, miktar 3 with OZELFIYAT 0
// and LISTE_FIAT 12.5 gives 37.5, and with OZELFIYAT 10 it gives 30. The LEFT JOIN keeps lines
// whose product has no card, with a list price of 0. The inner JOIN drops lines of customers
// missing from tb_carisabit. These views name tb_sepet, which is why rebuildTable renames it with
// legacy_alter_table on.
const char* const kViews = R"SQL(
-- Open baskets that representatives wrote, one row per customer and representative.
CREATE VIEW vw_pls_aciksepet AS
SELECT s.cari_kodu AS cari_kodu, c.CARI_ISIM AS cari_isim, c.ILCE AS ilce, c.IL AS il,
       s.plasiyer_kodu AS PLASIYER_KODU, COUNT(*) AS KALEMADET,
       ROUND(SUM()SQL" KV_LINE_AMOUNT R"SQL(), 2) AS TUTAR
FROM tb_sepet s
JOIN tb_carisabit c ON c.CARI_KOD = s.cari_kodu
LEFT JOIN TB_STOKSABIT st ON st.STOK_KODU = s.stok_kodu
WHERE s.plasiyermi = 'E'
GROUP BY s.cari_kodu, c.CARI_ISIM, c.ILCE, c.IL, s.plasiyer_kodu;

-- Every customer's open basket, whoever wrote it, with the customer's own representative.
CREATE VIEW vw_musteri_aciksepet AS
SELECT s.cari_kodu AS cari_kodu, c.CARI_ISIM AS cari_isim, c.ILCE AS ilce, c.IL AS il,
       c.PLASIYER_KODU AS PLASIYER_KODU, c.GRUBU AS GRUBU, MAX(s.kayit_zamani) AS KAYITTARIH,
       COUNT(*) AS KALEMADET, ROUND(SUM()SQL" KV_LINE_AMOUNT R"SQL(), 2) AS TUTAR
FROM tb_sepet s
JOIN tb_carisabit c ON c.CARI_KOD = s.cari_kodu
LEFT JOIN TB_STOKSABIT st ON st.STOK_KODU = s.stok_kodu
GROUP BY s.cari_kodu, c.CARI_ISIM, c.ILCE, c.IL, c.PLASIYER_KODU, c.GRUBU;

-- Customer orders of the ERP.
CREATE VIEW VW_MUSTERI_SIPARIS AS
SELECT m.FATIRS_NO AS FATIRS_NO, m.CARI_KODU AS CARI_KOD, c.CARI_ISIM AS CARI_ISIM, m.TARIH AS TARIH,
       m.SUBE_KODU AS SUBE_KODU
FROM TBLSIPAMAS m
LEFT JOIN tb_carisabit c ON c.CARI_KOD = m.CARI_KODU
WHERE m.FTIRSIP = '6';

-- Customer orders with lines still waiting for delivery.
CREATE VIEW VW_SIPARIS_TESLIM AS
SELECT m.FATIRS_NO AS sipno, m.CARI_KODU AS cari_kod, c.CARI_ISIM AS cari_isim, m.TARIH AS Tarih,
       m.SUBE_KODU AS SUBE_KODU
FROM TBLSIPAMAS m
LEFT JOIN tb_carisabit c ON c.CARI_KOD = m.CARI_KODU
WHERE m.FTIRSIP = '6'
  AND EXISTS (SELECT 1 FROM TBLSIPATRA t
              WHERE t.FISNO = m.FATIRS_NO AND t.STHAR_FTIRSIP = m.FTIRSIP AND t.STHAR_HTUR = 'H'
                AND t.STHAR_GCMIK > t.FIRMA_DOVTUT);
)SQL";

#undef KV_LINE_AMOUNT
#undef KV_NOW

} // namespace

// The tables script runs before the views script because the views read tb_sepet.
void migrationLookupSources(sqlite3* db) {
    execScript(db, QString::fromUtf8(kTables));
    execScript(db, QString::fromUtf8(kViews));
}

} // namespace kvserver
