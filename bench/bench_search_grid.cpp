// Bul to rows in the grid model: the search page's whole search (criteria, the bound ap_Liste
// call, rows into the result model, the log row, the history) for texts dealers type, against
// the bare ap_Liste call of the same texts in the same run on the same file.
//
//   bench_search_grid [--db PATH] [--products N] [--runs R]
//
// Without --db a demo database of N products (default 50,000) is made in a temporary folder.
// Goal: p95 of Bul at most 40 ms at 2,000 rows (the default row cap).

#include "bench_options.h"
#include "catalogue/search_criteria.h"
#include "catalogue/search_page.h"
#include "database/sqliteconnection.h"
#include "search_page_bench.h"
#include "support/demo_database.h"
#include "ui/kv_grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The nearest-rank percentile of a sorted copy: with 5 samples, p = 0.95 gives ceil(4.75) - 1 = 4,
// the largest, and p = 0.5 gives ceil(2.5) - 1 = 2, the middle one. v must hold at least one
// sample.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = size_t(std::ceil(p * double(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

} // namespace

int main(int argc, char* argv[]) {
    // Set before QApplication is built, because the platform plugin is chosen when it is built.
    // The page can then be shown and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Made the default before the page exists, so everything on the page that uses the default
    // QLocale gets Turkish rules.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QStringList args = app.arguments();
    const auto option = [&args](const char* name, const QString& fallback) {
        return benchOption(args, name, fallback);
    };
    const qint64 products = option("--products", "50000").toLongLong();
    // Must be at least 1: each text keeps only runs 1 to runs, and percentile needs one sample.
    const int runs = option("--runs", "5").toInt();
    const QString path = option("--db", QString());

    // demo is declared before db, so it is destroyed after db and its temporary file outlasts the
    // connection.
    std::unique_ptr<DemoDatabase> demo;
    std::unique_ptr<SqliteConnection> db;
    QElapsedTimer made;
    made.start();
    if (path.isEmpty()) {
        std::fprintf(stderr, "Making a demo database of %lld products ...\n", (long long)products);
        demo = std::make_unique<DemoDatabase>(products);
        db = demo->open(QStringLiteral("bench_search_grid"));
        std::fprintf(stderr, "  %.1f s\n", double(made.elapsed()) / 1000.0);
    } else {
        // With --db the file is opened as it is and no demo is made, so it must already hold
        // TB_STOKSABIT and ap_Liste.
        db = std::make_unique<SqliteConnection>();
        db->open(path, QStringLiteral("bench_search_grid"));
    }
    const qint64 count =
        db->query(QStringLiteral("SELECT COUNT(*) AS N FROM TB_STOKSABIT")).value(0, "N").toLongLong();
    // Reads the product at rowid 1 + n % count, spread over the catalogue. With 50,000 products,
    // count / 7 = 7,142 reads rowid 7,143. count must be non-zero for the modulo.
    const auto codeAt = [&db, count](qint64 n) {
        return db
            ->query(QStringLiteral("SELECT STOK_KODU FROM TB_STOKSABIT WHERE rowid = :R"),
                    {{QStringLiteral("R"), qint64(1 + n % count)}})
            .value(0, "STOK_KODU")
            .toString();
    };
    const QString c1 = codeAt(count / 7), c2 = codeAt(count / 3), c3 = codeAt(count / 2);
    // Whole codes as printed and without dashes, partial codes (4 characters from index 5, the
    // first 7), then upper-case names with Turkish letters.
    const QStringList texts = {c1,
                               QString(c1).remove(QLatin1Char('-')),
                               c2.mid(5, 4),
                               c3.left(7),
                               QStringLiteral("BALATA"),
                               QStringLiteral("AMORTİSÖR"),
                               QStringLiteral("ŞANZIMAN"),
                               QStringLiteral("YAĞ FİLT"),
                               QStringLiteral("RADYATÖR"),
                               QStringLiteral("TRİGER SET"),
                               QStringLiteral("SALINCAK"),
                               QStringLiteral("HORTUMU")};

    BenchDealer dealer;
    SearchPageContext b = dealer.context(db.get());
    // The page is built on the same connection as the bare call, so both read the same file and
    // warm the same caches.
    TAramaSayfasi page(b);
    page.resize(1500, 800);
    page.show();
    auto* edit = page.findChild<QLineEdit*>(QStringLiteral("edtHizliArama"));

    std::printf("bench_search_grid: %lld products, %d runs per text\n", (long long)count, runs);
    std::printf("%-14s %6s %10s %10s %7s\n", "text", "rows", "ap_Liste", "Bul", "ratio");
    std::vector<double> bare, bul;
    for (const QString& text : texts) {
        AramaKriterleri k;
        k.hizliArama = text;
        // The bare ap_Liste call gets parameters built from criteria that hold only the
        // quick-search text, with the dealer's profile and customer code.
        const Params params =
            searchParameters(k, AramaProfili::of(dealer.profile()), dealer.user().CariKodu, false);
        std::vector<double> tb, tp;
        int rows = 0;
        for (int r = 0; r < runs + 1; ++r) { // the first run warms the caches and is dropped
            QElapsedTimer t;
            t.start();
            const ResultSet rs = db->call(QStringLiteral("ap_Liste"), params);
            const double a = double(t.nsecsElapsed()) / 1e6;
            // The text is typed outside the timed span, so only actBulExecute is measured.
            edit->setText(text);
            t.restart();
            page.actBulExecute();
            const double p = double(t.nsecsElapsed()) / 1e6;
            rows = page.grdArama()->gridModel()->totalRows();
            // A mismatch is only reported; the run's times still count.
            if (rs.rowCount() != rows)
                std::fprintf(stderr, "row counts differ for %s\n", qPrintable(text));
            if (r > 0) {
                tb.push_back(a);
                tp.push_back(p);
            }
            // Runs outside both timed spans, so painting is not charged to Bul.
            QCoreApplication::processEvents(); // let the grid paint what it shows
        }
        const double mb = percentile(tb, 0.5), mp = percentile(tp, 0.5);
        // The ratio is taken between the two medians, not between single runs.
        std::printf("%-14s %6d %8.1fms %8.1fms %6.2fx\n", qPrintable(text.left(14)), rows, mb, mp, mp / mb);
        bare.insert(bare.end(), tb.begin(), tb.end());
        bul.insert(bul.end(), tp.begin(), tp.end());
    }
    // Percentiles over every kept run of every text, not over the per-text medians.
    const double b50 = percentile(bare, 0.5), b95 = percentile(bare, 0.95);
    const double p50 = percentile(bul, 0.5), p95 = percentile(bul, 0.95);
    std::printf("ap_Liste  p50 %.1f ms  p95 %.1f ms\n", b50, b95);
    std::printf("Bul       p50 %.1f ms  p95 %.1f ms  (goal p95 <= 40 ms: %s)\n", p50, p95,
                p95 <= 40 ? "met" : "missed");
    std::printf("ratio Bul / ap_Liste: p50 %.2fx  p95 %.2fx\n", p50 / b50, p95 / b95);
    setMessagePresenter(nullptr);
    return 0;
}
