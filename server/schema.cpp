// The schema of the embedded distributor database, as ordered forward migrations.
//
// Column types are written the way SQL Server spells them (VARCHAR, INT, FLOAT, BIT,
// DATETIME) so that the statements read the same on both engines; SQLite maps them to its
// affinities. Codes that users type (customer, product, representative, brand) compare
// without regard to case, as they do on the distributor's server.
//
// A migration never changes once released: a later change is a new migration appended to
// the list at the end of this file.

#include "server/schema_basket.h"
#include "server/schema_content.h"
#include "server/schema_equivalents.h"
#include "server/schema_erp.h"
#include "server/schema_finance.h"
#include "server/schema_lookups.h"
#include "server/schema_orders.h"
#include "server/schema_search.h"
#include "server/schema_stock_summary.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <QStringList>

namespace kvserver {

namespace {

// Local time, as the distributor's server stamps its rows.
#define KV_NOW "(strftime('%Y-%m-%d %H:%M:%f','now','localtime'))"

// Per-user column switches of the search and basket grids: 0 hidden, 1 shown,
// 2 hidden and not offered. Customers and representatives carry the same set.
QString gridSettingColumns() {
    // The switch names, in the order their columns are created in tb_plasiyer and tb_carisabit;
    // there are 32 of them. The list feeds migration 1, so editing it changes what that migration
    // creates. Under the rule at the top of this file, a new switch goes into a new migration
    // instead. The array is a function-local static of plain ASCII literals, so it is built once
    // and read through QLatin1String without conversion.
    static const char* const switches[] = {
        "kl_resim",
        "kl_stok_kodu",
        "kl_stok_adi",
        "kl_marka",
        "kl_arac",
        "kl_TedarikciDurum",
        "kl_birim",
        "kl_min_siparisadet",
        "kl_stok_durumu",
        "kl_bakiye",
        "kl_liste_fiyati",
        "kl_ureticikodu",
        "kl_stoknot",
        "kl_isk1",
        "kl_isk2",
        "kl_isk3",
        "kl_isk4",
        "kl_isk5",
        "kl_isk6",
        "kl_isk7",
        "kl_net_maliyet",
        "kl_kdv_dahil_net_maliyet",
        "kl_sizin_fiyatiniz",
        "kl_isk_fiat",
        "kl_muadil",
        "kl_tamamlayici",
        "kl_kampanya_fiyati",
        "kl_rafkodu",
        "kl_kampanya",
        "kl_dovizfiat",
        "kl_doviztipi",
        "KL_KOLIADEDI",
    };
    // The list starts with three columns that are not switches and so do not take the 0/1/2
    // convention: a VARCHAR and two FLOATs. The two FLOATs default to 1, so a new row starts with
    // both set to 1.
    QStringList cols;
    cols << QStringLiteral("kl_baslik VARCHAR(50)") << QStringLiteral("kl_carpan FLOAT DEFAULT 1")
         << QStringLiteral("kl_iskcarpan FLOAT DEFAULT 1");
    // Each switch becomes an integer column that cannot be NULL and defaults to 1 (shown), so a
    // new customer or representative row sees every column until it is switched off. For example,
    // "kl_resim" becomes "kl_resim INT NOT NULL DEFAULT 1".
    for (const char* s : switches)
        cols << QStringLiteral("%1 INT NOT NULL DEFAULT 1").arg(QLatin1String(s));
    // The definitions are joined with a comma, a newline and four spaces, with no comma before the
    // first or after the last. This matches the indentation of the hand-written columns. The
    // template must supply the comma in front of the list, as "SYEDEK VARCHAR(50)," does. Nothing
    // may follow the list but the closing parenthesis, because SQLite rejects a trailing comma in
    // a column list.
    return cols.join(QStringLiteral(",\n    "));
}

// Terminal passwords of a customer account, one per terminal number 1 to 12: MD5 digests
// in 32 upper-case hexadecimal digits.
QString terminalPasswordColumns() {
    // The terminal numbers run from 1 to 12 inclusive, which gives exactly twelve columns, sifre1
    // to sifre12. Each is CHAR(32) so that it fits the 32-digit digest described above.
    QStringList cols;
    for (int i = 1; i <= 12; ++i)
        cols << QStringLiteral("sifre%1 CHAR(32)").arg(i);
    // This uses the same separator as gridSettingColumns. The tb_carisabit template writes
    // "%PASSWORDS%,\n    %GRID%", so the comma between the last password column and the first grid
    // column comes from the template, not from either list.
    return cols.join(QStringLiteral(",\n    "));
}

// The raw literal closes just before each DEFAULT. KV_NOW's literal is then concatenated at
// compile time, so the default becomes the parenthesised strftime call. SQLite needs those
// parentheses to accept an expression rather than a constant as a column default. The %f format
// gives seconds with three decimal places, so logins within one second still get distinct
// GIRIS_ZAMANI values in most cases.
const char* const kConnectionTables = R"SQL(
-- Who is connected: one row per open client connection, keyed by its application name
-- (user code + ".t" + terminal + ".v" + version, or "banner", "B2B").
CREATE TABLE TB_BAGLANTI (
    BAGLANTI_NO INTEGER PRIMARY KEY AUTOINCREMENT,
    PROGRAM_ADI TEXT NOT NULL,
    PID INTEGER,
    MAKINE TEXT,
    BASLAMA TEXT,
    SON_ISLEM TEXT
);
CREATE INDEX IX_BAGLANTI_PROGRAM ON TB_BAGLANTI (PROGRAM_ADI);

-- One row per log-in; its number is the session's BAGLANTIID, closed by ap_Logout.
CREATE TABLE TB_LOGIN (
    BAGLANTIID INTEGER PRIMARY KEY AUTOINCREMENT,
    KULLANICI_KODU VARCHAR(35) NOT NULL COLLATE NOCASE,
    ISPLASIYER BIT NOT NULL DEFAULT 0,
    TERMINALNO INT,
    HDDID VARCHAR(100),
    CPUID VARCHAR(100),
    PRODUCTID VARCHAR(100),
    WANIP VARCHAR(20),
    LANIP VARCHAR(50),
    SONUC INT,
    GIRIS_ZAMANI DATETIME NOT NULL DEFAULT )SQL" KV_NOW R"SQL(,
    CIKIS_ZAMANI DATETIME
);
CREATE INDEX IX_LOGIN_KULLANICI ON TB_LOGIN (KULLANICI_KODU, GIRIS_ZAMANI);
)SQL";

// The distributor's settings row. Flags the client reads as booleans are BIT; the
// one-letter "E"/"H" flags are CHAR(1); colours are the platform's colour numbers.
const char* const kSettingsTable = R"SQL(
CREATE TABLE tb_ayarlar (
    ID INTEGER PRIMARY KEY,
    -- catalogue and web addresses
    teccat_adres VARCHAR(250), ISKATALOG BIT DEFAULT 0, KATALOG_NAME VARCHAR(50), KATALOG_GORUNUM BIT DEFAULT 0,
    WEBADRESI VARCHAR(250),
    -- ERP login (the password is Base64 text)
    VTSUNUCU_ADRES VARCHAR(100), VTSUNUCU_USER VARCHAR(50), VTSUNUCU_PASSWORD VARCHAR(100),
    vtsunucu_dbase VARCHAR(50),
    SERINO VARCHAR(5), VERSIYON VARCHAR(30), YAZIHIZI INT DEFAULT 0,
    -- discount captions
    ISK1NAME VARCHAR(20), ISK2NAME VARCHAR(20), ISK3NAME VARCHAR(20), ISK4NAME VARCHAR(20),
    ISK5NAME VARCHAR(20), ISK6NAME VARCHAR(20), ISK7NAME VARCHAR(20),
    KMPISKONTOSU VARCHAR(20), CEPISKNAME VARCHAR(20),
    -- features
    DOVIZ_ISVISIBLE BIT DEFAULT 0, MUADILGELSIN CHAR(1) DEFAULT 'H', ISMINSIPARIS BIT DEFAULT 0,
    ISPLSCHANGE BIT DEFAULT 0,
    IS_SIPARISLIMIT BIT DEFAULT 0, SIPARIS_LIMITTUTAR FLOAT DEFAULT 0, SIPARIS_LIMITMESAJ VARCHAR(250),
    IS_KARGOLIMIT BIT DEFAULT 0, KARGO_LIMITTUTAR FLOAT DEFAULT 0, KARGO_LIMITMESAJ VARCHAR(250),
    STOKBAKIYECOLON INT DEFAULT 1,
    STOKBAKIYECAPTION1 VARCHAR(20), STOKBAKIYECAPTION2 VARCHAR(20), STOKBAKIYECAPTION3 VARCHAR(20),
    STOKBAKIYECAPTION4 VARCHAR(20),
    FATURA_KILIT BIT DEFAULT 0, FATURA_MESAJ VARCHAR(250), TUM_KILIT BIT DEFAULT 0, TUM_MESAJ VARCHAR(250),
    VADE_UYARI BIT DEFAULT 0, VADE_ALTLIMIT FLOAT DEFAULT 0, VADE_GECMISGUN INT DEFAULT 0, VADE_MESAJ VARCHAR(250),
    HDOKUM_ISPASSWORD BIT DEFAULT 0, ISIRSALIYE BIT DEFAULT 0, ISSEPETSORGU BIT DEFAULT 0,
    ISPRINTCHECK BIT DEFAULT 0, PRG_BASLIK VARCHAR(100), PRG_BILGI VARCHAR(250),
    ISBAKIYETAKIBI BIT DEFAULT 0, ISKALEMNOT BIT DEFAULT 0, PROJE_KODU VARCHAR(25), IS_PROJE BIT DEFAULT 0,
    COKLUCARI BIT DEFAULT 0, AKTARIM_TIPI VARCHAR(10), DEK_SERINO VARCHAR(5), IS_AKTARIM BIT DEFAULT 0,
    MUADILVARYOK BIT DEFAULT 0, EKRAN_KARARTMA BIT DEFAULT 0, MUADIL_AYRIEKRAN BIT DEFAULT 0,
    IRSALIYE_OZELDIZAYN BIT DEFAULT 0, YASLANDIRMA BIT DEFAULT 0, YASLANDIRMACIKSIN CHAR(1) DEFAULT 'H',
    IS_COKLUSUBE BIT DEFAULT 0, PUAN_AKTIF BIT DEFAULT 0, PUAN_URUN BIT DEFAULT 0,
    MUADILCOKLUEKLEME BIT DEFAULT 0, SIPARIS_DEGISIM BIT DEFAULT 0, SIPARIS_ISKONTODEGISTIREMESIN BIT DEFAULT 0,
    SANALPOS_ISACTIVE BIT DEFAULT 0, SANALPOS_WEB_ADRESYENI VARCHAR(250), SANALPOS_EXTERNAL BIT DEFAULT 0,
    IADE_AKTIF BIT DEFAULT 0, IADEURL VARCHAR(250), KDVDAHIL BIT DEFAULT 0, CEKSENET_BUGUN_UYARI BIT DEFAULT 0,
    SERIOTOGELSIN CHAR(1) DEFAULT 'H', MUHASEBEONAY CHAR(1) DEFAULT 'H', SIPARIS_UYARISI CHAR(1) DEFAULT 'H',
    WEBOEM BIT DEFAULT 0, BANNER_SURE INT DEFAULT 10, BANNER_TEKRAR INT DEFAULT 100, YAZI_TEKRAR INT DEFAULT 0,
    ALTBANNER CHAR(1) DEFAULT 'H', USTBANNER CHAR(1) DEFAULT 'H', ISSIPARISBAKIYE BIT DEFAULT 0,
    SEPET_HIZLICARI BIT DEFAULT 0, AYLIKBORC_GOSTER BIT DEFAULT 0, ISKAMPANYA BIT DEFAULT 0,
    KAMPANYA_ADRES VARCHAR(250), DUYURU_ADRES VARCHAR(250), SEPET_KARSILANABILIR BIT DEFAULT 0,
    IS_YOLDASIPMIKTARI BIT DEFAULT 0, YOKSA_MUADILGOSTER BIT DEFAULT 0,
    NETSISAKTARIM_YAZDIRMA BIT DEFAULT 0, NETSISAKTARIM_HATAGEC BIT DEFAULT 0,
    MUSTERIISIM CHAR(1) DEFAULT 'H', YURUYENYAZI CHAR(1) DEFAULT 'H', FIYATSEKMESI CHAR(1) DEFAULT 'H',
    -- grid colour classes (NULL: the toolkit's default colour)
    RENK1 INT, RENK2 INT, RENK3 INT,
    POS_IMAGE BLOB,
    -- the single shipping place of a one-branch distributor
    SUBE_KODU INT DEFAULT 0, DEPO_KODU INT DEFAULT 1, SUBE_ADI VARCHAR(50)
);
)SQL";

// In TB_DEPO, SIRA is UNIQUE, so at most one warehouse has SIRA 1. VW_LISTE depends on this: it
// compares DEPO_KODU with a subquery that selects the warehouse with SIRA 1. TB_ARACMODEL comes
// after TB_ARACMARKA within the script, so the table it references already exists when it is
// created.
const char* const kReferenceTables = R"SQL(
CREATE TABLE TB_SUBELER (
    SUBE_KODU INT NOT NULL,
    DEPO_KODU INT NOT NULL,
    SUBE_ADI VARCHAR(50) NOT NULL,
    PRIMARY KEY (SUBE_KODU, DEPO_KODU)
);

-- Warehouses in the order of the stock columns of the grids (SIRA 1, 2, 3).
CREATE TABLE TB_DEPO (
    DEPO_KODU INT PRIMARY KEY,
    DEPO_ADI VARCHAR(50) NOT NULL,
    SIRA INT NOT NULL UNIQUE
);

CREATE TABLE TB_DOVIZ (
    DOVIZ_ID INT PRIMARY KEY,
    DOVIZ_KODU VARCHAR(5) NOT NULL,
    DOVIZ_ADI VARCHAR(30),
    DOVIZ_DEGER FLOAT NOT NULL DEFAULT 0,
    TARIH DATETIME
);

-- Years of the ERP and the company database that holds each.
CREATE TABLE TB_STOKTABLO (
    YIL INT PRIMARY KEY,
    SIRKET VARCHAR(50) NOT NULL
);

-- Supplier brands of the catalogue.
CREATE TABLE TB_MARKA (
    MARKA VARCHAR(50) PRIMARY KEY COLLATE NOCASE,
    ACIKLAMA VARCHAR(100),
    ULKE VARCHAR(30)
);

-- Product categories: main categories have two-digit codes, their sub-categories extend
-- the parent's code ("10" -> "1004"), so a parent's code followed by "%" selects them.
CREATE TABLE TB_KATEGORI (
    KATEGORI_KODU VARCHAR(20) PRIMARY KEY,
    KATEGORI_ADI VARCHAR(100) NOT NULL,
    SEVIYE INT NOT NULL,              -- 1 main, 2 sub-category, 3 second sub-group
    UST_KODU VARCHAR(20)
);

CREATE TABLE TB_ARACMARKA (
    ARAC_MARKA VARCHAR(30) PRIMARY KEY COLLATE NOCASE
);

CREATE TABLE TB_ARACMODEL (
    ARAC_MARKA VARCHAR(30) NOT NULL COLLATE NOCASE REFERENCES TB_ARACMARKA (ARAC_MARKA),
    ARAC_MODEL VARCHAR(50) NOT NULL COLLATE NOCASE,
    YIL_BAS INT,
    YIL_BIT INT,
    PRIMARY KEY (ARAC_MARKA, ARAC_MODEL)
);
)SQL";

