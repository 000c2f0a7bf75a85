#pragma once
// The account tables of the embedded distributor database (schema_finance.cpp).

struct sqlite3;

namespace kvserver {

// Account movements, invoice headers, lines and extra texts, e-documents, cheques and bills,
// the distributor's bank accounts and loyalty points.
void migrationFinance(sqlite3* db);

} // namespace kvserver
