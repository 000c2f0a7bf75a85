// A client process of the send tests: fills one customer's basket and sends it as an order, round
// after round, through the program's own connection (the embedded engine, as the program runs it).
//
//   order_send_driver DB CUSTOMER PLASIYERMI PLASIYERKODU ROUNDS SEED [points]
//
// Each round adds three products of the first forty to the basket (the quantity joins the line
// when the product is there already) and records the addition in test_adds in the same
// transaction; then it calls ap_SiparisKaydetDepo for the whole basket. ROUNDS 0 goes on until
// the process is killed. One line per send on stdout: "O <order number>" or "F <message>".
//
// With "points" the driver stops at named points of its work, announces each as "P <name>" on
// stdout and goes on when a line comes on stdin (it ends when the input does), so that a test
// kills it exactly there:
//   added          a basket addition is about to commit
//   basket-read    the send has read the basket; nothing of the order is written yet
//   in-transaction the order's header and a line are written and that line is out of the basket
//   before-commit  the whole order is written, its transaction about to commit
//   sent           the order is committed, not yet reported
// The points inside the send are the engine's own (its statement trace, row changes and commit),
// seen on every connection the process opens.

#include "database/sqliteconnection.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

namespace {

bool withPoints = false;
bool adding = false;    // committing a basket addition
bool sending = false;   // inside the ap_SiparisKaydetDepo call
bool lineTaken = false; // the send took its first line out of the basket

void point(const char* name) {
    if (!withPoints)
        return;
    std::printf("P %s\n", name);
    std::fflush(stdout);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin))
        std::_Exit(3); // the test went away
}

int onCommit(void*) {
    if (sending)
        point("before-commit");
    else if (adding)
        point("added");
    return 0; // the commit goes on
}

void onRowChange(void*, int op, const char*, const char* table, sqlite3_int64) {
    if (sending && op == SQLITE_DELETE && !lineTaken && sqlite3_stricmp(table, "tb_sepet") == 0) {
        lineTaken = true;
        point("in-transaction");
    }
}

int onStatement(unsigned, void*, void*, void* sql) {
    // The order's header is the first thing the send writes.
    if (sending && sqlite3_strnicmp(static_cast<const char*>(sql), "INSERT INTO tb_siparis ", 23) == 0)
        point("basket-read");
    return 0;
}

int watchConnection(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(db, onCommit, nullptr);
    sqlite3_update_hook(db, onRowChange, nullptr);
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, onStatement, nullptr);
    return SQLITE_OK;
}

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
    adding = true;
    tx.commit();
    adding = false;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 7 && !(a.size() == 8 && a[7] == QLatin1String("points"))) {
        std::fputs("usage: order_send_driver DB CUSTOMER PLASIYERMI PLASIYERKODU ROUNDS SEED [points]\n",
                   stderr);
        return 2;
    }
    withPoints = a.size() == 8;
    if (withPoints)
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchConnection));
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
                sending = true;
                lineTaken = false;
                const ResultSet r = db.call(QStringLiteral("ap_SiparisKaydetDepo"), p);
                sending = false;
                point("sent");
                std::printf("O %lld\n", r.outputs().value(QStringLiteral("SIPARISNO")).toLongLong());
            } catch (const DbError& e) {
                sending = false;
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