// The script is three literals joined at compile time, with the placeholders "%GRID%" and
// "%PASSWORDS%" between them. It is not valid SQL until migration1 substitutes them. %GRID%
// appears twice, once in tb_plasiyer and once in tb_carisabit. QString::replace substitutes every
// occurrence, so both tables get the same grid columns. TB_CARIYETKI is created after
// tb_carisabit, the table it references.
const char* const kPeopleTables = R"SQL(
-- Sales representatives: KULLANICITIPI 1 representative, 2 privileged (sales support).
CREATE TABLE tb_plasiyer (
    PLASIYER_KODU VARCHAR(20) PRIMARY KEY COLLATE NOCASE,
    plasiyer_giris_kodu VARCHAR(35) NOT NULL UNIQUE COLLATE NOCASE,
    PLASIYER_ADI VARCHAR(100) NOT NULL,
    sifre CHAR(32),
    KULLANICITIPI INT NOT NULL DEFAULT 1,
    AKTIF CHAR(1) NOT NULL DEFAULT 'E',
    CEPTEL VARCHAR(20),
    EMAIL VARCHAR(100),
    NETSISADI VARCHAR(30),
    NETSISFIFRE VARCHAR(100),
    PLSKISIT VARCHAR(500),
    ISK_ISACTIVE BIT DEFAULT 0,
    ISKKISIT_ISACTIVE BIT DEFAULT 0,
    SIPARIS_MESSAGE BIT DEFAULT 0,
    POS_MESSAGE BIT DEFAULT 0,
    ISOZELFIYAT BIT DEFAULT 0,
    IADEYETKI VARCHAR(10),
    BYEDEK BIT DEFAULT 0,
    FYEDEK FLOAT DEFAULT 0,
    SYEDEK VARCHAR(50),
    )SQL"
                                  "%GRID%"
                                  R"SQL(
);

