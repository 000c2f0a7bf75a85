// Equivalent products, complementary groups and OEM numbers (ap_...).
//
// ---------------------------------------------------------------------------------------------
// Procedures (parameters by name; result columns in order, compared without regard to case)
//
// ap_MuadilStok :CARIKOD,:MUADILID,:ISPLASIYER
//   MUADILID text (the group number; '' or 0 = no rows), CARIKOD the customer whose prices and
//   stock the rows show, ISPLASIYER bit (no effect on the rows)
//   -> ap_Liste's columns (procedures_search.cpp), one row per product of the group, those in
//      stock in the first warehouse first, then by brand and stock code.
//
// ap_HizliStok :METIN,:MARKA,:MUADILID          (the equivalence editor's search)
//   METIN text  matched anywhere in stock code, name, manufacturer's number and brand, without
//               regard to case or Turkish letters; '' = any
//   MARKA text  supplier brand; '' = any.   MUADILID text: that group only; '' = any
//   -> IMG, STOK_KODU, STOK_ADI, URETICI_KODU, STOK_BAKIYE (first warehouse), SATIS1 (list
//      price), MUADIL_KOD, MARKA, GRUP_KODU, KOD_1 .. KOD_5, KULL1S .. KULL8S ('' where the
//      catalogue keeps none); with criteria the grouped products first, group by group; without
//      any, by stock code; at most 500 rows.
//
// ap_MuadilYap :BAGLANTIID,:STOKKODLARI         (writes)
//   BAGLANTIID int: the caller's log-in session, which must be an open sales-support one.
//   STOKKODLARI text: a JSON array of stock codes. The known products among them, at least
//   two, become one new group (the highest number + 1); a group they leave that keeps one
//   product is dissolved. All or nothing.   -> MUADILID (one row): the new group's number.
// ap_MuadildenCikar :BAGLANTIID,:STOKKODLARI    (writes)
//   Takes the products out of their groups; a group left with one product is dissolved.
//   -> ADET (one row): the products taken out.
//
// ap_GetStokOEM :STOKKODU  -> BILGI: one row per OEM number, "<make> : <number>", by make.
// OEMLISTE :STOKKODU       -> oem (vehicle make), oem_kodu: the product's OEM numbers.
//
// The complementary editor (writes; BAGLANTIID as above):
// ap_TamamlayiciGrupKaydet :BAGLANTIID,:TAMAMLAYICI_ID,:ACIKLAMA
//   TAMAMLAYICI_ID 0 = a new group; ACIKLAMA the name (required)  -> TAMAMLAYICI_ID (one row)
// ap_TamamlayiciGrupSil :BAGLANTIID,:TAMAMLAYICI_ID    deletes the group with its products
// ap_TamamlayiciStokEkle :BAGLANTIID,:TAMAMLAYICI_ID,:STOKKODU
//   -> SONUC (one row): 1 saved (or already there), 0 refused (empty or unknown stock code)
// ap_TamamlayiciStokSil :BAGLANTIID,:TAMAMLAYICI_ID,:STOKKODU
// ---------------------------------------------------------------------------------------------

#include "server/schema_equivalents.h"
#include "server/schema_search.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"
#include "server/text_fold.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <sqlite3.h>

