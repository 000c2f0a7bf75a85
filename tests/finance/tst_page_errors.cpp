// A database error of the basket page, the order pages, locking, approval and deletion, the
// finance page's reads, the aging button and the lists of the representative and sales-support
// areas reaches the program's error handling (the error window, the log, the report) instead of a
// box of the page's own; a refusal of the server stays the page's message. Offscreen over a demo
// database whose statements fail where a test says.

#include "database/sqliteconnection.h"
#include "finance/aging_page.h"
#include "finance/finance_page.h"
#include "finance/sales_support_lists.h"
#include "orders/basket_page.h"
#include "orders/basket_rows.h"
#include "orders/order_pages.h"
#include "orders/order_tracking.h"
#include "orders/tfrmsiparisdetay.h"
#include "orders/tracking_dialogs.h"
#include "session/program_user.h"
#include "settings/properties.h"
#include "support/demo_database.h"
#include "support/faulty_connection.h"
#include "support/recorded_errors.h"
#include "support/scripted_presenter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// Each value names one user action that act() drives against a failing connection; the data rows
// store it in an int column and the test functions turn it back with Place(place).
enum class Place {
    BasketScope,
    BasketSelectAll,
    BasketDelete,
    OrderPages,
    Lock,
    TryAgain,
    DetailDelete,
    DetailAccountingApproval,
    FinanceTab,
    AgingButton,
    RegionAging,
    BabsYenile,
    Islemler,
};

// Shared by every test function: it is created once in initTestCase and released in
// cleanupTestCase after the connection opened from it, so all data rows use one database and what
// one row writes remains for the next.
std::unique_ptr<DemoDatabase> demo;
// Setup reads and writes in act() go straight through this connection, not through the
// FaultyConnection, so the failure a row arms never hits them.
std::unique_ptr<SqliteConnection> demoDb;

} // namespace

class TestPageErrors : public QObject {
    Q_OBJECT

private:
    // Both users are filled in initTestCase. customer_ carries the demo customer code and terminal
    // 1 and drives the basket, order and finance pages. destek_ carries the demo support code with
    // type 2 and drives the approval list and the order windows.
    TProgramUser customer_, destek_;

    // Returns the highest siparis_no whose onaylanmis, kilitli and muhasebe_onay are all 'H'. It
    // reads through demoDb, so the armed failure never reaches this query. The try-again and
    // order-detail cases act on that order.
    qint64 waitingOrder() {
        return demoDb
            ->query(QStringLiteral("SELECT MAX(siparis_no) AS N FROM tb_siparis WHERE onaylanmis = 'H' AND "
                                   "kilitli = 'H' AND muhasebe_onay = 'H'"))
            .value(0, QStringLiteral("N"))
            .toLongLong();
    }

