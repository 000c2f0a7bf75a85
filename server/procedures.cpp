// The stored procedures of the embedded server (ap_...), one registration line per feature.
// Each procedure is a C++ function over the connection it is called on; its SQL is always
// parameterised.

#include "server/procedures_session.h"
#include "server/procedures_tracking.h"
#include "server/schema_basket.h"
#include "server/schema_content.h"
#include "server/schema_equivalents.h"
#include "server/schema_orders.h"
#include "server/schema_search.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

namespace kvserver {

namespace {

// ap_Logout :ID — closes the log-in session with that number. The first close stamps the
// time; a repeated close or an unknown number changes nothing and is no error, because
// the client calls it on its way out whatever happened before.
ProcResult apLogout(sqlite3* db, const ProcArgs& args) {
    Stmt st(db, QStringLiteral(
                    "UPDATE TB_LOGIN SET CIKIS_ZAMANI = strftime('%Y-%m-%d %H:%M:%f','now','localtime') "
                    "WHERE BAGLANTIID = :ID AND CIKIS_ZAMANI IS NULL"));
    st.bind(":ID", args.value(QStringLiteral("ID")));
    st.run();
    return {};
}

void registerSessionProcedures() {
    registerProcedure(QStringLiteral("ap_Logout"), apLogout);
}

} // namespace

void registerLoginProcedures();   // procedures_login.cpp
void registerFinanceProcedures(); // procedures_finance.cpp
void registerAgingProcedures();   // procedures_aging.cpp

void registerAllProcedures() {
    registerSessionProcedures();         // log-in sessions
    registerLoginProcedures();           // ap_LoginKontrolNew
    registerCustomerSessionProcedures(); // ap_CariYetkiGetir
    registerSearchProcedures();          // product search, criteria lists, stock information
    registerBasketProcedures();          // the basket view, its totals and its deletions
    registerBasketImportProcedures();    // matching pasted and imported part lists
    registerFinanceProcedures();         // statement, cheques and bills, invoice lines
    registerOrderProcedures();           // sending an order, shipping types, payment requests
    registerContentProcedures();         // banners, footer, messages, ticker
    registerAgingProcedures();           // aging, region aging list, overdue check
    registerEquivalentProcedures();      // equivalents, complementary groups, OEM numbers
    registerTrackingProcedures();        // order pages, the approval list, locks, order corrections
}

} // namespace kvserver
