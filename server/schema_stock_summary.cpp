// Migration: the per-product stock summary.
//
// A search row shows, besides the product card and the customer's own terms, the stock of four
// warehouses, whether the product has a note, a campaign, complementary products, and whether
// it lies in this or other customers' baskets. Read from their own tables that is seven or
// more index lookups per row, which for a result of two thousand rows is most of the search's
// time. TB_STOKOZET holds those figures in one row per product, so a search row costs the card
// and one summary lookup.
//
//   TB_STOKOZET       STOK_KODU (spelled as the card spells it), MUADILID (the card's equivalence group);
//   NOTVAR (a non-empty note in TBLSTOKBIL), TAMAMLAYICI (member of
//                     a complementary group), KAMPANYA (a TB_KAMPANYA row, running or not: the
//                     dates are read with the row), SEPET_SAYISI (basket lines of the product, all
//                     customers), STOKTA (a positive balance in any warehouse); DURUM1..4,
//                     BAKIYE1..4 (the status and balance in the warehouses of TB_DEPO.SIRA 1..4,
//                     null where the warehouse has no row for the product), GIRISMIK, CIKISMIK
//                     (warehouse 1).
//   vw_stokozet_hesap the same columns computed from the tables they sum up: what the triggers
//                     write and what a rebuild or a consistency check compares with.
//   TB_MUADILOZET     per equivalence group (MUADILID <> 0): UYE_SAYISI members, STOKTA_SAYISI
//                     members in stock; kept by triggers on TB_STOKOZET (vw_muadilozet_hesap
//                     computes it from the summary rows).
//
// Triggers on every table the summary reads recompute the rows of the codes a write touches, in
// the writer's own transaction, so the summary is never behind whoever writes (the ERP, a tool,
// a basket line). A change of the warehouse order recomputes every row.

#include "server/schema_stock_summary.h"

#include "server/sqlite_util.h"

#include <QStringList>

