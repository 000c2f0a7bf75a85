// A pasted part list of 10,000 lines up to its preview: the text split into lines, every line
// matched against the catalogue (ap_SepetListeEsle in batches: codes in any spelling,
// manufacturer's numbers, previous codes, unknown numbers) and the preview built with its
// quantity rules. The baseline, in the same run on the same file: the same number of exact
// product-code lookups, one parameterised statement per line through the same connection.
//
//   bench_paste [--products N] [--lines L] [--runs R]
//
// A demo database of N products (default 100,000) is made in a temporary folder.

#include "bench_options.h"
#include "bench_stats.h"
#include "database/sqliteconnection.h"
#include "orders/part_list_matcher.h"
#include "orders/part_list_reader.h"
#include "support/demo_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&args](const char* name, const QString& fallback) {
        return benchOption(args, name, fallback);
    };
    const qint64 products = option("--products", "100000").toLongLong();
    const int lines = option("--lines", "10000").toInt();
    const int runs = std::max(1, option("--runs", "5").toInt());

    std::fprintf(stderr, "demo database of %lld products ...\n", products);
    QElapsedTimer made;
    made.start();
    DemoDatabase demo(products);
    std::fprintf(stderr, "made in %.1f s\n", double(made.elapsed()) / 1000.0);
    auto db = demo.open(QStringLiteral("bench"));

    // The list: codes as dealers type them (lower case, without dashes), manufacturer's
    // numbers, previous codes and a tenth of numbers no product has.
    std::mt19937 rng(7);
    ResultSet all = db->query(QStringLiteral("select STOK_KODU, URETICI_KODU, ONCEKI_KOD from TB_STOKSABIT"));
    std::uniform_int_distribution<int> pick(0, all.rowCount() - 1);
    QString text;
    QStringList codes;
    for (int i = 0; i < lines; ++i) {
        const int r = pick(rng);
        const int kind = i % 20;
        QString code = all.value(r, QStringLiteral("STOK_KODU")).toString();
        if (kind < 2)
            code = QStringLiteral("YOK-%1").arg(i);
        else if (kind < 5 && !all.value(r, QStringLiteral("URETICI_KODU")).toString().isEmpty())
            code = all.value(r, QStringLiteral("URETICI_KODU")).toString();
        else if (kind < 6 && !all.value(r, QStringLiteral("ONCEKI_KOD")).toString().isEmpty())
            code = all.value(r, QStringLiteral("ONCEKI_KOD")).toString();
        else if (kind < 12)
            code = code.toLower().remove(QLatin1Char('-'));
        codes << all.value(r, QStringLiteral("STOK_KODU")).toString();
        text += code + QLatin1Char('\t') + QString::number(1 + i % 9) + QLatin1Char('\n');
    }

    std::vector<double> base, full;
    PartListCounts counts;
    for (int run = 0; run < runs + 1; ++run) {
        QElapsedTimer t;
        t.start();
        int hits = 0;
        for (const QString& c : codes)
            hits += db->query(QStringLiteral("select STOK_KODU from TB_STOKSABIT where STOK_KODU = :K"),
                              {{"K", c}})
                        .rowCount();
        const double baseMs = double(t.nsecsElapsed()) / 1e6;
        if (hits != lines)
            return 1;
        t.restart();
        const std::optional<PartListPreview> preview = matchPartList(*db, parsePastedList(text));
        const double fullMs = double(t.nsecsElapsed()) / 1e6;
        if (!preview || preview->lines.size() != lines)
            return 1;
        counts = preview->counts();
        if (run == 0)
            continue; // the first run warms the file's pages and the kept statements
        base.push_back(baseMs);
        full.push_back(fullMs);
    }
    const double baseline = median(base);
    std::printf(
        "pasted list of %d lines on %lld products, %d runs (found %lld, adjusted %lld, ambiguous %lld, "
        "not found %lld, invalid %lld)\n",
        lines, products, runs, qint64(counts.found), qint64(counts.adjusted), qint64(counts.ambiguous),
        qint64(counts.notFound), qint64(counts.invalid));
    std::printf("  exact code lookups, one per line (baseline)  1.00            p50 %8.1f ms  p95 %8.1f ms\n",
                baseline, p95(base));
    std::printf(
        "  paste -> preview (split, match, rules)       %.2f x baseline  p50 %8.1f ms  p95 %8.1f ms\n",
        median(full) / baseline, median(full), p95(full));
    return 0;
}
