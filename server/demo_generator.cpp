// The demo distributor: "Tervado Otomotiv", a spare-parts wholesaler with three warehouses,
// a few dozen supplier brands, ten representatives and dealers all over the country.
// Every name below is invented.
//
// Speed matters (a million products for benchmarks): rows are bound straight into
// prepared statements as UTF-8, with no QVariant or QString in the product loop.

#include "server/demo_generator.h"
#include "server/demo_aging.h"

#include "common/windows1254.h"

#include "server/demo_content.h"
#include "server/demo_random.h"
#include "server/schema_basket.h"
#include "server/schema_equivalents.h"
#include "server/schema_erp.h"
#include "server/schema_orders.h"
#include "server/schema_search.h"
#include "server/schema_stock_summary.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace kvserver {

namespace {

using Rng = DemoRng;

// An independent stream per entity, so that entity i is the same whatever N is.
Rng streamFor(quint64 seed, quint64 kind, quint64 index) {
    // Mixes the seed with the entity kind, throws away two outputs and combines the third with the
    // index. Each (seed, kind, index) triple therefore gets its own stream. The kinds used below
    // are 1 for product families, 2 for customers, 3 for products, 5 for complementary groups, 6
    // for baskets, 40 for ledgers and 41 for delivery notes.
    Rng mixer(seed ^ (kind * 0xD1B54A32D192ED03ULL));
    for (int i = 0; i < 2; ++i)
        mixer.next();
    return Rng(mixer.next() ^ (index * 0x9E3779B97F4A7C15ULL));
}

// GCC and Clang check fmt's arguments against its format as they do printf's; MSVC knows no
// such attribute.
#if defined(__GNUC__) || defined(__clang__)
#define KV_PRINTF_LIKE(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))
#else
#define KV_PRINTF_LIKE(formatIndex, firstArg)
#endif

// Formats into a 256-byte buffer. Longer output is cut at 255 bytes, and an encoding error gives
// an empty string; every format used in this file gives much shorter text.
std::string fmt(const char* format, ...) KV_PRINTF_LIKE(1, 2);
std::string fmt(const char* format, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    // vsnprintf returns the length it would have written, not the length it did write, so the
    // result is clamped to what the buffer actually holds.
    return std::string(buf, size_t(n < 0 ? 0 : std::min<int>(n, int(sizeof buf) - 1)));
}

// Rounds to whole cents, for example 1234.567 to 1234.57. Every stored amount goes through this,
// so the totals built from the amounts agree with the amounts themselves.
double money(double v) {
    return std::round(v * 100.0) / 100.0;
}

std::string isoDate(const QDate& d) {
    return d.toString(Qt::ISODate).toStdString();
}
// minutes counts from midnight: 540 gives "09:00:00.000" and 600 gives "10:00:00.000". The hour
// wraps at 24.
std::string isoDateTime(const QDate& d, int minutes) {
    return d.toString(Qt::ISODate).toStdString() +
           fmt(" %02d:%02d:00.000", (minutes / 60) % 24, minutes % 60);
}

// ---------------------------------------------------------------- catalogue vocabulary

struct PartType {
    const char* name; // Turkish product name
    // Index into kCategories; the part's main and sub category codes are derived from it.
    int category;     // main category index
    double minPrice;  // list price range in TL
    double maxPrice;
    const char* unit; // AD piece, TK set
    // Bound as BR1_PAYDA. When it is above 1, pack sizes are drawn as multiples of it.
    int minOrder;
};

struct Category {
    const char* code;
    const char* name;
};

// Main category codes. A sub category code appends the part type's two-digit position within its
// main category, so "10" followed by "03" gives "1003".
const std::array<Category, 9> kCategories = {{
    {"10", "Fren Sistemi"},
    {"20", "Filtreler"},
    {"30", "Süspansiyon ve Direksiyon"},
    {"40", "Motor Parçaları"},
    {"50", "Elektrik ve Ateşleme"},
    {"60", "Soğutma Sistemi"},
    {"70", "Debriyaj ve Şanzıman"},
    {"80", "Egzoz Sistemi"},
    {"90", "Kaporta ve Aydınlatma"},
}};

// Sub category codes come from the order of the entries within each category, and product figures
// come from the index drawn into this table. Reordering, adding or removing an entry changes the
// data that every seed produces.
const std::array<PartType, 56> kPartTypes = {{
    {"Fren Balatası Ön", 0, 450, 2400, "TK", 1},
    {"Fren Balatası Arka", 0, 380, 2100, "TK", 1},
    {"Fren Diski Ön", 0, 900, 4800, "AD", 2},
    {"Fren Diski Arka", 0, 750, 4200, "AD", 2},
    {"Fren Kampanası", 0, 800, 3600, "AD", 1},
    {"Fren Merkezi", 0, 1400, 6200, "AD", 1},
    {"Fren Hortumu", 0, 150, 650, "AD", 1},
    {"ABS Sensörü", 0, 520, 2600, "AD", 1},
    {"Yağ Filtresi", 1, 90, 480, "AD", 1},
    {"Hava Filtresi", 1, 140, 720, "AD", 1},
    {"Yakıt Filtresi", 1, 180, 1100, "AD", 1},
    {"Polen Filtresi", 1, 110, 560, "AD", 1},
    {"Hidrolik Filtre", 1, 260, 1300, "AD", 1},
    {"Amortisör Ön", 2, 1300, 5600, "AD", 2},
    {"Amortisör Arka", 2, 1100, 4800, "AD", 2},
    {"Rotil", 2, 260, 1200, "AD", 1},
    {"Rot Başı", 2, 240, 1100, "AD", 1},
    {"Salıncak Sol", 2, 900, 3900, "AD", 1},
    {"Salıncak Sağ", 2, 900, 3900, "AD", 1},
    {"Helezon Yay", 2, 700, 2600, "AD", 2},
    {"Z Rot", 2, 220, 950, "AD", 1},
    {"Direksiyon Kutusu", 2, 6500, 24000, "AD", 1},
    {"Triger Seti", 3, 1800, 7800, "TK", 1},
    {"Triger Kayışı", 3, 450, 1900, "AD", 1},
    {"Devirdaim Pompası", 3, 900, 4200, "AD", 1},
    {"Silindir Kapak Contası", 3, 600, 2800, "AD", 1},
    {"Piston Segman Takımı", 3, 2200, 9500, "TK", 1},
    {"Emme Supabı", 3, 180, 760, "AD", 4},
    {"Eksantrik Mili", 3, 3200, 12500, "AD", 1},
    {"Motor Takozu", 3, 450, 2100, "AD", 1},
    {"Marş Motoru", 4, 3500, 14000, "AD", 1},
    {"Alternatör", 4, 4200, 17500, "AD", 1},
    {"Buji", 4, 95, 420, "AD", 4},
    {"Ateşleme Bobini", 4, 700, 3200, "AD", 1},
    {"Far Ampulü H7", 4, 80, 380, "AD", 2},
    {"Akü 72 Ah", 4, 2900, 6400, "AD", 1},
    {"Oksijen Sensörü", 4, 1200, 5200, "AD", 1},
    {"Radyatör", 5, 2100, 8800, "AD", 1},
    {"Termostat", 5, 260, 1300, "AD", 1},
    {"Fan Motoru", 5, 1500, 6200, "AD", 1},
    {"Antifriz Deposu", 5, 400, 1600, "AD", 1},
    {"Radyatör Hortumu Üst", 5, 180, 780, "AD", 1},
    {"Radyatör Hortumu Alt", 5, 180, 780, "AD", 1},
    {"Debriyaj Seti", 6, 3200, 12800, "TK", 1},
    {"Debriyaj Baskısı", 6, 1900, 7600, "AD", 1},
    {"Volan", 6, 5200, 21000, "AD", 1},
    {"Aks Kafası", 6, 1100, 4800, "AD", 1},
    {"Şanzıman Takozu", 6, 420, 1900, "AD", 1},
    {"Egzoz Susturucusu", 7, 1300, 5200, "AD", 1},
    {"Katalitik Konvertör", 7, 6800, 26000, "AD", 1},
    {"Egzoz Manifold Contası", 7, 120, 520, "AD", 1},
    {"Ön Tampon", 8, 1900, 7200, "AD", 1},
    {"Far Sol", 8, 2600, 11500, "AD", 1},
    {"Far Sağ", 8, 2600, 11500, "AD", 1},
    {"Stop Lambası Sol", 8, 800, 3400, "AD", 1},
    {"Silecek Süpürgesi", 8, 120, 560, "TK", 2},
}};

struct Brand {
    const char* name;
    const char* group; // ERP group code
    const char* country;
    // Multiplies the family's base price to give the brand's list price.
    double priceFactor;
    // A euro brand gets a DOV_FIAT of its list price divided by the euro rate, and a DOVIZ_ID of
    // 1, the EUR row.
    bool euro; // priced in euro
};

// Twenty-four brands, so a family of up to six can always be given distinct brands.
const std::array<Brand, 24> kBrands = {{
    {"Korvane", "KRV", "Türkiye", 0.85, false},  {"Dorvex", "DRX", "Almanya", 1.25, true},
    {"Almiron", "ALM", "İtalya", 1.10, true},    {"Tekvarda", "TKV", "Türkiye", 0.80, false},
    {"Sarnıkay", "SRN", "Türkiye", 0.75, false}, {"Velbrin", "VLB", "Çekya", 1.05, true},
    {"Oztorq", "OZT", "Türkiye", 0.90, false},   {"Meridax", "MRD", "İspanya", 1.00, true},
    {"Bilfrena", "BLF", "Türkiye", 0.95, false}, {"Kalyptra", "KLP", "Yunanistan", 0.90, true},
    {"Nordakis", "NRD", "İsveç", 1.35, true},    {"Ergüvay", "ERG", "Türkiye", 0.70, false},
    {"Taurinox", "TRX", "Fransa", 1.20, true},   {"Pelvora", "PLV", "Polonya", 0.85, true},
    {"Vidarno", "VDR", "İtalya", 1.15, true},    {"Ankovar", "ANK", "Türkiye", 0.80, false},
    {"Zerdanix", "ZRD", "Çin", 0.60, false},     {"Luxaron", "LXR", "Almanya", 1.40, true},
    {"Orkidex", "ORK", "Türkiye", 0.78, false},  {"Atlasvin", "ATV", "Güney Kore", 0.95, false},
    {"Çelikvar", "CLK", "Türkiye", 0.82, false}, {"Şimtek", "SMT", "Türkiye", 0.88, false},
    {"Gökdora", "GKD", "Türkiye", 0.92, false},  {"Işıltan", "ISL", "Türkiye", 0.86, false},
}};

struct VehicleMake {
    const char* name;
    std::array<const char*, 5> models;
};

// Twelve makes with five models each. Their names fill TB_ARACMARKA and TB_ARACMODEL and are part
// of every product name, which is what the complementary-group pass searches for.
const std::array<VehicleMake, 12> kMakes = {{
    {"Veltra", {"Mira", "Solen", "Kaya", "Arel", "Duru"}},
    {"Norvik", {"Aster", "Boran", "Polar", "Fiyord", "Kuzey"}},
    {"Sardana", {"Lima", "Perla", "Tessa", "Nova", "Riva"}},
    {"Kastor", {"K200", "K350", "Atlas", "Taurus", "Orion"}},
    {"Mirelli", {"Bella", "Sonata M", "Vento", "Alba", "Corsa M"}},
    {"Torvan", {"T1", "T3", "Tundra T", "Step", "Yayla"}},
    {"Alvion", {"Aero", "Lumen", "Sirius", "Vega A", "Zenit"}},
    {"Brenta", {"B4", "B6", "Cargo", "Lago", "Monte"}},
    {"Zefira", {"Esinti", "Meltem", "Poyraz", "Lodos", "Rüzgar"}},
    {"Hokkan", {"Sakura H", "Fuji H", "Kumo", "Hana", "Yuki"}},
    {"Doruk", {"Zirve", "Tepe", "Yamaç", "Vadi", "Ova"}},
    {"Tuğra Motor", {"Akıncı", "Çelebi", "Sancak", "Kartal", "Şahin"}},
}};

const std::array<const char*, 6> kEngines = {"1.2 Benzin", "1.4 Benzin", "1.6 Benzin",
                                             "1.5 Dizel",  "1.6 Dizel",  "2.0 Dizel"};

struct City {
    const char* name;
    std::array<const char*, 3> districts;
    const char* phone; // area code
};

// phone is the area code placed in a customer's TEL1.
const std::array<City, 16> kCities = {{
    {"İstanbul", {"Ümraniye", "Bağcılar", "Kartal"}, "216"},
    {"Ankara", {"Ostim", "Yenimahalle", "Etimesgut"}, "312"},
    {"İzmir", {"Bornova", "Karabağlar", "Çiğli"}, "232"},
    {"Bursa", {"Nilüfer", "Osmangazi", "İnegöl"}, "224"},
    {"Konya", {"Selçuklu", "Karatay", "Meram"}, "332"},
    {"Adana", {"Seyhan", "Yüreğir", "Çukurova"}, "322"},
    {"Kayseri", {"Melikgazi", "Kocasinan", "Talas"}, "352"},
    {"Eskişehir", {"Odunpazarı", "Tepebaşı", "Sivrihisar"}, "222"},
    {"Samsun", {"İlkadım", "Atakum", "Bafra"}, "362"},
    {"Trabzon", {"Ortahisar", "Akçaabat", "Of"}, "462"},
    {"Gaziantep", {"Şehitkamil", "Şahinbey", "Nizip"}, "342"},
    {"Antalya", {"Kepez", "Muratpaşa", "Manavgat"}, "242"},
    {"Diyarbakır", {"Bağlar", "Kayapınar", "Ergani"}, "412"},
    {"Erzurum", {"Yakutiye", "Palandöken", "Oltu"}, "442"},
    {"Denizli", {"Merkezefendi", "Pamukkale", "Çivril"}, "258"},
    {"Manisa", {"Yunusemre", "Şehzadeler", "Akhisar"}, "236"},
}};

// A firm name is one word, one kind and one legal form drawn from these three tables.
const std::array<const char*, 24> kFirmWords = {
    "Yıldız",  "Kardelen", "Anadolu", "Çınar",    "Doğuş",  "Ergin",  "Güven", "Kuzey",
    "Marmara", "Özkan",    "Pınar",   "Sönmez",   "Tuna",   "Uluçay", "Yaşar", "Zirve",
    "Akdağ",   "Bereket",  "Cömert",  "Demirtaş", "Ekinci", "Fidan",  "Gönül", "Hisar",
};
const std::array<const char*, 5> kFirmKinds = {"Oto Yedek Parça", "Otomotiv", "Oto Sanayi",
                                               "Oto Parça Ticaret", "Yedek Parça ve Servis"};
const std::array<const char*, 3> kFirmForms = {"Ltd. Şti.", "A.Ş.", "Tic."};

struct Person {
    const char* first;
    const char* last;
};
// Representatives: ten invented people, the last two in the sales-support office.
const std::array<Person, 10> kRepresentatives = {{
    {"Serkan", "Toprakçı"},
    {"Elif", "Karadağlı"},
    {"Murat", "Ekinözü"},
    {"Derya", "Soykanlı"},
    {"Burak", "Aydemirli"},
    {"Gülşen", "Arıkanoğlu"},
    {"Tolga", "Çevikbaş"},
    {"Nihan", "Yalçınkaya"},
    {"Ceren", "Başaranlı"},
    {"Oğuz", "Kılıçarslan"},
}};

// Product notes; about 5% of products get one row in TBLSTOKBIL.
const std::array<const char*, 6> kNotes = {
    "Montaj sırasında üreticinin verdiği sıkma torkuna uyunuz.",
    "Çift olarak değiştirilmesi tavsiye edilir.",
    "Orijinal ürünle birebir uyumludur; sensör kablosu dahildir.",
    "Kutu içeriği: 1 adet ürün, montaj talimatı.",
    "Ürün yeni ambalajında gönderilmektedir.",
    "Şasi numarası ile uyumluluk kontrolü yapınız.",
};

// Stored as UYARI on about 1% of products.
const char* kWarning =
    "Bu ürün sipariş üzerine getirilir; iade ve değişim kabul edilmez. Devam etmek istiyor musunuz?";

// ---------------------------------------------------------------- codes

// Product codes "6178-4B40-40B2": a bijection of the product number over 48 bits, so codes
// never collide and look random.
std::string productCode(quint64 index, quint64 seed) {
    // All arithmetic is done modulo 2^48, so the 12 hex digits of the code cover the whole state.
    const quint64 mask = (1ULL << 48) - 1;
    quint64 x = (index + (seed * 0x5851F42D4C957F2DULL)) & mask;
    // Each step here can be undone: multiplying by an odd number, an xor with a right shift, and
    // an affine map with an odd factor. So different indices below 2^48 always give different
    // codes under the same seed.
    x = (x * 0x9E3779B97F4BULL) & mask; // odd multiplier: bijective modulo 2^48
    x ^= x >> 23;
    x = (x * 0xD6E8FEB86659ULL + 0x2545F491ULL) & mask;
    x ^= x >> 25;
    return fmt("%04X-%04X-%04X", unsigned(x >> 32) & 0xFFFF, unsigned(x >> 16) & 0xFFFF,
               unsigned(x) & 0xFFFF);
}

// Index 0 gives "120.01.0001", 9998 gives "120.01.9999", and 9999 starts the next block as
// "120.02.0001".
std::string customerCode(int i) {
    return fmt("120.%02d.%04d", 1 + i / 9999, 1 + i % 9999);
}

// ---------------------------------------------------------------- the generator

struct Context {
    // State that the fill steps share.
    sqlite3* db;
    const DemoOptions& opt;
    QDate today;
    // Set by generateDemo before any fill step runs.
    int customers = 0;
    // Filled by fillCustomers in index order, so element i is the code of customer i.
    // fillProducts, fillAccountMovements, fillOverdueDebt and fillDeliveryNotes read it, so
    // fillCustomers must run before all of them.
    std::vector<std::string> customerCodes;
};

// Writes the single settings row, ID 1. fillDemoContent later replaces its campaign and
// announcement addresses, and fillOverdueDebt later sets its VADE_GECMISGUN to 0.
void fillSettings(Context& c) {
    Stmt ins(c.db, R"SQL(INSERT INTO tb_ayarlar (ID, teccat_adres, ISKATALOG, KATALOG_NAME, KATALOG_GORUNUM,
        WEBADRESI, VTSUNUCU_ADRES, VTSUNUCU_USER, VTSUNUCU_PASSWORD, vtsunucu_dbase, SERINO, VERSIYON, YAZIHIZI,
        ISK1NAME, ISK2NAME, ISK3NAME, ISK4NAME, ISK5NAME, ISK6NAME, ISK7NAME, KMPISKONTOSU, CEPISKNAME,
        DOVIZ_ISVISIBLE, MUADILGELSIN, ISMINSIPARIS, ISPLSCHANGE,
        IS_SIPARISLIMIT, SIPARIS_LIMITTUTAR, SIPARIS_LIMITMESAJ, IS_KARGOLIMIT, KARGO_LIMITTUTAR, KARGO_LIMITMESAJ,
        STOKBAKIYECOLON, STOKBAKIYECAPTION1, STOKBAKIYECAPTION2, STOKBAKIYECAPTION3, STOKBAKIYECAPTION4,
        FATURA_KILIT, FATURA_MESAJ, TUM_KILIT, TUM_MESAJ, VADE_UYARI, VADE_ALTLIMIT, VADE_GECMISGUN, VADE_MESAJ,
        HDOKUM_ISPASSWORD, ISIRSALIYE, ISSEPETSORGU, ISPRINTCHECK, PRG_BASLIK, PRG_BILGI,
        ISBAKIYETAKIBI, ISKALEMNOT, PROJE_KODU, IS_PROJE, COKLUCARI, AKTARIM_TIPI, DEK_SERINO, IS_AKTARIM,
        MUADILVARYOK, EKRAN_KARARTMA, MUADIL_AYRIEKRAN, IRSALIYE_OZELDIZAYN, YASLANDIRMA, YASLANDIRMACIKSIN,
        IS_COKLUSUBE, PUAN_AKTIF, PUAN_URUN, MUADILCOKLUEKLEME, SIPARIS_DEGISIM, SIPARIS_ISKONTODEGISTIREMESIN,
        SANALPOS_ISACTIVE, SANALPOS_WEB_ADRESYENI, SANALPOS_EXTERNAL, IADE_AKTIF, IADEURL, KDVDAHIL,
        CEKSENET_BUGUN_UYARI, SERIOTOGELSIN, MUHASEBEONAY, SIPARIS_UYARISI, WEBOEM, BANNER_SURE, BANNER_TEKRAR,
        YAZI_TEKRAR, ALTBANNER, USTBANNER, ISSIPARISBAKIYE, SEPET_HIZLICARI, AYLIKBORC_GOSTER, ISKAMPANYA,
        KAMPANYA_ADRES, DUYURU_ADRES, SEPET_KARSILANABILIR, IS_YOLDASIPMIKTARI, YOKSA_MUADILGOSTER,
        NETSISAKTARIM_YAZDIRMA, NETSISAKTARIM_HATAGEC, MUSTERIISIM, YURUYENYAZI, FIYATSEKMESI,
        RENK1, RENK2, RENK3, SUBE_KODU, DEPO_KODU, SUBE_ADI)
    VALUES (1, 'http://katalog.tervado.example', 1, 'Kataloglar', 0,
        'http://www.tervado.example', '', '', '', 'TERVADO2024', 'A', :VERSIYON, 8,
        'İsk.1', 'İsk.2', 'İsk.3', 'İsk.4', 'Kmp %', 'İsk.6', 'Cep %', 'Kampanya İskontosu', 'Cep İskontosu',
        1, 'E', 1, 0,
        1, 500, 'Minimum sipariş tutarı 500 TL''dir. Lütfen sepetinize ürün ekleyiniz.',
        1, 2500, '2.500 TL altındaki siparişlerde kargo ücreti alıcıya aittir.',
        3, 'Merkez', 'Ankara', 'İzmir', 'Fabrika',
        1, 'Fatura işlemleriniz kilitlidir. Lütfen muhasebe ile görüşünüz.',
        1, 'Hesabınız tüm işlemlere kapatılmıştır. Lütfen bölge temsilcinizi arayınız.',
        1, 1000, 30, 'Vadesi geçmiş borcunuz bulunmaktadır. Lütfen ödeme planınızı kontrol ediniz.',
        1, 0, 1, 1, 'Tervado Otomotiv B2B Sipariş', 'Destek: 0 850 000 00 00',
        0, 1, '', 0, 1, '', '', 0,
        1, 1, 1, 0, 1, 'E',
        0, 0, 0, 0, 0, 0,
        1, 'http://odeme.tervado.example', 0, 1, 'http://iade.tervado.example', 0,
        1, 'E', 'H', 'E', 0, 10, 100,
        3, 'E', 'E', 1, 1, 1, 1,
        'http://kampanya.tervado.example', 'http://duyuru.tervado.example', 1, 1, 1,
        0, 0, 'E', 'E', 'E',
        12648447, 16770508, 15060223, 0, 1, 'Merkez Depo'))SQL");
    // :VERSIYON is the statement's only parameter, so it binds at index 1.
    ins.bindText(1, c.opt.version.toStdString());
    ins.run();
}

