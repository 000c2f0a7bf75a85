// Migration: the orders sent from the basket.
//
// tb_siparis / tb_siparisdetay: the order header and its lines, written only by
// ap_SiparisKaydetDepo; later stages (approval, locking, transfer) change single columns.
// Every order line remembers the basket line it was made from (sepet_inckeyno, unique): a basket
// line can be in one order only, whatever happens to the client that sent it, and a client that
// lost its link mid-send can ask whether its lines became an order.
//
// TB_SEVKTIPI: the distributor's fixed list of shipping types. The row of SIRA 0 stands for
// "no choice made"; PLASIYER_OZEL rows are offered to representatives only.
//
// tb_odemeistek: payment requests of the orders that are paid before they are written (the
// virtual POS page reads them by ODEME_NO).
//
// A later migration gives every order line its amounts as the basket showed them (tutar,
// iskonto_yapilmis_tutar, kdv_tutar): the detail window, the order pages and the header's
// totals read those, never an amount worked out again from prices and rates.

#include "server/schema_orders.h"

#include "common/line_amounts.h"
#include "server/procedures_tracking.h"
#include "server/sqlite_util.h"

namespace kvserver {

namespace {

#define KV_NOW "(strftime('%Y-%m-%d %H:%M:%f','now','localtime'))"

const char* const kTables = R"SQL(
CREATE TABLE tb_siparis (
    siparis_no INTEGER PRIMARY KEY AUTOINCREMENT,
    cari_kodu VARCHAR(35) NOT NULL COLLATE NOCASE,
    kayit_carikodu VARCHAR(35) COLLATE NOCASE,
    tarih DATETIME NOT NULL DEFAULT )SQL" KV_NOW R"SQL(,
    plasiyermi CHAR(1) NOT NULL DEFAULT 'H',
    plasiyer_kodu VARCHAR(20) COLLATE NOCASE,
    kosul_kodu VARCHAR(10),
    siparis_not VARCHAR(280),
    SEVKTIPI VARCHAR(10) NOT NULL DEFAULT '',
    SEVKFIRMA VARCHAR(50) NOT NULL DEFAULT '',
    ISNAKLIYE BIT NOT NULL DEFAULT 0,
    NAKLIYE_TUTAR FLOAT NOT NULL DEFAULT 0,
    SUBE_KODU INT NOT NULL DEFAULT 0,
    DEPO_KODU INT NOT NULL DEFAULT 1,
    brut_toplam FLOAT NOT NULL DEFAULT 0,
    iskonto FLOAT NOT NULL DEFAULT 0,
    kdv FLOAT NOT NULL DEFAULT 0,
    genel_toplam FLOAT NOT NULL DEFAULT 0,
    genel_isk1o FLOAT NOT NULL DEFAULT 0,
    genel_isk2o FLOAT NOT NULL DEFAULT 0,
    genel_isk3o FLOAT NOT NULL DEFAULT 0,
    genel_isk1t FLOAT NOT NULL DEFAULT 0,
    genel_isk2t FLOAT NOT NULL DEFAULT 0,
    genel_isk3t FLOAT NOT NULL DEFAULT 0,
    vade INT NOT NULL DEFAULT 0,
    muhasebe_onay CHAR(1) NOT NULL DEFAULT 'H',
    onaylayan VARCHAR(35),
    onaylanmis CHAR(1) NOT NULL DEFAULT 'H' CHECK (onaylanmis IN ('H', 'E', 'X', 'S')),
    onay_tarih DATETIME,
    aktaran VARCHAR(35),
    entegre CHAR(1),
    entegre_no VARCHAR(15),
    siparis_yanit VARCHAR(250),
    HATAACK VARCHAR(500),
    kilitli CHAR(1) NOT NULL DEFAULT 'H',
    kilit_sifre VARCHAR(50) NOT NULL DEFAULT '',
    kilit_aciklama VARCHAR(150),
    kilit_kullanici VARCHAR(35),
    gonderen_id VARCHAR(35),
    terminal_no INT
);
CREATE INDEX IX_SIPARIS_CARI ON tb_siparis (cari_kodu, tarih);
CREATE INDEX IX_SIPARIS_DURUM ON tb_siparis (onaylanmis, tarih);

CREATE TABLE tb_siparisdetay (
    inckeyno INTEGER PRIMARY KEY AUTOINCREMENT,
    siparis_no INT NOT NULL REFERENCES tb_siparis (siparis_no),
    cari_kodu VARCHAR(35) NOT NULL COLLATE NOCASE,
    stok_kodu VARCHAR(35) NOT NULL COLLATE NOCASE,
    miktar FLOAT NOT NULL DEFAULT 0,
    brutfiyat FLOAT NOT NULL DEFAULT 0,
    netfiyat FLOAT NOT NULL DEFAULT 0,
    liste_fiat FLOAT NOT NULL DEFAULT 0,
    kdv_orani FLOAT NOT NULL DEFAULT 0,
    isk1 FLOAT NOT NULL DEFAULT 0,
    isk2 FLOAT NOT NULL DEFAULT 0,
    isk3 FLOAT NOT NULL DEFAULT 0,
    isk4 FLOAT NOT NULL DEFAULT 0,
    isk5 FLOAT NOT NULL DEFAULT 0,
    isk6 FLOAT NOT NULL DEFAULT 0,
    genel_isk1 FLOAT NOT NULL DEFAULT 0,
    genel_isk2 FLOAT NOT NULL DEFAULT 0,
    genel_isk3 FLOAT NOT NULL DEFAULT 0,
    doviz_tipi FLOAT NOT NULL DEFAULT 0,
    kosul_kodu VARCHAR(10),
    kayit_id VARCHAR(35),
    gonderen_id VARCHAR(35),
    terminal_no SMALLINT,
    sp_not VARCHAR(35),
    DEGISIKLIK_KODU VARCHAR(10),
    DEGISTIREN_KODU VARCHAR(35),
    DEGISIM_TARIH DATETIME,
    sepet_inckeyno INT
);
CREATE INDEX IX_SIPARISDETAY_SIPARIS ON tb_siparisdetay (siparis_no);
CREATE INDEX IX_SIPARISDETAY_STOK ON tb_siparisdetay (stok_kodu);
CREATE UNIQUE INDEX UX_SIPARISDETAY_SEPET ON tb_siparisdetay (sepet_inckeyno) WHERE sepet_inckeyno IS NOT NULL;

CREATE TABLE TB_SEVKTIPI (
    SEVK_TIPI VARCHAR(30) PRIMARY KEY COLLATE NOCASE,
    SIRA INT NOT NULL UNIQUE,
    SEVK_ACIKLAMA VARCHAR(250) NOT NULL DEFAULT '',
    PLASIYER_OZEL BIT NOT NULL DEFAULT 0,
    AKTIF BIT NOT NULL DEFAULT 1
);
INSERT INTO TB_SEVKTIPI (SEVK_TIPI, SIRA, SEVK_ACIKLAMA, PLASIYER_OZEL) VALUES
    ('SEÇİNİZ', 0, 'Sevk şeklini listeden seçiniz.', 0),
    ('ARAS KARGO', 1, 'Kargo ücreti alıcıya aittir; ertesi iş günü teslim.', 0),
    ('YURTİÇİ KARGO', 2, 'Kargo ücreti alıcıya aittir; 1-2 iş günü içinde teslim.', 0),
    ('MNG KARGO', 3, 'Anlaşmalı kargo; 1-3 iş günü içinde teslim.', 0),
    ('AMBAR', 4, 'Ambar teslimi; ağır ve hacimli parçalar için.', 0),
    ('DEPODAN TESLİM', 5, 'Sipariş depoda hazırlanır; müşteri kendisi teslim alır.', 0),
    ('SERVİS ARACI', 6, 'Firma aracıyla teslim; yalnızca plasiyer siparişlerinde.', 1);

CREATE TABLE tb_odemeistek (
    ODEME_NO INTEGER PRIMARY KEY AUTOINCREMENT,
    CARI_KOD VARCHAR(35) NOT NULL COLLATE NOCASE,
    PLASIYERMI CHAR(1) NOT NULL DEFAULT 'H',
    PLASIYER_KODU VARCHAR(20),
    TERMINAL_NO INT,
    TUMU BIT NOT NULL DEFAULT 1,
    SIPARIS_NOT VARCHAR(280),
    SEVKTIPI VARCHAR(10) NOT NULL DEFAULT '',
    SEVKFIRMA VARCHAR(50) NOT NULL DEFAULT '',
    GONDEREN_ID VARCHAR(35),
    NAKLIYE BIT NOT NULL DEFAULT 0,
    SUBE_KODU INT NOT NULL DEFAULT 0,
    DEPO_KODU INT NOT NULL DEFAULT 1,
    TUTAR FLOAT NOT NULL DEFAULT 0,
    DURUM CHAR(1) NOT NULL DEFAULT 'B',   -- 'B' waiting for payment, 'O' paid, 'I' cancelled
    SIPARIS_NO INT,
    KAYIT_ZAMANI DATETIME NOT NULL DEFAULT )SQL" KV_NOW R"SQL(
);
CREATE INDEX IX_ODEMEISTEK_CARI ON tb_odemeistek (CARI_KOD);

-- Customers who pay by card before their order is written (with the virtual POS on).
ALTER TABLE tb_carisabit ADD COLUMN ONODEME BIT NOT NULL DEFAULT 0;
)SQL";

#undef KV_NOW

} // namespace

