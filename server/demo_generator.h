#pragma once
// Demo data of a made-up Turkish spare-parts distributor, at any scale.
//
// The same seed, product count and reference date always give the same rows, on every
// platform and library version (own PRNG, no std:: distributions). The first N products
// of a larger run equal those of a run with N products.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

struct sqlite3;

namespace kvserver {

inline constexpr quint64 kDefaultDemoSeed = 20240917;

// One of the demo log-ins printed by the tool and used by tests.
struct DemoLogin {
    const char* role;     // what the log-in is for
    const char* code;     // user code typed at log-in
    const char* password; // typed password (the database holds its MD5 digest)
    int terminal;         // installation terminal number
    int userType;         // 0 customer, 1 representative, 2 privileged representative
};

inline constexpr DemoLogin kDemoCustomer{"Bayi", "120.01.0001", "bayi1234", 1, 0};
// A representative logs in with his representative code (tb_plasiyer.PLASIYER_KODU).
inline constexpr DemoLogin kDemoRepresentative{"Plasiyer", "P01", "plasiyer1", 1, 1};
inline constexpr DemoLogin kDemoSupport{"Satış Destek", "P90", "destek1", 1, 2};
inline constexpr const char* kDemoRepresentativeCode = kDemoRepresentative.code;
inline constexpr const char* kDemoSupportCode = kDemoSupport.code;

QList<DemoLogin> demoLogins();

struct DemoOptions {
    qint64 products = 1000;
    quint64 seed = kDefaultDemoSeed;
    QString version; // goes into the settings row's VERSIYON
    QDate today;     // dates are laid out around it; invalid = the current date
    // Called now and then with the number of products written so far.
    std::function<void(qint64 done, qint64 total)> progress;
};

// Fills a database that carries the current schema and no data. Raises ServerError.
// Writes in one transaction with the journal off, then puts the file back into WAL mode.
void generateDemo(sqlite3* db, const DemoOptions& options);

// A digest over the ordered rows of the tables the generator fills.
QString demoChecksum(sqlite3* db);

} // namespace kvserver
