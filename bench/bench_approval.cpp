// The approval list "Sipariş Onay" with 5,000 waiting orders: the whole refresh the poll makes
// every minute (ap_BekleyenSiparis through ApprovalList, the rows into the grid's model, the
// footer sum and the new-order alert) against the bare ap_BekleyenSiparis call on the same
// connection, the floor any refresh stands on; and the part of a poll that stays on the
// window's thread when the list is read on the poll's own thread. Same run, same file.
//
//   bench_approval [--orders N] [--runs R]

#include "bench_options.h"
#include "bench_stats.h"
#include "database/sqliteconnection.h"
#include "orders/order_tracking.h"
#include "session/program_user.h"
#include "support/demo_database.h"
#include "ui/kv_grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

// Builds the waiting orders once, then times each pass in three parts on one connection: the bare
// procedure call, the full refresh through ApprovalList and the grid, and the same grid work fed
// from the bare call's rows. The first pass only warms up, and any mismatch between the parts ends
// the program with 1.
int main(int argc, char* argv[]) {
    // Set before QApplication is built, because Qt picks its platform plugin at construction;
    // offscreen lets the grid exist without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int orders = benchOption(args, "--orders", QStringLiteral("5000")).toInt();
    const int runs = std::max(1, benchOption(args, "--runs", QStringLiteral("15")).toInt());

    std::fprintf(stderr, "demo database and %d waiting orders ...\n", orders);
    DemoDatabase demo(2000);
    auto db = demo.open(QStringLiteral("bench"));
    {
        // The clearing and both inserts are committed together at tx.commit(), so the orders and
        // their lines are written in one transaction.
        TransactionGuard tx(*db);
        db->exec(QStringLiteral("delete from tb_siparisdetay"));
        db->exec(QStringLiteral("delete from tb_siparis"));
        // The recursive n counts i from 1 to N, and each i becomes one order for the customer
        // whose row number k equals i modulo the customer count. For i = 50 the note is empty (50
        // % 3 = 2), genel_toplam is 75, kilitli is 'E' (50 % 10 = 0) and onaylanmis is 'X' (50 %
        // 25 = 0).
        db->exec(
            QStringLiteral(
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < :N) "
                "insert into tb_siparis (cari_kodu, kayit_carikodu, plasiyer_kodu, kosul_kodu, siparis_not, "
                "SEVKTIPI, SEVKFIRMA, SUBE_KODU, DEPO_KODU, genel_toplam, kilitli, onaylanmis) "
                "select c.CARI_KOD, c.CARI_KOD, c.PLASIYER_KODU, c.KOSUL_KODU, case when i % 3 = 0 then "
                "'not ' || i else '' end, 'BVAR', 'ARAS KARGO', 0, 1, i * 1.5, case when i % 10 = 0 then 'E' "
                "else 'H' end, case when i % 25 = 0 then 'X' else 'H' end from n join (select CARI_KOD, "
                "PLASIYER_KODU, KOSUL_KODU, row_number() over (order by CARI_KOD) - 1 as k from "
                "tb_carisabit) c "
                "on c.k = i % (select count(*) from tb_carisabit)"),
            {{QStringLiteral("N"), orders}});
        // Each order gets the products whose rowid falls in a window of three starting at 1 +
        // siparis_no % 1000, so siparis_no 1234 takes rowids 235 to 237, each at quantity 1.
        db->exec(QStringLiteral(
            "insert into tb_siparisdetay (siparis_no, cari_kodu, stok_kodu, miktar, brutfiyat, "
            "netfiyat, kdv_orani) select h.siparis_no, h.cari_kodu, s.STOK_KODU, 1, 10, 9, 20 "
            "from tb_siparis h join TB_STOKSABIT s on s.rowid between 1 + h.siparis_no % 1000 "
            "and 3 + h.siparis_no % 1000"));
        tx.commit();
    }
    TProgramUser user;
    user.KullaniciTipi = 2;
    user.KullaniciKodu = QString::fromUtf8(kvserver::kDemoSupport.code);
    // Both lambdas capture db and user by reference, so the list reads them at each refresh; both
    // must outlive it, as they do here in main's scope.
    ApprovalList list(TrackingContext{[&db] { return static_cast<Connection*>(db.get()); },
                                      [&user] { return static_cast<const TProgramUser*>(&user); }});
    KvGrid grid;
    for (const char* f : {"siparis_no", "SUBEADI", "tarih", "SEVKTIPI", "SEVKFIRMA", "kilitli", "cari_kodu",
                          "KOSUL_KODU", "KALEMADEDI", "PLASIYER_KODU", "muhasebe_onay", "cari_isim", "ILCE",
                          "IL", "genel_toplam", "siparis_not", "IS_NOT", "ONAYLANMIS", "YETKILI"})
        grid.addColumn(
            KvColumn{QString::fromLatin1(f), QString::fromLatin1(f), 100, KvFormat::Text, QString()});
    // The sum over genel_toplam is the footer text read back at each pass; the count over
    // siparis_no is a second summary kept beside it.
    grid.addSummary(KvSummary{QStringLiteral("genel_toplam"), QString(), kvSum, QStringLiteral(",0.00")});
    grid.addSummary(KvSummary{QStringLiteral("siparis_no"), QString(), kvCount, QStringLiteral("0")});

    std::vector<double> bare, full, window;
    int shown = 0;
    // One more pass than runs: pass 0 runs all its checks but is skipped at the r == 0 test before
    // its times are stored.
    for (int r = 0; r < runs + 1; ++r) {
        QElapsedTimer t;
        t.start();
        const ResultSet rs = db->call(QStringLiteral("ap_BekleyenSiparis"),
                                      {{QStringLiteral("KILIT"), QStringLiteral("E")},
                                       {QStringLiteral("KULLANICI"), user.KullaniciKodu}});
        const double bareMs = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        if (!list.refresh(false))
            return 1;
        grid.setResult(list.rows());
        const NewOrderAlert alert = ApprovalList::alertFor(list.rows(), false, true, true);
        const QString footer = grid.summaryText(QStringLiteral("genel_toplam"));
        const double fullMs = double(t.nsecsElapsed()) / 1e6;
        // What the poll leaves to the window's thread once the rows have arrived from its own.
        t.restart();
        // Reusing rs keeps the database out of this third timing, so only the list, grid, alert
        // and footer work on rows already read is measured.
        list.setRows(rs);
        grid.setResult(list.rows());
        const NewOrderAlert again = ApprovalList::alertFor(list.rows(), false, true, true);
        const QString footerAgain = grid.summaryText(QStringLiteral("genel_toplam"));
        const double windowMs = double(t.nsecsElapsed()) / 1e6;
        shown = list.rowCount();
        // The third part must give the same last alert row and footer as the full refresh, and
        // both must cover every row the bare call returned; any difference ends the run with 1
        // before a figure is printed.
        if (again.lastRow != shown - 1 || footerAgain != footer)
            return 1;
        if (rs.rowCount() != shown || alert.lastRow != shown - 1 || footer.isEmpty())
            return 1;
        if (r == 0)
            continue;
        bare.push_back(bareMs);
        full.push_back(fullMs);
        window.push_back(windowMs);
    }
    // Ratios divide each median by this one, so a full median of 10 ms over a 4 ms baseline prints
    // 2.50 x.
    const double baseline = median(bare);
    std::printf("approval list of %d waiting orders, %d runs\n", shown, runs);
    std::printf("  bare ap_BekleyenSiparis (baseline)     1.00            p50 %7.2f ms  p95 %7.2f ms\n",
                baseline, p95(bare));
    std::printf("  refresh: list, grid, footer, alert     %.2f x baseline  p50 %7.2f ms  p95 %7.2f ms\n",
                median(full) / baseline, median(full), p95(full));
    std::printf("  window thread share of a polled refresh  %.2f x baseline  p50 %7.2f ms  p95 %7.2f ms\n",
                median(window) / baseline, median(window), p95(window));
    return 0;
}
