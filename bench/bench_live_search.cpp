// "Yazarken Ara" on a large catalogue: "radyatör hortumu" typed into the search page at about ten
// characters a second, the intervals jittered so that some pauses pass 150 ms and searches start
// and are overtaken by the next keystroke. For each as-you-type search whose rows reach the grid:
// the time from the keystroke whose pause led to it, and from the end of that pause, to the rows
// in the grid; beside the baseline of the same run: Bul (actBulExecute) of the whole text.
//
//   bench_live_search [--db PATH] [--products N] [--runs R] [--seed S]
//
// Without --db a demo database of N products (default 1,000,000) is made in a temporary folder;
// with --db a missing file is made there and kept for later runs. A first typing run warms the
// caches and the search's connection and is not counted.
// Goal: pause end to rows at most 100 ms at the 95th percentile.

#include "bench_options.h"
#include "bench_stats.h"
#include "catalogue/live_search.h"
#include "catalogue/search_criteria.h"
#include "catalogue/search_page.h"
#include "database/sqliteconnection.h"
#include "search_page_bench.h"
#include "server/sqlite_util.h"
#include "support/demo_database.h"
#include "support/server_db.h"
#include "ui/kv_grid.h"
#include "util/utilities.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

// Runs the window's event loop (timers, the search's results) for the given milliseconds.
void runEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(std::max(ms, 0), &loop, &QEventLoop::quit);
    loop.exec();
}

// One character typed into the box as the keyboard sends it.
void typeCharacter(QWidget* edit, QChar c) {
    const int key = c == QLatin1Char(' ')                 ? int(Qt::Key_Space)
                    : (c.unicode() < 128 && c.isLetter()) ? int(c.toUpper().unicode())
                                                          : int(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &release);
}