// Warehouses, branches, currency rates, stock years, brands, categories and vehicle makes and
// models. Later steps refer to all of these by code.
void fillReference(Context& c) {
    execScript(c.db,
               QStringLiteral(
                   "INSERT INTO TB_DEPO (DEPO_KODU, DEPO_ADI, SIRA) VALUES (1, 'Merkez Depo', 1), (2, "
                   "'Ankara Depo', 2), "
                   "(3, 'İzmir Depo', 3);"
                   "INSERT INTO TB_SUBELER (SUBE_KODU, DEPO_KODU, SUBE_ADI) VALUES (0, 1, 'Merkez Depo'), "
                   "(1, 2, 'Ankara Şube'), (2, 3, 'İzmir Şube');"));

    Stmt rate(
        c.db,
        "INSERT INTO TB_DOVIZ (DOVIZ_ID, DOVIZ_KODU, DOVIZ_ADI, DOVIZ_DEGER, TARIH) VALUES (?,?,?,?,?)");
    // This EUR rate must equal the euro constant in fillProducts, or the foreign prices would no
    // longer match the list prices.
    rate.bindInteger(1, 1)
        .bindText(2, "EUR")
        .bindText(3, "Avro")
        .bindReal(4, 37.4125)
        .bindText(5, isoDate(c.today))
        .run();
    rate.bindInteger(1, 2)
        .bindText(2, "USD")
        .bindText(3, "Amerikan Doları")
        .bindReal(4, 34.2860)
        .bindText(5, isoDate(c.today))
        .run();
    rate.bindInteger(1, 3)
        .bindText(2, "GBP")
        .bindText(3, "İngiliz Sterlini")
        .bindReal(4, 44.9031)
        .bindText(5, isoDate(c.today))
        .run();

    Stmt year(c.db, "INSERT INTO TB_STOKTABLO (YIL, SIRKET) VALUES (?,?)");
    // One stock-table row for each of the last three years, today's year included.
    for (int y = c.today.year() - 2; y <= c.today.year(); ++y)
        year.bindInteger(1, y).bindText(2, fmt("TERVADO%d", y)).run();

    Stmt brand(c.db, "INSERT INTO TB_MARKA (MARKA, ACIKLAMA, ULKE) VALUES (?,?,?)");
    for (const Brand& b : kBrands)
        brand.bindText(1, b.name)
            .bindText(2, std::string(b.name) + " yedek parça")
            .bindText(3, b.country)
            .run();

    Stmt cat(c.db,
             "INSERT INTO TB_KATEGORI (KATEGORI_KODU, KATEGORI_ADI, SEVIYE, UST_KODU) VALUES (?,?,?,?)");
    // Main categories are level 1 and have no parent.
    for (const Category& k : kCategories)
        cat.bindText(1, k.code).bindText(2, k.name).bindInteger(3, 1).bindNull(4).run();
    // Numbers part types within each main category, in table order. fillProducts counts the same
    // way to find a product's sub category code.
    std::array<int, kCategories.size()> subCount{};
    for (const PartType& t : kPartTypes) {
        const std::string main = kCategories[size_t(t.category)].code;
        const std::string sub = main + fmt("%02d", ++subCount[size_t(t.category)]);
        cat.bindText(1, sub).bindText(2, t.name).bindInteger(3, 2).bindText(4, main).run();
    }
    // Second sub-groups: the vehicle class.
    static const std::array<const char*, 3> classes = {"Binek", "Hafif Ticari", "Ağır Vasıta"};
    // Level-3 vehicle classes S1 to S3, with no parent; products name one of them in
    // ALT_KATEGORI2.
    for (size_t k = 0; k < classes.size(); ++k)
        cat.bindText(1, fmt("S%zu", k + 1)).bindText(2, classes[k]).bindInteger(3, 3).bindNull(4).run();

    Stmt make(c.db, "INSERT INTO TB_ARACMARKA (ARAC_MARKA) VALUES (?)");
    Stmt model(c.db, "INSERT INTO TB_ARACMODEL (ARAC_MARKA, ARAC_MODEL, YIL_BAS, YIL_BIT) VALUES (?,?,?,?)");
    for (size_t m = 0; m < kMakes.size(); ++m) {
        make.bindText(1, kMakes[m].name).run();
        for (size_t k = 0; k < kMakes[m].models.size(); ++k) {
            // Each model is sold for eight years, starting between 2004 and 2017. For example,
            // make 1 and model 2 give 2004 + 11 = 2015, so the model runs 2015 to 2023.
            const int from = 2004 + int((m * 3 + k * 4) % 14);
            model.bindText(1, kMakes[m].name)
                .bindText(2, kMakes[m].models[k])
                .bindInteger(3, from)
                .bindInteger(4, from + 8)
                .run();
        }
    }
}

