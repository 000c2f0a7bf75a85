// Product search on a large catalogue: ap_Liste for texts dealers type (codes, partial codes,
// names with Turkish letters, brands, manufacturer's numbers) against two baselines measured in
// the same run on the same file:
//   - the folded-index match alone: the statements by which ap_Liste finds its products (exact
//     folded code, folded-code prefix, trigram phrase), without reading the fifty columns of
//     each row; the floor the procedure can approach;
//   - a plain LIKE '%text%' scan of the code, name, manufacturer's number and brand. LIKE folds
//     ASCII letters only, so for texts with Turkish letters it finds other rows than ap_Liste
//     does: both row counts are printed beside the times.
//
//   bench_search [--db PATH] [--products N] [--runs R] [--cap ROWS] [--only TEXT] [--no-scan]
//
// Without --db a demo database of N products (default 1,000,000) is made in a temporary folder;
// with --db a missing file is made there and kept for later runs. --cap changes the file's row
// cap for the run and puts the one it found back when the run ends, failed or not.

#include "server/demo_generator.h"
#include "server/embedded_server.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"
#include "server/text_fold.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sqlite3.h>
#include <unordered_set>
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
    // Opened as the program opens its connection (sqliteconnection.cpp): one thread, no per-call lock.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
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
    std::vector<double> search, index, scan, scanCapped;
};