void makeDatabase(const QString& path, qint64 products) {
    std::fprintf(stderr, "Making a demo database of %lld products in %s ...\n", (long long)products,
                 qPrintable(path));
    QElapsedTimer t;
    t.start();
    ServerDb db(path);
    kvserver::execScript(db.handle, QStringLiteral("PRAGMA journal_mode=WAL;"));
    kvserver::generateDemo(db.handle, demoOptions(products, QDate(), programVersion()));
    std::fprintf(stderr, "  %.1f s, %.0f MB\n", double(t.elapsed()) / 1000.0,
                 double(QFileInfo(path).size()) / 1048576.0);
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each overtaken search notes its cancel in the debug log; the figures are what is read here.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QStringList args = app.arguments();
    const auto option = [&args](const char* name, const QString& fallback) {
        return benchOption(args, name, fallback);
    };
    const qint64 products = option("--products", "1000000").toLongLong();
    const int runs = option("--runs", "5").toInt();
    const unsigned seed = option("--seed", "1").toUInt();
    QString path = option("--db", QString());

    std::unique_ptr<DemoDatabase> demo;
    if (path.isEmpty()) {
        std::fprintf(stderr, "Making a demo database of %lld products ...\n", (long long)products);
        QElapsedTimer made;
        made.start();
        demo = std::make_unique<DemoDatabase>(products);
        path = demo->path();
        std::fprintf(stderr, "  %.1f s\n", double(made.elapsed()) / 1000.0);
    } else if (!QFileInfo::exists(path)) {
        makeDatabase(path, products);
    }
    auto db = std::make_unique<SqliteConnection>();
    db->open(path, QStringLiteral("bench_live_search"));
    const qint64 count =
        db->query(QStringLiteral("SELECT COUNT(*) AS N FROM TB_STOKSABIT")).value(0, "N").toLongLong();

    BenchDealer dealer;
    SearchPageContext b = dealer.context(db.get());
    b.liveSearchConnection = [path]() -> LiveSearch::ConnectionOpener {
        return [path]() -> std::unique_ptr<Connection> {
            auto c = std::make_unique<SqliteConnection>();
            c->open(path, QStringLiteral("bench_live_search yazarken"));
            return c;
        };
    };
    TAramaSayfasi page(b);
    page.resize(1500, 800);
    page.show();
    auto* edit = page.findChild<QLineEdit*>(QStringLiteral("edtHizliArama"));
    LiveSearch* live = page.liveSearch();
    edit->setFocus();

    const QString phrase = QStringLiteral("radyatör hortumu");
    const QString finalText = QLocale(QLocale::Turkish).toUpper(phrase);
    constexpr int kMinInterval = 30, kMaxInterval = 170; // 100 ms on average: ten a second
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> interval(kMinInterval, kMaxInterval);

    QElapsedTimer clock;
    clock.start();
    const auto now = [&clock] { return double(clock.nsecsElapsed()) / 1e6; };
    QHash<QString, double> keyAt, pauseEndAt;
    std::vector<double> fromKey, fromPause;
    bool counting = false, finalShown = false;
    int started = 0, shown = 0, longPauses = 0;
    QObject::connect(live, &LiveSearch::searchStarted, &page, [&](const QString& text) {
        pauseEndAt.insert(text, now());
        if (counting)
            ++started;
    });
    // Connected after the page's own receiver: the rows are in the grid when this runs.
    QObject::connect(live, &LiveSearch::rowsArrived, &page, [&](const QString& text, const ResultSet&) {
        const double t = now();
        if (counting) {
            ++shown;
            fromKey.push_back(t - keyAt.value(text));
            fromPause.push_back(t - pauseEndAt.value(text));
        }
        finalShown = finalShown || text == finalText;
    });

    std::printf("bench_live_search: %lld products, %d runs of \"%s\" typed at about ten characters a "
                "second (intervals %d..%d ms, seed %u)\n",
                (long long)count, runs, qPrintable(phrase), kMinInterval, kMaxInterval, seed);
    for (int run = 0; run <= runs; ++run) { // run 0 warms up and is not counted
        page.actTemizleExecute();
        runEvents(300);
        keyAt.clear();
        pauseEndAt.clear();
        finalShown = false;
        counting = run > 0;
        for (const QChar c : phrase) {
            typeCharacter(edit, c);
            keyAt.insert(edit->text(), now());
            const int wait = interval(random);
            if (counting && wait > LiveSearch::kPauseMs)
                ++longPauses;
            runEvents(wait);
        }
        // The last text's rows, however long they take (at most a minute).
        for (int waited = 0; !finalShown && waited < 60000; waited += 10)
            runEvents(10);
        if (!finalShown)
            std::fprintf(stderr, "run %d: the whole text's rows never arrived\n", run);
    }
    counting = false;
    const int finalRows = page.resultCount();

    // The baseline: Bul of the whole text, as many times as there were typing runs (and one first).
    std::vector<double> bul;
    edit->setText(finalText);
    for (int r = 0; r <= runs; ++r) {
        const double t = now();
        page.actBulExecute();
        if (r > 0)
            bul.push_back(now() - t);
        runEvents(10); // let the grid paint what it shows
    }
    // Where Bul's time goes: the bare procedure call of the same text and panel.
    std::vector<double> bare;
    const Params params = searchParameters(page.panelCriteria(), AramaProfili::of(dealer.profile()),
                                           dealer.user().CariKodu, false);
    for (int r = 0; r <= runs; ++r) {
        const double t = now();
        const ResultSet rs = db->call(page.AramaProseduru(), params);
        if (r > 0)
            bare.push_back(now() - t);
    }
    if (page.resultCount() != finalRows)
        std::fprintf(stderr, "row counts differ: as typed %d, Bul %d\n", finalRows, page.resultCount());

    if (fromPause.empty() || bul.empty()) {
        std::printf("no as-you-type rows were shown\n");
        setMessagePresenter(nullptr);
        return 1;
    }
    const double k50 = median(fromKey), k95 = p95(fromKey);
    const double s50 = median(fromPause), s95 = p95(fromPause);
    const double b50 = median(bul), b95 = p95(bul);
    std::printf("keystrokes %d (pauses over %d ms: %d); searches started %d, rows shown %d, overtaken %d; "
                "rows of the whole text: %d\n",
                runs * int(phrase.size()), LiveSearch::kPauseMs, longPauses, started, shown, started - shown,
                finalRows);
    std::printf("keystroke to rows   p50 %7.1f ms  p95 %7.1f ms  (the %d ms pause included)\n", k50, k95,
                LiveSearch::kPauseMs);
    std::printf("pause end to rows   p50 %7.1f ms  p95 %7.1f ms  (goal p95 <= 100 ms: %s)\n", s50, s95,
                s95 <= 100 ? "met" : "missed");
    std::printf("Bul, whole text     p50 %7.1f ms  p95 %7.1f ms  (baseline)\n", b50, b95);
    std::printf("  of which %s     p50 %7.1f ms  p95 %7.1f ms  (the bare call; the rest is the grid)\n",
                qPrintable(page.AramaProseduru()), median(bare), p95(bare));
    std::printf(
        "ratio to Bul: keystroke to rows p50 %.2fx p95 %.2fx; pause end to rows p50 %.2fx p95 %.2fx\n",
        k50 / b50, k95 / b95, s50 / b50, s95 / b95);
    setMessagePresenter(nullptr);
    return 0;
}
