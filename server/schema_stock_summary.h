#pragma once
// The per-product stock summary the search rows read (schema_stock_summary.cpp).

struct sqlite3;

namespace kvserver {

// Migration: TB_STOKOZET with the triggers that keep it current, filled for the products
// already in the file.
void migrationStockSummary(sqlite3* db);

// Computes every product's summary row anew from the tables it sums up (after a bulk load that
// ran without the triggers, or to mend a file). Raises ServerError.
void rebuildStockSummary(sqlite3* db);

// Removes the summary's triggers for a bulk load into an empty file; rebuildStockSummary puts
// them back. Only the demo generator does this, inside its own transaction.
void suspendStockSummary(sqlite3* db);

} // namespace kvserver
