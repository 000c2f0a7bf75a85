// Aging and the overdue warning over a scripted connection: the warning's switch, limit and
// text; the on-screen aging that takes the first row's red flag and keeps its header without
// rows; the red rows' style; the printed aging report's "no debt" message and its condition
// code by role; the region list's log-in gate, Null code and row menu; and the printed aging
// report as a PDF of two pages with the open debt carried over.

#include "finance/aging.h"
#include "finance/aging_page.h"
#include "finance/aging_print.h"
#include "finance/finance_page.h"
#include "finance/statement_print.h"
#include "session/program_user.h"
#include "settings/properties.h"
#include "support/fake_connection.h"
#include "support/scripted_presenter.h"
#include "ui/kv_grid.h"

#include <QAction>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

namespace {

// Builds the one-column S1 result that ap_VadeKontrolSistemi returns, so each warning case
// controls only the overdue amount.
ResultSet overdueRow(double s1) {
    return ResultSet({"S1"}, {{s1}});
}

// Card outputs shared by both result builders. GECIKMEGUN 37 comes back as edtYGun "37" and as
// cariGun. ODEMEVADE 9 May 2026 is shown as "9.05.2026". KULL8N -1234.5 is shown as "-1.234,50"
// under the Turkish locale. CARIKOSULKOD K-60 is the condition a representative's report carries.
QVariantMap cardOutputs() {
    return {{"GECIKMEGUN", 37},
            {"ODEMEVADE", QDateTime(QDate(2026, 5, 9), QTime(0, 0))},
            {"CARIISIM", "Güneş Oto Yedek Parça"},
            {"CARIADRES", "Sanayi Sitesi 1. Cadde No: 5"},
            {"CARIL", "İstanbul"},
            {"CARIILCE", "Ümraniye"},
            {"CARITEL", "0216 555 11 22"},
            {"CARIKOSULKOD", "K-60"},
            {"KULL2S", "Yedek Parça"},
            {"KULL3S", ""},
            {"KULL4S", "Not"},
            {"KULL6S", "P01"},
            {"KULL8S", "Risk Limiti"},
            {"KULL8N", -1234.5}};
}

// One screen row per flag. A red row gets GUN 12 and KIRMIZIMI 1, any other row gets GUN -3 and 0.
// TOPLAM runs 100, 200, 300, and so on.
ResultSet screenRows(QList<bool> red) {
    QList<QVariantList> rows;
    double toplam = 0;
    for (int i = 0; i < red.size(); ++i) {
        toplam += 100;
        rows << QVariantList{"2026-01-01 00:00:00.000",
                             QString("TRV%1").arg(i),
                             "Satış Faturası",
                             "2026-02-01 00:00:00.000",
                             100.0,
                             red[i] ? 12 : -3,
                             toplam,
                             red[i] ? 1 : 0};
    }
    // The columns follow ap_GetYaslandirmaRNK's row shape, and the card values ride along as the
    // result's outputs.
    return ResultSet({"TARIH", "FISNO", "ACIKLAMA", "VADE", "TUTAR", "GUN", "TOPLAM", "KIRMIZIMI"}, rows,
                     cardOutputs());
}

// TUTAR is 1000+i, so three rows sum to 1000+1001+1002 = 3003, as printedReport expects. ADAT is
// TUTAR times the GUN of 10.
ResultSet reportRows(int count) {
    QList<QVariantList> rows;
    double toplam = 0;
    for (int i = 0; i < count; ++i) {
        const double tutar = 1000 + i;
        toplam += tutar;
        // The receipt number is zero-padded to eight digits, e.g. i=5 gives TRV202600000005. Every
        // code then has the same length, so none is a substring of another when the PDF text is
        // searched.
        rows << QVariantList{QString("TRV2026%1").arg(i, 8, 10, QChar('0')),
                             "Satış Faturası",
                             "2026-03-01 00:00:00.000",
                             tutar,
                             tutar * 10,
                             10.0,
                             toplam,
                             "2026-01-15 00:00:00.000"};
    }
    return ResultSet({"FISNO", "ACIKLAMA", "VADE", "TUTAR", "ADAT", "GUN", "TOPLAM", "TARIH"}, rows,
                     cardOutputs());
}

// Owns the fake connection, user and properties that the page reads through the context's
// callbacks. The callbacks capture this, and page is declared after db, user and properties, so it
// is destroyed before them.
struct PageFixture {
    explicit PageFixture(bool representative) {
        user.CariKodu = "120.01.0001";
        // A representative is marked by Plasiyermi "E" and KullaniciTipi 1. printedReport shows
        // that only then does the report carry the customer's condition code.
        if (representative) {
            user.Plasiyermi = "E";
            user.KullaniciTipi = 1;
        }
        properties.FirmaUnvan = "Tervado Otomotiv";
        FinancePageContext c;
        // Hands the fake to the page as its Connection, so every statement the page runs is
        // recorded by db.
        c.connection = [this] { return static_cast<Connection*>(&db); };
        c.user = [this] { return &user; };
        c.properties = [this] { return &properties; };
        c.profile = [] { return nullptr; };
        // Collects the report instead of opening a preview, so the test can inspect its fields.
        c.showAgingReport = [this](const AgingReport& r) { reports << r; };
        page = std::make_unique<TFinansSayfasi>(c);
    }
    FakeConnection db;
    TProgramUser user;
    TProperties properties;
    std::unique_ptr<TFinansSayfasi> page;
    QList<AgingReport> reports;
};

// Extracts one page's text with pdftotext in layout mode, writing to standard output ("-"). If the
// tool fails or exceeds the 30 s wait, the result is empty and the later contains checks fail with
// the page text shown.
QString pdfText(const QString& pdf, int page) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"),
            {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestAging : public QObject {
    Q_OBJECT

private slots:
    // The Turkish locale gives "." as the thousands separator and "," as the decimal point
    // (1.000,01), and the d.MM.yyyy dates the header and PDF checks expect.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    // The warning's switch, its strict limit and its text without a blank before the message.
    void overdueWarning_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<double>("s1");
        QTest::addColumn<double>("limit");
        QTest::addColumn<int>("queries");
        QTest::addColumn<QString>("message");
        // The head ends with a blank before the amount. The amount is followed by " TL Dir." and
        // the message with no blank between them.
        const QString head = "Vadesi Geçmiş Ödenmeyen Borç Tutarınız ";
        // Switched off means no query at all, even with 5000 overdue.
        QTest::newRow("off: no query at all") << false << 5000.0 << 0.0 << 0 << QString();
        // An amount equal to the limit gives no warning; the limit is strict, as the next row's
        // extra cent shows.
        QTest::newRow("equal to the limit") << true << 1000.0 << 1000.0 << 1 << QString();
        QTest::newRow("one cent more")
            << true << 1000.01 << 1000.0 << 1 << head + "1.000,01 TL Dir.Lütfen ödeyiniz.";
        QTest::newRow("nothing overdue") << true << 0.0 << 0.0 << 1 << QString();
        QTest::newRow("grouped amount")
            << true << 1234567.5 << 0.0 << 1 << head + "1.234.567,50 TL Dir.Lütfen ödeyiniz.";
    }
    void overdueWarning() {
        QFETCH(bool, on);
        QFETCH(double, s1);
        QFETCH(double, limit);
        QFETCH(int, queries);
        QFETCH(QString, message);
        FakeConnection db;
        db.setResult("ap_VadeKontrolSistemi", overdueRow(s1));
        TProperties p;
        p.Vade_UyariSistemi = on;
        p.Vade_AltLimit = limit;
        // Vade_GecmisGun is passed to the procedure as the VADE parameter, checked as 30 below.
        p.Vade_GecmisGun = 30;
        p.Vade_Mesaj = "Lütfen ödeyiniz.";
        // Collects the texts and icons shown during VadeKontrol, so nothing needs a real dialog.
        ScriptedPresenter presenter;
        VadeKontrol(db, "120.01.0001", p);
        const QList<RecordedStatement> calls = db.calls("ap_VadeKontrolSistemi");
        QCOMPARE(calls.size(), queries);
        if (queries) {
            QCOMPARE(calls[0].params.find("CARIKOD")->value.toString(), QString("120.01.0001"));
            QCOMPARE(calls[0].params.find("VADE")->value.toInt(), 30);
        }
        QCOMPARE(presenter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(presenter.shown().first().icon, int(ikonDikkat));
    }

    // Only the first row's flag counts; without rows the header keeps what it showed.
    void agingPageTakesTheFirstRow_data() {
        QTest::addColumn<QList<bool>>("red");
        QTest::addColumn<bool>("result");
        QTest::newRow("first red") << QList<bool>{true, false} << true;
        QTest::newRow("red further down") << QList<bool>{false, true, true} << false;
        QTest::newRow("none red") << QList<bool>{false} << false;
    }
    void agingPageTakesTheFirstRow() {
        QFETCH(QList<bool>, red);
        QFETCH(bool, result);
        FakeConnection db;
        db.setResult("ap_GetYaslandirmaRNK", screenRows(red));
        TYaslandirmaSayfasi page([&db] { return static_cast<Connection*>(&db); });
        // The return value is the first row's red flag, whatever the later rows hold.
        QCOMPARE(page.YaslandirmaRaporu2("120.01.0001"), result);
        QCOMPARE(page.grid()->gridModel()->totalRows(), red.size());
        auto box = [&page](const char* name) { return page.findChild<QLineEdit*>(name)->text(); };
        QCOMPARE(box("edtYCariKod"), QString("120.01.0001"));
        QCOMPARE(box("edtYCariisim"), QString("Güneş Oto Yedek Parça"));
        QCOMPARE(box("edtYIlce"), QString("Ümraniye"));
        QCOMPARE(box("edtYGun"), QString("37"));
        QCOMPARE(box("edtYOdemeGun"), QString("9.05.2026"));
        QCOMPARE(box("edtYKull6s"), QString("P01"));
        QCOMPARE(box("edtYKull8N"), QString("-1.234,50"));
        const QList<RecordedStatement> calls = db.calls("ap_GetYaslandirmaRNK");
        QCOMPARE(calls.size(), 1);
        // The screen query always sends fifteen parameters.
        QCOMPARE(calls[0].params.list().size(), 15);

        // The red rows are those the grid's model flags.
        for (int row = 0; row < red.size(); ++row)
            QCOMPARE(agingFlag(page.grid()->gridModel()->value(row, "Kirmizimi")), red[row]);

        // Another customer without open debt: the rows go, the header stays.
        db.setResult("ap_GetYaslandirmaRNK", ResultSet({"TARIH", "KIRMIZIMI"}, {}));
        QVERIFY(!page.YaslandirmaRaporu2("120.01.0002"));
        QCOMPARE(page.grid()->gridModel()->totalRows(), 0);
        // The header still shows the previous customer's code, not 120.01.0002.
        QCOMPARE(box("edtYCariKod"), QString("120.01.0001"));
    }

    // The flag column is found by name regardless of case. The values 1, true and "True" count as
    // red; 0, "0" and null do not. With no flag column, even the value 1 is not red.
    void redFlagValues_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("red");
        QTest::newRow("bit 1") << "Kirmizimi" << QVariant(1) << true;
        QTest::newRow("bit 0") << "Kirmizimi" << QVariant(0) << false;
        QTest::newRow("upper-case field") << "KIRMIZIMI" << QVariant(true) << true;
        QTest::newRow("text True") << "KirmiziMi" << QVariant("True") << true;
        QTest::newRow("text 0") << "kirmizimi" << QVariant("0") << false;
        QTest::newRow("null") << "Kirmizimi" << QVariant() << false;
        QTest::newRow("no such field") << "GUN" << QVariant(1) << false;
    }
    void redFlagValues() {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, red);
        // TARIH comes first, so the flag is found by name rather than by position zero.
        QCOMPARE(agingRowIsRed({"TARIH", field}, {QVariant("2026-01-01"), value}), red);
    }