-- Customers (dealers). CARI_DURUMU: 'B' locked for invoicing, 'C' locked for everything,
-- anything else open. AYNICARI links the accounts of one firm.
CREATE TABLE tb_carisabit (
    CARI_KOD VARCHAR(35) PRIMARY KEY COLLATE NOCASE,
    CARI_ISIM VARCHAR(100) NOT NULL,
    ADRES1 VARCHAR(100),
    ADRES2 VARCHAR(100),
    IL VARCHAR(30),
    ILCE VARCHAR(30),
    TEL1 VARCHAR(20),
    TEL2 VARCHAR(20),
    EMAIL VARCHAR(100),
    VERGI_DAIRESI VARCHAR(50),
    VERGI_NO VARCHAR(15),
    CARI_DURUMU CHAR(1) NOT NULL DEFAULT '',
    AKTIF CHAR(1) NOT NULL DEFAULT 'E',
    PLASIYER_KODU VARCHAR(20) COLLATE NOCASE,
    KOSUL_KODU VARCHAR(10),
    GRUBU VARCHAR(20),
    AYNICARI VARCHAR(35) NOT NULL DEFAULT '',
    IS_KARGOLIMIT BIT DEFAULT 0,
    BAKIYE FLOAT NOT NULL DEFAULT 0,
    RISK_LIMITI FLOAT DEFAULT 0,
    BYEDEK BIT DEFAULT 0,
    FYEDEK FLOAT DEFAULT 0,
    SYEDEK VARCHAR(50),
    IADEYETKI VARCHAR(10),
    )SQL"
                                  "%PASSWORDS%,\n    %GRID%"
                                  R"SQL(
);
CREATE INDEX IX_CARISABIT_PLASIYER ON tb_carisabit (PLASIYER_KODU);
CREATE INDEX IX_CARISABIT_AYNICARI ON tb_carisabit (AYNICARI);