// Ten representatives. Entries 0 to 7 are regular, with codes P01 to P08; entries 8 and 9 are
// support staff, with P90 and P91. Entries 0 and 8 use the published demo passwords, and the
// others get a password derived from their index.
void fillPeople(Context& c) {
    Stmt rep(c.db, R"SQL(INSERT INTO tb_plasiyer (PLASIYER_KODU, plasiyer_giris_kodu, PLASIYER_ADI, sifre,
        KULLANICITIPI, CEPTEL, EMAIL, NETSISADI, NETSISFIFRE, PLSKISIT, ISK_ISACTIVE, ISKKISIT_ISACTIVE,
        SIPARIS_MESSAGE, POS_MESSAGE, ISOZELFIYAT, IADEYETKI, kl_baslik)
        VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?))SQL");
    for (size_t i = 0; i < kRepresentatives.size(); ++i) {
        const bool support = i >= 8;
        const std::string code = support ? fmt("P%02zu", 90 + (i - 8)) : fmt("P%02zu", i + 1);
        // A representative logs in with his representative code: the code he types is the one
        // his customers, baskets, orders and messages carry.
        const std::string login = code;
        // Only the MD5 hex of the password is stored.
        std::string password = fmt("Tv%04zu!", (i * 7919 + 1237) % 10000);
        if (i == 0)
            password = kDemoRepresentative.password;
        else if (i == 8)
            password = kDemoSupport.password;
        const std::string name = std::string(kRepresentatives[i].first) + " " + kRepresentatives[i].last;
        // A regular representative sees only his own customers.
        const std::string restriction = support ? std::string() : " AND PLASIYER_KODU = '" + code + "'";
        // User type 2 marks support staff and 1 a regular representative. Only support staff get
        // an ERP login and password, the message and special-price flags, and an E in IADEYETKI.
        rep.bindText(1, code)
            .bindText(2, login)
            .bindText(3, name)
            .bindText(4, Md5Hex(QString::fromStdString(password)).toStdString())
            .bindInteger(5, support ? 2 : 1)
            .bindText(6, fmt("0 5%02zu %03zu %02zu %02zu", 30 + i, 100 + i * 37, 10 + i, 20 + i))
            .bindText(7, fmt("plasiyer%zu@tervado.example", i + 1))
            .bindText(8, support ? fmt("NETSIS%zu", i + 1) : std::string())
            .bindText(9, support ? QByteArray("demo-erp-sifre").toBase64().toStdString() : std::string())
            .bindTextOrNull(10, restriction)
            .bindInteger(11, 1)
            .bindInteger(12, support ? 0 : 1)
            .bindInteger(13, support ? 1 : 0)
            .bindInteger(14, support ? 1 : 0)
            .bindInteger(15, support ? 1 : 0)
            .bindText(16, support ? "E" : "H")
            .bindText(17, "SATIŞ FİYATINIZ")
            .run();
    }
}

