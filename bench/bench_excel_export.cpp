// "Excel'e Aktar" of a large grid: SaveToExcel on a grid of 100,000 rows x 20 columns (texts with
// Turkish letters, integers, money, dates as the engine gives them) - the snapshot of the rows on
// the UI thread, the worker, the progress dialog - against a plain libxlsxwriter loop that writes
// the same cells from the same rows in the same run.
//
//   bench_excel_export [--rows N] [--runs R]
//
// Prints the best and the median time of each and the ratios plain/ours. Goal: at least 0.8.

#include "bench_options.h"
#include "ui/excel_export.h"
#include "ui/grid_helpers.h"
#include "ui/kv_grid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>
#include <xlsxwriter.h>

namespace {

// Each kind picks both the grid column type in buildGrid and the libxlsxwriter call and format in
// writePlain, so the two exports format the same cells alike.
enum class Kind { Text, Integer, Money, Number, Date };

// field names the value's position through buildGrid's field list, caption is UTF-8 header text,
// and kind chooses how the cell is written.
struct BenchColumn {
    const char* field;
    const char* caption;
    Kind kind;
};

// Twenty columns of a sales report.
const BenchColumn kColumns[] = {
    {"STOK_KODU", "Stok Kodu", Kind::Text}, {"STOK_ADI", "Stok Adı", Kind::Text},
    {"MARKA", "Marka", Kind::Text},         {"GRUP_KODU", "Grup Kodu", Kind::Text},
    {"KOD_1", "Kod 1", Kind::Text},         {"KOD_2", "Kod 2", Kind::Text},
    {"CARI_ISIM", "Cari İsim", Kind::Text}, {"IL", "İl", Kind::Text},
    {"BIRIM", "Birim", Kind::Text},         {"MIKTAR", "Miktar", Kind::Integer},
    {"BAKIYE", "Bakiye", Kind::Integer},    {"LISTE_FIAT", "Liste Fiyatı", Kind::Money},
    {"NET_FIAT", "Net Fiyat", Kind::Money}, {"TUTAR", "Tutarı", Kind::Money},
    {"ISKONTO", "İskonto", Kind::Number},   {"KDV", "KDV", Kind::Integer},
    {"TARIH", "Tarih", Kind::Date},         {"TESLIM", "Teslim Tarihi", Kind::Date},
    {"ACIKLAMA", "Açıklama", Kind::Text},   {"DOVIZ_TUTAR", "Döviz Tutarı", Kind::Money},
};
// Twenty columns: each row from makeRows must hold this many values in kColumns' order, because
// writePlain reads row.at(c) by column index.
constexpr int kColumnCount = int(std::size(kColumns));

// Makes count rows whose every value depends only on i, so each run exports the same cells. For i
// = 12345 the price is 10 + 2372 * 0.37 = 887.64 and the quantity is 1 + 9 = 10, giving a TUTAR of
// 887.64 * 0.85 * 10 = 7544.94.
QList<QVariantList> makeRows(int count) {
    const QStringList brands = {"ŞAHİN", "ÇELİK OTO", "GÜNEŞ", "ÖZDEMİR", "BOSCH", "İNCİ AKÜ"};
    const QStringList cities = {"İSTANBUL", "ÇORUM", "İZMİR", "MUĞLA", "ŞANLIURFA", "ESKİŞEHİR"};
    QList<QVariantList> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The 9973 steps of 0.37 keep prices between 10 and 3699.64.
        const double price = 10.0 + (i % 9973) * 0.37;
        const int quantity = 1 + i % 48;
        // Values follow kColumns' order. BAKIYE runs from -100 to 899, so negative integers
        // appear. The two date strings use month 1 to 12 and day 1 to 28 or 27, so every date is
        // one that writePlain's sscanf can read.
        rows.append({
            QStringLiteral("KVT-%1").arg(i, 6, 10, QLatin1Char('0')),
            QStringLiteral("FREN BALATASI ÖN ığşçöü %1").arg(i % 5000),
            brands.at(i % brands.size()),
            QStringLiteral("GRP%1").arg(i % 40),
            QStringLiteral("K1-%1").arg(i % 300),
            QStringLiteral("K2-%1").arg(i % 700),
            QStringLiteral("ÜÇ YILDIZ OTOMOTİV LTD. ŞTİ. %1").arg(i % 2000),
            cities.at(i % cities.size()),
            QStringLiteral("ADET"),
            qlonglong(quantity),
            qlonglong(i % 1000 - 100),
            price,
            price * 0.85,
            price * 0.85 * quantity,
            12.5 + (i % 20),
            qlonglong(20),
            QStringLiteral("2024-%1-%2 %3:%4:00")
                .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                .arg(i % 24, 2, 10, QLatin1Char('0'))
                .arg(i % 60, 2, 10, QLatin1Char('0')),
            QStringLiteral("2024-%1-%2")
                .arg(1 + (i + 1) % 12, 2, 10, QLatin1Char('0'))
                .arg(1 + i % 27, 2, 10, QLatin1Char('0')),
            QStringLiteral("Sipariş açıklaması: kargo ile gönderilecek, İŞĞÇÖÜ %1").arg(i % 97),
            price / 32.4,
        });
    }
    return rows;
}