-- What a customer's terminal may see and do (read at a customer's log-in).
CREATE TABLE TB_CARIYETKI (
    CARI_KOD VARCHAR(35) NOT NULL COLLATE NOCASE REFERENCES tb_carisabit (CARI_KOD),
    TERMINALNO INT NOT NULL DEFAULT 0,   -- 0: every terminal of the account
    SIPARIS_GECME BIT NOT NULL DEFAULT 1,
    ARAMA_YAPSIN BIT NOT NULL DEFAULT 1,
    HAREKET_GORME BIT NOT NULL DEFAULT 1,
    YASLANDIRMA_GORME BIT NOT NULL DEFAULT 1,
    POS_KULLANIM BIT NOT NULL DEFAULT 1,
    BEKLEMEVRAK_GORME BIT NOT NULL DEFAULT 1,
    ENCOKSATAN_GORME BIT NOT NULL DEFAULT 1,
    REPXPERT_GORME BIT NOT NULL DEFAULT 1,
    RESIM_GOSTER BIT NOT NULL DEFAULT 1,
    MUADIL_GOSTER BIT NOT NULL DEFAULT 1,
    MIKTAR_GOSTERME BIT NOT NULL DEFAULT 0,
    PRIMARY KEY (CARI_KOD, TERMINALNO)
);
)SQL";

