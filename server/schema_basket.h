#pragma once
// The basket's own schema (schema_basket.cpp) and its procedures (procedures_basket.cpp).

struct sqlite3;

namespace kvserver {

// Migration: one basket line per customer and product, kept by a unique index. Lines that
// an older file holds twice are merged into the oldest first (quantities added).
void migrationBasketLines(sqlite3* db);
// Migration: a basket line is selected (sp_onay 1) unless its writer says otherwise. The table
// is made anew with the new default, keeping its rows, indexes, triggers and key counter.
void migrationNewBasketLinesSelected(sqlite3* db);

// Registers ap_Sepet, ap_SepetKarsilanabilirTutar, ap_SepetDelete, ap_SepetDeleteID,
// ap_SepetCariDegisim and ap_StokSepetListesi.
void registerBasketProcedures();

// Migration: the exact lookup of product codes, manufacturer's numbers and previous codes
// that pasted and imported part lists are matched by (procedures_basket_import.cpp).
void migrationProductCodeLookup(sqlite3* db);
// Folds every product's numbers anew (after a bulk load). Raises ServerError.
void rebuildProductCodeLookup(sqlite3* db);
// Brings the lookup up to date with the products changed since; cheap when none did.
void refreshProductCodeLookup(sqlite3* db);
bool productCodeLookupPending(sqlite3* db);
// Registers ap_SepetListeEsle.
void registerBasketImportProcedures();

} // namespace kvserver
