// A 500-line basket: the basket page's refresh (ap_Sepet with its totals, rows into the grid,
// footer sums) against the bare ap_Sepet call for the same customer in the same run on the same
// file.
//
//   bench_basket [--products N] [--lines L] [--runs R]
//
// A demo database of N products (default 5,000) is made in a temporary folder and L of its
// products (default 500) are put into one customer's basket.

#include "bench_options.h"
#include "database/sqliteconnection.h"
#include "orders/basket_page.h"
#include "orders/basket_rows.h"
#include "session/program_user.h"
#include "support/demo_database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The value below which 95 of 100 runs stay (the largest run when there are fewer than twenty).
double p95(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * 0.95))];
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&args](const char* name, const QString& fallback) {
        return benchOption(args, name, fallback);
    };
    const qint64 products = option("--products", "5000").toLongLong();
    const int lines = option("--lines", "500").toInt();
    const int runs = std::max(1, option("--runs", "9").toInt());

    std::fprintf(stderr, "demo database of %lld products ...\n", products);
    DemoDatabase demo(products);
    auto db = demo.open(QStringLiteral("bench"));

    TProgramUser user;
    user.CariKodu = QStringLiteral("120.01.0002");
    user.Plasiyermi = QStringLiteral("H");
    user.TerninalNo = 1;
    const BasketWriter writer = BasketWriter::of(user);
    db->exec(QStringLiteral("delete from tb_sepet where cari_kodu = :C"), {{"C", user.CariKodu}});
    ResultSet codes = db->query(QStringLiteral("select STOK_KODU from TB_STOKSABIT order by STOK_KODU"));
    int written = 0;
    while (written < lines && codes.next()) {
        BasketLineValues v;
        v.stok_kodu = codes.text(QStringLiteral("STOK_KODU"));
        v.miktar = 1 + written % 7;
        insertBasketLine(*db, writer, v);
        ++written;
    }
    selectAllBasketLines(*db, writer, BasketScope::TumSepet, true);

    BasketPageContext b;
    b.connection = [&db] { return static_cast<Connection*>(db.get()); };
    b.user = [&user] { return &user; };
    TSepetSayfasi page(std::move(b));
    page.resize(1500, 700);

    std::vector<double> bare, full;
    for (int r = 0; r < runs + 1; ++r) {
        QElapsedTimer t;
        t.start();
        const BasketView view = openBasket(*db, writer, BasketScope::TumSepet);
        const double bareMs = double(t.nsecsElapsed()) / 1e6;
        if (view.rows.rowCount() != written)
            return 1;
        t.restart();
        page.actSepetOpen();
        const double fullMs = double(t.nsecsElapsed()) / 1e6;
        if (page.lineCount() != written)
            return 1;
        if (r == 0)
            continue; // the first run warms the file's pages and the kept statements
        bare.push_back(bareMs);
        full.push_back(fullMs);
    }
    const double baseline = median(bare);
    std::printf("basket of %d lines, %d runs\n", written, runs);
    std::printf("  ap_Sepet alone (baseline)        1.00            p50 %7.2f ms  p95 %7.2f ms\n", baseline,
                p95(bare));
    std::printf("  page refresh (ap_Sepet + grid)   %.2f x baseline  p50 %7.2f ms  p95 %7.2f ms\n",
                median(full) / baseline, median(full), p95(full));
    return 0;
}