// The stock, campaign and customer-discount tables are WITHOUT ROWID, keyed only by their primary
// key. The MUADILID index is partial: it holds only products that belong to an equivalence group
// (MUADILID <> 0), so the many products with 0 do not fill it. TB_ARAMA stamps ZAMANI with the
// same local-time default that TB_LOGIN uses.
const char* const kProductTables = R"SQL(
-- The product card. MUADILID groups equivalents (0: none); ANA_KATEGORI / ALT_KATEGORI /
-- ALT_KATEGORI2 carry category codes of TB_KATEGORI.
CREATE TABLE TB_STOKSABIT (
    STOK_KODU VARCHAR(35) NOT NULL PRIMARY KEY COLLATE NOCASE,
    STOK_ADI VARCHAR(100) NOT NULL,
    URETICI_KODU VARCHAR(35),
    MARKA VARCHAR(50) COLLATE NOCASE,
    GRUP_KODU VARCHAR(20),
    KOD_1 VARCHAR(20),
    KOD_2 VARCHAR(20),
    ANA_KATEGORI VARCHAR(20),
    ALT_KATEGORI VARCHAR(20),
    ALT_KATEGORI2 VARCHAR(20),
    ARAC_MARKA VARCHAR(30) COLLATE NOCASE,
    OLCU_BR1 VARCHAR(5) NOT NULL DEFAULT 'AD',
    BR1_PAYDA INT NOT NULL DEFAULT 1,      -- minimum order quantity
    BR2_PAYDA INT NOT NULL DEFAULT 1,      -- pieces per carton
    ACIKLAMA VARCHAR(100),
    ACIKLAMA1 VARCHAR(100),
    ACIKLAMA2 VARCHAR(100),
    RAF_KODU VARCHAR(20),
    KDV_ORANI FLOAT NOT NULL DEFAULT 20,
    LISTE_FIAT FLOAT NOT NULL DEFAULT 0,
    ALIS_FIAT1 FLOAT NOT NULL DEFAULT 0,
    DOV_FIAT FLOAT NOT NULL DEFAULT 0,
    DOVIZ_ID INT NOT NULL DEFAULT 0,       -- 0: Turkish lira
    MUADILID INT NOT NULL DEFAULT 0,
    ONCEKI_KOD VARCHAR(35),
    YENI BIT NOT NULL DEFAULT 0,
    FIRSAT BIT NOT NULL DEFAULT 0,         -- opportunity product
    KISIT INT NOT NULL DEFAULT 0,          -- discount restriction
    UYARI VARCHAR(250),
    IMG BIT NOT NULL DEFAULT 0,
    STOKPUAN FLOAT NOT NULL DEFAULT 0,
    RENK1 INT NOT NULL DEFAULT 0,          -- row colour class 0..3
    TSTOKDURUM BIT NOT NULL DEFAULT 0,     -- the supplier's factory has stock
    KAYIT_TARIHI DATETIME
);
CREATE INDEX IX_STOKSABIT_MARKA ON TB_STOKSABIT (MARKA);
CREATE INDEX IX_STOKSABIT_KATEGORI ON TB_STOKSABIT (ANA_KATEGORI, ALT_KATEGORI);
CREATE INDEX IX_STOKSABIT_MUADIL ON TB_STOKSABIT (MUADILID) WHERE MUADILID <> 0;
CREATE INDEX IX_STOKSABIT_URETICI ON TB_STOKSABIT (URETICI_KODU);

-- Vehicles a product fits.
CREATE TABLE TB_STOKARAC (
    STOK_KODU VARCHAR(35) NOT NULL COLLATE NOCASE,
    ARAC_MARKA VARCHAR(30) NOT NULL COLLATE NOCASE,
    ARAC_MODEL VARCHAR(50) NOT NULL COLLATE NOCASE,
    PRIMARY KEY (STOK_KODU, ARAC_MARKA, ARAC_MODEL)
) WITHOUT ROWID;
CREATE INDEX IX_STOKARAC_MODEL ON TB_STOKARAC (ARAC_MARKA, ARAC_MODEL);

