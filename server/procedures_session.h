#pragma once
// The server side of the session's customer: the permission row of a customer's terminal and
// the overdue part of a balance. Server code only.

struct sqlite3;

namespace kvserver {

// ap_CariYetkiGetir.
void registerCustomerSessionProcedures();
// af_YaslandirmaToplami, on every client connection.
void registerCustomerSessionFunctions(sqlite3* db);
// The same function, made by the aging procedures (procedures_aging.cpp).
void registerAgingFunctions(sqlite3* db);

} // namespace kvserver
