// "Sipariş Gönder" in the program as the program's assembly puts it together, on a demo
// installation written by korventa-db: a customer and a representative send the basket page's
// selected lines, answer the order information dialog, and find the order in the database and
// the lines gone from the page; a customer who owes past due hears the overdue warning and the
// order goes out after it; a pay-first customer is sent to the payment page in the system's
// browser (the program has no payment page of its own yet), with no order written.

#include "database/sqliteconnection.h"
#include "login/login_modal.h"
#include "login/tfrmgirisekrani.h"
#include "orders/basket_feature.h"
#include "orders/basket_page.h"
#include "orders/tfrmsiparisbilgi.h"
#include "server/demo_generator.h"
#include "session/program_user.h"
#include "session/shell_session.h"
#include "support/assembled_program.h"
#include "support/demo_installation.h"
#include "support/process_seams.h"
#include "support/scripted_presenter.h"
#include "ui/base_rehber_form.h"
#include "ui/kv_grid.h"
#include "ui/rehber.h"
#include "util/utilities.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <optional>

// Where the system's browser would be asked to open an address.
class BrowserCatcher final : public QObject {
    Q_OBJECT
public:
    // Registers this object for every URL of the given scheme, so QDesktopServices::openUrl calls
    // the open slot instead of launching the system's browser. The slot is named by a string, so
    // renaming open would break the hook without a compile error.
    explicit BrowserCatcher(const QString& scheme) : scheme_(scheme) {
        QDesktopServices::setUrlHandler(scheme_, this, "open");
    }
    // Unregisters on destruction so later openUrl calls go back to the default handler. Keep one
    // catcher per scheme alive at a time, because a second registration replaces the first.
    ~BrowserCatcher() override { QDesktopServices::unsetUrlHandler(scheme_); }
    // Each URL handed to the handler, in call order. The test compares the whole list, so an extra
    // or repeated open fails it.
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }

private:
    QString scheme_;
};

// Each test installs a fresh demo database for one role and starts the assembled program on it. It
// then presses the basket page's send button with scripted answers and checks the outcome directly
// in the database.
class OrderSendWiringTest : public QObject {
    Q_OBJECT

private:
    // Holds the installed demo database. cleanup resets it, which deletes the directory after each
    // test.
    std::unique_ptr<QTemporaryDir> dir_;
    QString database_;
    ModalRunner previousRunner_;
    // Recreated in init and dropped in cleanup, so process hooks from one test never carry into
    // the next.
    std::optional<ProcessSeams> seams_;

    void install(const QString& role, const char* code, const char* password) {
        installDemo(dir_, database_, previousRunner_, role, code, password);
    }
    // Opens its own connection named "check" for every query, so assertions read what the program
    // committed rather than sharing the program's connection.
    ResultSet query(const QString& sql, const Params& p) {
        SqliteConnection db;
        db.open(database_, QStringLiteral("check"));
        return db.query(sql, p);
    }

    // Runs one statement, usually before the program starts, to set the settings or customer flags
    // that a test depends on.
    void setUp(const QString& sql, const Params& p = {}) {
        SqliteConnection db;
        db.open(database_, QStringLiteral("setup"));
        db.exec(sql, p);
    }

