// A client process of the send tests: fills one customer's basket and sends it as an order, round
// after round, through the program's own connection (the embedded engine, as the program runs it).
//
//   order_send_driver DB CUSTOMER PLASIYERMI PLASIYERKODU ROUNDS SEED
//
// Each round adds three products of the first forty to the basket (the quantity joins the line
// when the product is there already) and records the addition in test_adds in the same
// transaction; then it calls ap_SiparisKaydetDepo for the whole basket. ROUNDS 0 goes on until
// the process is killed. One line per send on stdout: "O <order number>" or "F <message>".

#include "database/sqliteconnection.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

quint64 next(quint64& state) {
    quint64 z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

void addLine(SqliteConnection& db, const QString& customer, const QString& plasiyermi,
             const QString& plasiyerKodu, const QString& product, double quantity) {
    const QString writer = plasiyermi == QLatin1String("E") ? plasiyerKodu : customer;
    TransactionGuard tx(db);
    const Params key{Param(QStringLiteral("C"), customer), Param(QStringLiteral("S"), product),
                     Param(QStringLiteral("Q"), quantity)};
    if (db.exec(QStringLiteral("update tb_sepet set miktar = miktar + :Q, sp_onay = 1 "
                               "where cari_kodu = :C and stok_kodu = :S"),
                key) == 0)
        db.exec(
            QStringLiteral("insert into tb_sepet (cari_kodu, stok_kodu, miktar, plasiyermi, plasiyer_kodu, "
                           "terminal_no, kayit_id, sp_onay) values (:C, :S, :Q, :PM, :PK, 1, :W, 1)"),
            {Param(QStringLiteral("C"), customer), Param(QStringLiteral("S"), product),
             Param(QStringLiteral("Q"), quantity), Param(QStringLiteral("PM"), plasiyermi),
             Param(QStringLiteral("PK"), plasiyerKodu), Param(QStringLiteral("W"), writer)});
    db.exec(QStringLiteral("insert into test_adds (cari_kodu, stok_kodu, miktar) values (:C, :S, :Q)"), key);
    tx.commit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 7) {
        std::fputs("usage: order_send_driver DB CUSTOMER PLASIYERMI PLASIYERKODU ROUNDS SEED\n", stderr);
        return 2;
    }
    const QString customer = a[2], plasiyermi = a[3],
                  plasiyerKodu = a[4] == QLatin1String("-") ? QString() : a[4];
    const int rounds = a[5].toInt();
    quint64 state = a[6].toULongLong();
    try {
        SqliteConnection db;
        db.open(a[1], QStringLiteral("send-driver"));
        QStringList products;
        ResultSet rs = db.query(QStringLiteral("select STOK_KODU from TB_STOKSABIT order by rowid limit 40"));
        while (rs.next())
            products << rs.text(QStringLiteral("STOK_KODU"));
        for (int round = 0; rounds == 0 || round < rounds; ++round) {
            for (int i = 0; i < 3; ++i)
                addLine(db, customer, plasiyermi, plasiyerKodu,
                        products[int(next(state) % quint64(products.size()))], double(1 + next(state) % 5));
            Params p{Param(QStringLiteral("CARIKOD"), customer),
                     Param(QStringLiteral("PLASIYERMI"), plasiyermi),
                     Param(QStringLiteral("PLASIYERKODU"),
                           plasiyerKodu.isNull() ? QStringLiteral("") : plasiyerKodu),
                     Param(QStringLiteral("TERMINALNO"), 1),
                     Param(QStringLiteral("TUMU"), true),
                     Param(QStringLiteral("SIPARISNOT"), QStringLiteral("yük testi")),
                     Param(QStringLiteral("SEVKTIPI"), QStringLiteral("BVAR")),
                     Param(QStringLiteral("SEVKFIRMA"), QStringLiteral("ARAS KARGO")),
                     Param(QStringLiteral("NAKLIYE"), false),
                     Param(QStringLiteral("SUBEKODU"), QStringLiteral("0")),
                     Param(QStringLiteral("DEPOKODU"), QStringLiteral("1")),
                     Param::outText(QStringLiteral("MESAJ"), 100),
                     Param(QStringLiteral("GONDERENID"),
                           plasiyermi == QLatin1String("E") ? plasiyerKodu : customer)};
            try {
                const ResultSet r = db.call(QStringLiteral("ap_SiparisKaydetDepo"), p);
                std::printf("O %lld\n", r.outputs().value(QStringLiteral("SIPARISNO")).toLongLong());
            } catch (const DbError& e) {
                std::printf("F %s\n", e.message().simplified().toUtf8().constData());
            }
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