// One customer card for each index, plus an optional permission row and a few brand discounts. All
// figures for customer i come from stream (2, i) in a fixed order, so adding a draw anywhere
// shifts every figure drawn after it.
void fillCustomers(Context& c) {
    Stmt cust(c.db,
              R"SQL(INSERT INTO tb_carisabit (CARI_KOD, CARI_ISIM, ADRES1, ADRES2, IL, ILCE, TEL1, TEL2,
        EMAIL, VERGI_DAIRESI, VERGI_NO, CARI_DURUMU, PLASIYER_KODU, KOSUL_KODU, GRUBU, AYNICARI, IS_KARGOLIMIT,
        BAKIYE, RISK_LIMITI, IADEYETKI, kl_baslik, sifre1, sifre2, sifre3)
        VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?))SQL");
    Stmt perm(c.db, R"SQL(INSERT INTO TB_CARIYETKI (CARI_KOD, TERMINALNO, SIPARIS_GECME, ARAMA_YAPSIN,
        HAREKET_GORME, YASLANDIRMA_GORME, POS_KULLANIM, BEKLEMEVRAK_GORME, ENCOKSATAN_GORME, REPXPERT_GORME,
        RESIM_GOSTER, MUADIL_GOSTER, MIKTAR_GOSTERME) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?))SQL");
    Stmt disc(
        c.db,
        "INSERT INTO TB_CARIISKONTO (CARI_KOD, MARKA, ORAN1, ORAN2, ORAN3, ORAN4) VALUES (?,?,?,?,?,?)");

    // The open AYNICARI group: its key and how many customers are still to join it.
    std::string linkKey;
    int linkLeft = 0;
    for (int i = 0; i < c.customers; ++i) {
        Rng r = streamFor(c.opt.seed, 2, quint64(i));
        const std::string code = customerCode(i);
        c.customerCodes.push_back(code);
        const City& city = r.pick(kCities);
        const char* district = r.pick(city.districts);
        const std::string name =
            std::string(r.pick(kFirmWords)) + " " + r.pick(kFirmKinds) + " " + r.pick(kFirmForms);
        // Linked accounts of one firm (AYNICARI): the demo customer shares its key with the next one.
        if (linkLeft == 0 && (i == 0 || r.chance(0.06))) {
            // A group opens only when the previous one is used up, and the 6% chance is drawn only
            // in that case. Customer 0 opens "GRP00001" with two members, itself and customer 1.
            // Any other opener starts a group of two or three consecutive customers.
            linkKey = fmt("GRP%05d", i + 1);
            linkLeft = i == 0 ? 2 : r.between(2, 3);
        }
        std::string aynicari;
        if (linkLeft > 0) {
            aynicari = linkKey;
            --linkLeft;
        }
        // Lock states: 'B' invoicing locked, 'C' everything locked; the demo customer is open.
        const char* lock = "";
        // 4% of the other customers are locked for invoicing ('B') and 2% are locked for
        // everything ('C').
        if (i != 0) {
            const double u = r.unit();
            lock = u < 0.04 ? "B" : (u < 0.06 ? "C" : "");
        }
        // Customers are spread over P01 to P08 by index, so support staff never own a customer.
        const std::string rep = fmt("P%02d", 1 + (i % 8));
        r.next(); // two draws of a card balance of earlier demos: the figures after them stay as
        r.next(); // they were
        // The number of password slots to fill: two for the demo customer, one to three for the
        // others.
        const int terminals = i == 0 ? 2 : r.between(1, 3);
        std::array<std::string, 3> pw;
        for (int t = 0; t < terminals; ++t) {
            const std::string plain = (i == 0 && t == 0) ? std::string(kDemoCustomer.password)
                                                         : fmt("b%06u", unsigned(r.next() % 1000000));
            pw[size_t(t)] = Md5Hex(QString::fromStdString(plain)).toStdString();
        }
        cust.bindText(1, code)
            .bindText(2, name)
            .bindText(3, fmt("%s Sanayi Sitesi %d. Blok No:%d", district, r.between(1, 12), r.between(1, 90)))
            .bindNull(4)
            .bindText(5, city.name)
            .bindText(6, district)
            .bindText(7, fmt("0 %s %03d %02d %02d", city.phone, r.between(200, 999), r.between(10, 99),
                             r.between(10, 99)))
            .bindNull(8)
            .bindText(9, fmt("siparis%d@bayi.example", i + 1))
            .bindText(10, std::string(district) + " V.D.")
            .bindText(11, fmt("%010llu", (unsigned long long)(r.next() % 10000000000ULL)))
            .bindText(12, lock)
            .bindText(13, rep)
            .bindText(14, fmt("K%d", r.between(1, 5)))
            .bindText(15, r.chance(0.3) ? "TOPTAN" : "BAYI")
            .bindText(16, aynicari)
            .bindInteger(17, r.chance(0.7) ? 1 : 0)
            .bindReal(18, 0.0) // the ledger's balance, set once every movement is written
            .bindReal(19, double(r.between(5, 50)) * 10000)
            .bindText(20, r.chance(0.2) ? "E" : "H")
            .bindText(21, "SATIŞ FİYATINIZ");
        // Slots beyond the customer's terminal count are stored as NULL.
        for (int t = 0; t < 3; ++t)
            pw[size_t(t)].empty() ? cust.bindNull(22 + t) : cust.bindText(22 + t, pw[size_t(t)]);
        cust.run();

        // A permission row for some accounts: mostly everything allowed, a few narrowed.
        if (i == 0 || r.chance(0.3)) {
            // Only customers other than the demo customer can be narrowed, and the demo customer
            // always gets a row. A narrowed row loses the columns bound to narrow ? 0 : 1, sets
            // MIKTAR_GOSTERME, and loses SIPARIS_GECME with a further 30% chance.
            const bool narrow = i != 0 && r.chance(0.3);
            // The permission row is written for terminal 0 only.
            perm.bindText(1, code)
                .bindInteger(2, 0)
                .bindInteger(3, narrow && r.chance(0.3) ? 0 : 1)
                .bindInteger(4, 1)
                .bindInteger(5, 1)
                .bindInteger(6, narrow ? 0 : 1)
                .bindInteger(7, narrow ? 0 : 1)
                .bindInteger(8, 1)
                .bindInteger(9, 1)
                .bindInteger(10, narrow ? 0 : 1)
                .bindInteger(11, 1)
                .bindInteger(12, 1)
                .bindInteger(13, narrow ? 1 : 0)
                .run();
        }

        // Customer-specific discounts on a few supplier brands.
        const int brands = r.between(3, 8);
        std::array<bool, kBrands.size()> used{};
        for (int k = 0; k < brands; ++k) {
            // A brand drawn twice is skipped, not redrawn, so a customer can end up with fewer
            // distinct brand discounts than were drawn.
            const size_t b = size_t(r.below(int(kBrands.size())));
            if (used[b])
                continue;
            used[b] = true;
            // ORAN1 is 10 to 40 in steps of 5. ORAN2 is 5 to 15 in 60% of the rows, ORAN3 is 3 in
            // 20% of the rows, and ORAN4 is always 0.
            disc.bindText(1, code)
                .bindText(2, kBrands[b].name)
                .bindReal(3, double(r.between(2, 8) * 5))
                .bindReal(4, r.chance(0.6) ? double(r.between(1, 3) * 5) : 0.0)
                .bindReal(5, r.chance(0.2) ? 3.0 : 0.0)
                .bindReal(6, 0.0)
                .run();
        }
    }
}

struct StockState {
    double balance;
    std::string status;
};

// Draws one warehouse's stock level and status. 55% of the time the stock is above critical, and
// 10% of the time it is between 1 and critical. The remaining 35% have zero stock, and a second
// draw splits them among the statuses that follow.
StockState stockFor(Rng& r, bool firstWarehouse, double critical) {
    const double u = r.unit();
    if (u < 0.55)
        return {double(r.between(int(critical) + 1, int(critical) + 400)), "1VAR"};
    if (u < 0.65)
        return {double(r.between(1, std::max(1, int(critical)))), "2KRT"};
    const double v = r.unit();
    if (v < 0.25)
        return {0, "3YOL"};
    if (v < 0.32)
        return {0, "3ARA"};
    if (v < 0.40)
        return {0, "3MAL"};
    // The 3TOP status is given only in warehouse 1. In the other warehouses the same draw falls
    // through to 4SU, which therefore gets 30% of the zero-stock cases there instead of 18%.
    if (v < 0.52 && firstWarehouse)
        return {0, "3TOP"};
    if (v < 0.70)
        return {0, "4SU"};
    return {0, "5YOK"};
}