namespace kvserver {

namespace {

// Every statement over a group says "MUADILID <> 0" as well: the group index covers only the
// grouped products, and SQLite uses it only where the statement itself rules out 0 (a bound
// number does not), so without it a group's statement would read the whole catalogue.

constexpr int kEditorRowCap = 500;

const char* const kNoRight = "Bu işlem için yetkiniz yok. Muadil ve tamamlayıcı ürün tanımlarını yalnızca "
                             "satış destek kullanıcıları değiştirebilir.";

void requireSalesSupport(sqlite3* db, const ProcArgs& args) {
    if (!isSalesSupportSession(db, args.integer(QStringLiteral("BAGLANTIID"))))
        throw ServerError(kNoRight);
}

// The distinct, known stock codes of a JSON array, as the catalogue spells them.
QStringList knownCodes(sqlite3* db, const QString& json) {
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isArray())
        throw ServerError("Stok kodları okunamadı.");
    QStringList codes;
    QSet<QString> seen;
    Stmt find(db, QStringLiteral("SELECT STOK_KODU FROM TB_STOKSABIT WHERE STOK_KODU = :K"));
    for (const QJsonValue& v : doc.array()) {
        const QString code = v.toString().trimmed();
        if (code.isEmpty())
            continue;
        find.bind(":K", code);
        if (find.step()) {
            const QString spelled = find.text(0);
            if (!seen.contains(spelled.toUpper())) {
                seen.insert(spelled.toUpper());
                codes << spelled;
            }
        }
        find.reset();
    }
    return codes;
}

// The groups of the products, before they change.
QSet<qint64> groupsOf(sqlite3* db, const QStringList& codes) {
    QSet<qint64> groups;
    Stmt st(db, QStringLiteral("SELECT MUADILID FROM TB_STOKSABIT WHERE STOK_KODU = :K AND MUADILID <> 0"));
    for (const QString& code : codes) {
        st.bind(":K", code);
        if (st.step())
            groups.insert(st.integer(0));
        st.reset();
    }
    return groups;
}

// A group of one is no equivalence: its last product goes back to none.
void dissolveSingles(sqlite3* db, const QSet<qint64>& groups) {
    Stmt count(db, QStringLiteral("SELECT COUNT(*) FROM TB_STOKSABIT WHERE MUADILID = :G AND MUADILID <> 0"));
    Stmt clear(db,
               QStringLiteral("UPDATE TB_STOKSABIT SET MUADILID = 0 WHERE MUADILID = :G AND MUADILID <> 0"));
    for (const qint64 g : groups) {
        count.bind(":G", g);
        count.step();
        const qint64 n = count.integer(0);
        count.reset();
        if (n == 1) {
            clear.bind(":G", g);
            clear.run();
        }
    }
}

ProcResult oneValue(const char* column, const QVariant& value) {
    ProcResult r;
    r.columns = QStringList{QString::fromLatin1(column)};
    r.rows << QVariantList{value};
    return r;
}

ProcResult apMuadilStok(sqlite3* db, const ProcArgs& args) {
    bool ok = false;
    const qint64 group = args.text(QStringLiteral("MUADILID")).trimmed().toLongLong(&ok);
    if (!ok || group == 0) {
        ProcResult empty = productRowsFor(db, QString(), {});
        return empty;
    }
    Stmt members(
        db,
        QStringLiteral("SELECT s.STOK_KODU FROM TB_STOKSABIT s "
                       "LEFT JOIN TB_DEPO d ON d.SIRA = 1 "
                       "LEFT JOIN TB_STOKBAKIYE b ON b.STOK_KODU = s.STOK_KODU AND b.DEPO_KODU = d.DEPO_KODU "
                       "WHERE s.MUADILID = :G AND s.MUADILID <> 0 "
                       "ORDER BY COALESCE(b.BAKIYE, 0) > 0 DESC, s.MARKA, s.STOK_KODU"),
        Stmt::Cached);
    members.bind(":G", group);
    QStringList codes;
    while (members.step())
        codes << members.text(0);
    return productRowsFor(db, args.text(QStringLiteral("CARIKOD")), codes);
}

ProcResult apHizliStok(sqlite3* db, const ProcArgs& args) {
    QString sql = QStringLiteral(
        "SELECT s.IMG, s.STOK_KODU, s.STOK_ADI, s.URETICI_KODU, COALESCE(b.BAKIYE, 0) AS STOK_BAKIYE, "
        "s.LISTE_FIAT AS SATIS1, s.MUADILID AS MUADIL_KOD, s.MARKA, s.GRUP_KODU, s.KOD_1, s.KOD_2, "
        "'' AS KOD_3, '' AS KOD_4, '' AS KOD_5, '' AS KULL1S, '' AS KULL2S, '' AS KULL3S, '' AS KULL4S, "
        "'' AS KULL5S, '' AS KULL6S, '' AS KULL7S, '' AS KULL8S "
        "FROM TB_STOKSABIT s "
        "LEFT JOIN TB_DEPO d ON d.SIRA = 1 "
        "LEFT JOIN TB_STOKBAKIYE b ON b.STOK_KODU = s.STOK_KODU AND b.DEPO_KODU = d.DEPO_KODU "
        "WHERE 1 = 1");
    const QString metin = args.text(QStringLiteral("METIN")).trimmed();
    const QString marka = args.text(QStringLiteral("MARKA")).trimmed();
    const QString muadil = args.text(QStringLiteral("MUADILID")).trimmed();
    bool groupOk = false;
    const qint64 group = muadil.toLongLong(&groupOk);
    if (!muadil.isEmpty() && !groupOk)
        return Stmt(db, sql + QStringLiteral(" AND 0")).fetchAll();
    const QString folded = QString::fromStdString(foldTurkish(metin.toStdString()));
    if (!metin.isEmpty())
        sql += QStringLiteral(" AND s.STOK_KODU IN (SELECT a.STOK_KODU FROM TB_STOKARAMA a "
                              "WHERE instr(a.METIN, :METIN) > 0 OR instr(a.KOD, :KOD) > 0)");
    if (!marka.isEmpty())
        sql += QStringLiteral(" AND s.MARKA = :MARKA");
    if (!muadil.isEmpty())
        sql += QStringLiteral(" AND s.MUADILID = :MUADILID AND s.MUADILID <> 0");
    // With criteria the grouped products come first, group by group; the opening search without
    // any reads the catalogue in code order, which its key gives without sorting it.
    const bool criteria = !metin.isEmpty() || !marka.isEmpty() || !muadil.isEmpty();
    sql += criteria ? QStringLiteral(" ORDER BY s.MUADILID = 0, s.MUADILID, s.STOK_KODU")
                    : QStringLiteral(" ORDER BY s.STOK_KODU");
    sql += QStringLiteral(" LIMIT %1").arg(kEditorRowCap);
    Stmt st(db, sql);
    if (!metin.isEmpty()) {
        st.bind(":METIN", folded);
        st.bind(":KOD", QString::fromStdString(foldCode(metin.toStdString())));
    }
    if (!marka.isEmpty())
        st.bind(":MARKA", marka);
    if (!muadil.isEmpty())
        st.bind(":MUADILID", group);
    return st.fetchAll();
}

ProcResult apMuadilYap(sqlite3* db, const ProcArgs& args) {
    requireSalesSupport(db, args);
    const QStringList codes = knownCodes(db, args.text(QStringLiteral("STOKKODLARI")));
    if (codes.size() < 2)
        throw ServerError("Muadil yapmak için en az iki stok seçilmelidir.");
    const QSet<qint64> before = groupsOf(db, codes);
    Stmt next(db,
              QStringLiteral("SELECT COALESCE(MAX(MUADILID), 0) + 1 FROM TB_STOKSABIT WHERE MUADILID <> 0"));
    next.step();
    const qint64 group = next.integer(0);
    Stmt set(db, QStringLiteral("UPDATE TB_STOKSABIT SET MUADILID = :G WHERE STOK_KODU = :K"));
    for (const QString& code : codes) {
        set.bind(":G", group).bind(":K", code);
        set.run();
    }
    dissolveSingles(db, before);
    return oneValue("MUADILID", group);
}

ProcResult apMuadildenCikar(sqlite3* db, const ProcArgs& args) {
    requireSalesSupport(db, args);
    const QStringList codes = knownCodes(db, args.text(QStringLiteral("STOKKODLARI")));
    const QSet<qint64> before = groupsOf(db, codes);
    Stmt clear(db,
               QStringLiteral("UPDATE TB_STOKSABIT SET MUADILID = 0 WHERE STOK_KODU = :K AND MUADILID <> 0"));
    qint64 taken = 0;
    for (const QString& code : codes) {
        clear.bind(":K", code);
        clear.run();
        taken += sqlite3_changes(db);
    }
    dissolveSingles(db, before);
    return oneValue("ADET", taken);
}

ProcResult apGetStokOEM(sqlite3* db, const ProcArgs& args) {
    Stmt st(db,
            QStringLiteral("SELECT ARAC_MARKA || ' : ' || OEM_KODU AS BILGI FROM TB_STOKOEM "
                           "WHERE STOK_KODU = :K ORDER BY ARAC_MARKA, OEM_KODU"),
            Stmt::Cached);
    st.bind(":K", args.text(QStringLiteral("STOKKODU")).trimmed());
    return st.fetchAll();
}

ProcResult apOemListe(sqlite3* db, const ProcArgs& args) {
    Stmt st(db,
            QStringLiteral("SELECT ARAC_MARKA AS oem, OEM_KODU AS oem_kodu FROM TB_STOKOEM "
                           "WHERE STOK_KODU = :K ORDER BY ARAC_MARKA, OEM_KODU"),
            Stmt::Cached);
    st.bind(":K", args.text(QStringLiteral("STOKKODU")).trimmed());
    return st.fetchAll();
}

ProcResult apTamamlayiciGrupKaydet(sqlite3* db, const ProcArgs& args) {
    requireSalesSupport(db, args);
    const QString name = args.text(QStringLiteral("ACIKLAMA")).trimmed();
    if (name.isEmpty())
        throw ServerError("Tamamlayıcı grubun adı boş olamaz.");
    const qint64 id = args.integer(QStringLiteral("TAMAMLAYICI_ID"));
    if (id > 0) {
        Stmt up(db,
                QStringLiteral("UPDATE TB_TAMAMLAYICI_URUN SET ACIKLAMA = :A WHERE TAMAMLAYICI_ID = :ID"));
        up.bind(":A", name.left(100)).bind(":ID", id);
        up.run();
        if (sqlite3_changes(db) == 0)
            throw ServerError("Tamamlayıcı grup bulunamadı.");
        return oneValue("TAMAMLAYICI_ID", id);
    }
    Stmt ins(db, QStringLiteral("INSERT INTO TB_TAMAMLAYICI_URUN (ACIKLAMA) VALUES (:A)"));
    ins.bind(":A", name.left(100));
    ins.run();
    return oneValue("TAMAMLAYICI_ID", qint64(sqlite3_last_insert_rowid(db)));
}

ProcResult apTamamlayiciGrupSil(sqlite3* db, const ProcArgs& args) {
    requireSalesSupport(db, args);
    const qint64 id = args.integer(QStringLiteral("TAMAMLAYICI_ID"));
    Stmt members(db, QStringLiteral("DELETE FROM tb_tamamlayici_urundetay WHERE tamamlayici_id = :ID"));
    members.bind(":ID", id);
    members.run();
    Stmt group(db, QStringLiteral("DELETE FROM TB_TAMAMLAYICI_URUN WHERE TAMAMLAYICI_ID = :ID"));
    group.bind(":ID", id);
    group.run();
    return {};
}

ProcResult apTamamlayiciStokEkle(sqlite3* db, const ProcArgs& args) {
    requireSalesSupport(db, args);
    const qint64 id = args.integer(QStringLiteral("TAMAMLAYICI_ID"));
    const QString code = args.text(QStringLiteral("STOKKODU")).trimmed();
    Stmt group(db, QStringLiteral("SELECT 1 FROM TB_TAMAMLAYICI_URUN WHERE TAMAMLAYICI_ID = :ID"));
    group.bind(":ID", id);
    if (!group.step())
        throw ServerError("Tamamlayıcı grup bulunamadı.");
    Stmt find(db, QStringLiteral("SELECT STOK_KODU FROM TB_STOKSABIT WHERE STOK_KODU = :K"));
    find.bind(":K", code);
    if (code.isEmpty() || !find.step())
        return oneValue("SONUC", 0);
    Stmt ins(db, QStringLiteral("INSERT OR IGNORE INTO tb_tamamlayici_urundetay (tamamlayici_id, stok_kodu) "
                                "VALUES (:ID, :K)"));
    ins.bind(":ID", id).bind(":K", find.text(0));
    ins.run();
    return oneValue("SONUC", 1);
}

ProcResult apTamamlayiciStokSil(sqlite3* db, const ProcArgs& args) {
    requireSalesSupport(db, args);
    Stmt del(db, QStringLiteral("DELETE FROM tb_tamamlayici_urundetay WHERE tamamlayici_id = :ID AND "
                                "stok_kodu = :K"));
    del.bind(":ID", args.integer(QStringLiteral("TAMAMLAYICI_ID")))
        .bind(":K", args.text(QStringLiteral("STOKKODU")).trimmed());
    del.run();
    return {};
}

} // namespace

