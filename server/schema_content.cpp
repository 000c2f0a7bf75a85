// Migration: the distributor's promotional content. A picture is either stored in RESIM or
// named by its web address in RESIM_ADRES, which the client fetches over HTTP(S) and keeps in
// its picture cache; the distributor's web server then decides how long a picture stays fresh.
// A row is live from BASLAMA_ZAMANI on and through the whole day of BITIS_ZAMANI.

#include "server/schema_content.h"

#include "server/sqlite_util.h"

namespace kvserver {

namespace {

const char* const kTables = R"SQL(
-- Banner pictures of the two strips above the work area. KONUM: 'L' left, 'R' right.
-- ISLINK: 'A' a double-click searches ARAMATEXT / MARKA, 'W' it opens LINK, anything else: nothing.
CREATE TABLE TB_BANNER (
    INCKEYNO INTEGER PRIMARY KEY AUTOINCREMENT,
    KONUM CHAR(1) NOT NULL,
    SIRA INT NOT NULL DEFAULT 0,
    RESIM BLOB,
    RESIM_ADRES VARCHAR(300),
    ARAMATEXT VARCHAR(100),
    MARKA VARCHAR(30),
    LINK VARCHAR(300),
    ISLINK CHAR(1),
    BASLAMA_ZAMANI DATETIME NOT NULL,
    BITIS_ZAMANI DATETIME NOT NULL
);
CREATE INDEX IX_BANNER_KONUM ON TB_BANNER (KONUM, BASLAMA_ZAMANI);

-- Footer pictures along the bottom edge; the same columns without a position.
CREATE TABLE TB_FOOTER (
    INCKEYNO INTEGER PRIMARY KEY AUTOINCREMENT,
    SIRA INT NOT NULL DEFAULT 0,
    RESIM BLOB,
    RESIM_ADRES VARCHAR(300),
    ARAMATEXT VARCHAR(100),
    MARKA VARCHAR(30),
    LINK VARCHAR(300),
    ISLINK CHAR(1),
    BASLAMA_ZAMANI DATETIME NOT NULL,
    BITIS_ZAMANI DATETIME NOT NULL
);

-- Messages and advertisements. TIP: 'M' text, 'R' picture (a PNG in RESIM). YERI: 'A' shown at
-- log-in, 'P' by the periodic timers, empty both. An empty PLASIYER_KODU and CARI_KOD address
-- everybody; TERMINALNO 0 every terminal.
CREATE TABLE TB_REKLAM (
    INCKEYNO INTEGER PRIMARY KEY AUTOINCREMENT,
    TIP CHAR(1) NOT NULL,
    ACIKLAMA VARCHAR(1000),
    RESIM BLOB,
    YERI CHAR(1) NOT NULL DEFAULT '',
    PLASIYER_KODU VARCHAR(20) NOT NULL DEFAULT '',
    CARI_KOD VARCHAR(35) NOT NULL DEFAULT '' COLLATE NOCASE,
    TERMINALNO INT NOT NULL DEFAULT 0,
    BASLAMA_ZAMANI DATETIME NOT NULL,
    BITIS_ZAMANI DATETIME NOT NULL
);

-- Display log of the periodic messages: one row per message, terminal and addressed code,
-- its time moved on at every repeated showing.
CREATE TABLE tb_reklamdetay (
    INCKEYNO INTEGER PRIMARY KEY AUTOINCREMENT,
    reklam_id INT NOT NULL,
    terminal_no INT NOT NULL,
    musteri_id VARCHAR(35) NOT NULL COLLATE NOCASE,
    GOSTERIM_ZAMANI DATETIME NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%f','now','localtime'))
);
CREATE INDEX IX_REKLAMDETAY ON tb_reklamdetay (reklam_id, terminal_no, musteri_id);

-- Ticker texts and the seconds each stays; addressed like the messages.
CREATE TABLE TB_YURUYENYAZI (
    INCKEYNO INTEGER PRIMARY KEY AUTOINCREMENT,
    SIRA INT NOT NULL DEFAULT 0,
    yazi VARCHAR(300) NOT NULL,
    sure INT NOT NULL DEFAULT 10,
    PLASIYER_KODU VARCHAR(20) NOT NULL DEFAULT '',
    CARI_KOD VARCHAR(35) NOT NULL DEFAULT '' COLLATE NOCASE,
    BASLAMA_ZAMANI DATETIME NOT NULL,
    BITIS_ZAMANI DATETIME NOT NULL
);
)SQL";

} // namespace

void migrationContent(sqlite3* db) {
    execScript(db, QString::fromUtf8(kTables));
}

} // namespace kvserver
