#pragma once
// Equivalent products, complementary groups and OEM numbers on the server side: the schema
// (schema_equivalents.cpp), the procedures (procedures_equivalents.cpp) and the demo rows
// (demo_equivalents.cpp).

#include <QtGlobal>

struct sqlite3;

namespace kvserver {

struct DemoOptions;

// Migration: the OEM numbers of the products (TB_STOKOEM) and the index the complementary
// editor reads its groups by.
void migrationEquivalents(sqlite3* db);

// Registers ap_MuadilStok, ap_HizliStok, ap_MuadilYap, ap_MuadildenCikar, ap_GetStokOEM,
// OEMLISTE and the complementary editor's ap_Tamamlayici... procedures.
void registerEquivalentProcedures();

// The sales-support check of the editors' procedures: whether the log-in session BAGLANTIID is
// open and belongs to an active sales-support representative (KULLANICITIPI 2).
bool isSalesSupportSession(sqlite3* db, qint64 baglantiId);

// Demo rows: OEM numbers for about half of the products (one to three each, by the vehicle
// makes they fit). Reads the products already written.
void fillDemoOemNumbers(sqlite3* db, const DemoOptions& options);
// Demo rows: each complementary group becomes the kit it is named after (brake, service, timing
// belt ...) for one vehicle: the parts of the kit that fit that make and model.
void fillDemoComplementaryGroups(sqlite3* db, const DemoOptions& options);

// The brands of one demo equivalence family: `members` different brand indexes below
// `brandCount`, drawn by `next` (a generator's below(n)).
template <typename Below> void distinctFamilyBrands(Below&& below, int brandCount, int members, int* out) {
    for (int m = 0; m < members; ++m) {
        int pick = below(brandCount);
        for (bool taken = true; taken;) {
            taken = false;
            for (int k = 0; k < m; ++k)
                if (out[k] == pick) {
                    taken = true;
                    pick = (pick + 1) % brandCount;
                    break;
                }
        }
        out[m] = pick;
    }
}

} // namespace kvserver