    // Sends the page's selected lines, choosing the second shipping type; answers the order.
    // `shown`: the messages of the send.
    void sendFromThePage(AssembledProgram& program, const QString& sender, const QString& plasiyermi,
                         QStringList* shown = nullptr) {
        program.main.showPage(QStringLiteral("tabSepet"));
        BasketFeature* basket = program.feature<BasketFeature>();
        TSepetSayfasi* page = basket->basketPage();
        // The logged-in user's customer code. For a representative, this is the customer picked
        // during login.
        const QString customer = program.objects.user().CariKodu;
        // Enough in the basket for the order limit.
        {
            SqliteConnection db;
            db.open(database_, QStringLiteral("fill"));
            // Quantity 100 and sp_onay = 1 on every basket line of the customer, so the order
            // passes the limit. This must run before actSepetOpen so the page loads these values.
            db.exec(QStringLiteral("update tb_sepet set miktar = 100, sp_onay = 1 where cari_kodu = :C"),
                    {{"C", customer}});
        }
        // Reloads the page from the database. The selection count taken after it is the number of
        // detail rows the order must end up with.
        page->actSepetOpen();
        const int selected = int(page->selectedLineKeys().size());
        QVERIFY(selected > 0);
        QString chosen;
        // Stands in for the modal run of the order information dialog. It shows the dialog, picks
        // combo index 1 (the second shipping type), keeps that text for the SEVKFIRMA check, and
        // presses OK. Any other dialog type is rejected.
        basket->runOrderInfoDialog = [&](QDialog& d) {
            auto* f = qobject_cast<TfrmSiparisBilgi*>(&d);
            if (!f)
                return int(QDialog::Rejected);
            f->show();
            auto* combo = f->findChild<QComboBox*>(QStringLiteral("cmbSevkSekli"));
            combo->setCurrentIndex(1);
            chosen = combo->currentText();
            f->findChild<QPushButton*>(QStringLiteral("btnTamam"))->click();
            return f->result();
        };
        // Answers yes to up to three questions during the send and records every message. It must
        // stay alive until after the click.
        ScriptedPresenter presenter{{true, true, true}};
        page->findChild<QPushButton*>(QStringLiteral("btnHemenSiparis"))->click();
        if (shown)
            *shown = presenter.messages();
        QVERIFY2(!presenter.messages().isEmpty(), "no message");
        // The last message must be the success notice. On failure, all messages are printed joined
        // by "|".
        QVERIFY2(presenter.messages().last().startsWith(
                     QStringLiteral("Sipariş Başarıyla Kaydedildi . Sipariş No : ")),
                 qPrintable(presenter.messages().join(QLatin1Char('|'))));
        QCOMPARE(page->selectedLineKeys().size(), 0);
        // Ordered by siparis_no descending, so the first row is the order just sent.
        ResultSet order =
            query(QStringLiteral("select * from tb_siparis where cari_kodu = :C order by siparis_no desc"),
                  {{"C", customer}});
        QVERIFY(order.next());
        QCOMPARE(order.text(QStringLiteral("SEVKFIRMA")), chosen);
        QCOMPARE(order.text(QStringLiteral("gonderen_id")), sender);
        QCOMPARE(order.text(QStringLiteral("plasiyermi")), plasiyermi);
        QCOMPARE(order.text(QStringLiteral("onaylanmis")), QStringLiteral("H"));
        // The order must have exactly one detail row for each line that was selected.
        QCOMPARE(query(QStringLiteral("select count(*) as N from tb_siparisdetay where siparis_no = :N"),
                       {Param(QStringLiteral("N"), order.value(QStringLiteral("siparis_no")).toLongLong())})
                     .value(0, QStringLiteral("N"))
                     .toInt(),
                 selected);
    }

private slots:
    void init() { seams_.emplace(); }

    void cleanup() {
        seams_.reset();
        dir_.reset();
    }

    void customerSendsTheBasket() {
        install(QStringLiteral("musteri"), kvserver::kDemoCustomer.code, kvserver::kDemoCustomer.password);
        // Supplies answers for prompts shown while the program starts and logs in.
        ScriptedPresenter presenter{{true, true, true, true}};
        AssembledProgram program;
        program.start();
        QVERIFY(program.main.session().GirisBasarili);
        sendFromThePage(program, QString::fromUtf8(kvserver::kDemoCustomer.code), QStringLiteral("H"));
    }

    void representativeSendsTheCustomersBasket() {
        install(QStringLiteral("plasiyer"), kvserver::kDemoRepresentative.code,
                kvserver::kDemoRepresentative.password);
        // Makes the lookup form search, select its first row and confirm. As a result, the
        // representative's customer at login is the first row the lookup lists.
        TRehber::setDialogRunner([](TBaseRehberForm& f) {
            f.show();
            f.Bul();
            f.grid()->setCurrentIndex(f.grid()->gridModel()->index(0, 0));
            f.Tamam();
        });
        ScriptedPresenter presenter{{true, true, true, true}};
        AssembledProgram program;
        program.start();
        QVERIFY(program.main.session().GirisBasarili);
        const QString customer = program.objects.user().CariKodu;
        {
            // The representative puts two products into the customer's basket.
            SqliteConnection db;
            db.open(database_, QStringLiteral("fill"));
            // Adds the first two stock items by rowid as representative lines (plasiyermi 'E',
            // kayit_id set to the representative code). Rows that would break a constraint are
            // skipped rather than failing the test.
            db.exec(
                QStringLiteral("insert or ignore into tb_sepet (cari_kodu, stok_kodu, miktar, plasiyermi, "
                               "plasiyer_kodu, terminal_no, kayit_id, sp_onay) select :C, STOK_KODU, 1, 'E', "
                               ":P, 1, :P, 1 from TB_STOKSABIT order by rowid limit 2"),
                {{"C", customer}, {"P", QString::fromUtf8(kvserver::kDemoRepresentativeCode)}});
        }
        // The sender is the representative's code of the session (PlasiyerKodu).
        sendFromThePage(program, program.objects.user().PlasiyerKodu, QStringLiteral("E"));
    }

