// The permission row of a customer's terminal and the overdue part of a customer's balance.

#include "server/procedures_session.h"

#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <sqlite3.h>

namespace kvserver {

namespace {

// ap_CariYetkiGetir :CARIKOD, :TERMINALNO — the row of that terminal, or else the account's
// row for every terminal (TERMINALNO 0). No row at all: the client keeps everything allowed.
ProcResult apCariYetkiGetir(sqlite3* db, const ProcArgs& args) {
    Stmt st(db,
            QStringLiteral(
                "SELECT CARI_KOD, TERMINALNO, SIPARIS_GECME, ARAMA_YAPSIN, HAREKET_GORME, YASLANDIRMA_GORME, "
                "POS_KULLANIM, BEKLEMEVRAK_GORME, ENCOKSATAN_GORME, REPXPERT_GORME, RESIM_GOSTER, "
                "MUADIL_GOSTER, MIKTAR_GOSTERME FROM TB_CARIYETKI "
                "WHERE CARI_KOD = :CARIKOD AND TERMINALNO IN (:TERMINALNO, 0) "
                "ORDER BY TERMINALNO DESC LIMIT 1"));
    st.bind(":CARIKOD", args.text(QStringLiteral("CARIKOD")));
    st.bind(":TERMINALNO", args.integer(QStringLiteral("TERMINALNO")));
    return st.fetchAll();
}

} // namespace

void registerCustomerSessionProcedures() {
    registerProcedure(QStringLiteral("ap_CariYetkiGetir"), apCariYetkiGetir);
}

void registerCustomerSessionFunctions(sqlite3* db) {
    registerAgingFunctions(db); // af_YaslandirmaToplami reads the ledger as the aging does
}

} // namespace kvserver