    // "Yaşlandırma Hesapla": no debt gives the positive message and no report; a dealer's report
    // has an empty condition, a representative's the customer's.
    void printedReport_data() {
        QTest::addColumn<bool>("representative");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("kosul");
        QTest::newRow("dealer") << false << 3 << QString();
        QTest::newRow("representative") << true << 3 << QString("K-60");
        QTest::newRow("no debt") << false << 0 << QString();
    }
    void printedReport() {
        QFETCH(bool, representative);
        QFETCH(int, rows);
        QFETCH(QString, kosul);
        PageFixture f(representative);
        f.db.setResult("ap_GetYaslandirma", reportRows(rows));
        ScriptedPresenter presenter;
        // The click runs ap_GetYaslandirma exactly once, with nine parameters.
        f.page->btnYaslandirmaClick();
        QCOMPARE(f.db.calls("ap_GetYaslandirma").size(), 1);
        QCOMPARE(f.db.calls("ap_GetYaslandirma")[0].params.list().size(), 9);
        // An empty result gives the positive message with ikonOlumlu and hands no report to
        // showAgingReport.
        if (rows == 0) {
            QCOMPARE(presenter.texts(), QStringList{"Müşterinin borcu bulunmamaktadır."});
            QCOMPARE(presenter.shown().first().icon, int(ikonOlumlu));
            QVERIFY(f.reports.isEmpty());
            return;
        }
        QVERIFY(presenter.texts().isEmpty());
        QCOMPARE(f.reports.size(), 1);
        const AgingReport& r = f.reports.first();
        QCOMPARE(r.kosul, kosul);
        QCOMPARE(r.cariKod, QString("120.01.0001"));
        QCOMPARE(r.cariGun, 37);
        QCOMPARE(r.odemeTarihi, QDate(2026, 5, 9));
        // 3003: the three TUTAR values from reportRows.
        QCOMPARE(r.borcToplami, 1000.0 + 1001 + 1002);
        QCOMPARE(r.firmaUnvan, QString("Tervado Otomotiv"));
    }

