// The order lines as the order detail window lists them and the transfer into the ERP reads
// them.
//
// ap_SiparisDetayKalem :siparis_no
//   -> one row per line of the order, in line order: SIRA (from 1), inckeyno, stok_kodu,
//      stok_adi, marka, URETICI_KODU, RAF_KODU, sp_not, brutfiyat, miktar, MIKTAR, genel_isk1..3,
//      isk1..isk6, netfiyat, nettoplam, tutar (gross), iskonto_yapilmis_tutar (net),
//      kdv_tutar, stok_bakiye (the order's warehouse), br1_payda, DEPO_KODU (the order's
//      warehouse, integer), STOK_KODU, KDV_ORANI, DEGISIKLIK_KODU (NULL unless the gross price
//      was changed after sending).

#include "server/schema_erp.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

namespace kvserver {

namespace {

ProcResult apSiparisDetayKalem(sqlite3* db, const ProcArgs& args) {
    Stmt st(db, R"SQL(
SELECT ROW_NUMBER() OVER (ORDER BY d.inckeyno) AS SIRA, d.inckeyno AS inckeyno, d.stok_kodu AS stok_kodu,
       COALESCE(s.STOK_ADI, '') AS stok_adi, COALESCE(s.MARKA, '') AS marka,
       COALESCE(s.URETICI_KODU, '') AS URETICI_KODU, '' AS RAF_KODU, d.sp_not AS sp_not,
       d.brutfiyat AS brutfiyat, d.miktar AS miktar, d.miktar AS MIKTAR,
       d.genel_isk1 AS genel_isk1, d.genel_isk2 AS genel_isk2, d.genel_isk3 AS genel_isk3,
       d.isk1 AS isk1, d.isk2 AS isk2, d.isk3 AS isk3, d.isk4 AS isk4, d.isk5 AS isk5, d.isk6 AS isk6,
       d.netfiyat AS netfiyat, d.netfiyat * d.miktar AS nettoplam, d.brutfiyat * d.miktar AS tutar,
       d.netfiyat * d.miktar AS iskonto_yapilmis_tutar,
       d.netfiyat * d.miktar * d.kdv_orani / 100.0 AS kdv_tutar,
       COALESCE(b.BAKIYE, 0) AS stok_bakiye, COALESCE(s.BR1_PAYDA, 1) AS br1_payda,
       h.DEPO_KODU AS DEPO_KODU, d.stok_kodu AS STOK_KODU, d.kdv_orani AS KDV_ORANI,
       d.DEGISIKLIK_KODU AS DEGISIKLIK_KODU
FROM tb_siparisdetay d
JOIN tb_siparis h ON h.siparis_no = d.siparis_no
LEFT JOIN TB_STOKSABIT s ON s.STOK_KODU = d.stok_kodu
LEFT JOIN TB_STOKBAKIYE b ON b.STOK_KODU = d.stok_kodu AND b.DEPO_KODU = h.DEPO_KODU
WHERE d.siparis_no = :NO
ORDER BY d.inckeyno)SQL");
    st.bind(":NO", args.integer(QStringLiteral("siparis_no")));
    return st.fetchAll();
}

} // namespace

void registerErpProcedures() {
    registerProcedure(QStringLiteral("ap_SiparisDetayKalem"), apSiparisDetayKalem,
                      ProcedureAccess::ReadsOnly);
}

} // namespace kvserver