    // Drives the place's action with `db` failing the statements named by `part`.
    void act(Place place, FaultyConnection& db, const QString& part, const QString& message,
             DbError::Kind kind) {
        // Pages receive a provider rather than a connection. The lambda returns this one pointer
        // on every call, so whatever a page asks for later reaches the same FaultyConnection,
        // including failures armed after the page was built.
        Connection* c = &db;
        const auto connection = [c] { return c; };
        // Most cases build and load the page first and call db.fail only just before the action,
        // so the setup reads succeed and the one failing statement belongs to the action under
        // test. OrderPages and Islemler arm the failure before construction because their reads
        // happen while the page is built or shown.
        switch (place) {
        case Place::BasketScope:
        case Place::BasketSelectAll:
        case Place::BasketDelete: {
            // One line of the customer's, so that selecting and deleting have something to do.
            const QString product =
                demoDb->query(QStringLiteral("SELECT MIN(STOK_KODU) AS K FROM TB_STOKSABIT"))
                    .value(0, QStringLiteral("K"))
                    .toString();
            // Empties this customer's basket before inserting one line, because the database
            // persists across data rows; leftovers from an earlier row would break the check for
            // exactly one line.
            demoDb->exec(QStringLiteral("DELETE FROM tb_sepet WHERE cari_kodu = :K"),
                         {{"K", customer_.CariKodu}});
            BasketLineValues line;
            line.stok_kodu = product;
            line.miktar = 2;
            insertBasketLine(*demoDb, BasketWriter::of(customer_), line);
            BasketPageContext b;
            b.connection = connection;
            b.user = [this] { return &customer_; };
            TSepetSayfasi page(std::move(b));
            // Loads the basket before anything is armed, so the single line is visible and the
            // later click has a row to act on.
            page.actSepetOpen();
            QCOMPARE(page.lineCount(), 1);
            if (place == Place::BasketScope) {
                db.fail(part, message, kind);
                page.findChild<QRadioButton*>(QStringLiteral("rdoSepetKullanici"))->click();
            } else if (place == Place::BasketSelectAll) {
                db.fail(part, message, kind);
                page.findChild<QCheckBox*>(QStringLiteral("chkSepetOnay"))->click();
            } else {
                db.fail(part, message, kind);
                page.findChild<QPushButton*>(QStringLiteral("btnSepetSil"))->click();
            }
            return;
        }
        case Place::OrderPages: {
            db.fail(part, message, kind);
            TSiparisSayfasi page(TrackingContext{connection, [this] { return &customer_; }});
            page.show();
            return;
        }
        case Place::Lock: {
            ApprovalList list(TrackingContext{connection, [this] { return &destek_; }});
            // The list must load through the still-working connection and hold at least one row,
            // because the lock window is built on lockTarget(0).
            QVERIFY(list.refresh(true));
            QVERIFY(list.rowCount() > 0);
            TfrmSiparisKilit window(list, list.lockTarget(0));
            window.findChild<QLineEdit*>(QStringLiteral("edtSifre"))->setText(QStringLiteral("gizli"));
            // Armed after the password is entered and before the OK click, so only the statements
            // run by the click meet the failure.
            db.fail(part, message, kind);
            window.findChild<QPushButton*>(QStringLiteral("btnTamam"))->click();
            // A database error leaves the window open; a refusal closes it.
            QCOMPARE(window.result() == QDialog::Accepted, kind == DbError::Kind::Refused);
            return;
        }
        case Place::TryAgain: {
            ApprovalList list(TrackingContext{connection, [this] { return &destek_; }});
            const qint64 no = waitingOrder();
            // The callback captures the list by reference and the order number by value. The list
            // outlives the window within this case, and the click on btnTekrarDene runs
            // tekrarDene(no), whose statement is the failing one.
            TfrmHataAciklama window(QStringLiteral("Netsis hatası"), [&list, no] { list.tekrarDene(no); });
            db.fail(part, message, kind);
            window.findChild<QPushButton*>(QStringLiteral("btnTekrarDene"))->click();
            return;
        }
        case Place::DetailDelete:
        case Place::DetailAccountingApproval: {
            OrderDetailSettings s;
            s.MuhasebeOnay = true;
            // The detail window opens on the waiting order with MuhasebeOnay set in its settings.
            // FormShow must leave the detail open before the failure is armed.
            TFrmSiparisDetay window(TrackingContext{connection, [this] { return &destek_; }}, waitingOrder(),
                                    s);
            window.FormShow();
            QVERIFY(window.detail().isOpen());
            db.fail(part, message, kind);
            if (place == Place::DetailDelete)
                window.btnSiparisSilClick();
            else
                window.btnMuhasebeOnayClick();
            QVERIFY(window.result() != QDialog::Accepted);
            return;
        }
        case Place::FinanceTab:
        case Place::AgingButton: {
            // properties is a local captured by reference, which holds only because the page and
            // its host are destroyed at the end of this case. The profile provider returns
            // nullptr, and showAgingReport discards the report it is given.
            TProperties properties;
            FinancePageContext c;
            c.connection = connection;
            c.user = [this] { return &customer_; };
            c.properties = [&properties] { return &properties; };
            c.profile = [] { return nullptr; };
            c.customerName = [] { return QStringLiteral("Demo Bayi"); };
            c.showAgingReport = [](const AgingReport&) {};
            QWidget host;
            // The page is parented to host, which deletes it when host leaves scope. host is shown
            // before the failure is armed, so any reads made on showing succeed.
            auto* page = new TFinansSayfasi(c, &host);
            host.show();
            db.fail(part, message, kind);
            // Making tabBABS the current tab is the action for FinanceTab; for AgingButton it is
            // the click on btnYaslandirma.
            if (place == Place::FinanceTab)
                page->pages()->setCurrentWidget(page->findChild<QWidget*>(QStringLiteral("tabBABS")));
            else
                page->findChild<QPushButton*>(QStringLiteral("btnYaslandirma"))->click();
            return;
        }
        case Place::RegionAging: {
            RegionAgingContext a;
            a.connection = connection;
            // The page gets an empty plasiyerKodu and a girisBasarili that always returns true.
            // The failure is armed only after construction, so only the refresh click meets it.
            a.plasiyerKodu = [] { return QString(); };
            a.girisBasarili = [] { return true; };
            TBolgeYaslandirma page(std::move(a));
            db.fail(part, message, kind);
            page.findChild<QPushButton*>(QStringLiteral("btnYaslandirmaYenile"))->click();
            return;
        }
        case Place::BabsYenile: {
            TBABSFull page(connection);
            db.fail(part, message, kind);
            page.findChild<QPushButton*>(QStringLiteral("btnBABS"))->click();
            return;
        }
        case Place::Islemler: {
            db.fail(part, message, kind);
            // Built after the failure is armed, so ap_BankaBilgileri fails while the page is built
            // or shown.
            TIslemler page(connection);
            page.show();
            return;
        }
        }
    }

private slots:
    // Set before the demo database and any page exist, so everything created later sees the same
    // server date.
    void initTestCase() {
        qputenv("KORVENTA_SERVER_DATE", "2026-06-15");
        demo = std::make_unique<DemoDatabase>(300);
        demoDb = demo->open();
        customer_.CariKodu = kDemoCustomerCode;
        customer_.Plasiyermi = QStringLiteral("H");
        customer_.TerninalNo = 1;
        destek_.KullaniciTipi = 2;
        destek_.KullaniciKodu = QString::fromLatin1(kvserver::kDemoSupportCode);
        destek_.Plasiyermi = QStringLiteral("E");
    }
    void cleanupTestCase() {
        demoDb.reset();
        demo.reset();
    }