// Text and money columns go through the program's KolonEkle and ParaKolonEkle, and the rest
// through addColumn with a type. fields collects the names in kColumns' order, so setRows maps
// each row's values to the right columns.
void buildGrid(KvGrid& grid, const QList<QVariantList>& rows) {
    QStringList fields;
    for (const BenchColumn& c : kColumns) {
        fields << QString::fromLatin1(c.field);
        const QString caption = QString::fromUtf8(c.caption);
        switch (c.kind) {
        case Kind::Text:
            KolonEkle(&grid, caption, fields.last(), 100);
            break;
        case Kind::Integer:
            grid.addColumn({fields.last(), caption, 60, KvFormat::Integer, QString()});
            break;
        case Kind::Money:
            ParaKolonEkle(&grid, caption, fields.last(), QStringLiteral("#,##0.00"), 90);
            break;
        case Kind::Number:
            grid.addColumn({fields.last(), caption, 60, KvFormat::Number, QStringLiteral("0.00")});
            break;
        case Kind::Date:
            grid.addColumn({fields.last(), caption, 80, KvFormat::Date, QString()});
            break;
        }
    }
    grid.setRows(fields, rows);
}

// The same cells with libxlsxwriter alone: what a hand-written loop over the rows does, knowing
// each column's type.
void writePlain(const QList<QVariantList>& rows, const QString& path) {
    // constant_memory makes libxlsxwriter flush each finished row to a temporary file in tmpdir
    // instead of keeping the sheet in memory. Rows must therefore be written in ascending order,
    // as the header row and then rows r + 1 are. tmp must stay alive until workbook_close, which
    // it does as a local of this function.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray tmp = QFile::encodeName(QDir::tempPath());
    options.tmpdir = const_cast<char*>(tmp.constData());
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sayfa1");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    lxw_format* integer = workbook_add_format(book);
    format_set_num_format(integer, "0");
    lxw_format* number = workbook_add_format(book);
    format_set_num_format(number, "0.00");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    for (int c = 0; c < kColumnCount; ++c) {
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), 12, nullptr);
        worksheet_write_string(sheet, 0, lxw_col_t(c), kColumns[c].caption, bold);
    }
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantList& row = rows.at(r);
        for (int c = 0; c < kColumnCount; ++c) {
            const QVariant& v = row.at(c);
            // Data start at Excel row 1 because row 0 holds the captions.
            const auto excelRow = lxw_row_t(r + 1);
            switch (kColumns[c].kind) {
            case Kind::Text:
                // libxlsxwriter takes UTF-8 text; the temporary QByteArray lives until the call
                // returns, so the pointer stays valid for it.
                worksheet_write_string(sheet, excelRow, lxw_col_t(c), v.toString().toUtf8().constData(),
                                       nullptr);
                break;
            case Kind::Integer:
                // Integers are stored as numbers like every other numeric cell; the format "0"
                // shows them without decimals.
                worksheet_write_number(sheet, excelRow, lxw_col_t(c), v.toDouble(), integer);
                break;
            case Kind::Money:
                worksheet_write_number(sheet, excelRow, lxw_col_t(c), v.toDouble(), money);
                break;
            case Kind::Number:
                worksheet_write_number(sheet, excelRow, lxw_col_t(c), v.toDouble(), number);
                break;
            case Kind::Date: {
                // The engine's date text is scanned into parts. A date without a time, as in
                // TESLIM, stops the scan after the day and leaves hour, minute and second at 0.
                // The format "dd.mm.yyyy" shows only the date either way.
                const QByteArray text = v.toString().toLatin1();
                lxw_datetime when{};
                int hour = 0;
                int minute = 0;
                double second = 0;
                std::sscanf(text.constData(), "%d-%d-%d %d:%d:%lf", &when.year, &when.month, &when.day, &hour,
                            &minute, &second);
                when.hour = hour;
                when.min = minute;
                when.sec = second;
                worksheet_write_datetime(sheet, excelRow, lxw_col_t(c), &when, date);
                break;
            }
            }
        }
    }
    // A failed close is only reported; the timing of this run is still taken.
    if (workbook_close(book) != LXW_NO_ERROR)
        std::fprintf(stderr, "plain loop: workbook_close failed\n");
}

// Takes a copy so sorting leaves the caller's order alone; an even count averages the middle two,
// so {3, 1, 4, 2} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

