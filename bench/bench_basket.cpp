// A 500-line basket: the basket page's refresh (ap_Sepet with its totals, rows into the grid,
// footer sums) against the bare ap_Sepet call for the same customer in the same run on the same
// file. Then adding a line as SiparisEkle does it without its window: the stock information
// (BilgiGetir), the checks, the existing-line check (SepetKotrol), the write and the page's
// refresh, for --adds products not yet in the basket, against the same baseline.
//
//   bench_basket [--products N] [--lines L] [--runs R] [--adds A]
//
// A demo database of N products (default 5,000) is made in a temporary folder and L of its
// products (default 500) are put into one customer's basket.

#include "bench_options.h"
#include "bench_stats.h"
#include "catalogue/stock_information.h"
#include "database/sqliteconnection.h"
#include "orders/basket_page.h"
#include "orders/basket_rows.h"
#include "orders/order_line.h"
#include "session/program_user.h"
#include "settings/properties.h"
#include "support/demo_database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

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
    const int adds = std::max(1, option("--adds", "100").toInt());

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

    // SiparisEkle: products priced, without a warning question, not in the basket yet.
    TStokBilgi bilgi([&db] { return static_cast<Connection*>(db.get()); }, [&user] { return user.CariKodu; });
    TProperties properties;
    const OrderLineRights rights = OrderLineRights::of(user, properties);
    std::vector<QString> fresh;
    ResultSet priced =
        db->query(QStringLiteral("select STOK_KODU from TB_STOKSABIT where COALESCE(UYARI, '') = '' "
                                 "and LISTE_FIAT > 0 order by STOK_KODU desc"));
    while (int(fresh.size()) < adds + 1 && priced.next())
        if (!findBasketLine(*db, user.CariKodu, priced.text(QStringLiteral("STOK_KODU"))))
            fresh.push_back(priced.text(QStringLiteral("STOK_KODU")));
    std::vector<double> add, info, write, refresh;
    for (size_t i = 0; i < fresh.size(); ++i) {
        QElapsedTimer t;
        t.start();
        if (!siparisEkleOnKontrol(bilgi, rights, fresh[i], QStringLiteral("liste")))
            continue; // a warning or a zero price: the dialog would not open
        OrderLineEntry entry(bilgi, rights);
        const qint64 infoNs = t.nsecsElapsed();
        OrderLineEntry::Input input;
        input.miktar = std::max(1, bilgi.MinSiparis) * std::max(1, bilgi.KoliAdedi);
        if (entry.accept(*db, input) != OrderLineEntry::Result::Written)
            return 1;
        const qint64 writeNs = t.nsecsElapsed();
        page.actSepetOpen();
        if (i == 0)
            continue;
        add.push_back(double(t.nsecsElapsed()) / 1e6);
        info.push_back(double(infoNs) / 1e6);
        write.push_back(double(writeNs - infoNs) / 1e6);
        refresh.push_back(double(t.nsecsElapsed() - writeNs) / 1e6);
    }
    if (add.empty())
        return 1;
    std::printf("adding a line through SiparisEkle, %zu lines onto the basket\n", add.size());
    std::printf("  SiparisEkle (info, checks, write, refresh)  %.2f x baseline  p50 %7.2f ms  p95 %7.2f ms\n",
                median(add) / baseline, median(add), p95(add));
    std::printf("    of which stock information and checks          p50 %7.2f ms  p95 %7.2f ms\n",
                median(info), p95(info));
    std::printf("    of which the write                              p50 %7.2f ms  p95 %7.2f ms\n",
                median(write), p95(write));
    std::printf("    of which the basket page's refresh              p50 %7.2f ms  p95 %7.2f ms\n",
                median(refresh), p95(refresh));
    return 0;
}