// Products are written family by family. A family shares its part type, make, model, engine, base
// price and name. Each product then gets its row, its vehicle fits, three warehouse balances, and
// possibly a campaign, a note, and lines on open purchase or customer orders.
void fillProducts(Context& c) {
    Stmt prod(c.db,
              R"SQL(INSERT INTO TB_STOKSABIT (STOK_KODU, STOK_ADI, URETICI_KODU, MARKA, GRUP_KODU, KOD_1,
        KOD_2, ANA_KATEGORI, ALT_KATEGORI, ALT_KATEGORI2, ARAC_MARKA, OLCU_BR1, BR1_PAYDA, BR2_PAYDA, ACIKLAMA,
        ACIKLAMA1, ACIKLAMA2, RAF_KODU, KDV_ORANI, LISTE_FIAT, ALIS_FIAT1, DOV_FIAT, DOVIZ_ID, MUADILID,
        ONCEKI_KOD, YENI, FIRSAT, KISIT, UYARI, IMG, STOKPUAN, RENK1, TSTOKDURUM, KAYIT_TARIHI)
        VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?))SQL");
    Stmt fit(c.db, "INSERT OR IGNORE INTO TB_STOKARAC (STOK_KODU, ARAC_MARKA, ARAC_MODEL) VALUES (?,?,?)");
    Stmt stock(c.db,
               R"SQL(INSERT INTO TB_STOKBAKIYE (STOK_KODU, DEPO_KODU, BAKIYE, KRITIK, GIRISMIK, CIKISMIK,
        STOK_DURUM) VALUES (?,?,?,?,?,?,?))SQL");
    Stmt campaign(c.db, R"SQL(INSERT INTO TB_KAMPANYA (STOK_KODU, KAMPANYA_TIPI, KMP_FIAT, ORAN5, ACIKLAMA,
        BASLANGIC, BITIS) VALUES (?,?,?,?,?,?,?))SQL");
    Stmt note(c.db, "INSERT INTO TBLSTOKBIL (STOK_KODU, BILGI) VALUES (?,?)");
    Stmt orderHead(c.db, R"SQL(INSERT INTO TBLSIPAMAS (FATIRS_NO, FTIRSIP, CARI_KODU, TARIH, TIPI, ACIKLAMA,
        SUBE_KODU) VALUES (?,?,?,?,?,?,0))SQL");
    Stmt orderLine(c.db,
                   R"SQL(INSERT INTO TBLSIPATRA (STOK_KODU, FISNO, STHAR_FTIRSIP, STHAR_GCKOD, STHAR_HTUR,
        STHAR_TARIH, STHAR_TESTAR, STHAR_CARIKOD, STHAR_ACIKLAMA, STHAR_GCMIK, STHAR_GCMIK2, FIRMA_DOVTUT,
        STHAR_NF, STHAR_BF, STHAR_KDV, SUBE_KODU, DEPO_KODU, PLASIYER_KODU, L_YEDEK9)
        VALUES (?,?,?,?,'H',?,?,?,?,?,?,?,?,?,20,0,1,?,0))SQL");

    // Must equal the EUR row written by fillReference.
    const double euro = 37.4125;
    const qint64 total = c.opt.products;
    qint64 purchaseOrders = 0, purchaseLines = 0, customerOrders = 0, customerLines = 0;
    // Order numbers and the ordering customer persist across products, so one order head collects
    // lines from several products.
    std::string purchaseNo, customerNo, orderingCustomer;
    qint64 familyNo = 0;

    for (qint64 start = 0; start < total;) {
        // A family's stream is keyed by the index of its first product, and each product's own
        // stream by its index. So every product keeps its figures however many products are
        // generated, apart from a family cut short at the end.
        Rng fam = streamFor(c.opt.seed, 1, quint64(start));
        const PartType& type = kPartTypes[size_t(fam.below(int(kPartTypes.size())))];
        const size_t typeIndex = size_t(&type - kPartTypes.data());
        const VehicleMake& make = fam.pick(kMakes);
        const char* model = fam.pick(make.models);
        const char* engine = fam.pick(kEngines);
        const int drawn = fam.chance(0.35) ? fam.between(2, 6) : 1;
        // The family draws stay the same when the last family is trimmed to the products that
        // remain: drawn is still used for the brand draw, and members only limits the loop.
        const int members = int(std::min<qint64>(drawn, total - start));
        // Family numbers count up from 1, and only for families of two or more; a product on its
        // own has MUADILID 0.
        const qint64 equivalence = members > 1 ? ++familyNo : 0;
        const double basePrice = type.minPrice + fam.unit() * (type.maxPrice - type.minPrice);
        const std::string mainCode = kCategories[size_t(type.category)].code;
        int subIndex = 0;
        // Counts the part types of the same category up to and including this one, as
        // fillReference numbers them. "Fren Diski Ön" is the third part type of category "10", so
        // its sub code is "1003".
        for (size_t k = 0; k <= typeIndex; ++k)
            subIndex += kPartTypes[k].category == type.category ? 1 : 0;
        const std::string subCode = mainCode + fmt("%02d", subIndex);
        // 80% of families are for class S1, and the rest are S2 or S3.
        const int vehicleClass = fam.chance(0.8) ? 1 : fam.between(2, 3);
        const std::string baseName = std::string(type.name) + " " + make.name + " " + model + " " + engine;
        // The members of an equivalence family are parts of different brands.
        int familyBrands[6] = {};
        // Distinct brands are drawn for all drawn members, from the family stream, so a trimmed
        // last family still consumes the same draws.
        if (drawn > 1)
            distinctFamilyBrands([&fam](int n) { return fam.below(n); }, int(kBrands.size()), drawn,
                                 familyBrands);

        for (int m = 0; m < members; ++m) {
            const qint64 i = start + m;
            Rng r = streamFor(c.opt.seed, 3, quint64(i));
            const std::string code = productCode(quint64(i), c.opt.seed);
            const Brand& brand = drawn > 1 ? kBrands[size_t(familyBrands[m])] : r.pick(kBrands);
            // The list price is the family's base price times the brand factor, varied by ±10% and
            // rounded to cents.
            const double list = money(basePrice * brand.priceFactor * (0.9 + r.unit() * 0.2));
            const double dov = brand.euro ? money(list / euro) : 0.0;
            // A part type with a minimum order above 1 gets a pack size of 1 to 5 times that
            // minimum. Otherwise the pack size is picked from {1, 1, 2, 5, 10}, so 1 is twice as
            // likely as any other size.
            const int pack = type.minOrder > 1 ? type.minOrder * r.between(1, 5)
                                               : r.pick(std::array<int, 5>{1, 1, 2, 5, 10});
            // 3% of products were added in the last 25 days, and the rest 30 to 1500 days ago.
            // Only those 30 days old or less are flagged YENI.
            const int ageDays = r.chance(0.03) ? r.between(0, 25) : r.between(30, 1500);
            const bool isNew = ageDays <= 30;
            // The critical level is drawn once and used for all three warehouses.
            const double critical = double(r.between(2, 15));

            prod.bindText(1, code)
                .bindText(2, baseName)
                .bindText(3, fmt("%d %03d %03d %03d", r.between(0, 9), r.between(0, 999), r.between(0, 999),
                                 r.between(0, 999)))
                .bindText(4, brand.name)
                .bindText(5, brand.group)
                .bindText(6, mainCode)
                .bindText(7, subCode)
                .bindText(8, mainCode)
                .bindText(9, subCode)
                .bindText(10, fmt("S%d", vehicleClass))
                .bindText(11, make.name)
                .bindText(12, type.unit)
                .bindInteger(13, type.minOrder)
                .bindInteger(14, pack)
                .bindText(15, std::to_string(pack))
                .bindText(16, std::string(make.name) + " " + model)
                .bindText(17, brand.country)
                .bindText(18, fmt("%c-%02d-%02d", 'A' + r.below(8), r.between(1, 40), r.between(1, 12)))
                .bindReal(19, 20.0)
                .bindReal(20, list)
                .bindReal(21, money(list * (0.45 + r.unit() * 0.2)))
                .bindReal(22, dov)
                .bindInteger(23, brand.euro ? 1 : 0)
                .bindInteger(24, equivalence);
            // 5% of products name a previous code. It comes from the same code function with the
            // index shifted by 2^32, so it never equals a real product's code while there are
            // fewer than 2^32 products.
            if (r.chance(0.05))
                prod.bindText(25, productCode(quint64(i) + 0x100000000ULL, c.opt.seed));
            else
                prod.bindNull(25);
            // A single draw decides RENK1: below 0.02 gives 1, below 0.04 gives 2, below 0.06
            // gives 3, and anything else gives 0.
            const double renk = r.unit();
            prod.bindInteger(26, isNew ? 1 : 0)
                .bindInteger(27, r.chance(0.01) ? 1 : 0)
                .bindInteger(28, r.chance(0.05) ? 1 : 0);
            if (r.chance(0.01))
                prod.bindText(29, kWarning);
            else
                prod.bindNull(29);
            prod.bindInteger(30, r.chance(0.4) ? 1 : 0)
                .bindReal(31, r.chance(0.1) ? double(r.between(1, 20)) : 0.0)
                .bindInteger(32, renk < 0.02 ? 1 : (renk < 0.04 ? 2 : (renk < 0.06 ? 3 : 0)))
                .bindInteger(33, r.chance(0.2) ? 1 : 0)
                .bindText(34, isoDate(c.today.addDays(-ageDays)))
                .run();

            // Every product fits its family's make and model.
            fit.bindText(1, code).bindText(2, make.name).bindText(3, model).run();
            // 40% of products also fit a second model, which can repeat the first; INSERT OR
            // IGNORE drops a row the table rejects.
            if (r.chance(0.4)) {
                const VehicleMake& other = r.pick(kMakes);
                fit.bindText(1, code).bindText(2, other.name).bindText(3, r.pick(other.models)).run();
            }

            // Set when warehouse 1's status is 3YOL; such a product gets a line on an open
            // purchase order.
            bool onTheWay = false;
            for (int depot = 1; depot <= 3; ++depot) {
                const StockState s = stockFor(r, depot == 1, critical);
                onTheWay = onTheWay || (depot == 1 && s.status == "3YOL");
                stock.bindText(1, code)
                    .bindInteger(2, depot)
                    .bindReal(3, s.balance)
                    .bindReal(4, critical)
                    .bindReal(5, r.chance(0.05) ? double(r.between(1, 50)) : 0.0)
                    .bindReal(6, r.chance(0.08) ? double(r.between(1, 20)) : 0.0)
                    .bindText(7, s.status)
                    .run();
            }

            // 3% of products have a campaign. Half of them are type 1, a net price of 80% of list;
            // the other half are type 2, an extra ORAN5 of 10%, 15% or 20%. A campaign started 1
            // to 20 days ago and ends 10 to 60 days from today.
            if (r.chance(0.03)) {
                const bool net = r.chance(0.5);
                campaign.bindText(1, code)
                    .bindInteger(2, net ? 1 : 2)
                    .bindReal(3, net ? money(list * 0.8) : 0.0)
                    .bindReal(4, net ? 0.0 : double(r.between(2, 4) * 5))
                    .bindText(5, net ? "Net fiyat kampanyası: stoklarla sınırlıdır."
                                     : "Ek yüzde iskonto kampanyası.")
                    .bindText(6, isoDate(c.today.addDays(-r.between(1, 20))))
                    .bindText(7, isoDate(c.today.addDays(r.between(10, 60))))
                    .run();
            }
            if (r.chance(0.05))
                note.bindText(1, code).bindText(2, r.pick(kNotes)).run();

            // Open purchase orders for what is on the way, some open customer orders.
            if (onTheWay) {
                if (purchaseLines++ % 20 == 0) {
                    purchaseNo = fmt("A%014lld", ++purchaseOrders);
                    // Purchase orders are FTIRSIP "7" from the fixed supplier account 320.01.0001.
                    // Their lines below go in ('G') at half the list price.
                    orderHead.bindText(1, purchaseNo)
                        .bindText(2, "7")
                        .bindText(3, "320.01.0001")
                        .bindText(4, isoDateTime(c.today.addDays(-r.between(1, 30)), 540))
                        .bindInteger(5, 1)
                        .bindText(6, "Tedarikçi siparişi")
                        .run();
                }
                const double qty = double(r.between(10, 200));
                orderLine.bindText(1, code)
                    .bindText(2, purchaseNo)
                    .bindText(3, "7")
                    .bindText(4, "G")
                    .bindText(5, isoDateTime(c.today.addDays(-r.between(1, 30)), 540))
                    .bindText(6, isoDate(c.today.addDays(r.between(3, 30))))
                    .bindText(7, "320.01.0001")
                    .bindText(8, "320.01.0001")
                    .bindReal(9, qty)
                    .bindReal(10, qty)
                    .bindReal(11, std::floor(qty * r.unit() * 0.5))
                    .bindReal(12, money(list * 0.5))
                    .bindReal(13, money(list * 0.5))
                    .bindNull(14)
                    .run();
            }
            // 2% of products go onto open customer orders, FTIRSIP "6" and going out ('C'). Every
            // fifth line opens a new head for a customer drawn at that moment, and the next four
            // lines follow it.
            if (c.customers > 0 && r.chance(0.02)) {
                if (customerLines++ % 5 == 0) {
                    customerNo = fmt("S%014lld", ++customerOrders);
                    orderingCustomer = c.customerCodes[size_t(r.below(c.customers))];
                    orderHead.bindText(1, customerNo)
                        .bindText(2, "6")
                        .bindText(3, orderingCustomer)
                        .bindText(4, isoDateTime(c.today.addDays(-r.between(1, 45)), 600))
                        .bindInteger(5, 1)
                        .bindText(6, "Bayi siparişi")
                        .run();
                }
                const double qty = double(r.between(1, 20));
                orderLine.bindText(1, code)
                    .bindText(2, customerNo)
                    .bindText(3, "6")
                    .bindText(4, "C")
                    .bindText(5, isoDateTime(c.today.addDays(-r.between(1, 45)), 600))
                    .bindText(6, isoDate(c.today.addDays(r.between(1, 10))))
                    .bindText(7, orderingCustomer)
                    .bindText(8, orderingCustomer)
                    .bindReal(9, qty)
                    .bindReal(10, qty)
                    .bindReal(11, std::floor(qty * r.unit() * 0.5))
                    .bindReal(12, money(list * 0.8))
                    .bindReal(13, list)
                    .bindText(14, fmt("P%02d", r.between(1, 8)))
                    .run();
            }
        }
        start += members;
        // Families can hold up to six products, so progress is reported whenever start passes a
        // multiple of 10,000, not only when it lands on one. For example, going from 9998 to 10001
        // reports. It is also reported once at the end.
        if (c.opt.progress && (start / 10000 != (start - members) / 10000 || start == total))
            c.opt.progress(start, total);
    }
}

