// Product search on a large catalogue: ap_Liste for texts dealers type (codes, partial codes,
// names with Turkish letters, brands, manufacturer's numbers) against a plain LIKE '%text%' scan
// of the same columns, measured in the same run on the same file.
//
//   bench_search [--db PATH] [--products N] [--runs R]
//
// Without --db a demo database of N products (default 1,000,000) is made in a temporary folder;
// with --db a missing file is made there and kept for later runs.

#include "server/demo_generator.h"
#include "server/embedded_server.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

using namespace kvserver;

namespace {

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = size_t(std::ceil(p * double(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

sqlite3* openDatabase(const QString& path, qint64 products) {
    const bool exists = QFileInfo::exists(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        throw ServerError(sqlite3_errmsg(db));
    execScript(db, QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA busy_timeout=5000;"));
    createOrMigrate(db);
    if (!exists) {
        std::fprintf(stderr, "Making a demo database of %lld products in %s ...\n", (long long)products,
                     qPrintable(path));
        QElapsedTimer t;
        t.start();
        DemoOptions o;
        o.products = products;
        o.version = QStringLiteral("bench");
        generateDemo(db, o);
        std::fprintf(stderr, "  %.1f s, %.0f MB\n", double(t.elapsed()) / 1000.0,
                     double(QFileInfo(path).size()) / 1048576.0);
    }
    attachConnection(db, QStringLiteral("bench_search"));
    if (qEnvironmentVariableIsSet("BENCH_PRAGMA"))
        execScript(db, qEnvironmentVariable("BENCH_PRAGMA"));
    return db;
}

QString scalarText(sqlite3* db, const QString& sql) {
    Stmt st(db, sql);
    return st.step() ? st.text(0) : QString();
}

struct Figures {
    std::vector<double> search, scan, scanCapped;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString path;
    qint64 products = 1000000;
    int runs = 5;
    QString only;        // one text instead of the set (profiling)
    bool noScan = false; // ap_Liste alone (profiling)
    int cap = 0;         // rows one search may return (TB_ARAMA_AYAR.AZAMI_SATIR); 0 = as the file says
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--db") && i + 1 < args.size())
            path = args[++i];
        else if (args[i] == QLatin1String("--products") && i + 1 < args.size())
            products = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--cap") && i + 1 < args.size())
            cap = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            only = args[++i];
        else if (args[i] == QLatin1String("--no-scan"))
            noScan = true;
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else {
            std::fprintf(
                stderr,
                "usage: bench_search [--db PATH] [--products N] [--runs R] [--cap ROWS] [--only TEXT] "
                "[--no-scan]\n");
            return 2;
        }
    }
    QTemporaryDir tmp;
    if (path.isEmpty())
        path = tmp.filePath(QStringLiteral("bench_search.db"));

    try {
        sqlite3* db = openDatabase(path, products);
        const qint64 count = scalarText(db, QStringLiteral("SELECT COUNT(*) FROM TB_STOKSABIT")).toLongLong();
        const QString customer = QString::fromUtf8(kDemoCustomer.code);
        if (cap > 0) {
            Stmt set(db, QStringLiteral("UPDATE TB_ARAMA_AYAR SET AZAMI_SATIR = :N"));
            set.bind(":N", cap);
            set.run();
        }
        cap = scalarText(db, QStringLiteral("SELECT AZAMI_SATIR FROM TB_ARAMA_AYAR")).toInt();

        // Codes and manufacturer's numbers of products spread over the catalogue.
        const auto codeAt = [&](qint64 n) {
            Stmt st(db, QStringLiteral("SELECT STOK_KODU FROM TB_STOKSABIT WHERE rowid = :R"));
            st.bind(":R", 1 + n % count);
            return st.step() ? st.text(0) : QString();
        };
        const auto oemAt = [&](qint64 n) {
            Stmt st(db, QStringLiteral("SELECT URETICI_KODU FROM TB_STOKSABIT WHERE rowid = :R"));
            st.bind(":R", 1 + n % count);
            return st.step() ? st.text(0) : QString();
        };
        const QString c1 = codeAt(count / 7), c2 = codeAt(count / 3), c3 = codeAt(count / 2),
                      c4 = codeAt(count - 5), o1 = oemAt(count / 5);
        QStringList texts = {
            // whole codes, as printed and as typed without separators
            c1,
            QString(c1).remove(QLatin1Char('-')),
            // partial codes
            c2.mid(5, 4),
            c3.left(7),
            QString(c3.mid(5, 9)).remove(QLatin1Char('-')),
            c4.mid(2, 5),
            // manufacturer's numbers, with and without blanks
            o1.left(9),
            QString(o1).remove(QLatin1Char(' ')).left(8),
            // names, Turkish letters typed or left out, any case
            QStringLiteral("balata"),
            QStringLiteral("BALATASI"),
            QStringLiteral("amortisör"),
            QStringLiteral("AMORTISOR"),
            QStringLiteral("şanzıman"),
            QStringLiteral("HORTUMU"),
            QStringLiteral("yağ filt"),
            QStringLiteral("Radyatör"),
            QStringLiteral("devirdaim"),
            QStringLiteral("triger set"),
            QStringLiteral("Marş Mot"),
            QStringLiteral("salıncak"),
            // brands and vehicles
            QStringLiteral("şimtek"),
            QStringLiteral("IŞILTAN"),
            QStringLiteral("Tuğra"),
            QStringLiteral("rüzgar"),
        };

        if (!only.isEmpty())
            texts = QStringList{only};
        std::printf("bench_search: %lld products, %d runs per text, at most %d rows, %s\n", (long long)count,
                    runs, cap, qPrintable(QFileInfo(path).absoluteFilePath()));
        std::printf("%-14s %7s %10s %10s %10s\n", "text", "rows", "ap_Liste", "LIKE scan", "scan, cap");

        Stmt scan(db, QStringLiteral("SELECT STOK_KODU FROM TB_STOKSABIT WHERE STOK_KODU LIKE :P OR STOK_ADI "
                                     "LIKE :P OR URETICI_KODU LIKE :P OR MARKA LIKE :P"));
        Stmt scanCapped(db,
                        QStringLiteral("SELECT STOK_KODU FROM TB_STOKSABIT WHERE STOK_KODU LIKE :P OR "
                                       "STOK_ADI LIKE :P OR URETICI_KODU LIKE :P OR MARKA LIKE :P LIMIT :N"));
        scanCapped.bind(":N", cap + 1);
        Figures all;
        for (const QString& text : texts) {
            const QList<ProcParam> params = {
                {QStringLiteral("METIN"), text},          {QStringLiteral("MARKA"), QString()},
                {QStringLiteral("CARIKOD"), customer},    {QStringLiteral("ANAGRUP"), QString()},
                {QStringLiteral("ALTGRUP1"), QString()},  {QStringLiteral("ALTGRUP2"), QString()},
                {QStringLiteral("ARACMARKA"), QString()}, {QStringLiteral("ARACMODEL"), QString()},
                {QStringLiteral("MUADIL"), QString()},    {QStringLiteral("TAMAMLAYICI"), QString()},
                {QStringLiteral("STOKDURUM"), QString()}, {QStringLiteral("KMP"), false},
                {QStringLiteral("YENI"), false},          {QStringLiteral("ISPLASIYER"), false},
            };
            qsizetype rows = callProcedure(db, QStringLiteral("ap_Liste"), params).rows.size(); // warm
            std::vector<double> s, l, lc;
            for (int r = 0; r < runs; ++r) {
                QElapsedTimer t;
                t.start();
                rows = callProcedure(db, QStringLiteral("ap_Liste"), params).rows.size();
                s.push_back(double(t.nsecsElapsed()) / 1e6);

                if (noScan) {
                    l.push_back(0);
                    lc.push_back(0);
                    continue;
                }
                const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
                t.restart();
                scan.reset();
                scan.bind(":P", pattern);
                while (scan.step()) {
                }
                l.push_back(double(t.nsecsElapsed()) / 1e6);

                t.restart();
                scanCapped.reset();
                scanCapped.bind(":P", pattern).bind(":N", cap + 1);
                while (scanCapped.step()) {
                }
                lc.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            std::printf("%-14s %7lld %9.2f %10.2f %10.2f   (median ms)\n", qPrintable(text), (long long)rows,
                        percentile(s, 0.5), percentile(l, 0.5), percentile(lc, 0.5));
            all.search.insert(all.search.end(), s.begin(), s.end());
            all.scan.insert(all.scan.end(), l.begin(), l.end());
            all.scanCapped.insert(all.scanCapped.end(), lc.begin(), lc.end());
        }
        const double sp50 = percentile(all.search, 0.5), sp95 = percentile(all.search, 0.95);
        const double lp50 = percentile(all.scan, 0.5), lp95 = percentile(all.scan, 0.95);
        const double cp50 = percentile(all.scanCapped, 0.5), cp95 = percentile(all.scanCapped, 0.95);
        std::printf("\nover %zu searches:\n", all.search.size());
        std::printf("  ap_Liste              p50 %8.2f ms   p95 %8.2f ms\n", sp50, sp95);
        std::printf("  LIKE scan             p50 %8.2f ms   p95 %8.2f ms\n", lp50, lp95);
        std::printf("  LIKE scan, cap+1 rows p50 %8.2f ms   p95 %8.2f ms\n", cp50, cp95);
        std::printf("  ratio scan/ap_Liste   p50 %8.1fx     p95 %8.1fx\n", lp50 / sp50, lp95 / sp95);
        std::printf("  ratio scan cap/ap_Liste p50 %5.1fx     p95 %8.1fx\n", cp50 / sp50, cp95 / sp95);
        detachConnection(db);
        sqlite3_close(db);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_search: %s\n", e.what());
        return 1;
    }
    return 0;
}
