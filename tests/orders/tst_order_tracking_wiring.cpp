// Order tracking in the program as the program's assembly puts it together, on demo installations
// written by korventa-db: sales support logs in, the poll starts and alerts through the desktop
// alert port, the order opens in its detail window from the list; a customer sees its waiting
// orders on tabSiparis and finds no approval poll running.

#include "database/sqliteconnection.h"
#include "login/login_modal.h"
#include "login/tfrmgirisekrani.h"
#include "orders/order_approval_page.h"
#include "orders/order_pages.h"
#include "orders/order_tracking_feature.h"
#include "orders/tfrmsiparisdetay.h"
#include "server/demo_generator.h"
#include "session/program_user.h"
#include "session/shell_session.h"
#include "shell/desktop_alert_port.h"
#include "support/assembled_program.h"
#include "support/demo_installation.h"
#include "support/process_seams.h"
#include "support/scripted_presenter.h"
#include "ui/base_rehber_form.h"
#include "ui/kv_detail_grid.h"
#include "ui/kv_grid.h"
#include "ui/rehber.h"
#include "util/utilities.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <optional>

// The desktop alert of the test: what was announced, and the click it was given.
struct RecordedAlerts final : DesktopAlertPort {
    QList<QPair<QString, int>> shown;
    // Holds only the click of the latest popup, since each PopupMessage replaces it; calling it
    // runs what the most recent alert would do when clicked.
    std::function<void()> onClick;
    void PopupMessage(const QString& message, int count, std::function<void()> click) override {
        shown.append({message, count});
        onClick = std::move(click);
    }
    qsizetype size() const { return shown.size(); }
    const QPair<QString, int>& first() const { return shown.first(); }
};

class OrderTrackingWiringTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir_;
    ModalRunner previousRunner_;
    // Optional so that init builds fresh process seams before each test and cleanup drops them
    // afterwards, giving every test its own seams.
    std::optional<ProcessSeams> seams_;

    void install(const QString& role, const char* code, const char* password) {
        QString database;
        // The database path that installDemo fills in is not needed here, so it stays local and is
        // dropped.
        installDemo(dir_, database, previousRunner_, role, code, password);
    }

private slots:
    void init() { seams_.emplace(); }

    void cleanup() {
        // The seams go first and the temporary installation second; the QTemporaryDir removes its
        // files when it is destroyed.
        seams_.reset();
        dir_.reset();
    }

    void salesSupportGetsTheAlertAndOpensAnOrder() {
        install(QStringLiteral("destek"), kvserver::kDemoSupport.code, kvserver::kDemoSupport.password);
        // Any lookup dialog opened during the run searches, picks its first row and confirms, so
        // no user input is needed.
        TRehber::setDialogRunner([](TBaseRehberForm& f) {
            f.show();
            f.Bul();
            f.grid()->setCurrentIndex(f.grid()->gridModel()->index(0, 0));
            f.Tamam();
        });
        ScriptedPresenter presenter;
        AssembledProgram program;
        OrderTrackingFeature* tracking = program.feature<OrderTrackingFeature>();
        QVERIFY(tracking);
        RecordedAlerts alerts;
        // The ports are copied, the desktop alert is swapped for the recorder, and they are set
        // back before start(), so the poll's first refresh already reports to the test.
        OrderTrackingFeature::Ports ports = tracking->ports();
        ports.desktopAlert = &alerts;
        tracking->setPorts(ports);
        program.start();
        QVERIFY(program.main.session().GirisBasarili);
        TSiparisOnaySayfasi* page = tracking->approvalPage();
        QVERIFY(page);
        QVERIFY(page->timer()->isActive());
        QCOMPARE(page->timer()->interval(), 60000);
        // QTRY_VERIFY keeps processing events until the poll's first alert arrives or the default
        // timeout passes.
        QTRY_VERIFY(alerts.size() >= 1); // the first refresh, before the user looks at the page
        QVERIFY(page->list().rowCount() > 0);
        // The alert's count is the number of listed orders, as in the window tests.
        QCOMPARE(alerts.first().second, page->list().rowCount());

        tracking->showApprovalPage();
        auto* tabs = program.main.page(QStringLiteral("tabSatisDestek"))
                         ->findChild<QTabWidget*>(QStringLiteral("pgcSatisDestek"));
        QVERIFY(tabs);
        QVERIFY(tabs->currentWidget()->isAncestorOf(page));
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Sipariş Onay"));
        QCOMPARE(program.main.currentPage(), program.main.page(QStringLiteral("tabSatisDestek")));
        // The alert's click brings the same page forward.
        program.main.showPage(QStringLiteral("tabArama"));
        alerts.onClick();
        QVERIFY(tabs->currentWidget()->isAncestorOf(page));
        QCOMPARE(program.main.currentPage(), program.main.page(QStringLiteral("tabSatisDestek")));

        QString opened;
        // The detail window is not run: the hook records which order it was built for and reports
        // it as rejected.
        tracking->runDetail = [&](TFrmSiparisDetay& w) {
            opened = w.fieldText(QStringLiteral("siparis_no"));
            return int(QDialog::Rejected);
        };
        // The loop stops at the first unlocked row, because a locked order is refused instead of
        // opened.
        int row = -1;
        for (int r = 0; r < page->list().rowCount() && row < 0; ++r)
            if (page->list().rows().value(r, QStringLiteral("kilitli")).toString() == QLatin1String("H"))
                row = r;
        QVERIFY(row >= 0);
        page->setFocusedRow(row);
        page->btnSiparisAcClick();
        QCOMPARE(opened, QString::number(page->list().siparisNo(row)));
        program.main.close();
    }

    void customerSeesItsOrdersAndNoPoll() {
        install(QStringLiteral("musteri"), kvserver::kDemoCustomer.code, kvserver::kDemoCustomer.password);
        // The scripted presenter answers the first three questions it is asked with yes.
        ScriptedPresenter presenter{{true, true, true}};
        AssembledProgram program;
        program.start();
        QVERIFY(program.main.session().GirisBasarili);
        OrderTrackingFeature* tracking = program.feature<OrderTrackingFeature>();
        // The approval page exists for a customer as well, but its poll timer is never started.
        QVERIFY(!tracking->approvalPage()->timer()->isActive());
        program.main.showPage(QStringLiteral("tabSiparis"));
        TSiparisSayfasi* orders = tracking->ordersPage();
        QCOMPARE(program.main.page(QStringLiteral("tabSiparis")), orders);
        // The waiting grid may fill after the page is shown, so the test waits for its rows
        // instead of checking once.
        QTRY_VERIFY(orders->waitingGrid()->masterRowCount() > 0);
        program.main.close();
    }
};

QTEST_MAIN(OrderTrackingWiringTest)
#include "tst_order_tracking_wiring.moc"