bool isSalesSupportSession(sqlite3* db, qint64 baglantiId) {
    if (baglantiId <= 0)
        return false;
    Stmt st(db, QStringLiteral("SELECT p.KULLANICITIPI FROM TB_LOGIN l "
                               "JOIN tb_plasiyer p ON p.plasiyer_giris_kodu = l.KULLANICI_KODU "
                               "WHERE l.BAGLANTIID = :ID AND l.SONUC = 0 AND l.ISPLASIYER = 1 "
                               "AND l.CIKIS_ZAMANI IS NULL AND p.AKTIF = 'E'"));
    st.bind(":ID", baglantiId);
    return st.step() && st.integer(0) == 2;
}

void registerEquivalentProcedures() {
    const ProcedureUpkeep indexUpToDate{searchIndexPending, refreshSearchIndex};
    registerProcedure(QStringLiteral("ap_MuadilStok"), apMuadilStok, ProcedureAccess::ReadsOnly);
    registerProcedure(QStringLiteral("ap_HizliStok"), apHizliStok, ProcedureAccess::ReadsOnly, indexUpToDate);
    registerProcedure(QStringLiteral("ap_GetStokOEM"), apGetStokOEM, ProcedureAccess::ReadsOnly);
    registerProcedure(QStringLiteral("OEMLISTE"), apOemListe, ProcedureAccess::ReadsOnly);
    registerProcedure(QStringLiteral("ap_MuadilYap"), apMuadilYap);
    registerProcedure(QStringLiteral("ap_MuadildenCikar"), apMuadildenCikar);
    registerProcedure(QStringLiteral("ap_TamamlayiciGrupKaydet"), apTamamlayiciGrupKaydet);
    registerProcedure(QStringLiteral("ap_TamamlayiciGrupSil"), apTamamlayiciGrupSil);
    registerProcedure(QStringLiteral("ap_TamamlayiciStokEkle"), apTamamlayiciStokEkle);
    registerProcedure(QStringLiteral("ap_TamamlayiciStokSil"), apTamamlayiciStokSil);
}

} // namespace kvserver