-- Stock per warehouse. STOK_DURUM is the status code the grids show:
-- 1VAR, 2KRT, 3YOL, 3ARA, 3MAL, 3TOP, 4SU, 5YOK.
CREATE TABLE TB_STOKBAKIYE (
    STOK_KODU VARCHAR(35) NOT NULL COLLATE NOCASE,
    DEPO_KODU INT NOT NULL,
    BAKIYE FLOAT NOT NULL DEFAULT 0,
    KRITIK FLOAT NOT NULL DEFAULT 0,
    GIRISMIK FLOAT NOT NULL DEFAULT 0,
    CIKISMIK FLOAT NOT NULL DEFAULT 0,
    STOK_DURUM VARCHAR(4) NOT NULL DEFAULT '5YOK',
    PRIMARY KEY (STOK_KODU, DEPO_KODU)
) WITHOUT ROWID;

-- Customer-specific discounts by supplier brand (percentages).
CREATE TABLE TB_CARIISKONTO (
    CARI_KOD VARCHAR(35) NOT NULL COLLATE NOCASE,
    MARKA VARCHAR(50) NOT NULL COLLATE NOCASE,
    ORAN1 FLOAT NOT NULL DEFAULT 0,
    ORAN2 FLOAT NOT NULL DEFAULT 0,
    ORAN3 FLOAT NOT NULL DEFAULT 0,
    ORAN4 FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (CARI_KOD, MARKA)
) WITHOUT ROWID;

-- Campaigns by product: KAMPANYA_TIPI 1 net-price campaign (KMP_FIAT), 2 percentage (ORAN5).
CREATE TABLE TB_KAMPANYA (
    STOK_KODU VARCHAR(35) NOT NULL PRIMARY KEY COLLATE NOCASE,
    KAMPANYA_TIPI INT NOT NULL,
    KMP_FIAT FLOAT NOT NULL DEFAULT 0,
    ORAN5 FLOAT NOT NULL DEFAULT 0,
    ACIKLAMA VARCHAR(250),
    BASLANGIC DATETIME,
    BITIS DATETIME
) WITHOUT ROWID;

-- Free notes of products (the information panel).
CREATE TABLE TBLSTOKBIL (
    STOK_KODU VARCHAR(35) NOT NULL PRIMARY KEY COLLATE NOCASE,
    BILGI TEXT
);

-- Search log: one row per search.
CREATE TABLE TB_ARAMA (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    KULLID VARCHAR(35),
    TERMINALNO INT,
    KISIT1 VARCHAR(1000),
    SONUC INT,
    AKTIFSURE FLOAT,
    LOGINID INT,
    ZAMANI DATETIME NOT NULL DEFAULT )SQL" KV_NOW R"SQL(
);
CREATE INDEX IX_ARAMA_ZAMANI ON TB_ARAMA (ZAMANI);
)SQL";

// The ERP's order tables as far as the client's statements read them.
const char* const kErpTables = R"SQL(
CREATE TABLE TBLSIPAMAS (
    FATIRS_NO VARCHAR(15) NOT NULL,
    FTIRSIP CHAR(1) NOT NULL,              -- '6' customer order, '7' purchase order
    CARI_KODU VARCHAR(35) COLLATE NOCASE,
    TARIH DATETIME,
    TIPI INT,
    ACIKLAMA VARCHAR(100),
    KOD2 VARCHAR(20),
    SUBE_KODU INT NOT NULL DEFAULT 0,
    UPDATE_KODU CHAR(1),
    PRIMARY KEY (FATIRS_NO, FTIRSIP)
);

CREATE TABLE TBLSIPATRA (
    INCKEYNO INTEGER PRIMARY KEY AUTOINCREMENT,
    STOK_KODU VARCHAR(35) NOT NULL COLLATE NOCASE,
    FISNO VARCHAR(15) NOT NULL,
    STHAR_FTIRSIP CHAR(1) NOT NULL,
    STHAR_GCKOD CHAR(1) NOT NULL,          -- 'G' incoming (purchase), 'C' outgoing (customer)
    STHAR_HTUR CHAR(1) NOT NULL DEFAULT 'H', -- 'H' open, 'K' closed
    STHAR_TARIH DATETIME,
    STHAR_TESTAR DATETIME,
    STHAR_CARIKOD VARCHAR(35) COLLATE NOCASE,
    STHAR_ACIKLAMA VARCHAR(35),
    STHAR_GCMIK FLOAT NOT NULL DEFAULT 0,
    STHAR_GCMIK2 FLOAT NOT NULL DEFAULT 0,
    FIRMA_DOVTUT FLOAT NOT NULL DEFAULT 0, -- delivered quantity
    STHAR_MALFISK FLOAT NOT NULL DEFAULT 0,
    FIRMA_DOVMAL FLOAT NOT NULL DEFAULT 0,
    KKMALF FLOAT NOT NULL DEFAULT 0,
    STHAR_NF FLOAT NOT NULL DEFAULT 0,
    STHAR_BF FLOAT NOT NULL DEFAULT 0,
    STHAR_KDV FLOAT NOT NULL DEFAULT 0,
    STHAR_SATISK FLOAT NOT NULL DEFAULT 0,
    STHAR_SATISK2 FLOAT NOT NULL DEFAULT 0,
    STHAR_DOVTIP INT NOT NULL DEFAULT 0,
    STHAR_DOVFIAT FLOAT NOT NULL DEFAULT 0,
    STHAR_ODEGUN INT NOT NULL DEFAULT 0,
    STHAR_SIPNUM VARCHAR(15),
    STHAR_SIP_TURU CHAR(1),
    STRA_SIPKONT INT,
    SUBE_KODU INT NOT NULL DEFAULT 0,
    DEPO_KODU INT NOT NULL DEFAULT 1,
    PLASIYER_KODU VARCHAR(20),
    L_YEDEK9 INT NOT NULL DEFAULT 0,
    C_YEDEK6 CHAR(1),
    C_YEDEK16 VARCHAR(50)
);
CREATE INDEX IX_SIPATRA_STOK ON TBLSIPATRA (STOK_KODU, STHAR_GCKOD);
CREATE INDEX IX_SIPATRA_FIS ON TBLSIPATRA (FISNO, STHAR_FTIRSIP);
CREATE INDEX IX_SIPATRA_CARI ON TBLSIPATRA (STHAR_CARIKOD);
)SQL";