    // The overdue warning only informs: shown at the send, and the order is written after it.
    void overdueCustomerIsWarnedAndTheOrderGoesOut() {
        install(QStringLiteral("musteri"), kvserver::kDemoCustomer.code, kvserver::kDemoCustomer.password);
        // Turns the overdue warning on with the lower limit and past-due days at zero, the loosest
        // values these settings can take.
        setUp(QStringLiteral("UPDATE TB_AYARLAR SET VADE_UYARI = 1, VADE_ALTLIMIT = 0, VADE_GECMISGUN = 0, "
                             "VADE_MESAJ = ''"));
        ScriptedPresenter presenter{{true, true, true, true}};
        AssembledProgram program;
        program.start();
        QVERIFY(program.main.session().GirisBasarili);
        QStringList shown;
        sendFromThePage(program, QString::fromUtf8(kvserver::kDemoCustomer.code), QStringLiteral("H"),
                        &shown);
        // Exactly two messages are expected: the overdue warning first, then the success notice
        // that sendFromThePage already checked as the last one.
        QVERIFY2(shown.size() == 2 && shown.first().startsWith(QStringLiteral("Vadesi Geçmiş Ödenmeyen Borç "
                                                                              "Tutarınız ")),
                 qPrintable(shown.join(QLatin1Char('|'))));
    }

    // A pay-first customer: the payment request is recorded and its page opens in the system's
    // browser; the order information is not asked, no order is written and the basket stays.
    void payFirstCustomerGoesToThePaymentPage() {
        install(QStringLiteral("musteri"), kvserver::kDemoCustomer.code, kvserver::kDemoCustomer.password);
        const QString customer = QString::fromUtf8(kvserver::kDemoCustomer.code);
        // Marks the demo customer as pay-first.
        setUp(QStringLiteral("UPDATE tb_carisabit SET ONODEME = 1 WHERE CARI_KOD = :C"), {{"C", customer}});
        // Turns the virtual POS on in its non-external mode and sets the base address the payment
        // page URL is built from.
        setUp(QStringLiteral("UPDATE TB_AYARLAR SET SANALPOS_ISACTIVE = 1, SANALPOS_EXTERNAL = 0, "
                             "SANALPOS_WEB_ADRESYENI = 'https://odeme.tervado.example/pos'"));
        setUp(QStringLiteral("update tb_sepet set miktar = 100, sp_onay = 1 where cari_kodu = :C"),
              {{"C", customer}});
        // The table name goes in through arg because SQL parameters cannot bind identifiers. Only
        // the fixed literals below are passed to it.
        const auto count = [this, &customer](const char* table) {
            return query(QStringLiteral("select count(*) as N from %1 where cari_kodu = :C")
                             .arg(QString::fromLatin1(table)),
                         {{"C", customer}})
                .value(0, QStringLiteral("N"))
                .toInt();
        };
        // Baselines taken before the program runs. The send must leave both counts unchanged.
        const int orders = count("tb_siparis"), lines = count("tb_sepet");
        QVERIFY(lines > 0);
        // Installed before the program starts, so no https address reaches a real browser. It is
        // unregistered when the test returns.
        BrowserCatcher browser(QStringLiteral("https"));
        ScriptedPresenter presenter{{true, true, true, true}};
        AssembledProgram program;
        program.start();
        QVERIFY(program.main.session().GirisBasarili);
        program.main.showPage(QStringLiteral("tabSepet"));
        BasketFeature* basket = program.feature<BasketFeature>();
        basket->basketPage()->actSepetOpen();
        bool asked = false;
        // Records whether the order dialog is ever run. Rejecting it stops the send if it is.
        basket->runOrderInfoDialog = [&asked](QDialog&) {
            asked = true;
            return int(QDialog::Rejected);
        };
        basket->basketPage()->findChild<QPushButton*>(QStringLiteral("btnHemenSiparis"))->click();
        QVERIFY(
            presenter.messages().contains(QStringLiteral("Ödeme için Sanal pos'a yönlendiriliyorsunuz.")));
        // The highest payment request number of the customer is the one just written. With no
        // rows, max is null and toLongLong gives 0, which the next check rejects.
        const qint64 no =
            query(QStringLiteral("select max(ODEME_NO) as N from tb_odemeistek where CARI_KOD = :C"),
                  {{"C", customer}})
                .value(0, QStringLiteral("N"))
                .toLongLong();
        QVERIFY(no > 0);
        // The URL is the base address, then /Home/IndexNewLite?SiparisOnNo=, then the request
        // number. For example, request 7 gives ".../pos/Home/IndexNewLite?SiparisOnNo=7". The page
        // must be opened exactly once.
        QCOMPARE(browser.opened,
                 QList<QUrl>{
                     QUrl(QStringLiteral("https://odeme.tervado.example/pos/Home/IndexNewLite?SiparisOnNo=%1")
                              .arg(no))});
        QVERIFY(!asked);
        QCOMPARE(count("tb_siparis"), orders);
        QCOMPARE(count("tb_sepet"), lines);
    }
};

// Creates the application object that the widgets and QDesktopServices need, then runs every
// private slot as a test, with init before each and cleanup after.
QTEST_MAIN(OrderSendWiringTest)
#include "tst_order_send_wiring.moc"
