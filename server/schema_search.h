#pragma once
// The product search index and what the search procedures read besides the first schema
// (schema_search.cpp), and the search procedures' registration (procedures_search.cpp).

#include "server/embedded_server.h"

#include <QStringList>

struct sqlite3;

namespace kvserver {

// Migration: the folded search index with its change queue, the search settings row, the
// complementary-group members, product documents (pictures), condition discounts.
void migrationSearchIndex(sqlite3* db);

// Migration: the search row cap's default rises from 300 to 2,000 rows.
void migrationSearchRowCap(sqlite3* db);

// Indexes every product anew from TB_STOKSABIT (after a bulk load). Raises ServerError.
void rebuildSearchIndex(sqlite3* db);

// Brings the index up to date with the products changed since it was last brought up to date
// (the triggers on TB_STOKSABIT queue their codes). Cheap when nothing changed.
void refreshSearchIndex(sqlite3* db);

// Whether products changed since the index was last brought up to date (a read; no write).
bool searchIndexPending(sqlite3* db);

// The search result's row (ap_Liste's columns, without a match class) of each known product
// among the codes, for a customer: the prices, discounts, stock and equivalents the basket
// shows for its lines. Codes of no product are left out; the rows follow the codes' order.
ProcResult productRowsFor(sqlite3* db, const QString& customer, const QStringList& codes);

// Registers the search, criteria-list and stock-information procedures.
void registerSearchProcedures();

} // namespace kvserver