// The views read tb_carisabit, tb_plasiyer, TB_STOKSABIT, TB_STOKBAKIYE, TB_DEPO and TB_MARKA, so
// migration1 runs this script last. Their lower-case and renamed aliases give the clients'
// statements the column names they select. VW_LISTE uses a LEFT JOIN, so a product with no stock
// row in the first warehouse still appears, with STOK_BAKIYE 0 and stok_durum '5YOK'. If no
// warehouse has SIRA 1, the subquery yields NULL and no join row matches. Every product then shows
// 0 and '5YOK'.
const char* const kViews = R"SQL(
-- Customers as the client reads them.
CREATE VIEW VW_CARI AS
SELECT c.CARI_KOD AS cari_kod, c.CARI_ISIM AS cari_isim, c.ADRES1 AS adres1, c.ADRES2 AS adres2,
       c.IL AS il, c.ILCE AS ilce, c.TEL1 AS tel1, c.TEL2 AS tel2, c.EMAIL AS EMAIL,
       c.CARI_DURUMU AS cari_durumu, c.AYNICARI AS AYNICARI, c.IS_KARGOLIMIT AS IS_KARGOLIMIT,
       c.KOSUL_KODU AS KOSUL_KODU, c.PLASIYER_KODU AS PLASIYER_KODU, c.GRUBU AS GRUBU
FROM tb_carisabit c;

CREATE VIEW VW_CARIBAKIYE AS
SELECT c.CARI_KOD AS cari_kod, c.CARI_ISIM AS cari_isim, c.ADRES1 AS adres1, c.IL AS il, c.ILCE AS ilce,
       c.TEL1 AS tel1, c.CARI_DURUMU AS cari_durumu, c.AYNICARI AS AYNICARI, c.KOSUL_KODU AS KOSUL_KODU,
       c.PLASIYER_KODU AS PLASIYER_KODU, c.GRUBU AS GRUBU, c.BAKIYE AS BAKIYE,
       ROUND(c.BAKIYE, 2) AS BAKIYE_R
FROM tb_carisabit c;

-- The ERP's customer card, read by printed documents.
CREATE VIEW TBLCASABIT AS
SELECT c.CARI_KOD AS CARI_KOD, c.CARI_ISIM AS CARI_ISIM, c.ADRES1 AS CARI_ADRES, c.IL AS CARI_IL,
       c.ILCE AS CARI_ILCE, c.TEL1 AS CARI_TEL, c.VERGI_DAIRESI AS VERGI_DAIRESI, c.VERGI_NO AS VERGI_NUMARASI,
       c.PLASIYER_KODU AS PLASIYER_KODU
FROM tb_carisabit c;

-- The ERP's product card.
CREATE VIEW TBLSTSABIT AS
SELECT s.STOK_KODU AS STOK_KODU, s.STOK_ADI AS STOK_ADI, s.URETICI_KODU AS URETICI_KODU,
       s.GRUP_KODU AS GRUP_KODU, s.KOD_1 AS KOD_1, s.KOD_2 AS KOD_2, s.OLCU_BR1 AS OLCU_BR1,
       s.LISTE_FIAT AS SATIS_FIAT1, s.ALIS_FIAT1 AS ALIS_FIAT1, s.KDV_ORANI AS KDV_ORANI,
       s.RAF_KODU AS KULL1S, s.BR1_PAYDA AS PAY_1, s.BR2_PAYDA AS PAY_2
FROM TB_STOKSABIT s;