    // The automatic opening: the page shows and becomes current only with a red first row.
    void automaticOpening() {
        PageFixture f(true);
        QTabWidget* tabs = f.page->pages();
        const int index = tabs->indexOf(f.page->agingPage());
        // The aging tab starts hidden.
        QVERIFY(!tabs->isTabVisible(index));
        f.db.setResult("ap_GetYaslandirmaRNK", screenRows({false, true}));
        // With a non-red first row, the call returns false and shows the tab but does not switch
        // to it.
        QVERIFY(!f.page->openAgingWhenOverdue());
        QVERIFY(tabs->isTabVisible(index));
        QVERIFY(tabs->currentIndex() != index);
        f.db.setResult("ap_GetYaslandirmaRNK", screenRows({true}));
        // A red first row returns true and makes the aging tab current.
        QVERIFY(f.page->openAgingWhenOverdue());
        QCOMPARE(tabs->currentIndex(), index);
    }

    // The region list reads nothing before a log-in, sends Null without a code, and its menu
    // items act on the current row's customer.
    void regionList() {
        FakeConnection db;
        bool loggedIn = false;
        QString code;
        QStringList statements, agings;
        RegionAgingContext c;
        c.connection = [&db] { return static_cast<Connection*>(&db); };
        c.plasiyerKodu = [&code] { return code; };
        c.girisBasarili = [&loggedIn] { return loggedIn; };
        c.cariHareketGoster = [&](const QString& k) { statements << k; };
        c.yaslandirmaGoster = [&](const QString& k) { agings << k; };
        TBolgeYaslandirma page(c);
        // Sixteen columns. Columns 10 to 15 are the six buckets, from "[-60..0]" up to
        // "[91..9999]".
        QCOMPARE(page.grid()->gridModel()->columns().size(), 16);
        QCOMPARE(page.grid()->gridModel()->headerData(10, Qt::Horizontal).toString(), QString("[-60..0]"));
        QCOMPARE(page.grid()->gridModel()->headerData(15, Qt::Horizontal).toString(), QString("[91..9999]"));
        // Before a log-in the refresh sends nothing to the connection.
        page.btnYaslandirmaYenileClick();
        QVERIFY(db.recorded().isEmpty());

        loggedIn = true;
        db.setResult("ap_BolgeYaslandirmaListesi",
                     ResultSet({"CARI_KOD", "BAKIYE", "S1", "S2", "S3", "S4", "S5", "S6"},
                               {{"120.01.0001", 150.0, 100.0, 50.0, 0.0, 0.0, 0.0, 0.0},
                                {"120.01.0002", 2000.25, 0.0, 0.0, 0.0, 0.0, 0.0, 2000.25}}));
        page.btnYaslandirmaYenileClick();
        // An empty representative code is sent as a Null PLASIYERKODU.
        QVERIFY(db.calls("ap_BolgeYaslandirmaListesi")[0].params.find("PLASIYERKODU")->value.isNull());
        code = "P01";
        page.btnYaslandirmaYenileClick();
        QCOMPARE(db.calls("ap_BolgeYaslandirmaListesi")[1].params.find("PLASIYERKODU")->value.toString(),
                 QString("P01"));
        // The BAKIYE footer sums both rows: 150 + 2000.25 = 2150.25, shown as "2.150,25".
        QCOMPARE(page.grid()->summaryText("BAKIYE"), QString("2.150,25"));
        QCOMPARE(page.grid()->summaryText("S6"), QString("2.000,25"));

        // Without a current row nothing opens.
        page.mmCariHareketGsterClick();
        QVERIFY(statements.isEmpty());
        // Any column of row 1 selects that row's customer, 120.01.0002.
        page.grid()->setCurrentIndex(page.grid()->model()->index(1, 4));
        page.mmCariHareketGsterClick();
        page.mmYalandrmaGsterClick();
        QCOMPARE(statements, QStringList{"120.01.0002"});
        QCOMPARE(agings, QStringList{"120.01.0002"});

        // The navigator moves the current row.
        page.findChild<QPushButton*>("navIlk")->click();
        QCOMPARE(page.grid()->currentIndex().row(), 0);
        page.findChild<QPushButton*>("navSon")->click();
        QCOMPARE(page.grid()->currentIndex().row(), 1);
        page.findChild<QPushButton*>("navOnceki")->click();
        QCOMPARE(page.grid()->currentIndex().row(), 0);
    }

