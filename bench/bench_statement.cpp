// A customer with 20,000 statement rows: the statement page's load (ap_CariHareket with its
// totals, the rows into the grid, the balance chart, the page painted) against the bare
// ap_CariHareket call in the same run on the same file; and the printed statement of those rows
// written to a PDF, against reading ap_CariHareketDokumu into the printed statement alone.
//
//   bench_statement [--rows N] [--runs R] [--pdf-runs P]
//
// A small demo database is made in a temporary folder and N movements (default 20,000) of this
// year are added to one customer's account; the server's clock is set to mid-December so the
// whole year is the statement's.

#include "bench_options.h"
#include "bench_stats.h"
#include "database/sqliteconnection.h"
#include "finance/finance_page.h"
#include "finance/statement_print.h"
#include "session/program_user.h"
#include "settings/properties.h"
#include "support/demo_database.h"
#include "ui/kv_grid.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KORVENTA_SERVER_DATE", "2026-12-15");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&args](const char* name, const QString& fallback) {
        return benchOption(args, name, fallback);
    };
    const int rows = std::max(1, option("--rows", "20000").toInt());
    const int runs = std::max(1, option("--runs", "9").toInt());
    const int pdfRuns = std::max(1, option("--pdf-runs", "3").toInt());

    std::fprintf(stderr, "demo database and %d movements ...\n", rows);
    DemoDatabase demo(300);
    auto db = demo.open(QStringLiteral("bench"));
    const QString code = QStringLiteral("120.01.0003");
    {
        TransactionGuard guard(*db);
        db->exec(QStringLiteral("DELETE FROM TBLCAHAR WHERE CARI_KOD = :K"),
                 {Param(QStringLiteral("K"), code)});
        const QDate first(2026, 1, 1);
        for (int i = 0; i < rows; ++i) {
            const QDate d = first.addDays(i * 340 / rows);
            const bool payment = i % 3 == 2;
            db->exec(
                QStringLiteral("INSERT INTO TBLCAHAR (CARI_KOD, TARIH, BELGE_NO, ACIKLAMA, PLASIYER_KODU, "
                               "VADE_TARIHI, BORC, ALACAK, HAREKET_TURU) "
                               "VALUES (:K, :T, :B, :A, 'P01', :V, :BORC, :ALACAK, :H)"),
                {Param(QStringLiteral("K"), code), Param(QStringLiteral("T"), QDateTime(d, QTime(0, 0))),
                 Param(QStringLiteral("B"), QStringLiteral("TRV%1").arg(i, 8, 10, QLatin1Char('0'))),
                 Param(QStringLiteral("A"),
                       payment ? QStringLiteral("Havale / EFT Tahsilatı") : QStringLiteral("Satış Faturası")),
                 Param(QStringLiteral("V"), QDateTime(d.addDays(60), QTime(0, 0))),
                 Param(QStringLiteral("BORC"), payment ? 0.0 : 1000.0 + i % 97),
                 Param(QStringLiteral("ALACAK"), payment ? 1500.0 : 0.0),
                 Param(QStringLiteral("H"), payment ? QStringLiteral("D") : QStringLiteral("B"))});
        }
        guard.commit();
    }

    TProgramUser user;
    user.CariKodu = code;
    user.Plasiyermi = QStringLiteral("E");
    TProperties properties;
    FinancePageContext c;
    c.connection = [&db] { return static_cast<Connection*>(db.get()); };
    c.user = [&user] { return &user; };
    c.properties = [&properties] { return &properties; };
    c.profile = [] { return nullptr; };
    TFinansSayfasi page(std::move(c));
    page.resize(1500, 800);
    page.show();
    QCoreApplication::processEvents();

    std::vector<double> bare, full;
    int shown = 0;
    for (int r = 0; r < runs + 1; ++r) {
        QElapsedTimer t;
        t.start();
        const ResultSet statement = callStatement(*db, code);
        const double bareMs = msSince(t);
        if (statement.rowCount() < rows)
            return 1;
        page.CariHareketTemizle();
        QCoreApplication::processEvents();
        t.restart();
        page.btnCariHesapClick();
        page.repaint(); // the page as it shows, the grid scrolled to its last row
        const double fullMs = msSince(t);
        shown = page.statementGrid()->gridModel()->totalRows();
        if (shown != statement.rowCount() || page.statementGrid()->currentIndex().row() != shown - 1)
            return 1;
        if (r == 0)
            continue; // the first run warms the file's pages and the kept statements
        bare.push_back(bareMs);
        full.push_back(fullMs);
    }
    const double baseline = median(bare);
    std::printf("statement of %d rows, %d runs\n", shown, runs);
    std::printf("  ap_CariHareket alone (baseline)     1.00             p50 %8.2f ms  p95 %8.2f ms\n",
                baseline, p95(bare));
    std::printf("  statement page shown                %6.2f x baseline  p50 %8.2f ms  p95 %8.2f ms\n",
                median(full) / baseline, median(full), p95(full));

    QTemporaryDir dir;
    std::vector<double> load, pdf;
    int pages = 0;
    for (int r = 0; r < pdfRuns; ++r) {
        QElapsedTimer t;
        t.start();
        const StatementReport report = loadPrintedStatement(*db, code, QStringLiteral("Tervado Otomotiv"));
        load.push_back(msSince(t));
        t.restart();
        int last = 0;
        if (!writeStatementPdf(report, dir.filePath(QStringLiteral("ekstre.pdf")), [&last](int done, int) {
                last = done;
                return true;
            }))
            return 1;
        pdf.push_back(msSince(t) + load.back());
        pages = last;
    }
    const double loadMs = median(load);
    std::printf("printed statement of %d rows to PDF, %d pages, %d runs\n", shown, pages, pdfRuns);
    std::printf("  ap_CariHareketDokumu read (baseline)  1.00             p50 %8.2f ms\n", loadMs);
    std::printf("  statement read and written as PDF     %6.2f x baseline  p50 %8.2f ms  (%.2f s)\n",
                median(pdf) / loadMs, median(pdf), median(pdf) / 1000.0);
    return 0;
}
