// Demo rows of the OEM pages: the vehicle makers' part numbers of about half of the products,
// one to three each, for the makes the product fits. Equivalence families (two to six parts of
// different brands) are laid out with the products themselves, complementary groups with the
// search data (demo_generator.cpp).

#include "server/demo_generator.h"
#include "server/schema_equivalents.h"
#include "server/sqlite_util.h"

#include <string>

namespace kvserver {

namespace {

// SplitMix64: the numbers of one product depend only on the seed and the product's position.
quint64 mix(quint64 x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Each make numbers its parts in a shape of its own (picked by the make's name).
std::string oemNumber(const std::string& make, quint64 bits) {
    const auto digits = [&bits](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            s += char('0' + bits % 10);
            bits /= 10;
        }
        return s;
    };
    unsigned shape = 0;
    for (const char ch : make)
        shape = shape * 31 + static_cast<unsigned char>(ch);
    switch (shape % 4) {
    case 0:
        return digits(2) + " " + digits(2) + " " + digits(1) + " " + digits(3) + " " + digits(3);
    case 1:
        return "A " + digits(3) + " " + digits(3) + " " + digits(2) + " " + digits(2);
    case 2:
        return digits(1) + "K" + digits(1) + "-" + digits(3) + "-" + digits(3);
    default:
        return digits(5) + "-" + digits(5) + "R";
    }
}

} // namespace

void fillDemoOemNumbers(sqlite3* db, const DemoOptions& options) {
    Stmt products(db, QStringLiteral("SELECT s.rowid, s.STOK_KODU, a.ARAC_MARKA FROM TB_STOKSABIT s "
                                     "JOIN TB_STOKARAC a ON a.STOK_KODU = s.STOK_KODU "
                                     "GROUP BY s.rowid, a.ARAC_MARKA ORDER BY s.rowid, a.ARAC_MARKA"));
    Stmt ins(db, "INSERT INTO TB_STOKOEM (STOK_KODU, ARAC_MARKA, OEM_KODU) VALUES (?,?,?)");
    while (products.step()) {
        const quint64 key = mix(options.seed ^ mix(quint64(products.integer(0)) * 31 + 7));
        if (key % 100 >= 55)
            continue;
        const std::string code = products.bytes(1).toStdString();
        const std::string make = products.bytes(2).toStdString();
        quint64 makeKey = 0;
        for (const char ch : make)
            makeKey = makeKey * 131 + static_cast<unsigned char>(ch);
        const int count = 1 + int((key >> 8) % 3);
        for (int i = 0; i < count; ++i) {
            const quint64 bits = mix(key ^ mix(makeKey * 7 + quint64(i) + 1));
            ins.bindText(1, code).bindText(2, make).bindText(3, oemNumber(make, bits)).run();
        }
    }
}

} // namespace kvserver
