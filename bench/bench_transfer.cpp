// Transferring a batch of orders into the embedded ERP: "Netsis'e Aktar ve Yazdır" over N
// waiting orders of L lines each (default 100 x 20), printing off, against a baseline of the
// same number of orders and lines written as plain rows into the ERP's order tables, one
// transaction per order, through one connection. Same run, same file.
//
//   bench_transfer [--products N] [--orders O] [--lines L] [--runs R]
//
// The orders are written before every run, outside the timing; each run transfers new ones.

#include "bench_options.h"
#include "bench_stats.h"
#include "database/sqliteconnection.h"
#include "erp/embedded_erp.h"
#include "erp/order_transfer.h"
#include "session/program_user.h"
#include "settings/properties.h"
#include "support/demo_database.h"
#include "support/scripted_presenter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Writes the orders one transaction each, with header and lines committed together, and returns
// one approval row per order with flag "H". The lines come from the catalogue in rowid order,
// starting after an offset of (o * 7 + run * 13) % 500, so orders and runs differ. For example,
// order 3 of run 1 starts after rowid 34 and, with L = 20, takes rowids 35 to 54.
QList<ApprovalRow> makeOrders(SqliteConnection& db, int orders, int lines, int run) {
    QList<ApprovalRow> rows;
    const QString customer = kDemoCustomerCode;
    for (int o = 0; o < orders; ++o) {
        TransactionGuard tx(db);
        db.exec(QStringLiteral(
                    "INSERT INTO tb_siparis (cari_kodu, kayit_carikodu, plasiyermi, SUBE_KODU, DEPO_KODU, "
                    "siparis_not) VALUES (:C, :C, 'H', 0, 1, 'Bench')"),
                {{QStringLiteral("C"), customer}});
        // The largest order number, read inside the same transaction just after the insert, is
        // taken as the number of the header just written.
        const qint64 no = db.query(QStringLiteral("SELECT MAX(siparis_no) AS N FROM tb_siparis"))
                              .value(0, QStringLiteral("N"))
                              .toLongLong();
        // Each line is priced from the catalogue row: the list price as gross, 90% of it as net,
        // the product's VAT rate and 10 in isk1. The quantity runs from 1 to 5 by rowid.
        db.exec(QStringLiteral(
                    "INSERT INTO tb_siparisdetay (siparis_no, cari_kodu, stok_kodu, miktar, brutfiyat, "
                    "netfiyat, kdv_orani, isk1) SELECT :N, :C, STOK_KODU, 1 + rowid % 5, LISTE_FIAT, "
                    "LISTE_FIAT * 0.9, KDV_ORANI, 10 FROM TB_STOKSABIT WHERE rowid > :F "
                    "ORDER BY rowid LIMIT :L"),
                {{QStringLiteral("N"), no},
                 {QStringLiteral("C"), customer},
                 {QStringLiteral("F"), (o * 7 + run * 13) % 500},
                 {QStringLiteral("L"), lines}});
        tx.commit();
        rows.append({no, QStringLiteral("H")});
    }
    return rows;
}

// The floor: the same documents as bare rows, one transaction per order.
double baseline(SqliteConnection& db, int orders, int lines, int run) {
    // One clock spans every order, so the result is the total milliseconds for the whole batch
    // rather than a per-order figure.
    QElapsedTimer t;
    t.start();
    for (int o = 0; o < orders; ++o) {
        // The document number is "B" followed by run * 100000 + o, zero-padded to 14 digits. Run
        // 2, order 5 gives B00000000000200005 style keys, distinct across runs while orders stay
        // below 100000.
        const QString no = QStringLiteral("B%1").arg(run * 100000 + o, 14, 10, QLatin1Char('0'));
        TransactionGuard tx(db);
        db.exec(QStringLiteral("INSERT INTO TBLSIPAMAS (FATIRS_NO, FTIRSIP, CARI_KODU, ACIKLAMA) VALUES "
                               "(:N, '7', :C, 'bench')"),
                {{QStringLiteral("N"), no}, {QStringLiteral("C"), kDemoCustomerCode}});
        // One header and then one insert per line, all inside the order's transaction, matching
        // the commit pattern the transfer is compared against.
        for (int l = 0; l < lines; ++l)
            db.exec(QStringLiteral("INSERT INTO TBLSIPATRA (STOK_KODU, FISNO, STHAR_FTIRSIP, STHAR_GCKOD, "
                                   "STHAR_GCMIK) VALUES ('X', :N, '7', 'C', 1)"),
                    {{QStringLiteral("N"), no}});
        tx.commit();
    }
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int products = benchOption(args, "--products", QStringLiteral("2000")).toInt();
    const int orders = benchOption(args, "--orders", QStringLiteral("100")).toInt();
    const int lines = benchOption(args, "--lines", QStringLiteral("20")).toInt();
    const int runs = benchOption(args, "--runs", QStringLiteral("3")).toInt();

    DemoDatabase demo(products);
    auto db = demo.open(QStringLiteral("bench"));
    TProperties props;
    props.SeriNo = QStringLiteral("A");
    props.NetsisAktarim_Yazdirma = true;
    TProgramUser user;
    user.KullaniciKodu = QStringLiteral("destek");
    EmbeddedErpOptions o;
    const QString path = demo.path();
    // The embedded ERP ignores the login and opens its own connection to the same demo file under
    // the ERP application name, so the transfer writes through a second connection while the
    // context reads through db.
    o.openConnection = [path](const ErpLogin&) -> std::unique_ptr<Connection> {
        auto c = std::make_unique<SqliteConnection>();
        c->open(path, QString::fromLatin1(kErpApplicationName));
        return c;
    };
    OrderTransferContext c;
    c.connection = [&] { return db.get(); };
    c.user = [&] { return &user; };
    c.properties = [&] { return &props; };
    c.kernelFactory = embeddedErpFactory(o);
    OrderTransfer transfer(c);

    std::vector<double> transferMs, baseMs;
    // Each run makes fresh orders before the timer starts, so the timed span covers only
    // mmNetsisAktar. Unlike the other benches, no warm-up run is dropped here.
    for (int run = 0; run < runs; ++run) {
        const QList<ApprovalRow> rows = makeOrders(*db, orders, lines, run);
        // The presenter's collected texts are what gets printed when the batch falls short.
        ScriptedPresenter presenter({true});
        QElapsedTimer t;
        t.start();
        const BatchResult r = transfer.mmNetsisAktar(rows);
        transferMs.push_back(double(t.nsecsElapsed()) / 1e6);
        // Any order left untransferred ends the bench with exit code 1 instead of reporting a time
        // for a partial batch.
        if (r.transferred != orders) {
            std::fprintf(stderr, "only %d of %d orders transferred: %s\n", r.transferred, orders,
                         qPrintable(presenter.texts().join(QStringLiteral(" | "))));
            return 1;
        }
        // The baseline runs after the transfer in the same run and times itself.
        baseMs.push_back(baseline(*db, orders, lines, run));
    }
    const double tm = median(transferMs), bm = median(baseMs);
    std::printf("transfer of %d orders x %d lines into the embedded ERP (median of %d runs)\n", orders, lines,
                runs);
    // Throughput is orders * 1000 / ms. For example, 100 orders in 250 ms give 400 orders/s.
    std::printf("  transfer : %8.1f ms  %8.1f orders/s\n", tm, orders * 1000.0 / tm);
    std::printf("  baseline : %8.1f ms  %8.1f orders/s  (bare rows, one transaction per order)\n", bm,
                orders * 1000.0 / bm);
    std::printf("  ratio    : %8.2f x baseline\n", tm / bm);
    return 0;
}
