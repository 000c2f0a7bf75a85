#pragma once
// The product search index and what the search procedures read besides the first schema
// (schema_search.cpp), and the search procedures' registration (procedures_search.cpp).

struct sqlite3;

namespace kvserver {

// Migration: the folded search index with its change queue, the search settings row, the
// complementary-group members, product documents (pictures), condition discounts.
void migrationSearchIndex(sqlite3* db);

// Indexes every product anew from TB_STOKSABIT (after a bulk load). Raises ServerError.
void rebuildSearchIndex(sqlite3* db);

// Brings the index up to date with the products changed since it was last brought up to date
// (the triggers on TB_STOKSABIT queue their codes). Cheap when nothing changed.
void refreshSearchIndex(sqlite3* db);

// Whether products changed since the index was last brought up to date (a read; no write).
bool searchIndexPending(sqlite3* db);

// Registers the search, criteria-list and stock-information procedures.
void registerSearchProcedures();

} // namespace kvserver