    // The preview's tool bar: "Yazdır" on Qt's print button and "PDF olarak kaydet" beside it.
    void previewActions() {
        QPrinter printer;
        QPrintPreviewDialog preview(&printer);
        int saved = 0;
        // The callback only counts how many times the PDF action fires.
        addPreviewActions(preview, [&saved] { ++saved; });
        auto* print = preview.findChild<QAction*>("actYazdir");
        auto* pdf = preview.findChild<QAction*>("actPdfKaydet");
        QVERIFY(print && pdf);
        QCOMPARE(print->text(), QString("Yazdır"));
        QCOMPARE(pdf->text(), QString("PDF olarak kaydet"));
        auto* bar = preview.findChild<QToolBar*>();
        const QList<QAction*> actions = bar->actions();
        // The PDF action sits after the print action on the preview's tool bar.
        QVERIFY(actions.indexOf(pdf) > actions.indexOf(print));
        pdf->trigger();
        QCOMPARE(saved, 1);
    }

    void navigator_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("expected");
        // The steps are stored as ints because the data columns are int; navigator casts them back
        // to NavStep.
        const int first = int(NavStep::First), priorPage = int(NavStep::PriorPage),
                  prior = int(NavStep::Prior), next = int(NavStep::Next), nextPage = int(NavStep::NextPage),
                  last = int(NavStep::Last);
        QTest::newRow("first") << first << 7 << 30 << 0;
        // A page is ten rows, as navigator passes. A page up from 7 stops at row 0, while from 25
        // it lands on 15.
        QTest::newRow("prior page") << priorPage << 7 << 30 << 0;
        QTest::newRow("prior page far") << priorPage << 25 << 30 << 15;
        QTest::newRow("prior at top") << prior << 0 << 30 << 0;
        QTest::newRow("next") << next << 7 << 30 << 8;
        // With no current row (-1), Next goes to row 0.
        QTest::newRow("next without a row") << next << -1 << 30 << 0;
        QTest::newRow("next at the end") << next << 29 << 30 << 29;
        QTest::newRow("next page") << nextPage << 7 << 30 << 17;
        // A page down from 25 would reach 35, so it is held at the last row, 29.
        QTest::newRow("next page past the end") << nextPage << 25 << 30 << 29;
        QTest::newRow("last") << last << 0 << 30 << 29;
        // With no rows, every step leaves the current row at -1.
        QTest::newRow("no rows") << last << -1 << 0 << -1;
    }
    void navigator() {
        QFETCH(int, step);
        QFETCH(int, current);
        QFETCH(int, rows);
        QFETCH(int, expected);
        QCOMPARE(navigatedRow(NavStep(step), current, rows, 10), expected);
    }

    // Two pages: the numbers, the card with its Turkish letters and condition, the debt carried
    // from page one to page two, and the delay figures at the end.
    void pdfOfTwoPages() {
        // Skips when poppler's pdftotext is missing, since the page text cannot be read back.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        FakeConnection db;
        // Sixty rows fill more than one page, and the test expects exactly two.
        db.setResult("ap_GetYaslandirma", reportRows(60));
        ScriptedPresenter presenter;
        const AgingReport report =
            loadAgingReport(db, "120.01.0001", true, "Tervado Otomotiv SAN. VE TİC. LTD. ŞTİ");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("yaslandirma.pdf");
        QList<int> progress;
        // Progress is encoded as done*10+total, so 12 means page 1 of 2 and 22 means page 2 of 2.
        // Returning true lets the drawing go on.
        QVERIFY(writeAgingPdf(report, pdf, [&progress](int done, int total) {
            progress << done * 10 + total;
            return true;
        }));
        QCOMPARE(progress, (QList<int>{12, 22}));
        const QString one = pdfText(pdf, 1), two = pdfText(pdf, 2);
        QVERIFY2(one.contains("Sayfa 1 / 2"), qPrintable(one));
        QVERIFY(two.contains("Sayfa 2 / 2"));
        QVERIFY(one.contains("Tervado Otomotiv SAN. VE TİC. LTD. ŞTİ"));
        QVERIFY(QRegularExpression("Sayın\\s+: Güneş Oto Yedek Parça").match(one).hasMatch());
        QVERIFY(one.contains("Ümraniye / İstanbul"));
        QVERIFY(QRegularExpression("Koşul : K-60").match(one).hasMatch());
        for (const char* head : {"Tarih", "Fiş No", "Açıklama", "Vade Tarihi", "Tutar", "Gün"})
            QVERIFY2(one.contains(QString::fromUtf8(head)), head);

        // The running total of the last line on page one is carried over to page two.
        int lastOnOne = -1;
        for (int i = 0; i < report.lines.size(); ++i)
            if (one.contains(report.lines[i].fisNo))
                lastOnOne = i;
        // The split must fall strictly inside the list, so both pages hold lines.
        QVERIFY(lastOnOne > 0 && lastOnOne < report.lines.size() - 1);
        // The carried amount is that line's running total, formatted as the statement formats
        // money.
        const QString carried = statementMoney(report.lines[lastOnOne].toplam);
        QVERIFY2(
            QRegularExpression("Nakli Yekün\\s+" + QRegularExpression::escape(carried)).match(one).hasMatch(),
            qPrintable(one));
        QVERIFY2(QRegularExpression("Önceki Sayfadan Devreden\\s+" + QRegularExpression::escape(carried))
                     .match(two)
                     .hasMatch(),
                 qPrintable(two));
        // Page two ends with the whole debt, the last running total.
        QVERIFY(two.contains(statementMoney(report.borcToplami)));
        QVERIFY(QRegularExpression("Toplam Gecikme Günü\\s+: 37").match(two).hasMatch());
        QVERIFY(QRegularExpression("Kabul Edilebilir Ödeme Tarihi\\s+: 9\\.05\\.2026").match(two).hasMatch());

        // A drawing stopped from the progress window leaves no PDF behind as a success.
        QVERIFY(!writeAgingPdf(report, dir.filePath("stopped.pdf"), [](int, int) { return false; }));
        QVERIFY(!QFile::exists(dir.filePath("stopped.pdf")));
    }
};

// Runs every slot of TestAging in declaration order, with initTestCase first.
QTEST_MAIN(TestAging)
#include "tst_aging.moc"