// What the search reads besides the catalogue: condition discounts of the customers'
// payment terms and complementary groups of products that are bought together.
void fillSearchData(Context& c) {
    // Condition discounts for the codes K1 to K5 that fillCustomers draws for KOSUL_KODU.
    Stmt condition(c.db, "INSERT INTO TB_KOSULISKONTO (KOSUL_KODU, ACIKLAMA, ORAN) VALUES (?,?,?)");
    static const struct {
        const char* code;
        const char* name;
        double rate;
    } conditions[] = {
        {"K1", "Peşin", 5}, {"K2", "30 Gün", 3}, {"K3", "60 Gün", 0}, {"K4", "90 Gün", 0}, {"K5", "Özel", 2},
    };
    for (const auto& k : conditions)
        condition.bindText(1, k.code).bindText(2, k.name).bindReal(3, k.rate).run();

    Stmt group(c.db, "INSERT INTO TB_TAMAMLAYICI_URUN (TAMAMLAYICI_ID, ACIKLAMA) VALUES (?,?)");
    Stmt member(c.db,
                "INSERT OR IGNORE INTO tb_tamamlayici_urundetay (tamamlayici_id, stok_kodu) VALUES (?,?)");
    static const std::array<const char*, 6> kits = {"Fren Bakım Seti",     "Periyodik Bakım Seti",
                                                    "Triger Değişim Seti", "Süspansiyon Yenileme Seti",
                                                    "Soğutma Bakım Seti",  "Debriyaj Değişim Seti"};
    // One group per 20 products, at least 1 and at most 200.
    const qint64 groups = std::clamp<qint64>(c.opt.products / 20, 1, 200);
    for (qint64 g = 0; g < groups; ++g) {
        Rng r = streamFor(c.opt.seed, 5, quint64(g));
        // Names go round the six kits, with a running number that increases every six groups:
        // group 0 is "Fren Bakım Seti 1" and group 6 is "Fren Bakım Seti 2".
        // fillDemoComplementaryGroups finds the kit by this name prefix and replaces the random
        // members.
        group.bindInteger(1, g + 1)
            .bindText(2, fmt("%s %lld", kits[size_t(g) % kits.size()], g / qint64(kits.size()) + 1))
            .run();
        // Two to five random products. A product drawn twice is dropped by INSERT OR IGNORE, so a
        // group can have fewer members.
        const int members = r.between(2, 5);
        for (int m = 0; m < members; ++m)
            member.bindInteger(1, g + 1)
                .bindText(2, productCode(quint64(r.below(int(std::min<qint64>(c.opt.products, 1 << 30)))),
                                         c.opt.seed))
                .run();
    }
}

