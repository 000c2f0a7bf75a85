// Order tracking in the program as the start-up wiring puts it together, on demo installations
// written by korventa-db: sales support logs in, the poll starts and alerts through the desktop
// alert hook, the order opens in its detail window from the list; a customer sees its waiting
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
#include "support/assembled_program.h"
#include "support/demo_installation.h"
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

class OrderTrackingWiringTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir_;
    ModalRunner previousRunner_;

    void install(const QString& role, const char* code, const char* password) {
        QString database;
        installDemo(dir_, database, previousRunner_, role, code, password);
    }

private slots:
    void cleanup() {
        setModalRunner(previousRunner_);
        TRehber::setDialogRunner({});
        setProgramFolder({});
        dir_.reset();
    }

    void salesSupportGetsTheAlertAndOpensAnOrder() {
        install(QStringLiteral("destek"), kvserver::kDemoSupport.code, kvserver::kDemoSupport.password);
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
        QList<QPair<QString, int>> alerts;
        tracking->setDesktopAlert([&](const QString& m, int n) { alerts.append({m, n}); });
        program.start();
        QVERIFY(program.main.session().GirisBasarili);
        TSiparisOnaySayfasi* page = tracking->approvalPage();
        QVERIFY(page);
        QVERIFY(page->timer()->isActive());
        QCOMPARE(page->timer()->interval(), 60000);
        QTRY_VERIFY(alerts.size() >= 1); // the first refresh, before the user looks at the page
        QVERIFY(page->list().rowCount() > 0);
        QCOMPARE(alerts.first().second, page->list().rowCount());

        tracking->showApprovalPage();
        auto* tabs = program.main.page(QStringLiteral("tabSatisDestek"))
                         ->findChild<QTabWidget*>(QStringLiteral("pgcSatisDestek"));
        QVERIFY(tabs);
        QCOMPARE(tabs->currentWidget(), page);
        QCOMPARE(tabs->tabText(tabs->indexOf(page)), QStringLiteral("Sipariş Onay"));

        QString opened;
        tracking->runDetail = [&](TFrmSiparisDetay& w) {
            opened = w.fieldText(QStringLiteral("siparis_no"));
            return int(QDialog::Rejected);
        };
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
        ScriptedPresenter presenter{{true, true, true}};
        AssembledProgram program;
        program.start();
        QVERIFY(program.main.session().GirisBasarili);
        OrderTrackingFeature* tracking = program.feature<OrderTrackingFeature>();
        QVERIFY(!tracking->approvalPage()->timer()->isActive());
        program.main.showPage(QStringLiteral("tabSiparis"));
        TSiparisSayfasi* orders = tracking->ordersPage();
        QCOMPARE(program.main.page(QStringLiteral("tabSiparis")), orders);
        QTRY_VERIFY(orders->waitingGrid()->masterRowCount() > 0);
        program.main.close();
    }
};

QTEST_MAIN(OrderTrackingWiringTest)
#include "tst_order_tracking_wiring.moc"