namespace kvserver {

namespace {

const char* const kSummaryTable = R"SQL(
CREATE TABLE TB_STOKOZET (
    STOK_KODU VARCHAR(35) NOT NULL PRIMARY KEY,
    MUADILID INT NOT NULL DEFAULT 0,
    NOTVAR INT NOT NULL DEFAULT 0,
    TAMAMLAYICI INT NOT NULL DEFAULT 0,
    KAMPANYA INT NOT NULL DEFAULT 0,
    SEPET_SAYISI INT NOT NULL DEFAULT 0,
    STOKTA INT NOT NULL DEFAULT 0,
    DURUM1 VARCHAR(4), DURUM2 VARCHAR(4), DURUM3 VARCHAR(4), DURUM4 VARCHAR(4),
    BAKIYE1 FLOAT, BAKIYE2 FLOAT, BAKIYE3 FLOAT, BAKIYE4 FLOAT,
    GIRISMIK FLOAT, CIKISMIK FLOAT
) WITHOUT ROWID;

CREATE TABLE TB_MUADILOZET (
    MUADILID INTEGER PRIMARY KEY,
    UYE_SAYISI INT NOT NULL,
    STOKTA_SAYISI INT NOT NULL
);

CREATE VIEW vw_muadilozet_hesap AS
SELECT MUADILID, COUNT(*) AS UYE_SAYISI, SUM(STOKTA) AS STOKTA_SAYISI
FROM TB_STOKOZET WHERE MUADILID <> 0 GROUP BY MUADILID;
)SQL";

const char* const kColumns =
    "STOK_KODU, MUADILID, NOTVAR, TAMAMLAYICI, KAMPANYA, SEPET_SAYISI, STOKTA, DURUM1, DURUM2, "
    "DURUM3, DURUM4, BAKIYE1, BAKIYE2, BAKIYE3, BAKIYE4, GIRISMIK, CIKISMIK";

// One warehouse column of the product: a column of its TB_STOKBAKIYE row in the warehouse of
// that order.
QString warehouseColumn(const char* column, int order, const char* as) {
    return QStringLiteral("(SELECT b.%1 FROM TB_DEPO d JOIN TB_STOKBAKIYE b ON b.STOK_KODU = s.STOK_KODU "
                          "AND b.DEPO_KODU = d.DEPO_KODU WHERE d.SIRA = %2) AS %3")
        .arg(QLatin1String(column))
        .arg(order)
        .arg(QLatin1String(as));
}

QString summaryView() {
    QStringList columns = {
        QStringLiteral("s.STOK_KODU AS STOK_KODU"),
        QStringLiteral("s.MUADILID AS MUADILID"),
        QStringLiteral("EXISTS (SELECT 1 FROM TBLSTOKBIL n WHERE n.STOK_KODU = s.STOK_KODU "
                       "AND COALESCE(n.BILGI, '') <> '') AS NOTVAR"),
        QStringLiteral("EXISTS (SELECT 1 FROM tb_tamamlayici_urundetay td WHERE td.stok_kodu = s.STOK_KODU) "
                       "AS TAMAMLAYICI"),
        QStringLiteral("EXISTS (SELECT 1 FROM TB_KAMPANYA k WHERE k.STOK_KODU = s.STOK_KODU) AS KAMPANYA"),
        QStringLiteral("(SELECT COUNT(*) FROM tb_sepet sp WHERE sp.stok_kodu = s.STOK_KODU) AS SEPET_SAYISI"),
        QStringLiteral("EXISTS (SELECT 1 FROM TB_STOKBAKIYE b WHERE b.STOK_KODU = s.STOK_KODU "
                       "AND b.BAKIYE > 0) AS STOKTA"),
    };
    for (int i = 1; i <= 4; ++i)
        columns << warehouseColumn("STOK_DURUM", i, QStringLiteral("DURUM%1").arg(i).toLatin1().constData());
    for (int i = 1; i <= 4; ++i)
        columns << warehouseColumn("BAKIYE", i, QStringLiteral("BAKIYE%1").arg(i).toLatin1().constData());
    columns << warehouseColumn("GIRISMIK", 1, "GIRISMIK") << warehouseColumn("CIKISMIK", 1, "CIKISMIK");
    return QStringLiteral("CREATE VIEW vw_stokozet_hesap AS SELECT %1 FROM TB_STOKSABIT s;")
        .arg(columns.join(QStringLiteral(", ")));
}

// The statements that bring the summary row of one code (an expression of the trigger: NEW.x
// or OLD.x, spelled as the writing table spells it) up to date: gone when the product is gone.
// The summary's key is the code exactly as the product card spells it, so that the searches
// find it by a plain comparison; the card resolves another spelling to it.
QString recompute(const QString& code, const QString& onlyWhen = QString()) {
    const QString when = onlyWhen.isEmpty() ? QString() : QStringLiteral(" AND ") + onlyWhen;
    return QStringLiteral("DELETE FROM TB_STOKOZET WHERE STOK_KODU = "
                          "(SELECT c.STOK_KODU FROM TB_STOKSABIT c WHERE c.STOK_KODU = %1)%3;\n"
                          "INSERT INTO TB_STOKOZET (%2) SELECT %2 FROM vw_stokozet_hesap "
                          "WHERE STOK_KODU = %1%3;\n")
        .arg(code, QLatin1String(kColumns), when);
}

// The tables the summary reads by product code, and which of their updates change it.
struct Source {
    const char* table;
    const char* code;
    const char* updateOf; // null: any column
};

const Source kSources[] = {
    {"TB_STOKBAKIYE", "STOK_KODU", "STOK_KODU, DEPO_KODU, BAKIYE, GIRISMIK, CIKISMIK, STOK_DURUM"},
    {"TBLSTOKBIL", "STOK_KODU", nullptr},
    {"tb_tamamlayici_urundetay", "stok_kodu", nullptr},
    {"TB_KAMPANYA", "STOK_KODU", "STOK_KODU"},
    {"tb_sepet", "stok_kodu", "stok_kodu"},
};

QStringList triggerNames() {
    QStringList names = {
        QStringLiteral("TR_STOKSABIT_OZET_EKLE"),  QStringLiteral("TR_STOKSABIT_OZET_DEGISTIR"),
        QStringLiteral("TR_STOKSABIT_OZET_SIL"),   QStringLiteral("TR_DEPO_OZET_EKLE"),
        QStringLiteral("TR_DEPO_OZET_DEGISTIR"),   QStringLiteral("TR_DEPO_OZET_SIL"),
        QStringLiteral("TR_STOKOZET_MUADIL_EKLE"), QStringLiteral("TR_STOKOZET_MUADIL_DEGISTIR"),
        QStringLiteral("TR_STOKOZET_MUADIL_SIL")};
    for (const Source& s : kSources)
        for (const char* event : {"EKLE", "DEGISTIR", "SIL"})
            names << QStringLiteral("TR_%1_OZET_%2")
                         .arg(QString::fromLatin1(s.table).toUpper(), QLatin1String(event));
    return names;
}

QString triggers() {
    QString sql;
    const auto trigger = [&sql](const QString& name, const QString& event, const QString& body) {
        sql += QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2\nBEGIN\n%3END;\n")
                   .arg(name, event, body);
    };
    // The card's own rows go by the old spelling exactly, even when only its case changed.
    const QString forgetOld =
        QStringLiteral("DELETE FROM TB_STOKOZET WHERE STOK_KODU = OLD.STOK_KODU COLLATE BINARY;\n");
    trigger(QStringLiteral("TR_STOKSABIT_OZET_EKLE"), QStringLiteral("INSERT ON TB_STOKSABIT"),
            recompute(QStringLiteral("NEW.STOK_KODU")));
    trigger(QStringLiteral("TR_STOKSABIT_OZET_DEGISTIR"),
            QStringLiteral("UPDATE OF STOK_KODU, MUADILID ON TB_STOKSABIT"),
            forgetOld + recompute(QStringLiteral("NEW.STOK_KODU")));
    trigger(QStringLiteral("TR_STOKSABIT_OZET_SIL"), QStringLiteral("DELETE ON TB_STOKSABIT"), forgetOld);
    // The warehouse columns follow TB_DEPO.SIRA: a change there moves every product's columns.
    const QString everything =
        QStringLiteral(
            "DELETE FROM TB_STOKOZET;\nINSERT INTO TB_STOKOZET (%1) SELECT %1 FROM vw_stokozet_hesap;\n")
            .arg(QLatin1String(kColumns));
    trigger(QStringLiteral("TR_DEPO_OZET_EKLE"), QStringLiteral("INSERT ON TB_DEPO"), everything);
    trigger(QStringLiteral("TR_DEPO_OZET_DEGISTIR"), QStringLiteral("UPDATE OF DEPO_KODU, SIRA ON TB_DEPO"),
            everything);
    trigger(QStringLiteral("TR_DEPO_OZET_SIL"), QStringLiteral("DELETE ON TB_DEPO"), everything);

    // The equivalence groups' counts follow the summary rows of their members.
    const QString joined = QStringLiteral(
        "INSERT INTO TB_MUADILOZET (MUADILID, UYE_SAYISI, STOKTA_SAYISI) SELECT NEW.MUADILID, 1, NEW.STOKTA "
        "WHERE NEW.MUADILID <> 0 ON CONFLICT (MUADILID) DO UPDATE SET UYE_SAYISI = UYE_SAYISI + 1, "
        "STOKTA_SAYISI = STOKTA_SAYISI + excluded.STOKTA_SAYISI;\n");
    const QString left = QStringLiteral(
        "UPDATE TB_MUADILOZET SET UYE_SAYISI = UYE_SAYISI - 1, STOKTA_SAYISI = STOKTA_SAYISI - OLD.STOKTA "
        "WHERE MUADILID = OLD.MUADILID;\n"
        "DELETE FROM TB_MUADILOZET WHERE MUADILID = OLD.MUADILID AND UYE_SAYISI <= 0;\n");
    trigger(QStringLiteral("TR_STOKOZET_MUADIL_EKLE"), QStringLiteral("INSERT ON TB_STOKOZET"), joined);
    trigger(QStringLiteral("TR_STOKOZET_MUADIL_DEGISTIR"), QStringLiteral("UPDATE ON TB_STOKOZET"),
            left + joined);
    trigger(QStringLiteral("TR_STOKOZET_MUADIL_SIL"), QStringLiteral("DELETE ON TB_STOKOZET"), left);

    for (const Source& s : kSources) {
        const QString table = QString::fromLatin1(s.table);
        const QString name = QStringLiteral("TR_%1_OZET_").arg(table.toUpper());
        const QString code = QString::fromLatin1(s.code);
        const QString oldCode = QStringLiteral("OLD.") + code, newCode = QStringLiteral("NEW.") + code;
        trigger(name + QStringLiteral("EKLE"), QStringLiteral("INSERT ON ") + table, recompute(newCode));
        const QString update =
            s.updateOf ? QStringLiteral("UPDATE OF %1 ON %2").arg(QLatin1String(s.updateOf), table)
                       : QStringLiteral("UPDATE ON ") + table;
        // The old code's row only when the write moved the line to another product.
        trigger(name + QStringLiteral("DEGISTIR"), update,
                recompute(oldCode, QStringLiteral("%1 <> %2").arg(oldCode, newCode)) + recompute(newCode));
        trigger(name + QStringLiteral("SIL"), QStringLiteral("DELETE ON ") + table, recompute(oldCode));
    }
    return sql;
}

} // namespace

void rebuildStockSummary(sqlite3* db) {
    // Filled in two statements with the triggers away, which would otherwise count every group
    // member one insert at a time.
    suspendStockSummary(db);
    execScript(db, QStringLiteral("DELETE FROM TB_STOKOZET;\n"
                                  "INSERT INTO TB_STOKOZET (%1) SELECT %1 FROM vw_stokozet_hesap;\n"
                                  "DELETE FROM TB_MUADILOZET;\n"
                                  "INSERT INTO TB_MUADILOZET (MUADILID, UYE_SAYISI, STOKTA_SAYISI) "
                                  "SELECT MUADILID, UYE_SAYISI, STOKTA_SAYISI FROM vw_muadilozet_hesap;")
                       .arg(QLatin1String(kColumns)));
    execScript(db, triggers());
}

void suspendStockSummary(sqlite3* db) {
    QString sql;
    for (const QString& name : triggerNames())
        sql += QStringLiteral("DROP TRIGGER IF EXISTS %1;\n").arg(name);
    execScript(db, sql);
}

void migrationStockSummary(sqlite3* db) {
    execScript(db, QString::fromUtf8(kSummaryTable) + summaryView());
    rebuildStockSummary(db);
}

} // namespace kvserver