QString ftsPhrase(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The products ap_Liste's matching step finds for a text, with its statements and limits but
// without criteria, prices or stock: how many (at most cap + 1).
qsizetype indexMatch(sqlite3* db, const QString& text, int cap) {
    const qsizetype wanted = qsizetype(cap) + 1;
    const QString folded = QString::fromStdString(foldTurkish(text.trimmed().toStdString()));
    const QString squeezed = QString::fromStdString(foldCode(text.toStdString()));
    std::unordered_set<std::u16string> taken;
    qsizetype found = 0;
    const auto take = [&](Stmt& st) {
        while (found < wanted && st.step())
            if (taken.insert(st.text(0).toUpper().toStdU16String()).second)
                ++found;
    };
    if (!squeezed.isEmpty()) {
        Stmt exact(db,
                   "SELECT a.STOK_KODU FROM TB_STOKARAMA a JOIN TB_STOKSABIT s ON s.STOK_KODU = a.STOK_KODU "
                   "WHERE a.KOD_SADE = :Q ORDER BY a.STOK_KODU LIMIT :N",
                   Stmt::Cached);
        exact.bind(":Q", squeezed).bind(":N", qint64(wanted));
        take(exact);
        if (found < wanted) {
            Stmt prefix(db,
                        "SELECT a.STOK_KODU FROM TB_STOKARAMA a JOIN TB_STOKSABIT s ON s.STOK_KODU = "
                        "a.STOK_KODU WHERE a.KOD_SADE > :Q AND a.KOD_SADE < :HI ORDER BY a.KOD_SADE LIMIT :N",
                        Stmt::Cached);
            prefix.bind(":Q", squeezed)
                .bind(":HI", squeezed + QString::fromUcs4(U"\U0010FFFF", 1))
                .bind(":N", qint64(wanted - found));
            take(prefix);
        }
    }
    if (folded.size() >= 3 && found < wanted) {
        QString match = QStringLiteral("(METIN : %1)").arg(ftsPhrase(folded));
        if (squeezed.size() >= 3)
            match += QStringLiteral(" OR (KOD : %1)").arg(ftsPhrase(squeezed));
        Stmt any(db,
                 "SELECT a.STOK_KODU FROM TB_STOKARAMA_FTS f JOIN TB_STOKARAMA a ON a.ARAMA_ID = f.rowid "
                 "JOIN TB_STOKSABIT s ON s.STOK_KODU = a.STOK_KODU WHERE TB_STOKARAMA_FTS MATCH :M LIMIT :N",
                 Stmt::Cached);
        any.bind(":M", match).bind(":N", qint64(wanted));
        take(any);
    }
    return found;
}

// Puts back the row cap a run changed, and leaves the list of who is connected as it was, on
// every way out of the run.
class KeptFile {
public:
    explicit KeptFile(sqlite3* db) : db_(db) {}
    ~KeptFile() {
        try {
            if (changed_) {
                Stmt put(db_, QStringLiteral("UPDATE TB_ARAMA_AYAR SET AZAMI_SATIR = :N WHERE ID = 1"));
                put.bind(":N", originalCap_).run();
            }
            releaseCachedStatements(db_);
            detachConnection(db_);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_search: the file was not put back as it was: %s\n", e.what());
        }
        sqlite3_close(db_);
    }
    void setCap(int cap) {
        Stmt was(db_, QStringLiteral("SELECT AZAMI_SATIR FROM TB_ARAMA_AYAR WHERE ID = 1"));
        originalCap_ = was.step() ? was.column(0) : QVariant();
        changed_ = true;
        Stmt set(db_, QStringLiteral("UPDATE TB_ARAMA_AYAR SET AZAMI_SATIR = :N WHERE ID = 1"));
        set.bind(":N", cap).run();
    }
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

private:
    sqlite3* db_;
    QVariant originalCap_;
    bool changed_ = false;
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
        KeptFile file(db);
        const qint64 count = scalarText(db, QStringLiteral("SELECT COUNT(*) FROM TB_STOKSABIT")).toLongLong();
        const QString customer = QString::fromUtf8(kDemoCustomer.code);
        if (cap > 0)
            file.setCap(cap);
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
        std::printf("%-14s %7s %7s %7s %9s %9s %10s %10s\n", "text", "rows", "index", "LIKE", "ap_Liste",
                    "index", "LIKE scan", "scan, cap");

        Stmt scan(db, QStringLiteral("SELECT STOK_KODU FROM TB_STOKSABIT WHERE STOK_KODU LIKE :P OR STOK_ADI "
                                     "LIKE :P OR URETICI_KODU LIKE :P OR MARKA LIKE :P"));
        Stmt scanCapped(db,
                        QStringLiteral("SELECT STOK_KODU FROM TB_STOKSABIT WHERE STOK_KODU LIKE :P OR "
                                       "STOK_ADI LIKE :P OR URETICI_KODU LIKE :P OR MARKA LIKE :P LIMIT :N"));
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
            qsizetype indexRows = indexMatch(db, text, cap);
            qsizetype likeRows = -1; // the scan's own count, uncapped
            std::vector<double> s, x, l, lc;
            for (int r = 0; r < runs; ++r) {
                QElapsedTimer t;
                t.start();
                rows = callProcedure(db, QStringLiteral("ap_Liste"), params).rows.size();
                s.push_back(double(t.nsecsElapsed()) / 1e6);

                t.restart();
                indexRows = indexMatch(db, text, cap);
                x.push_back(double(t.nsecsElapsed()) / 1e6);

                if (noScan) {
                    l.push_back(0);
                    lc.push_back(0);
                    continue;
                }
                const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
                t.restart();
                scan.reset();
                scan.bind(":P", pattern);
                qsizetype n = 0;
                while (scan.step())
                    ++n;
                l.push_back(double(t.nsecsElapsed()) / 1e6);
                likeRows = n;

                t.restart();
                scanCapped.reset();
                scanCapped.bind(":P", pattern).bind(":N", cap + 1);
                while (scanCapped.step()) {
                }
                lc.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            std::printf("%-14s %7lld %7lld %7lld %9.2f %9.2f %10.2f %10.2f   (median ms)\n", qPrintable(text),
                        (long long)rows, (long long)std::min<qsizetype>(indexRows, cap), (long long)likeRows,
                        percentile(s, 0.5), percentile(x, 0.5), percentile(l, 0.5), percentile(lc, 0.5));
            all.search.insert(all.search.end(), s.begin(), s.end());
            all.index.insert(all.index.end(), x.begin(), x.end());
            all.scan.insert(all.scan.end(), l.begin(), l.end());
            all.scanCapped.insert(all.scanCapped.end(), lc.begin(), lc.end());
        }
        const double sp50 = percentile(all.search, 0.5), sp95 = percentile(all.search, 0.95);
        const double xp50 = percentile(all.index, 0.5), xp95 = percentile(all.index, 0.95);
        const double lp50 = percentile(all.scan, 0.5), lp95 = percentile(all.scan, 0.95);
        const double cp50 = percentile(all.scanCapped, 0.5), cp95 = percentile(all.scanCapped, 0.95);
        std::printf("\nrows: ap_Liste's, the index match's (both at most the cap) and the LIKE scan's own\n"
                    "(LIKE folds ASCII letters only: with Turkish letters it finds other rows)\n");
        std::printf("\nover %zu searches:\n", all.search.size());
        std::printf("  ap_Liste              p50 %8.2f ms   p95 %8.2f ms\n", sp50, sp95);
        std::printf("  index match alone     p50 %8.2f ms   p95 %8.2f ms\n", xp50, xp95);
        std::printf("  LIKE scan             p50 %8.2f ms   p95 %8.2f ms\n", lp50, lp95);
        std::printf("  LIKE scan, cap+1 rows p50 %8.2f ms   p95 %8.2f ms\n", cp50, cp95);
        std::printf("  ap_Liste / index match  p50 %6.1fx     p95 %8.1fx\n", sp50 / xp50, sp95 / xp95);
        std::printf("  scan / ap_Liste         p50 %6.1fx     p95 %8.1fx\n", lp50 / sp50, lp95 / sp95);
        std::printf("  scan cap / ap_Liste     p50 %6.1fx     p95 %8.1fx\n", cp50 / sp50, cp95 / sp95);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_search: %s\n", e.what());
        return 1;
    }
    return 0;
}