void migrationOrders(sqlite3* db) {
    execScript(db, QString::fromUtf8(kTables));
}

void migrationOrderLineAmounts(sqlite3* db) {
    execScript(db,
               QStringLiteral("ALTER TABLE tb_siparisdetay ADD COLUMN tutar FLOAT NOT NULL DEFAULT 0;"
                              "ALTER TABLE tb_siparisdetay ADD COLUMN iskonto_yapilmis_tutar FLOAT NOT NULL "
                              "DEFAULT 0;"
                              "ALTER TABLE tb_siparisdetay ADD COLUMN kdv_tutar FLOAT NOT NULL DEFAULT 0;"));
    // Every line gets its amounts from its stored quantity and prices. Orders that may still
    // be corrected or transferred get their totals again as the sums of those amounts; a
    // transferred or deleted order keeps the totals it was transferred or deleted with.
    Stmt lines(db, "SELECT d.inckeyno, d.miktar, d.brutfiyat, d.netfiyat, d.kdv_orani, h.genel_isk1o, "
                   "h.genel_isk2o, h.genel_isk3o FROM tb_siparisdetay d JOIN tb_siparis h ON "
                   "h.siparis_no = d.siparis_no");
    Stmt store(db, "UPDATE tb_siparisdetay SET tutar = :T, iskonto_yapilmis_tutar = :NET, kdv_tutar = :KDV "
                   "WHERE inckeyno = :K");
    while (lines.step()) {
        const LineAmounts a = lineAmounts(lines.number(1), lines.number(2), lines.number(3), lines.number(4),
                                          {lines.number(5), lines.number(6), lines.number(7)});
        store.bind(":T", a.gross).bind(":NET", a.net).bind(":KDV", a.vat).bind(":K", lines.integer(0));
        store.run();
    }
    Stmt waiting(db, "SELECT siparis_no FROM tb_siparis WHERE onaylanmis IN ('H', 'X')");
    while (waiting.step())
        recalculateOrderTotals(db, waiting.integer(0));
}

} // namespace kvserver