// Open baskets: the demo customer's own and those of every sixth customer, half of them written
// by the customer's representative. Lines are selected for the next order, a few carry a note.
void fillBaskets(Context& c) {
    // Ordered by code, so index 0 is the demo customer "120.01.0001".
    Stmt customers(c.db, "SELECT CARI_KOD, COALESCE(PLASIYER_KODU, '') FROM tb_carisabit ORDER BY CARI_KOD");
    std::vector<std::pair<std::string, std::string>> owners;
    // Every sixth customer in code order gets a basket.
    for (int i = 0; customers.step(); ++i)
        if (i % 6 == 0)
            owners.emplace_back(customers.bytes(0).toStdString(), customers.bytes(1).toStdString());
    Stmt line(c.db,
              "INSERT OR IGNORE INTO tb_sepet (cari_kodu, stok_kodu, miktar, plasiyermi, plasiyer_kodu, "
              "terminal_no, cep_isk, kayit_id, sp_not, OZELFIYAT, sp_onay, kayit_zamani) "
              "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
    static const std::array<const char*, 4> notes = {"Acil", "Kargo ile gönderilsin", "Depodan alınacak",
                                                     "Araç serviste"};
    // Capped at 2^30, which keeps below()'s int bound from overflowing.
    const int products = int(std::min<qint64>(c.opt.products, 1 << 30));
    for (size_t k = 0; k < owners.size(); ++k) {
        Rng r = streamFor(c.opt.seed, 6, quint64(k));
        const auto& [customer, representative] = owners[k];
        // Every second basket is written by the customer's representative, provided the customer
        // has one.
        const bool byRepresentative = k % 2 == 1 && !representative.empty();
        const int lines = r.between(3, 7);
        for (int n = 0; n < lines; ++n) {
            // Quantities are 1 to 6, multiplied by 5 in 30% of the lines. A representative's line
            // carries that representative's code and sometimes a 2.5% pocket discount. The write
            // time falls between 08:00 and 18:00 on one of the last ten days. A duplicate product
            // that the table rejects is skipped.
            line.bindText(1, customer)
                .bindText(2, productCode(quint64(r.below(products)), c.opt.seed))
                .bindReal(3, double(r.between(1, 6) * (r.chance(0.3) ? 5 : 1)))
                .bindText(4, byRepresentative ? "E" : "H")
                .bindText(5, byRepresentative ? representative : std::string())
                .bindInteger(6, 1)
                .bindReal(7, byRepresentative && r.chance(0.3) ? 2.5 : 0.0)
                .bindText(8, byRepresentative ? representative : customer)
                .bindText(9, r.chance(0.25) ? notes[size_t(r.below(int(notes.size())))] : "")
                .bindReal(10, 0)
                .bindInteger(11, 1)
                .bindText(12, isoDateTime(c.today.addDays(-r.between(0, 9)), r.between(8 * 60, 18 * 60)))
                .run();
        }
    }
}

// ---------------------------------------------------------------- account movements

// The distributor's bank accounts.
void fillBankAccounts(Context& c) {
    // Four fixed accounts, numbered SIRA 1 to 4.
    Stmt ins(c.db, "INSERT INTO TB_BANKAHESAP (SIRA, banka_adi, subesi, hesap_no, iban_no, aciklama) VALUES "
                   "(?,?,?,?,?,?)");
    const char* const rows[][5] = {
        {"Ziraat Bankası", "Ostim Şubesi", "1234567-5001", "TR12 0001 0012 3456 7500 1000 01", "TL hesabı"},
        {"Türkiye İş Bankası", "Sincan Sanayi Şubesi", "4321-0098765", "TR45 0006 4000 0014 3210 0987 65",
         "TL hesabı"},
        {"Garanti BBVA", "İvedik OSB Şubesi", "6789-1122334", "TR78 0006 2000 6789 0001 1223 34",
         "EUR hesabı"},
        {"Yapı Kredi", "Çankaya Şubesi", "5566-7788990", "TR90 0006 7010 0000 0055 6677 88", "USD hesabı"},
    };
    int sira = 0;
    for (const auto& row : rows) {
        ins.bindInteger(1, ++sira);
        for (int i = 0; i < 5; ++i)
            ins.bindText(i + 2, row[i]);
        ins.run();
    }
}

// A customer card's balance is its ledger's: the customer lookup and the representative's
// customer panel show what the statement ends with.
void settleCardBalances(Context& c) {
    // Sets every card's balance to its ledger's debit minus credit, rounded to cents, or 0 when it
    // has no movements. It has to run after every step that writes ledger rows.
    Stmt st(c.db, "UPDATE tb_carisabit SET BAKIYE = ROUND(COALESCE((SELECT SUM(h.BORC - h.ALACAK) "
                  "FROM TBLCAHAR h WHERE h.CARI_KOD = tb_carisabit.CARI_KOD), 0), 2)");
    st.run();
}

// Two years of account movements for every customer: invoices with their lines, extra texts,
// e-documents and points, returns, payments, cheques and bills. Debt is paid late and not in
// full, so most accounts carry a balance and some of it is overdue; the demo customer also
// has a cheque that falls due today. Customers past the first few hundred trade less often, to
// keep large demo files small.
void fillAccountMovements(Context& c) {
    // Each customer's ledger walks forward from 1 January of last year to today, one invoice per
    // step. open tracks the running debt that decides returns and payment amounts.
    Stmt har(c.db,
             R"SQL(INSERT INTO TBLCAHAR (CARI_KOD, TARIH, BELGE_NO, ACIKLAMA, PLASIYER_KODU, VADE_TARIHI,
        BORC, ALACAK, HAREKET_TURU, KARGO_NO) VALUES (?,?,?,?,?,?,?,?,?,?))SQL");
    Stmt fat(c.db,
             R"SQL(INSERT INTO TBLFATUIRS (SUBE_KODU, FTIRSIP, FATIRS_NO, CARI_KODU, TARIH, TIPI, BRUTTUTAR,
        SAT_ISKT, GEN_ISK1T, GEN_ISK1O, KDV, GENELTOPLAM, ACIKLAMA, KOD1, KOD2, ODEMEGUNU, ODEMETARIHI,
        KDV_DAHILMI, FATKALEM_ADEDI, KAYITTARIHI, KOSULKODU, PLA_KODU)
        VALUES (0,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'H',?,?,?,?))SQL");
    Stmt ek(c.db, "INSERT INTO TBLFATUEK (SUBE_KODU, FKOD, FATIRSNO, CKOD, ACIK1, ACIK2, ACIK3, ACIK4) "
                  "VALUES (0,?,?,?,?,?,?,?)");
    Stmt line(c.db, R"SQL(INSERT INTO TBLSTHAR (SUBE_KODU, FISNO, STHAR_FTIRSIP, STHAR_GCKOD, STHAR_BGTIP,
        STHAR_CARIKOD, STOK_KODU, STHAR_GCMIK, STHAR_BF, STHAR_NF, STHAR_SATISK, STHAR_SATISK2, STRA_SATISK3)
        VALUES (0,?,?,?,?,?,?,?,?,?,?,?,?))SQL");
    Stmt ebelge(c.db, "INSERT INTO TBLEBELGE (BELGE_NO, CARI_KOD, UUID, TIP) VALUES (?,?,?,?)");
    Stmt cek(c.db,
             R"SQL(INSERT INTO TBLCEKSENET (CARI_KOD, EVRAK_TIPI, EVRAKNO, VADETARIH, ASIL_BORCLU, TUTAR,
        EVRAK_BILGI, CIRO_TARIH, CIRO_ISIM, SERINO, ODENDI) VALUES (?,?,?,?,?,?,?,?,?,?,?))SQL");
    Stmt puan(c.db, "INSERT INTO TB_PUAN (CARI_KOD, TARIH, BELGE_NO, ACIKLAMA, PUAN) VALUES (?,?,?,?,?)");
    Stmt names(c.db, "SELECT CARI_ISIM, PLASIYER_KODU FROM tb_carisabit WHERE CARI_KOD = ?");

    static const char* const kBanks[] = {"Ziraat Bankası / Ostim", "Halkbank / Sincan", "Akbank / Kızılay",
                                         "Vakıfbank / İvedik", "QNB / Balgat"};
    static const char* const kCargo[] = {"MNG Kargo", "Yurtiçi Kargo", "Aras Kargo", "Ambar"};
    const QDate start(c.today.year() - 1, 1, 1);
    // Capped at 2^30, which keeps below()'s int bound from overflowing.
    const qint64 productRange = std::min<qint64>(c.opt.products, 1 << 30);
    // One counter numbers invoices and payments alike, so their document numbers interleave. The
    // cargo numbers are derived from it as well.
    int documentNo = 0;
    int chequeNo = 0;

    // Writes one ledger row. TARIH and the due date are stored at midnight, and an empty cargo
    // number goes to bindTextOrNull.
    auto movement = [&](const std::string& kod, const QDate& d, const std::string& belge,
                        const char* aciklama, const std::string& rep, const QDate& vade, double borc,
                        double alacak, const char* turu, const std::string& kargo) {
        har.bindText(1, kod)
            .bindText(2, isoDateTime(d, 0))
            .bindText(3, belge)
            .bindText(4, aciklama)
            .bindText(5, rep)
            .bindText(6, isoDateTime(vade, 0))
            .bindReal(7, borc)
            .bindReal(8, alacak)
            .bindText(9, turu)
            .bindTextOrNull(10, kargo)
            .run();
    };

    for (int i = 0; i < c.customers; ++i) {
        Rng r = streamFor(c.opt.seed, 40, quint64(i));
        const std::string& kod = c.customerCodes[size_t(i)];
        // The customer's name, for the cheque rows, and representative, for every row, come from
        // the card written by fillCustomers.
        names.bindText(1, kod);
        names.step();
        const std::string cariIsim = names.text(0).toStdString();
        const std::string rep = names.text(1).toStdString();
        names.reset();
        // The first 300 customers trade every 5 to 16 days; later ones trade every 20 to 45 days.
        const int minStep = i < 300 ? 5 : 20, maxStep = i < 300 ? 16 : 45;
        double open = 0;
        for (QDate d = start.addDays(r.between(0, 10)); d <= c.today;
             d = d.addDays(r.between(minStep, maxStep))) {
            // A sales invoice ('1') or, now and then, a returned-goods invoice ('2').
            const bool iade = open > 2000 && r.chance(0.06);
            const std::string ftirsip = iade ? "2" : "1";
            // Sales invoices are numbered "TRV" and returns "TRI", followed by the year and the
            // shared counter.
            const std::string no = fmt("%s%04d%08d", iade ? "TRI" : "TRV", d.year(), ++documentNo);
            const int lines = r.between(2, 6);
            double brut = 0, satIsk = 0, miktar = 0;
            for (int l = 0; l < lines; ++l) {
                // Every line of a return has quantity 1.
                const double qty = iade ? 1 : r.between(1, 10);
                const double bf = money(50 + r.unit() * 2950);
                const double d1 = r.pick(std::array<double, 4>{0, 5, 10, 15});
                const double d2 = r.chance(0.3) ? 5 : 0;
                // The net price applies both rates one after the other: a price of 1000 with 10%
                // and 5% gives 1000 × 0.9 × 0.95 = 855.
                const double nf = money(bf * (1 - d1 / 100) * (1 - d2 / 100));
                brut += bf * qty;
                satIsk += (bf - nf) * qty;
                miktar += qty;
                // Sales lines go out ('C') and return lines come in ('G').
                line.bindText(1, no)
                    .bindText(2, ftirsip)
                    .bindText(3, iade ? "G" : "C")
                    .bindText(4, "F")
                    .bindText(5, kod)
                    .bindText(6, productCode(quint64(r.below(int(productRange))), c.opt.seed))
                    .bindReal(7, qty)
                    .bindReal(8, bf)
                    .bindReal(9, nf)
                    .bindReal(10, d1 / 100000.0)
                    .bindReal(11, d2)
                    .bindReal(12, 0)
                    .run();
            }
            brut = money(brut);
            satIsk = money(satIsk);
            // A quarter of the sales invoices get a 3% general discount; returns never do.
            const double genOran = !iade && r.chance(0.25) ? 3 : 0;
            // The general discount is taken from the amount left after line discounts. For
            // example, brut 10,000 and satIsk 1,450 give 8,550; 3% of that is 256.50, so net is
            // 8,293.50, VAT at 20% is 1,658.70 and the total is 9,952.20.
            const double genIsk = money((brut - satIsk) * genOran / 100);
            const double net = brut - satIsk - genIsk;
            const double kdv = money(net * 0.20);
            const double genel = money(net + kdv);
            // Sales invoices fall due in 30, 60 or 90 days; returns are due on their own date.
            const int vadeGun = iade ? 0 : r.pick(std::array<int, 3>{30, 60, 90});
            const QDate vade = d.addDays(vadeGun);
            fat.bindText(1, ftirsip)
                .bindText(2, no)
                .bindText(3, kod)
                .bindText(4, isoDateTime(d, 0))
                .bindInteger(5, 1)
                .bindReal(6, brut)
                .bindReal(7, satIsk)
                .bindReal(8, genIsk)
                .bindReal(9, genOran)
                .bindReal(10, kdv)
                .bindReal(11, genel)
                .bindText(12, iade ? "İade faturası" : "Sipariş faturası")
                .bindText(13, "B2B")
                .bindText(14, rep)
                .bindInteger(15, vadeGun)
                .bindText(16, isoDateTime(vade, 0))
                .bindReal(17, miktar)
                .bindText(18, isoDateTime(d, 9 * 60 + r.between(0, 480)))
                .bindText(19, "K1")
                .bindText(20, rep)
                .run();
            // 70% of sales invoices go by cargo and get a cargo number; the rest are delivered by
            // hand.
            const bool kargo = !iade && r.chance(0.7);
            const std::string kargoNo = kargo ? fmt("%010d", 1000000 + documentNo * 7) : std::string();
            ek.bindText(1, ftirsip)
                .bindText(2, no)
                .bindText(3, kod)
                .bindText(4, fmt("%d Koli", r.between(1, 6)))
                .bindText(
                    5, kargo ? r.pick(std::array<const char*, 4>{kCargo[0], kCargo[1], kCargo[2], kCargo[3]})
                             : "Elden Teslim")
                .bindText(6, r.chance(0.8) ? "Hemen" : "Hafta İçi")
                .bindText(7, r.chance(0.5) ? "E" : "H")
                .run();
            // 85% of invoices get an e-document. Its UUID is assembled from random draws in the
            // 8-4-4-4-12 hex layout.
            if (r.chance(0.85))
                ebelge.bindText(1, no)
                    .bindText(2, kod)
                    .bindText(3, fmt("%08X-%04X-%04X-%04X-%08X%04X", unsigned(r.next()),
                                     unsigned(r.below(65536)), unsigned(r.below(65536)),
                                     unsigned(r.below(65536)), unsigned(r.next()), unsigned(r.below(65536))))
                    .bindText(4, r.chance(0.7) ? "EFATURA" : "EARSIV")
                    .run();
            // A return credits its total on its own date. A sales invoice debits its total with
            // its due date and earns points worth 1% of the total.
            if (iade) {
                movement(kod, d, no, "İade Faturası", rep, d, 0, genel, "C", std::string());
                open -= genel;
            } else {
                movement(kod, d, no, "Satış Faturası", rep, vade, genel, 0, "B", kargoNo);
                open += genel;
                puan.bindText(1, kod)
                    .bindText(2, isoDateTime(d, 0))
                    .bindText(3, no)
                    .bindText(4, "Fatura puanı")
                    .bindReal(5, money(genel / 100))
                    .run();
            }

            // Payments lag behind the invoices and seldom clear the whole debt.
            if (open > 0 && r.chance(0.45)) {
                // A payment comes 1 to 4 days after the invoice. One that would fall after today
                // is left out, and the debt stays open.
                const QDate paid = d.addDays(r.between(1, 4));
                if (paid > c.today)
                    continue;
                // Pays 40% to 90% of the open debt, so the debt is rarely cleared in full.
                const double amount = money(open * r.between(40, 90) / 100.0);
                // Draws 0 to 3 are bank transfers and 4 to 5 cash payments, both type 'D'. Draws 6
                // to 8 are cheques ('E') and 9 is a bill ('F'); both fall due 30 to 120 days later
                // and also get a TBLCEKSENET row.
                const int kind = r.below(10);
                if (kind < 6) {
                    movement(kod, paid, fmt("TAH%08d", ++documentNo),
                             kind < 4 ? "Havale / EFT Tahsilatı" : "Nakit Tahsilat", rep, paid, 0, amount,
                             "D", std::string());
                } else {
                    const bool senet = kind == 9;
                    const std::string evrak = fmt("%s%07d", senet ? "SNT" : "CEK", ++chequeNo);
                    const QDate due = paid.addDays(r.between(30, 120));
                    movement(kod, paid, evrak, senet ? "Müşteri Senedi" : "Müşteri Çeki", rep, due, 0, amount,
                             senet ? "F" : "E", std::string());
                    // The document is marked paid (ODENDI 1) only when its due date is already
                    // past.
                    cek.bindText(1, kod)
                        .bindText(2, senet ? "Senet" : "Çek")
                        .bindText(3, evrak)
                        .bindText(4, isoDateTime(due, 0))
                        .bindText(5, cariIsim)
                        .bindReal(6, amount)
                        .bindText(7, senet ? std::string("Ankara") : std::string(kBanks[r.below(5)]))
                        .bindText(8, isoDateTime(paid, 0))
                        .bindText(9, "Tervado Otomotiv")
                        .bindText(10, fmt("%06d", r.between(100000, 999999)))
                        .bindInteger(11, due < c.today ? 1 : 0)
                        .run();
                }
                open -= amount;
            }
        }
        // The cheque falls due today, so it is not yet marked paid. It is written after the walk
        // over the customer's invoices, using the shared cheque counter.
        if (i == 0) {
            // A cheque of the demo customer that falls due today.
            const QDate given = c.today.addDays(-45);
            const std::string evrak = fmt("CEK%07d", ++chequeNo);
            movement(kod, given, evrak, "Müşteri Çeki", rep, c.today, 0, 2500, "E", std::string());
            cek.bindText(1, kod)
                .bindText(2, "Çek")
                .bindText(3, evrak)
                .bindText(4, isoDateTime(c.today, 0))
                .bindText(5, cariIsim)
                .bindReal(6, 2500)
                .bindText(7, kBanks[0])
                .bindText(8, isoDateTime(given, 0))
                .bindText(9, "Tervado Otomotiv")
                .bindText(10, "482913")
                .bindInteger(11, 0)
                .run();
        }
    }
}