// Times SaveToExcel against writePlain on the same rows after one unmeasured pair, then times the
// snapshot and the writer job separately. It prints best and median wall times, file sizes and the
// processor-time ratio.
int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The export's XLSX module is built beside the program.
    QCoreApplication::addLibraryPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin")));
    const QStringList args = app.arguments();
    const auto option = [&args](const char* name, const QString& fallback) {
        return benchOption(args, name, fallback);
    };
    const int rowCount = option("--rows", "100000").toInt();
    const int runs = std::max(1, option("--runs", "5").toInt());

    // The folder and both files are removed when dir goes out of scope at the end of main.
    QTemporaryDir dir;
    const QList<QVariantList> rows = makeRows(rowCount);
    KvGrid grid;
    buildGrid(grid, rows);
    const QString oursPath = dir.filePath(QStringLiteral("ours.xlsx"));
    const QString plainPath = dir.filePath(QStringLiteral("plain.xlsx"));
    // Answers the file question with oursPath, so each SaveToExcel writes there and its size can
    // be read at the end; the lambda holds oursPath by reference, and oursPath lives through every
    // export.
    setExcelFileChooser([&oursPath](QWidget*) { return oursPath; });

    // Wall time, and the processor time of the whole process (every thread): on a machine that
    // other work shares, the second moves far less from run to run.
    std::vector<double> plainCpu;
    std::vector<double> oursCpu;
    // Returns wall milliseconds and appends processor milliseconds, computed as clock ticks * 1000
    // / CLOCKS_PER_SEC, so 250,000 ticks at 1,000,000 per second record 250 ms.
    const auto timePlain = [&] {
        QElapsedTimer t;
        t.start();
        const std::clock_t cpu = std::clock();
        writePlain(rows, plainPath);
        plainCpu.push_back(double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC);
        return t.nsecsElapsed() / 1e6;
    };
    const auto timeOurs = [&] {
        QElapsedTimer t;
        t.start();
        const std::clock_t cpu = std::clock();
        // An empty path means nothing was written; the whole bench exits with 1 from inside the
        // lambda.
        if (SaveToExcel(&grid).isEmpty()) {
            std::fprintf(stderr, "SaveToExcel wrote nothing\n");
            std::exit(1);
        }
        oursCpu.push_back(double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC);
        return t.nsecsElapsed() / 1e6;
    };
    // One unmeasured pair first: the very first file would otherwise be the only one written
    // without the previous run's pages still being flushed to disk.
    timePlain();
    timeOurs();
    // The warm-up pair's processor times are dropped here; its wall times were never kept.
    plainCpu.clear();
    oursCpu.clear();
    std::vector<double> plain;
    std::vector<double> ours;
    // Alternating order, so that neither side always follows the other.
    for (int run = 0; run < runs; ++run) {
        // Even runs put the plain loop first and odd runs put ours first, so with 5 runs plain
        // leads three times and ours twice.
        if (run % 2 == 0) {
            plain.push_back(timePlain());
            ours.push_back(timeOurs());
        } else {
            ours.push_back(timeOurs());
            plain.push_back(timePlain());
        }
    }
    const double bestPlain = *std::min_element(plain.begin(), plain.end());
    const double bestOurs = *std::min_element(ours.begin(), ours.end());
    const double medianPlain = median(plain);
    const double medianOurs = median(ours);

    // Where our time goes: the snapshot on the UI thread, and the writer alone.
    double bestSnapshot = 1e300;
    double bestWriter = 1e300;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        // The snapshot is moved into the job rather than copied, and job.run() writes oursPath on
        // this thread without the dialog, so each part is timed alone and the best of the runs is
        // kept.
        ExcelTable table = excelTableOfGrid(grid);
        bestSnapshot = std::min(bestSnapshot, t.nsecsElapsed() / 1e6);
        ExcelExportJob job(std::move(table), oursPath, ExcelFileKind::Xlsx);
        t.restart();
        job.run();
        bestWriter = std::min(bestWriter, t.nsecsElapsed() / 1e6);
    }
    std::printf("XLSX export, %d rows x %d columns, %d runs each\n", rowCount, kColumnCount, runs);
    std::printf("                                 best        median\n");
    // Sizes are read after all loops: plain.xlsx from the last writePlain, and ours.xlsx from the
    // last job.run().
    std::printf("  plain libxlsxwriter loop : %9.1f ms  %9.1f ms  (%lld bytes)\n", bestPlain, medianPlain,
                QFileInfo(plainPath).size());
    std::printf("  SaveToExcel (ours)       : %9.1f ms  %9.1f ms  (%lld bytes)\n", bestOurs, medianOurs,
                QFileInfo(oursPath).size());
    std::printf("    of which snapshot      : %9.1f ms\n", bestSnapshot);
    std::printf("    writer alone           : %9.1f ms\n", bestWriter);
    // Above 1, the plain loop took longer; 800 ms plain against 1000 ms ours gives 0.80, exactly
    // the goal.
    std::printf("  ratio plain/ours         : %9.2f     %9.2f     (goal: at least 0.80)\n",
                bestPlain / bestOurs, medianPlain / medianOurs);
    std::printf("  processor time, median   : plain %.1f ms, ours %.1f ms, ratio %.2f\n", median(plainCpu),
                median(oursCpu), median(plainCpu) / median(oursCpu));
    return 0;
}
