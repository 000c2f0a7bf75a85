// Demo rows of the OEM pages: the vehicle makers' part numbers of about half of the products,
// one to three each, for the makes the product fits; and the complementary groups made into kits
// of parts that go together on one vehicle. Equivalence families (two to six parts of different
// brands) are laid out with the products themselves (demo_generator.cpp).

#include "server/demo_generator.h"
#include "server/demo_random.h"
#include "server/schema_equivalents.h"
#include "server/sqlite_util.h"
#include "server/text_fold.h"

#include <string>
#include <vector>

namespace kvserver {

namespace {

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
        const quint64 key = splitMix64(options.seed ^ splitMix64(quint64(products.integer(0)) * 31 + 7));
        if (key % 100 >= 55)
            continue;
        const std::string code = products.bytes(1).toStdString();
        const std::string make = products.bytes(2).toStdString();
        quint64 makeKey = 0;
        for (const char ch : make)
            makeKey = makeKey * 131 + static_cast<unsigned char>(ch);
        const int count = 1 + int((key >> 8) % 3);
        for (int i = 0; i < count; ++i) {
            const quint64 bits = splitMix64(key ^ splitMix64(makeKey * 7 + quint64(i) + 1));
            ins.bindText(1, code).bindText(2, make).bindText(3, oemNumber(make, bits)).run();
        }
    }
}

} // namespace kvserver

namespace kvserver {

namespace {

// The kits the complementary groups are named after, with the parts that make each of them.
struct Kit {
    const char* name;
    std::vector<const char*> parts;
};

const std::vector<Kit>& kits() {
    static const std::vector<Kit> all = {
        {"Fren Bakım Seti", {"Fren Balatası Ön", "Fren Diski Ön", "Fren Hortumu"}},
        {"Periyodik Bakım Seti",
         {"Yağ Filtresi", "Hava Filtresi", "Yakıt Filtresi", "Polen Filtresi", "Buji"}},
        {"Triger Değişim Seti", {"Triger Seti", "Triger Kayışı", "Devirdaim Pompası"}},
        {"Süspansiyon Yenileme Seti",
         {"Amortisör Ön", "Helezon Yay", "Rotil", "Salıncak Sol", "Salıncak Sağ"}},
        {"Soğutma Bakım Seti", {"Radyatör", "Termostat", "Fan Motoru", "Devirdaim Pompası"}},
        {"Debriyaj Değişim Seti", {"Debriyaj Seti", "Debriyaj Baskısı", "Debriyaj Diski", "Volan"}},
    };
    return all;
}

} // namespace

void fillDemoComplementaryGroups(sqlite3* db, const DemoOptions& options) {
    // Each group is one kit for one vehicle make: the kit's parts for that make, one product of
    // each part (the first by brand). The parts are found through the folded search index.
    Stmt groups(db, QStringLiteral(
                        "SELECT TAMAMLAYICI_ID, ACIKLAMA FROM TB_TAMAMLAYICI_URUN ORDER BY TAMAMLAYICI_ID"));
    Stmt makes(db, QStringLiteral("SELECT ARAC_MARKA FROM TB_ARACMARKA ORDER BY ARAC_MARKA"));
    std::vector<std::string> fits;
    while (makes.step())
        fits.push_back(makes.bytes(0).toStdString());
    if (fits.empty())
        return;
    Stmt clear(db, QStringLiteral("DELETE FROM tb_tamamlayici_urundetay WHERE tamamlayici_id = :G"));
    Stmt part(db, QStringLiteral("SELECT a.STOK_KODU FROM TB_STOKARAMA_FTS f "
                                 "JOIN TB_STOKARAMA a ON a.ARAMA_ID = f.rowid "
                                 "JOIN TB_STOKSABIT s ON s.STOK_KODU = a.STOK_KODU "
                                 "WHERE TB_STOKARAMA_FTS MATCH :Q ORDER BY s.MARKA, s.STOK_KODU LIMIT 1"));
    Stmt add(db, QStringLiteral("INSERT OR IGNORE INTO tb_tamamlayici_urundetay (tamamlayici_id, stok_kodu) "
                                "VALUES (:G, :K)"));
    while (groups.step()) {
        const qint64 id = groups.integer(0);
        const QString name = groups.text(1);
        const Kit* kit = nullptr;
        for (const Kit& k : kits())
            if (name.startsWith(QString::fromUtf8(k.name)))
                kit = &k;
        if (!kit)
            continue;
        const std::string& make =
            fits[size_t(splitMix64(options.seed ^ splitMix64(quint64(id) * 977)) % fits.size())];
        std::vector<QString> members;
        for (const char* p : kit->parts) {
            const std::string phrase = foldTurkish(std::string(p) + " " + make);
            part.bind(":Q", QString::fromStdString("METIN : \"" + phrase + "\""));
            if (part.step())
                members.push_back(part.text(0));
            part.reset();
        }
        // A kit needs two parts at least; otherwise the group keeps what it had.
        if (members.size() < 2)
            continue;
        clear.bind(":G", id);
        clear.run();
        for (const QString& code : members) {
            add.bind(":G", id).bind(":K", code);
            add.run();
        }
    }
}

} // namespace kvserver
