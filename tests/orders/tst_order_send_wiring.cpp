// "Sipariş Gönder" in the program as the program's assembly puts it together, on a demo
// installation written by korventa-db: a customer and a representative send the basket page's
// selected lines, answer the order information dialog, and find the order in the database and
// the lines gone from the page.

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
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <optional>

class OrderSendWiringTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString database_;
    ModalRunner previousRunner_;
    std::optional<ProcessSeams> seams_;

    void install(const QString& role, const char* code, const char* password) {
        installDemo(dir_, database_, previousRunner_, role, code, password);
    }
    ResultSet query(const QString& sql, const Params& p) {
        SqliteConnection db;
        db.open(database_, QStringLiteral("check"));
        return db.query(sql, p);
    }

    // Sends the page's selected lines, choosing the second shipping type; answers the order.
    void sendFromThePage(AssembledProgram& program, const QString& sender, const QString& plasiyermi) {
        program.main.showPage(QStringLiteral("tabSepet"));
        BasketFeature* basket = program.feature<BasketFeature>();
        TSepetSayfasi* page = basket->basketPage();
        const QString customer = program.objects.user().CariKodu;
        // Enough in the basket for the order limit.
        {
            SqliteConnection db;
            db.open(database_, QStringLiteral("fill"));
            db.exec(QStringLiteral("update tb_sepet set miktar = 100, sp_onay = 1 where cari_kodu = :C"),
                    {{"C", customer}});
        }
        page->actSepetOpen();
        const int selected = int(page->selectedLineKeys().size());
        QVERIFY(selected > 0);
        QString chosen;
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
        ScriptedPresenter presenter{{true, true, true}};
        page->findChild<QPushButton*>(QStringLiteral("btnHemenSiparis"))->click();
        QVERIFY2(!presenter.messages().isEmpty(), "no message");
        QVERIFY2(presenter.messages().last().startsWith(
                     QStringLiteral("Sipariş Başarıyla Kaydedildi . Sipariş No : ")),
                 qPrintable(presenter.messages().join(QLatin1Char('|'))));
        QCOMPARE(page->selectedLineKeys().size(), 0);
        ResultSet order =
            query(QStringLiteral("select * from tb_siparis where cari_kodu = :C order by siparis_no desc"),
                  {{"C", customer}});
        QVERIFY(order.next());
        QCOMPARE(order.text(QStringLiteral("SEVKFIRMA")), chosen);
        QCOMPARE(order.text(QStringLiteral("gonderen_id")), sender);
        QCOMPARE(order.text(QStringLiteral("plasiyermi")), plasiyermi);
        QCOMPARE(order.text(QStringLiteral("onaylanmis")), QStringLiteral("H"));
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
        ScriptedPresenter presenter{{true, true, true, true}};
        AssembledProgram program;
        program.start();
        QVERIFY(program.main.session().GirisBasarili);
        sendFromThePage(program, QString::fromUtf8(kvserver::kDemoCustomer.code), QStringLiteral("H"));
    }

    void representativeSendsTheCustomersBasket() {
        install(QStringLiteral("plasiyer"), kvserver::kDemoRepresentative.code,
                kvserver::kDemoRepresentative.password);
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
            db.exec(
                QStringLiteral("insert or ignore into tb_sepet (cari_kodu, stok_kodu, miktar, plasiyermi, "
                               "plasiyer_kodu, terminal_no, kayit_id, sp_onay) select :C, STOK_KODU, 1, 'E', "
                               ":P, 1, :P, 1 from TB_STOKSABIT order by rowid limit 2"),
                {{"C", customer}, {"P", QString::fromUtf8(kvserver::kDemoRepresentativeCode)}});
        }
        // The sender is the representative's code of the session (PlasiyerKodu).
        sendFromThePage(program, program.objects.user().PlasiyerKodu, QStringLiteral("E"));
    }
};

QTEST_MAIN(OrderSendWiringTest)
#include "tst_order_send_wiring.moc"
