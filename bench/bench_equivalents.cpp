// A product's equivalents window: building TfrmMuadilSiparis and filling it (ap_MuadilStok,
// one row per product into the grid) against the bare ap_MuadilStok call for the same group in
// the same run on the same file.
//
//   bench_equivalents [--products N | --db FILE] [--members M] [--runs R]
//
// A demo database of N products (default 20,000) is made in a temporary folder and M of its
// products (default 50) are put into one equivalence group.

#include "bench_options.h"
#include "bench_stats.h"
#include "catalogue/equivalents.h"
#include "catalogue/order_line_port.h"
#include "catalogue/tfrmmuadilsiparis.h"
#include "database/sqliteconnection.h"
#include "session/program_user.h"
#include "support/demo_database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct NoBasket final : OrderLinePort {
    void SiparisEkle(const QString&, const QString&) override {}
};

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&args](const char* name, const QString& fallback) {
        return benchOption(args, name, fallback);
    };
    const qint64 products = option("--products", "20000").toLongLong();
    const int members = option("--members", "50").toInt();
    const int runs = std::max(1, option("--runs", "15").toInt());

    // --db FILE: a demo database made before (korventa-db demo FILE --products N), so that a
    // run at a million products need not make one first; N is then read from the file.
    const QString file = option("--db", QString());
    std::unique_ptr<DemoDatabase> demo;
    std::unique_ptr<SqliteConnection> db;
    qint64 productCount = products;
    if (file.isEmpty()) {
        std::fprintf(stderr, "demo database of %lld products ...\n", products);
        demo = std::make_unique<DemoDatabase>(products);
        db = demo->open(QStringLiteral("bench"));
    } else {
        db = std::make_unique<SqliteConnection>();
        db->open(file, QStringLiteral("bench"));
        productCount = db->query(QStringLiteral("SELECT COUNT(*) AS N FROM TB_STOKSABIT"))
                           .value(0, QStringLiteral("N"))
                           .toLongLong();
    }

    // One group of M products spread over the catalogue.
    const qint64 group = db->query(QStringLiteral("SELECT MAX(MUADILID) + 1 AS G FROM TB_STOKSABIT"))
                             .value(0, QStringLiteral("G"))
                             .toLongLong();
    const qint64 step = std::max<qint64>(1, productCount / std::max(1, members));
    for (int m = 0; m < members; ++m)
        db->exec(QStringLiteral("UPDATE TB_STOKSABIT SET MUADILID = :G WHERE rowid = :R"),
                 {{"G", group}, {"R", qint64(1 + m * step)}});

    TProgramUser user;
    user.CariKodu = QStringLiteral("120.01.0001");
    NoBasket port;
    std::vector<double> bare, full;
    int shown = 0;
    for (int r = 0; r < runs + 1; ++r) {
        QElapsedTimer t;
        t.start();
        const ResultSet rs = loadEquivalents(*db, user, QString::number(group));
        const double bareMs = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        {
            TfrmMuadilSiparis window(*db, user, port, false);
            window.fMuadilID = QString::number(group);
            window.FormShow();
            shown = window.rowCount();
        }
        const double fullMs = double(t.nsecsElapsed()) / 1e6;
        if (rs.rowCount() != members || shown != members)
            return 1;
        if (r == 0)
            continue; // the first run warms the file's pages and the kept statements
        bare.push_back(bareMs);
        full.push_back(fullMs);
    }
    const double baseline = median(bare);
    std::printf("equivalents of a group of %d among %lld products, %d runs\n", members, productCount, runs);
    std::printf("  ap_MuadilStok alone (baseline)       1.00            p50 %7.2f ms  p95 %7.2f ms\n",
                baseline, p95(bare));
    std::printf("  window built and filled              %.2f x baseline  p50 %7.2f ms  p95 %7.2f ms\n",
                median(full) / baseline, median(full), p95(full));
    return 0;
}
