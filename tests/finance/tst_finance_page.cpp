// The finance page offscreen over a small demo database: loading the statement and its totals,
// the empty statement, the cell double-clicks (e-document address, cargo page, invoice window,
// other movements), the account-password gate, the due-today warning, the previous year's
// message, the invoice window itself and the permission that hides the statement page.

#include "database/sqliteconnection.h"
#include "finance/balance_chart.h"
#include "finance/delivery_notes.h"
#include "finance/finance_page.h"
#include "finance/invoice_detail.h"
#include "finance/sales_support_lists.h"
#include "session/permissions.h"
#include "session/program_user.h"
#include "settings/properties.h"
#include "shell/widget_targets.h"
#include "support/demo_database.h"
#include "support/scripted_presenter.h"
#include "ui/kv_grid.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrlQuery>
#include <QtTest>

namespace {

std::unique_ptr<DemoDatabase> sharedDemo;
std::unique_ptr<SqliteConnection> sharedDb;

struct Fixture {
    // `createNow` false: the page is made later by createPage(), as a page created after the
    // permission step is.
    explicit Fixture(bool representative = false, bool createNow = true) {
        user.CariKodu = kDemoCustomerCode;
        user.Cariisim = "Demo Bayi";
        if (representative) {
            user.Plasiyermi = "E";
            user.KullaniciTipi = 1;
        }
        properties.IsHesapPassword = true;
        properties.AylikBorcGoster = true;
        properties.CekSenetBugunUyari = true;
        FinancePageContext c;
        c.connection = [] { return static_cast<Connection*>(sharedDb.get()); };
        c.user = [this] { return &user; };
        c.properties = [this] { return &properties; };
        c.profile = [] { return nullptr; };
        c.customerName = [] { return QString("Demo Bayi Ünvanı"); };
        c.askAccountPassword = [this] {
            ++passwordAsked;
            return passwordAnswer;
        };
        c.showSearchPage = [this] { ++searchShown; };
        c.showInvoice = [this](TFrmFaturaDetay& d) {
            ++invoicesShown;
            d.FormShow();
            invoiceNo = d.fieldText("FATIRS_NO");
            invoiceLines = d.lineGrid()->gridModel()->totalRows();
            invoiceName = d.findChild<QLineEdit*>("cxDBTextEdit4")->text();
        };
        c.showReport = [this](const StatementReport& r) { reports << r; };
        c.openAddress = [this](const QUrl& url) { opened << url; };
        context = c;
        if (createNow)
            createPage();
    }
    void createPage() { page = std::make_unique<TFinansSayfasi>(context, &host); }

    // The first statement row whose field has that value, -1 without one.
    int rowWhere(const QString& field, const QString& value) const {
        const KvGridModel* m = page->statementGrid()->gridModel();
        for (int r = 0; r < m->totalRows(); ++r)
            if (m->value(r, field).toString() == value)
                return r;
        return -1;
    }
    QString text(const char* name) const { return page->findChild<QLineEdit*>(name)->text(); }

    TProgramUser user;
    TProperties properties;
    FinancePageContext context;
    QWidget host;
    std::unique_ptr<TFinansSayfasi> page;
    bool passwordAnswer = true;
    int passwordAsked = 0, searchShown = 0, invoicesShown = 0, invoiceLines = 0;
    QString invoiceNo, invoiceName;
    QList<QUrl> opened;
    QList<StatementReport> reports;
};

} // namespace

