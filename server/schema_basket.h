#pragma once
// The basket's own schema (schema_basket.cpp) and its procedures (procedures_basket.cpp).

struct sqlite3;

namespace kvserver {

// Migration: one basket line per customer and product, kept by a unique index. Lines that
// an older file holds twice are merged into the oldest first (quantities added).
void migrationBasketLines(sqlite3* db);

// Registers ap_Sepet, ap_SepetKarsilanabilirTutar, ap_SepetDelete, ap_SepetDeleteID,
// ap_SepetCariDegisim and ap_StokSepetListesi.
void registerBasketProcedures();

} // namespace kvserver
