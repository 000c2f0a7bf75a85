// Migration: the basket keeps at most one line per customer and product. The client looks for
// the line before it writes, but two users of one customer may both find none and insert; the
// unique index makes the second insert fail instead of leaving two lines that would both be
// ordered.
//
// A later step makes a new line selected (sp_onay 1) when its writer does not say otherwise:
// the order-line insert names no sp_onay, and a line left unselected would be missing from the
// totals and the order while "Tümünü Seç" shows every line ticked.

#include "server/schema_basket.h"

#include "server/sqlite_util.h"

#include <QRegularExpression>
#include <QStringList>
#include <functional>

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

QString scalarText(sqlite3* db, const char* sql, const QString& table) {
    Stmt s(db, sql);
    s.bind(":T", table);
    return s.step() ? s.text(0) : QString();
}

// Makes a table anew from its own CREATE text as edited, keeping its rows, its indexes and
// triggers and its AUTOINCREMENT counter (keys of lines already sent are never handed out
// again). SQLite cannot change a column's definition in place. The views that name the table
// name it again once the new table has its name; the rename is made without rewriting them,
// since between the drop and the rename they name a table that is not there.
void rebuildTable(sqlite3* db, const QString& table, const std::function<QString(QString)>& edit) {
    const QString oldCreate =
        scalarText(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = :T", table);
    if (oldCreate.isEmpty())
        throw ServerError(QStringLiteral("no table %1 to rebuild").arg(table).toStdString());
    const QString interim = table + QStringLiteral("_yeni");
    static const QRegularExpression head(QStringLiteral("^CREATE\\s+TABLE\\s+(\"?)(\\w+)\\1"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString create = edit(oldCreate);
    create.replace(head, QStringLiteral("CREATE TABLE ") + interim);

    QStringList columns;
    {
        Stmt s(db, "SELECT name FROM pragma_table_info(:T) ORDER BY cid");
        s.bind(":T", table);
        while (s.step())
            columns << QLatin1Char('"') + s.text(0) + QLatin1Char('"');
    }
    QStringList dependants;
    {
        Stmt s(db, "SELECT sql FROM sqlite_master WHERE tbl_name = :T AND type IN ('index', 'trigger') "
                   "AND sql IS NOT NULL ORDER BY type, name");
        s.bind(":T", table);
        while (s.step())
            dependants << s.text(0);
    }
    const QString counter = scalarText(db, "SELECT seq FROM sqlite_sequence WHERE name = :T", table);

    const QString list = columns.join(QStringLiteral(", "));
    execScript(db, create);
    execScript(
        db,
        QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3;\nDROP TABLE %3;").arg(interim, list, table));
    execScript(db, QStringLiteral("PRAGMA legacy_alter_table = ON"));
    try {
        execScript(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(interim, table));
    } catch (...) {
        execScript(db, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        throw;
    }
    execScript(db, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    for (const QString& sql : dependants)
        execScript(db, sql);
    if (!counter.isEmpty()) {
        Stmt raise(db, "UPDATE sqlite_sequence SET seq = MAX(seq, :SEQ) WHERE name = :T");
        raise.bind(":SEQ", counter.toLongLong()).bind(":T", table);
        raise.run();
        Stmt keep(db, "INSERT INTO sqlite_sequence (name, seq) SELECT :T, :SEQ "
                      "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = :T)");
        keep.bind(":SEQ", counter.toLongLong()).bind(":T", table);
        keep.run();
    }
}

} // namespace

void migrationBasketLines(sqlite3* db) {
    execScript(db, QString::fromUtf8(kMergeAndIndex));
}

void migrationNewBasketLinesSelected(sqlite3* db) {
    rebuildTable(db, QStringLiteral("tb_sepet"), [](QString create) {
        static const QRegularExpression unselected(
            QStringLiteral("\\bsp_onay\\s+INT\\s+NOT\\s+NULL\\s+DEFAULT\\s+0\\b"),
            QRegularExpression::CaseInsensitiveOption);
        if (!create.contains(unselected))
            throw ServerError("tb_sepet.sp_onay is not the column this step changes");
        return create.replace(unselected, QStringLiteral("sp_onay INT NOT NULL DEFAULT 1"));
    });
}

} // namespace kvserver
