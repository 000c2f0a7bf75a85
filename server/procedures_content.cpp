// The promotional procedures of the embedded server: banner and footer pages, the message the
// server picks for a user, and the ticker texts. All of them only read; the client writes the
// display log itself.
//
// Addressing: a dealer's calls carry its customer code in CARIKOD and an empty PLAKODU, a
// representative's its representative code in PLAKODU and an empty CARIKOD. A row whose
// PLASIYER_KODU and CARI_KOD are both empty is for everybody.

#include "server/schema_content.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

namespace kvserver {

namespace {

// Live: started, and its end day not over.
#define KV_LIVE                                                                                              \
    " BASLAMA_ZAMANI <= strftime('%Y-%m-%d %H:%M:%f','now','localtime') "                                    \
    " AND BITIS_ZAMANI >= datetime('now','localtime','start of day') "

#define KV_ADDRESSED                                                                                         \
    " ((PLASIYER_KODU = '' AND CARI_KOD = '') "                                                              \
    "  OR (:PLAKODU <> '' AND PLASIYER_KODU = :PLAKODU) OR (:CARIKOD <> '' AND CARI_KOD = :CARIKOD)) "

// A page of ten rows from IPOS on.
qint64 pageStart(const ProcArgs& args) {
    return std::max<qint64>(0, args.integer(QStringLiteral("IPOS")));
}

// ap_GetBannerTr :KONUM, :IPOS — a page of live banners of one position, in their order.
ProcResult apGetBannerTr(sqlite3* db, const ProcArgs& args) {
    Stmt st(db,
            "SELECT INCKEYNO, RESIM, RESIM_ADRES, ARAMATEXT, MARKA, LINK, ISLINK FROM TB_BANNER "
            "WHERE KONUM = :KONUM AND" KV_LIVE "ORDER BY SIRA, INCKEYNO LIMIT 10 OFFSET :IPOS",
            Stmt::Cached);
    st.bind(":KONUM", args.text(QStringLiteral("KONUM")));
    st.bind(":IPOS", pageStart(args));
    return st.fetchAll();
}

// ap_GetFooterTr :IPOS — a page of live footer pictures.
ProcResult apGetFooterTr(sqlite3* db, const ProcArgs& args) {
    Stmt st(db,
            "SELECT INCKEYNO, RESIM, RESIM_ADRES, ARAMATEXT, MARKA, LINK, ISLINK FROM TB_FOOTER "
            "WHERE" KV_LIVE "ORDER BY SIRA, INCKEYNO LIMIT 10 OFFSET :IPOS",
            Stmt::Cached);
    st.bind(":IPOS", pageStart(args));
    return st.fetchAll();
}

QString addressedCode(const ProcArgs& args) {
    const QString cari = args.text(QStringLiteral("CARIKOD"));
    return cari.isEmpty() ? args.text(QStringLiteral("PLAKODU")) : cari;
}

void bindAddress(Stmt& st, const ProcArgs& args) {
    st.bind(":PLAKODU", args.text(QStringLiteral("PLAKODU")));
    st.bind(":CARIKOD", args.text(QStringLiteral("CARIKOD")));
}

// ap_GetMessage :PLAKODU, :CARIKOD, :TERMINALNO, :YERI — the message for a log-in (YERI 'A':
// the newest live log-in message) or for the first periodic timer (YERI 'P': the oldest live
// periodic message this terminal and code have not been shown yet, which the client then logs).
ProcResult apGetMessage(sqlite3* db, const ProcArgs& args) {
    const QString yeri = args.text(QStringLiteral("YERI")).trimmed().toUpper();
    const bool atLogin = yeri == QLatin1String("A");
    Stmt st(db,
            atLogin
                ? "SELECT INCKEYNO, TIP, ACIKLAMA, RESIM FROM TB_REKLAM r WHERE" KV_LIVE
                  "AND YERI IN ('A', '') AND (TERMINALNO = 0 OR TERMINALNO = :TERMINALNO) AND" KV_ADDRESSED
                  "ORDER BY INCKEYNO DESC LIMIT 1"
                : "SELECT INCKEYNO, TIP, ACIKLAMA, RESIM FROM TB_REKLAM r WHERE" KV_LIVE
                  "AND YERI IN ('P', '') AND (TERMINALNO = 0 OR TERMINALNO = :TERMINALNO) AND" KV_ADDRESSED
                  "AND NOT EXISTS (SELECT 1 FROM tb_reklamdetay d WHERE d.reklam_id = r.INCKEYNO "
                  "AND d.terminal_no = :TERMINALNO AND d.musteri_id = :KOD) ORDER BY INCKEYNO LIMIT 1");
    bindAddress(st, args);
    st.bind(":TERMINALNO", args.integer(QStringLiteral("TERMINALNO")));
    if (!atLogin)
        st.bind(":KOD", addressedCode(args));
    return st.fetchAll();
}

// ap_GetMessage2 :PLAKODU, :CARIKOD, :TERMINALNO — a periodic message shown before, the one
// whose last showing is the longest ago; the client moves its time on.
ProcResult apGetMessage2(sqlite3* db, const ProcArgs& args) {
    Stmt st(db, "SELECT r.INCKEYNO, r.TIP, r.ACIKLAMA, r.RESIM FROM TB_REKLAM r "
                "JOIN tb_reklamdetay d ON d.reklam_id = r.INCKEYNO AND d.terminal_no = :TERMINALNO "
                "AND d.musteri_id = :KOD WHERE" KV_LIVE "AND r.YERI IN ('P', '') "
                "AND (r.TERMINALNO = 0 OR r.TERMINALNO = :TERMINALNO) AND" KV_ADDRESSED
                "ORDER BY d.GOSTERIM_ZAMANI, r.INCKEYNO LIMIT 1");
    bindAddress(st, args);
    st.bind(":TERMINALNO", args.integer(QStringLiteral("TERMINALNO")));
    st.bind(":KOD", addressedCode(args));
    return st.fetchAll();
}

// ap_GetYuruyenYazi :PLAKODU, :CARIKOD — the live ticker texts for the user, in their order.
ProcResult apGetYuruyenYazi(sqlite3* db, const ProcArgs& args) {
    Stmt st(db, "SELECT yazi, sure FROM TB_YURUYENYAZI WHERE" KV_LIVE "AND" KV_ADDRESSED
                "ORDER BY SIRA, INCKEYNO");
    bindAddress(st, args);
    return st.fetchAll();
}

#undef KV_LIVE
#undef KV_ADDRESSED

} // namespace

void registerContentProcedures() {
    const auto reads = ProcedureAccess::ReadsOnly;
    registerProcedure(QStringLiteral("ap_GetBannerTr"), apGetBannerTr, reads);
    registerProcedure(QStringLiteral("ap_GetFooterTr"), apGetFooterTr, reads);
    registerProcedure(QStringLiteral("ap_GetMessage"), apGetMessage, reads);
    registerProcedure(QStringLiteral("ap_GetMessage2"), apGetMessage2, reads);
    registerProcedure(QStringLiteral("ap_GetYuruyenYazi"), apGetYuruyenYazi, reads);
}

} // namespace kvserver
