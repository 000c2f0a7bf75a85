// Sending a basket of 500 selected lines: ap_SiparisKaydetDepo (pricing every line as the
// basket does, the order header and lines, the lines taken out of the basket, one transaction)
// against the bare insert of the same number of rows into tb_siparisdetay in one transaction
// through the same connection, the floor any order writer stands on. Same run, same file.
//
//   bench_send [--products N | --database PATH] [--lines L] [--runs R]
//
// Without --database a demo database of N products (default 5,000) is made in a temporary
// folder; with it an existing demo database is used (korventa-db demo PATH --products 1000000
// for the large catalogue). The basket is refilled before every run, outside the timing.

#include "bench_options.h"
#include "bench_stats.h"
#include "database/sqliteconnection.h"
#include "support/demo_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kCustomer = QStringLiteral("120.01.0002");

void fillBasket(SqliteConnection& db, int lines) {
    TransactionGuard tx(db);
    db.exec(QStringLiteral("delete from tb_sepet where cari_kodu = :C"), {{"C", kCustomer}});
    db.exec(QStringLiteral(
                "insert into tb_sepet (cari_kodu, stok_kodu, miktar, plasiyermi, plasiyer_kodu, "
                "terminal_no, kayit_id, sp_onay) select :C, STOK_KODU, 1 + rowid % 7, 'H', '', 1, :C, 1 "
                "from TB_STOKSABIT where rowid <= :L"),
            {{"C", kCustomer}, {"L", lines}});
    tx.commit();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&args](const char* name, const QString& fallback) {
        return benchOption(args, name, fallback);
    };
    const qint64 products = option("--products", "5000").toLongLong();
    const QString existing = option("--database", QString());
    const int lines = option("--lines", "500").toInt();
    const int runs = std::max(1, option("--runs", "9").toInt());

    std::unique_ptr<DemoDatabase> demo;
    auto db = std::make_unique<SqliteConnection>();
    if (existing.isEmpty()) {
        std::fprintf(stderr, "demo database of %lld products ...\n", products);
        demo = std::make_unique<DemoDatabase>(products);
        db = demo->open(QStringLiteral("bench"));
    } else {
        db->open(existing, QStringLiteral("bench"));
    }
    const qint64 catalogue = db->query(QStringLiteral("select count(*) as N from TB_STOKSABIT"))
                                 .value(0, QStringLiteral("N"))
                                 .toLongLong();
    const Params order{
        {"CARIKOD", kCustomer}, {"PLASIYERMI", "H"},     {"PLASIYERKODU", ""}, {"TERMINALNO", 1},
        {"TUMU", true},         {"SIPARISNOT", "bench"}, {"SEVKTIPI", "BVAR"}, {"SEVKFIRMA", "ARAS KARGO"},
        {"NAKLIYE", false},     {"SUBEKODU", "0"},       {"DEPOKODU", "1"},    {"GONDERENID", kCustomer}};

    std::vector<double> bare, full;
    for (int r = 0; r < runs + 1; ++r) {
        fillBasket(*db, lines);
        QElapsedTimer t;
        t.start();
        const ResultSet sent = db->call(QStringLiteral("ap_SiparisKaydetDepo"), order);
        const double fullMs = double(t.nsecsElapsed()) / 1e6;
        const qint64 no = sent.outputs().value(QStringLiteral("SIPARISNO")).toLongLong();
        if (db->query(QStringLiteral("select count(*) as N from tb_siparisdetay where siparis_no = :N"),
                      {{"N", no}})
                .value(0, QStringLiteral("N"))
                .toInt() != lines)
            return 1;

        t.restart();
        {
            TransactionGuard tx(*db);
            for (int i = 0; i < lines; ++i)
                db->exec(QStringLiteral(
                             "insert into tb_siparisdetay (siparis_no, cari_kodu, stok_kodu, miktar, "
                             "brutfiyat, netfiyat, liste_fiat, kdv_orani) values (:N, :C, :S, 1, 10, 9, "
                             "10, 20)"),
                         {{"N", no}, {"C", kCustomer}, {"S", QStringLiteral("B%1").arg(i)}});
            tx.commit();
        }
        const double bareMs = double(t.nsecsElapsed()) / 1e6;
        if (r == 0)
            continue; // the first run warms the file's pages and the kept statements
        bare.push_back(bareMs);
        full.push_back(fullMs);
    }
    const double baseline = median(bare);
    std::printf("order of %d selected lines, catalogue of %lld products, %d runs\n", lines, catalogue, runs);
    std::printf("  bare insert of %d order lines (baseline)  1.00            p50 %7.2f ms  p95 %7.2f ms\n",
                lines, baseline, p95(bare));
    std::printf("  ap_SiparisKaydetDepo                       %.2f x baseline  p50 %7.2f ms  p95 %7.2f ms\n",
                median(full) / baseline, median(full), p95(full));
    return 0;
}