class TestFinancePage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The embedded server's clock on the day the demo data is laid out around.
        qputenv("KORVENTA_SERVER_DATE", "2026-06-15");
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        sharedDemo = std::make_unique<DemoDatabase>(300);
        sharedDb = sharedDemo->open();
    }
    void cleanupTestCase() {
        sharedDb.reset();
        sharedDemo.reset();
    }

    void statementAndTotals() {
        Fixture f;
        ScriptedPresenter presenter;
        f.page->btnCariHesapClick();
        const KvGridModel* m = f.page->statementGrid()->gridModel();
        QVERIFY(m->totalRows() > 5);
        const ResultSet expected = callStatement(*sharedDb, kDemoCustomerCode);
        QCOMPARE(m->totalRows(), expected.rowCount());
        const StatementTotals t = statementTotalsOf(expected);
        const QLocale tr(QLocale::Turkish, QLocale::Turkey);
        QCOMPARE(f.text("numBorcToplami"), tr.toString(t.borc, 'f', 2));
        QCOMPARE(f.text("numAlacakToplami"), tr.toString(t.alacak, 'f', 2));
        QCOMPARE(f.text("numBakiye"), tr.toString(t.bakiye, 'f', 2));
        QCOMPARE(f.page->findChild<QGroupBox*>("grpBakiye")->title(), t.caption);
        // The last row is the current one; the monthly debt strip is loaded with it.
        QCOMPARE(f.page->statementGrid()->currentIndex().row(), m->totalRows() - 1);
        QVERIFY(f.page->findChild<KvGrid*>("grdAylikBorc")->gridModel()->totalRows() > 0);
        // The balance chart: twelve month ends, the last one the statement's closing balance.
        const QList<QPointF> points = f.page->balanceChart()->points();
        QCOMPARE(points.size(), 12);
        QVERIFY(std::abs(points.last().y() - m->value(m->totalRows() - 1, "BAKIYE").toDouble()) < 0.011);
        QVERIFY(presenter.shown().isEmpty());
        // Columns 8 on: E-Belge shown, the rest hidden; the header is 40 high.
        QVERIFY(!f.page->statementGrid()->isColumnHidden(8));
        for (int c = 9; c <= 12; ++c)
            QVERIFY(f.page->statementGrid()->isColumnHidden(c));
    }

    void emptyStatement() {
        Fixture f;
        ScriptedPresenter presenter;
        f.page->btnCariHesapClick();
        f.user.CariKodu = "YOK.00.0000";
        f.page->btnCariHesapClick();
        QCOMPARE(f.page->statementGrid()->gridModel()->totalRows(), 0);
        QCOMPARE(f.text("numBorcToplami"), QString("0,00"));
        QCOMPARE(f.text("numAlacakToplami"), QString("0,00"));
        QCOMPARE(f.text("numBakiye"), QString("0,00"));
        QVERIFY(presenter.shown().isEmpty());
    }

    void doubleClicks() {
        Fixture f;
        f.page->btnCariHesapClick();
        const KvGridModel* m = f.page->statementGrid()->gridModel();

        // E-Belge of a row with a document: the portal's address with the row's identifier.
        const int withDocument = f.rowWhere("EBELGE", "Getir");
        QVERIFY(withDocument >= 0);
        f.page->grdCarihareketViewCellDblClick(withDocument, 8);
        QCOMPARE(f.opened.size(), 1);
        const QUrlQuery q(f.opened.first());
        QCOMPARE(q.queryItemValue("uuid"), m->value(withDocument, "UUID").toString());
        QCOMPARE(q.queryItemValue("Tip"), m->value(withDocument, "TIP").toString());
        QCOMPARE(q.queryItemValue("MusteriId"), f.properties.MusteriID);
        QCOMPARE(f.opened.first().path(), QString("/home/index"));

        // A row without one, and the payment rows: nothing opens.
        const int payment = f.rowWhere("HAREKET_TURU", "D");
        QVERIFY(payment >= 0);
        f.page->grdCarihareketViewCellDblClick(payment, 8);
        f.page->grdCarihareketViewCellDblClick(payment, 2);
        QCOMPARE(f.opened.size(), 1);
        QCOMPARE(f.invoicesShown, 0);

        // The cargo column opens the row's tracking page.
        const int shipped = f.rowWhere("KARGO", "Getir");
        QVERIFY(shipped >= 0);
        f.page->grdCarihareketViewCellDblClick(shipped, 9);
        QCOMPARE(f.opened.size(), 2);
        QCOMPARE(f.opened.last().toString(), m->value(shipped, "KARGOHTML").toString());

        // Any of the first eight cells of an invoice opens the invoice window for it.
        const int invoice = f.rowWhere("HAREKET_TURU", "B");
        QVERIFY(invoice >= 0);
        f.page->grdCarihareketViewCellDblClick(invoice, 5);
        QCOMPARE(f.invoicesShown, 1);
        QCOMPARE(f.invoiceNo, m->value(invoice, "BELGE_NO").toString());
        QVERIFY(f.invoiceLines >= 2);
        QCOMPARE(f.invoiceName, QString("Demo Bayi Ünvanı"));
        // Hidden columns past the cargo column do nothing.
        f.page->grdCarihareketViewCellDblClick(invoice, 10);
        QCOMPARE(f.invoicesShown, 1);
    }

    void passwordGate_data() {
        QTest::addColumn<bool>("representative");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("searchShown");
        // Asked on opening the page, not again while it is open, again on the next visit.
        QTest::newRow("dealer, right password") << false << true << true << 2 << 0;
        // Every refusal goes back to the search page; the next showing asks again.
        QTest::newRow("dealer, refused") << false << true << false << 3 << 3;
        QTest::newRow("dealer, setting off") << false << false << true << 0 << 0;
        QTest::newRow("representative") << true << true << true << 0 << 0;
    }
    // Two visits to the statement page in one visit of the finance page, twice.
    void passwordGate() {
        QFETCH(bool, representative);
        QFETCH(bool, setting);
        QFETCH(bool, answer);
        QFETCH(int, asked);
        QFETCH(int, searchShown);
        Fixture f(representative);
        f.properties.IsHesapPassword = setting;
        f.passwordAnswer = answer;
        f.page->openPage();
        f.page->tabCariHareketShow();
        QCOMPARE(f.page->passwordGate(), asked > 0 && answer ? 1 : 0);
        // Leaving the finance page locks it again.
        f.page->tabFinansHide();
        QCOMPARE(f.page->passwordGate(), 0);
        f.page->openPage();
        QCOMPARE(f.passwordAsked, asked);
        QCOMPARE(f.searchShown, searchShown);
    }

    void dueTodayMessage() {
        ScriptedPresenter presenter;
        Fixture f;
        f.page->CekSenetUyari();
        QCOMPARE(presenter.messages(), QStringList{::dueTodayWarning("Çek")});
        QCOMPARE(presenter.shown().first().icon, int(ikonDikkat));
        f.properties.CekSenetBugunUyari = false;
        f.page->CekSenetUyari();
        f.properties.CekSenetBugunUyari = true;
        f.user.CariKodu = "120.01.0002";
        const bool secondHasOne = !dueTodayCheck(*sharedDb, f.user.CariKodu).isEmpty();
        f.page->CekSenetUyari();
        QCOMPARE(presenter.messages().size(), secondHasOne ? 2 : 1);
    }

    void previousYearAndPrint() {
        ScriptedPresenter presenter;
        Fixture f;
        f.page->btnOncekiSeneClick();
        QCOMPARE(f.reports.size(), 1);
        QCOMPARE(f.reports.first().cariIsim, QString("Demo Bayi"));
        f.page->btnCariPrintClick();
        QCOMPARE(f.reports.size(), 2);
        QCOMPARE(f.reports.last().firmaUnvan, f.properties.FirmaUnvan);
        f.user.CariKodu = "YOK.00.0000";
        f.page->btnOncekiSeneClick();
        f.page->btnCariPrintClick();
        QCOMPARE(f.reports.size(), 2);
        QCOMPARE(presenter.messages(), QStringList{"Önceki seneden cari hareketi bulunmamaktadır."});
        QCOMPARE(presenter.shown().first().icon, int(ikonOlumlu));
    }

    void otherLists() {
        Fixture f;
        // Turning to a page reads it only while the finance page is on screen.
        f.page->pages()->setCurrentWidget(f.page->findChild<QWidget*>("tabBankaHesaplari"));
        QCOMPARE(f.page->findChild<KvGrid*>("grdBanka")->gridModel()->totalRows(), 0);
        f.page->pages()->setCurrentWidget(f.page->findChild<QWidget*>("tabEvrakListesi"));
        f.host.show();
        f.page->btnEvrakGetirClick();
        QVERIFY(f.page->findChild<KvGrid*>("grdEvrak")->gridModel()->totalRows() >= 1);
        f.page->pages()->setCurrentWidget(f.page->findChild<QWidget*>("tabBankaHesaplari"));
        QCOMPARE(f.page->findChild<KvGrid*>("grdBanka")->gridModel()->totalRows(), 4);
        f.page->pages()->setCurrentWidget(f.page->findChild<QWidget*>("tabBABS"));
        QVERIFY(f.page->findChild<KvGrid*>("grdBABS")->gridModel()->totalRows() > 0);
        f.page->BtnPuanClick();
        KvGrid* puan = f.page->findChild<KvGrid*>("grdPuan");
        QVERIFY(puan->gridModel()->totalRows() > 0);
        QVERIFY(puan->summaryValue("PUAN").toDouble() > 0);
        // The points page only with the points programme.
        f.properties.PuanUygulamasi = false;
        f.page->applySettings();
        QVERIFY(
            !f.page->pages()->isTabVisible(f.page->pages()->indexOf(f.page->findChild<QWidget*>("tabPuan"))));
        f.properties.PuanUygulamasi = true;
        f.page->applySettings();
        QVERIFY(
            f.page->pages()->isTabVisible(f.page->pages()->indexOf(f.page->findChild<QWidget*>("tabPuan"))));
    }

    // The sales-support lists: BA/BS of every customer on "Yenile", the bank accounts on showing.
    void salesSupportLists() {
        const auto connection = [] { return static_cast<Connection*>(sharedDb.get()); };
        TBABSFull babs(connection);
        QCOMPARE(babs.grid()->gridModel()->totalRows(), 0);
        babs.findChild<QPushButton*>("btnBABS")->click();
        QSet<QString> customers;
        for (const QVariant& v : babs.grid()->gridModel()->fieldValues("CARI_KODU"))
            customers.insert(v.toString());
        QVERIFY(customers.size() > 5);
        TIslemler islemler(connection);
        QCOMPARE(islemler.grid()->gridModel()->totalRows(), 0);
        islemler.show();
        QCOMPARE(islemler.grid()->gridModel()->totalRows(), 4);
    }

    // HAREKET_GORME hides the statement tab of the real page; the finance page then opens on the
    // bank accounts.
    void permissionHidesTheStatement() {
        Fixture f(true);
        WidgetTargets targets(&f.host);
        targets.setVisible("tabCariHareket", false);
        targets.setVisible("tabEvrakListesi", false);
        QTabWidget* tabs = f.page->pages();
        QVERIFY(!tabs->isTabVisible(tabs->indexOf(f.page->findChild<QWidget*>("tabCariHareket"))));
        QVERIFY(!tabs->isTabVisible(tabs->indexOf(f.page->findChild<QWidget*>("tabEvrakListesi"))));
        f.page->openPage();
        QCOMPARE(tabs->currentWidget()->objectName(), QString("tabBankaHesaplari"));
        QCOMPARE(f.page->findChild<KvGrid*>("grdBanka")->gridModel()->totalRows(), 4);
        targets.setVisible("tabCariHareket", true);
        f.page->openPage();
        QCOMPARE(tabs->currentWidget()->objectName(), QString("tabCariHareket"));
    }

    // The permission row acts on the real pages, also on a page created after the permission
    // step: the stored state reaches it when it appears under the main window.
    void permissionRowActsOnPages_data() {
        QTest::addColumn<QString>("deny");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("createdLater");
        const char* const cases[][2] = {
            {"UPDATE TB_CARIYETKI SET HAREKET_GORME = 0 WHERE CARI_KOD = :K", "tabCariHareket"},
            {"UPDATE TB_CARIYETKI SET YASLANDIRMA_GORME = 0 WHERE CARI_KOD = :K", "btnYaslandirma"},
            {"UPDATE TB_CARIYETKI SET BEKLEMEVRAK_GORME = 0 WHERE CARI_KOD = :K", "tabEvrakListesi"},
        };
        for (const auto& c : cases)
            for (bool later : {false, true})
                QTest::addRow("%s%s", c[1], later ? ", page made later" : "") << c[0] << c[1] << later;
    }
    void permissionRowActsOnPages() {
        QFETCH(QString, deny);
        QFETCH(QString, target);
        QFETCH(bool, createdLater);
        Fixture f(false, !createdLater);
        WidgetTargets targets(&f.host);
        auto shown = [&f, &target] {
            QWidget* w = f.page->findChild<QWidget*>(target);
            if (auto* tabs = f.page->pages(); tabs->indexOf(w) >= 0)
                return tabs->isTabVisible(tabs->indexOf(w));
            return w->isVisibleTo(w->parentWidget());
        };
        const Param kod("K", kDemoCustomerCode);
        sharedDb->exec(deny, {kod});
        const bool loaded = YetkiYukle(*sharedDb, f.user, targets, kDemoCustomerCode, 1, false);
        sharedDb->exec(
            "UPDATE TB_CARIYETKI SET HAREKET_GORME = 1, YASLANDIRMA_GORME = 1, BEKLEMEVRAK_GORME = 1 "
            "WHERE CARI_KOD = :K",
            {kod});
        QVERIFY(loaded);
        if (createdLater) {
            f.createPage();
            QVERIFY(shown()); // not yet: the state comes on the next turn of the event loop
            QCoreApplication::processEvents();
        }
        QVERIFY(!shown());
        // A later grant reaches the same page at once.
        targets.setVisible(target, true);
        QVERIFY(shown());
        // A page made again under the same name takes the state kept for it.
        targets.setVisible(target, false);
        f.createPage();
        QCoreApplication::processEvents();
        QVERIFY(!shown());
    }

    // The representative's delivery notes: nothing before a log-in, his customers' notes with his
    // code, everyone's without one; a double-click opens the note, whose lines are those of an
    // outgoing delivery note.
    void deliveryNotes() {
        bool loggedIn = false;
        QString code = "P01";
        QStringList opened;
        Fixture f(true);
        DeliveryNotesContext c;
        c.connection = [] { return static_cast<Connection*>(sharedDb.get()); };
        c.plasiyerKodu = [&code] { return code; };
        c.girisBasarili = [&loggedIn] { return loggedIn; };
        c.openInvoice = [&](const QString& no, const QString& kod, const QDateTime& tarih,
                            const QString& isim) {
            opened << no;
            f.page->openInvoice(no, kod, tarih, isim);
        };
        TBekleyenIrsaliyeler notes(c);
        notes.btnPlasiyerIrsaliyeClick();
        QCOMPARE(notes.grid()->gridModel()->totalRows(), 0);
        loggedIn = true;
        notes.btnPlasiyerIrsaliyeClick();
        const KvGridModel* m = notes.grid()->gridModel();
        const int own = m->totalRows();
        QVERIFY(own > 0);
        for (int r = 0; r < own; ++r) {
            ResultSet rep = sharedDb->query("SELECT PLASIYER_KODU FROM tb_carisabit WHERE CARI_KOD = :K",
                                            {Param("K", m->value(r, "CARI_KODU").toString())});
            QVERIFY(rep.next());
            QCOMPARE(rep.text("PLASIYER_KODU"), QString("P01"));
        }
        code.clear();
        notes.btnPlasiyerIrsaliyeClick();
        QVERIFY(m->totalRows() > own);
        notes.grdIrsaliyeViewDblClick(0);
        QCOMPARE(opened, QStringList{m->value(0, "FATIRS_NO").toString()});
        QCOMPARE(f.invoicesShown, 1);
        QCOMPARE(f.invoiceNo, m->value(0, "FATIRS_NO").toString());
        QCOMPARE(f.invoiceName, m->value(0, "CARI_ISIM").toString());
        QVERIFY(f.invoiceLines >= 1);
    }

    // The invoice window on its own: a header that is not found leaves it empty; an e-invoice
    // opens its portal page; the cargo button follows the company switch.
    void invoiceWindow() {
        QList<QUrl> opened;
        InvoiceDetailContext context;
        context.musteriId = "42";
        context.openAddress = [&opened](const QUrl& u) { opened << u; };
        {
            TFrmFaturaDetay missing(*sharedDb, context);
            missing.FaturaNo = "YOK";
            missing.CariKodu = kDemoCustomerCode;
            missing.fTarih = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
            missing.FormShow();
            QCOMPARE(missing.fieldText("FATIRS_NO"), QString());
            QCOMPARE(missing.lineGrid()->gridModel()->totalRows(), 0);
            QVERIFY(!missing.findChild<QPushButton*>("btnEBelge")->isVisibleTo(&missing));
            QVERIFY(!missing.findChild<QPushButton*>("btnKargoNerede")->isVisibleTo(&missing));
        }
        ResultSet inv = sharedDb->query("SELECT f.FATIRS_NO, f.TARIH, e.UUID, e.TIP FROM TBLFATUIRS f JOIN "
                                        "TBLEBELGE e ON e.BELGE_NO = f.FATIRS_NO "
                                        "WHERE f.CARI_KODU = :K AND f.FTIRSIP = '1' ORDER BY f.TARIH LIMIT 1",
                                        {Param("K", kDemoCustomerCode)});
        QVERIFY(inv.next());
        context.showCargoButton = true;
        TFrmFaturaDetay detail(*sharedDb, context);
        detail.FaturaNo = inv.text("FATIRS_NO");
        detail.CariKodu = kDemoCustomerCode;
        detail.fTarih = movementDateTime(inv.value("TARIH"));
        detail.FormShow();
        QCOMPARE(detail.fieldText("FATIRS_NO"), inv.text("FATIRS_NO"));
        QCOMPARE(detail.documentKind(), QString("1"));
        QVERIFY(detail.findChild<QPushButton*>("btnEBelge")->isVisibleTo(&detail));
        QVERIFY(detail.findChild<QPushButton*>("btnKargoNerede")->isVisibleTo(&detail));
        QVERIFY(detail.fieldText("ACIK1").endsWith("Koli"));
        detail.btnEBelgeClick();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(QUrlQuery(opened.first()).queryItemValue("uuid"), inv.text("UUID"));
        detail.btnKargoNeredeClick();
        QCOMPARE(opened.size(), 2);
        QCOMPARE(QUrlQuery(opened.last()).queryItemValue("txtSiparisNo"), cargoNumber(inv.text("FATIRS_NO")));
        // "Basım Yap": the printed invoice carries the header, every line and the total in words.
        QList<InvoiceReport> printed;
        context.showReport = [&printed](const InvoiceReport& r) { printed << r; };
        TFrmFaturaDetay printing(*sharedDb, context);
        printing.FaturaNo = detail.FaturaNo;
        printing.CariKodu = detail.CariKodu;
        printing.fTarih = detail.fTarih;
        printing.FormShow();
        printing.btnBasimClick();
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed.first().fatirsNo, inv.text("FATIRS_NO"));
        QCOMPARE(printed.first().cariKod, kDemoCustomerCode);
        QCOMPARE(printed.first().lines.size(), printing.lineGrid()->gridModel()->totalRows());
        QVERIFY(printed.first().yaziIle.startsWith("YALNIZ : "));
        QVERIFY(printed.first().yaziIle.size() > 20);
        QCOMPARE(printed.first().araToplam, printed.first().genelToplam - printed.first().kdv);
        // Every line's first discount is the calculated one.
        const KvGridModel* m = detail.lineGrid()->gridModel();
        for (int r = 0; r < m->totalRows(); ++r)
            QCOMPARE(m->value(r, "ISK1").toDouble(), lineDiscount1(m->value(r, "STHAR_SATISK").toDouble()));
    }
};

QTEST_MAIN(TestFinancePage)
#include "tst_finance_page.moc"