    // Each row pairs a place with the statement or procedure name that FaultyConnection fails. One
    // name can serve several places: ap_SiparisIslem serves try-again, deletion and accounting
    // approval, and ap_BABS serves the finance tab and its refresh button.
    void databaseErrorReachesTheErrorHandling_data() {
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("part"); // the statement or procedure that fails
        QTest::newRow("basket scope") << int(Place::BasketScope) << "ap_Sepet";
        QTest::newRow("basket select all") << int(Place::BasketSelectAll) << "sp_onay";
        QTest::newRow("basket delete") << int(Place::BasketDelete) << "ap_SepetDelete";
        QTest::newRow("order pages") << int(Place::OrderPages) << "ap_Siparis";
        QTest::newRow("lock") << int(Place::Lock) << "ap_SiparisKilit";
        QTest::newRow("try again") << int(Place::TryAgain) << "ap_SiparisIslem";
        QTest::newRow("order deletion") << int(Place::DetailDelete) << "ap_SiparisIslem";
        QTest::newRow("accounting approval") << int(Place::DetailAccountingApproval) << "ap_SiparisIslem";
        QTest::newRow("finance page read") << int(Place::FinanceTab) << "ap_BABS";
        QTest::newRow("aging button") << int(Place::AgingButton) << "ap_GetYaslandirma";
        QTest::newRow("region aging") << int(Place::RegionAging) << "ap_BolgeYaslandirmaListesi";
        QTest::newRow("BA - BS Yenile") << int(Place::BabsYenile) << "ap_BABS";
        QTest::newRow("İşlemler") << int(Place::Islemler) << "ap_BankaBilgileri";
    }
    // Every row injects the text disk I/O error as a Statement error. The recorded list must hold
    // it exactly once: an empty list means the error was lost, and two entries mean it was
    // reported twice. No message the presenter showed may contain it.
    void databaseErrorReachesTheErrorHandling() {
        QFETCH(int, place);
        QFETCH(QString, part);
        ScriptedPresenter presenter({true, true});
        RecordedErrors errors;
        FaultyConnection db(*demoDb);
        act(Place(place), db, part, QStringLiteral("disk I/O error"), DbError::Kind::Statement);
        QCOMPARE(errors.messages(), QStringList{QStringLiteral("disk I/O error")});
        for (const QString& m : presenter.messages())
            QVERIFY2(!m.contains(QStringLiteral("disk I/O error")), qPrintable(m));
    }

    // A change the server refused (the order changed meanwhile) is the window's own message.
    void refusalStaysThePagesMessage_data() {
        QTest::addColumn<int>("place");
        QTest::newRow("lock") << int(Place::Lock);
        QTest::newRow("order deletion") << int(Place::DetailDelete);
    }
    // The same actions with a Refused error. Nothing may reach the error handling, and the refusal
    // text must be among the presenter's messages; for Lock, act also requires the window to end
    // accepted.
    void refusalStaysThePagesMessage() {
        QFETCH(int, place);
        ScriptedPresenter presenter({true, true});
        RecordedErrors errors;
        FaultyConnection db(*demoDb);
        const QString refusal = QStringLiteral("Sipariş bu arada kilitlenmiş; işlem yapılamaz.");
        act(Place(place), db,
            Place(place) == Place::Lock ? QStringLiteral("ap_SiparisKilit")
                                        : QStringLiteral("ap_SiparisIslem"),
            refusal, DbError::Kind::Refused);
        QVERIFY(errors.messages().isEmpty());
        QVERIFY2(presenter.messages().contains(refusal), qPrintable(presenter.messages().join(" | ")));
    }
};

// QTEST_MAIN creates the full application object that the widget pages need.
QTEST_MAIN(TestPageErrors)
#include "tst_page_errors.moc"