-- Products with the stock of the first warehouse (lookups, follow list, supplier picker).
CREATE VIEW VW_LISTE AS
SELECT s.STOK_KODU AS stok_kodu, s.STOK_ADI AS stok_adi, s.GRUP_KODU AS grup_kodu, s.KOD_1 AS kod_1,
       s.KOD_2 AS kod_2, s.MUADILID AS MUADIL_GRUP, s.MARKA AS MARKA, s.URETICI_KODU AS URETICI_KODU,
       s.OLCU_BR1 AS OLCU_BR1, s.BR1_PAYDA AS BR1_PAYDA, s.BR2_PAYDA AS BR2_PAYDA,
       s.LISTE_FIAT AS LISTE_FIAT, s.ARAC_MARKA AS ARAC_MARKA, s.ANA_KATEGORI AS ANA_KATEGORI,
       s.ALT_KATEGORI AS ALT_KATEGORI, COALESCE(b.BAKIYE, 0) AS STOK_BAKIYE,
       COALESCE(b.STOK_DURUM, '5YOK') AS stok_durum
FROM TB_STOKSABIT s
LEFT JOIN TB_STOKBAKIYE b
       ON b.STOK_KODU = s.STOK_KODU AND b.DEPO_KODU = (SELECT d.DEPO_KODU FROM TB_DEPO d WHERE d.SIRA = 1);

CREATE VIEW VW_MARKA AS
SELECT m.MARKA AS MARKA FROM TB_MARKA m;

-- A representative's contact card, shown to the customers he looks after.
CREATE VIEW TB_PLSKAYIT AS
SELECT p.PLASIYER_KODU AS KOD, p.PLASIYER_ADI AS ACIKLAMA, p.CEPTEL AS CEPTEL, p.EMAIL AS EMAIL
FROM tb_plasiyer p;
)SQL";

// Migration 1 builds the complete base schema. It fills in the people template first, then runs
// the seven scripts in order: connections, settings, reference tables, people, products, ERP order
// tables and views. People comes after the reference tables, and the views come after every table
// they read.
void migration1(sqlite3* db) {
    // The grid column list is built once and reused for both %GRID% occurrences. This guarantees
    // that customers and representatives get identical switch columns.
    const QString grid = gridSettingColumns();
    QString people = QString::fromUtf8(kPeopleTables);
    // Neither replacement text contains a "%" placeholder, so the order of the two replace calls
    // does not change the result. After both, the script holds no placeholder.
    people.replace(QStringLiteral("%PASSWORDS%"), terminalPasswordColumns());
    people.replace(QStringLiteral("%GRID%"), grid);

    // Each script is converted from UTF-8 and handed to execScript on its own. Only the people
    // script needs the substituted text; the others run exactly as written above.
    execScript(db, QString::fromUtf8(kConnectionTables));
    execScript(db, QString::fromUtf8(kSettingsTable));
    execScript(db, QString::fromUtf8(kReferenceTables));
    execScript(db, people);
    execScript(db, QString::fromUtf8(kProductTables));
    execScript(db, QString::fromUtf8(kErpTables));
    execScript(db, QString::fromUtf8(kViews));
}

#undef KV_NOW

} // namespace

// The list is a function-local static, so it is built on the first call, once, with thread-safe
// initialisation under C++11 rules. Each entry gives a number, a one-line description and the
// function that applies that step. The numbers run from 1 to 15 without gaps in ascending order. A
// new migration takes the next number at the end of the list, and released entries keep their
// number and function.
const QList<Migration>& migrations() {
    // Only migration1 is defined in this file. The other functions named here come from the schema
    // headers included at the top.
    static const QList<Migration> all = {
        {1, "Distributor schema: settings, customers, representatives, catalogue, stock, search log",
         migration1},
        {2, "Lookup sources: basket rows, complementary groups, open-basket and customer-order views",
         migrationLookupSources},
        {3, "Product search index, search settings, complementary members, documents", migrationSearchIndex},
        {4, "Basket: one line per customer and product", migrationBasketLines},
        {5, "Account movements, invoices, cheques and bills, bank accounts, points", migrationFinance},
        {6, "Orders sent from the basket, shipping types, payment requests", migrationOrders},
        {7, "Banners, footer pictures, messages and their display log, ticker texts", migrationContent},
        {8, "OEM numbers of the products", migrationEquivalents},
        {9, "Exact lookup of product codes, manufacturer's numbers and previous codes",
         migrationProductCodeLookup},
        {10, "ERP customer orders: totals, extra texts, numbering, cards, branch parameters, conditions",
         migrationErp},
        {11, "Search row cap of 2,000 rows by default", migrationSearchRowCap},
        {12, "Stock, note, campaign and basket summary of every product", migrationStockSummary},
        {13, "Claims of the orders being transferred into the ERP", migrationTransferClaims},
        {14, "Order lines keep their gross, net and VAT amounts", migrationOrderLineAmounts},
        {15, "Basket: a new line is selected unless its writer says otherwise",
         migrationNewBasketLinesSelected},
    };
    // The function returns a reference to the static list, so callers share one list and copy
    // nothing. The reference stays valid for the rest of the program.
    return all;
}

} // namespace kvserver