// Outgoing delivery notes not invoiced yet: a few of the last three weeks for the customers of
// the first hundreds, with their lines and extra texts, for the representatives' list.
void fillDeliveryNotes(Context& c) {
    // Up to two delivery notes for each of the first 300 customers. They are dated within the last
    // three weeks and have 1 to 4 lines with no discount, so the net price equals the gross price.
    Stmt fat(c.db,
             R"SQL(INSERT INTO TBLFATUIRS (SUBE_KODU, FTIRSIP, FATIRS_NO, CARI_KODU, TARIH, TIPI, BRUTTUTAR,
        SAT_ISKT, KDV, GENELTOPLAM, ACIKLAMA, ODEMEGUNU, ODEMETARIHI, FATKALEM_ADEDI, KAYITTARIHI, KOSULKODU,
        PLA_KODU) VALUES (0,'3',?,?,?,1,?,?,?,?,'Sevk irsaliyesi',0,?,?,?,'K1',?))SQL");
    Stmt ek(c.db, "INSERT INTO TBLFATUEK (SUBE_KODU, FKOD, FATIRSNO, CKOD, ACIK1, ACIK2, ACIK3, ACIK4) "
                  "VALUES (0,'3',?,?,?,'MNG Kargo','Hemen','H')");
    Stmt line(c.db, R"SQL(INSERT INTO TBLSTHAR (SUBE_KODU, FISNO, STHAR_FTIRSIP, STHAR_GCKOD, STHAR_BGTIP,
        STHAR_CARIKOD, STOK_KODU, STHAR_GCMIK, STHAR_BF, STHAR_NF) VALUES (0,?,'3','C','I',?,?,?,?,?))SQL");
    Stmt rep(c.db, "SELECT PLASIYER_KODU FROM tb_carisabit WHERE CARI_KOD = ?");
    const qint64 productRange = std::min<qint64>(c.opt.products, 1 << 30);
    int number = 0;
    for (int i = 0; i < std::min(c.customers, 300); ++i) {
        Rng r = streamFor(c.opt.seed, 41, quint64(i));
        const std::string& kod = c.customerCodes[size_t(i)];
        rep.bindText(1, kod);
        rep.step();
        const std::string plasiyer = rep.text(0).toStdString();
        rep.reset();
        // below(3) gives 0, 1 or 2 notes.
        for (int n = r.below(3); n > 0; --n) {
            const QDate d = c.today.addDays(-r.between(0, 20));
            const std::string no = fmt("IRS%04d%08d", d.year(), ++number);
            double brut = 0, miktar = 0;
            for (int l = r.between(1, 4); l > 0; --l) {
                const double qty = r.between(1, 8);
                const double bf = money(50 + r.unit() * 1950);
                brut += bf * qty;
                miktar += qty;
                line.bindText(1, no)
                    .bindText(2, kod)
                    .bindText(3, productCode(quint64(r.below(int(productRange))), c.opt.seed))
                    .bindReal(4, qty)
                    .bindReal(5, bf)
                    .bindReal(6, bf)
                    .run();
            }
            brut = money(brut);
            // VAT is 20% of the gross amount, since there is no discount.
            const double kdv = money(brut * 0.20);
            fat.bindText(1, no)
                .bindText(2, kod)
                .bindText(3, isoDateTime(d, 0))
                .bindReal(4, brut)
                .bindReal(5, 0)
                .bindReal(6, kdv)
                .bindReal(7, money(brut + kdv))
                .bindText(8, isoDateTime(d, 0))
                .bindReal(9, miktar)
                .bindText(10, isoDateTime(d, 10 * 60))
                .bindText(11, plasiyer)
                .run();
            ek.bindText(1, no).bindText(2, kod).bindText(3, fmt("%d Koli", r.between(1, 4))).run();
        }
    }
}
} // namespace

QList<DemoLogin> demoLogins() {
    return {kDemoCustomer, kDemoRepresentative, kDemoSupport};
}

// Writes a complete demo into an empty database within a single transaction and throws on any
// failure. The customer count follows from the product count.
void generateDemo(sqlite3* db, const DemoOptions& options) {
    // The message says that there must be at least one product.
    if (options.products < 1)
        throw ServerError("Ürün sayısı en az 1 olmalı.");
    {
        // Only an empty database is accepted, judged by whether it has any products or customers.
        // The message says that demo data is written only to an empty database.
        Stmt used(db,
                  QStringLiteral(
                      "SELECT (SELECT COUNT(*) FROM TB_STOKSABIT) + (SELECT COUNT(*) FROM tb_carisabit)"));
        used.step();
        if (used.integer(0) != 0)
            throw ServerError(
                "Veritabanında zaten veri var; demo verisi yalnızca boş bir veritabanına yazılır.");
    }
    // A valid options.today makes the output depend only on the options; otherwise today's date is
    // used.
    Context c{db, options, options.today.isValid() ? options.today : QDate::currentDate(), 0, {}};
    // One customer per 40 products, at least 30 and at most 5000: 1000 products give 30 customers
    // and a million give 5000.
    c.customers = int(std::clamp<qint64>(options.products / 40, 30, 5000));

    // A fresh file is rebuilt from scratch if this fails, so the journal can be off.
    execScript(db,
               QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144;"
                              "PRAGMA temp_store=MEMORY;"));
    // Every fill step below runs inside this one transaction.
    execScript(db, QStringLiteral("BEGIN"));
    try {
        // The stock summary is computed once after the bulk load instead of row by row.
        suspendStockSummary(db);
        fillSettings(c);
        fillReference(c);
        fillPeople(c);
        fillCustomers(c);
        fillProducts(c);
        fillSearchData(c);
        fillDemoOemNumbers(db, options);
        fillBaskets(c);
        fillBankAccounts(c);
        fillAccountMovements(c);
        // Needs the payments written by fillAccountMovements, because the overdue invoice it adds
        // goes beyond what was already paid.
        fillOverdueDebt(c.db, c.today, c.customerCodes);
        fillDeliveryNotes(c);
        fillDemoContent(db, c.today);
        // fillDemoComplementaryGroups queries TB_STOKARAMA_FTS, so the index rebuild must come
        // before it.
        rebuildSearchIndex(db);
        rebuildStockSummary(db);
        fillDemoOrders(db, options.seed, options.products, c.today); // demo_orders.cpp
        rebuildProductCodeLookup(db);
        fillDemoComplementaryGroups(db, options);
        fillDemoErp(db); // schema_erp.cpp
        // Runs last among the fill steps, after every step shown here that writes ledger rows.
        settleCardBalances(c);
        execScript(db, QStringLiteral("COMMIT"));
    } catch (...) {
        // The result of ROLLBACK is ignored, so the original exception is the one that propagates.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Reached only after a commit; it restores a WAL journal, normal syncing and a small cache,
    // and gathers statistics for the planner.
    execScript(db,
               QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-2000;"
                              "ANALYZE;"));
}

// A SHA-256 digest over these tables read in a fixed order, so two runs with the same options can
// be compared. It covers the settings, reference, people, customer, product, stock, campaign, note
// and open-order tables; the basket and ledger tables are left out.
QString demoChecksum(sqlite3* db) {
    static const char* const ordered[] = {
        "SELECT * FROM tb_ayarlar ORDER BY ID",
        "SELECT * FROM TB_DEPO ORDER BY DEPO_KODU",
        "SELECT * FROM TB_SUBELER ORDER BY SUBE_KODU, DEPO_KODU",
        "SELECT * FROM TB_DOVIZ ORDER BY DOVIZ_ID",
        "SELECT * FROM TB_STOKTABLO ORDER BY YIL",
        "SELECT * FROM TB_MARKA ORDER BY MARKA",
        "SELECT * FROM TB_KATEGORI ORDER BY KATEGORI_KODU",
        "SELECT * FROM TB_ARACMARKA ORDER BY ARAC_MARKA",
        "SELECT * FROM TB_ARACMODEL ORDER BY ARAC_MARKA, ARAC_MODEL",
        "SELECT * FROM tb_plasiyer ORDER BY PLASIYER_KODU",
        "SELECT * FROM tb_carisabit ORDER BY CARI_KOD",
        "SELECT * FROM TB_CARIYETKI ORDER BY CARI_KOD, TERMINALNO",
        "SELECT * FROM TB_CARIISKONTO ORDER BY CARI_KOD, MARKA",
        "SELECT * FROM TB_STOKSABIT ORDER BY STOK_KODU",
        "SELECT * FROM TB_STOKARAC ORDER BY STOK_KODU, ARAC_MARKA, ARAC_MODEL",
        "SELECT * FROM TB_STOKBAKIYE ORDER BY STOK_KODU, DEPO_KODU",
        "SELECT * FROM TB_KAMPANYA ORDER BY STOK_KODU",
        "SELECT * FROM TBLSTOKBIL ORDER BY STOK_KODU",
        "SELECT * FROM TBLSIPAMAS ORDER BY FATIRS_NO, FTIRSIP",
        "SELECT * FROM TBLSIPATRA ORDER BY INCKEYNO",
    };
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char* sql : ordered) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw ServerError(sqlite3_errmsg(db));
        // Each query's text goes into the digest, so a table with no rows still counts.
        hash.addData(QByteArrayView(sql));
        const int n = sqlite3_column_count(st);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                // The type is read before sqlite3_column_blob, because that call converts a number
                // into its text form. The digit is '1' to '5' for integer, float, text, blob and
                // NULL.
                const char type = char('0' + sqlite3_column_type(st, i));
                hash.addData(QByteArrayView(&type, 1));
                // A number is hashed as its text form. NULL gives no bytes and adds only its type
                // digit and the separator.
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, i));
                if (bytes)
                    hash.addData(QByteArrayView(bytes, sqlite3_column_bytes(st, i)));
                // A unit separator ends each value, and a record separator ends each row, so
                // values cannot run into one another.
                hash.addData(QByteArrayView("\x1f", 1));
            }
            hash.addData(QByteArrayView("\x1e", 1));
        }
        sqlite3_finalize(st);
        // A step that stops on an error throws instead of returning a digest of partial data.
        if (rc != SQLITE_DONE)
            throw ServerError(sqlite3_errmsg(db));
    }
    // The digest as lower-case hex.
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace kvserver
