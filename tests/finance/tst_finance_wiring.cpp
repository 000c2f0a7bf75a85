// The finance feature in the program as the program's assembly puts it together, on a demo
// installation written by korventa-db: the overdue warning at log-in, before a send (the hook
// the send calls) and after a customer change, with the aging page brought forward by itself
// when the customer's oldest open invoice is overdue.

#include "database/sqliteconnection.h"
#include "finance/aging_page.h"
#include "finance/finance_feature.h"
#include "finance/finance_page.h"
#include "login/login_modal.h"
#include "login/tfrmgirisekrani.h"
#include "server/demo_generator.h"
#include "session/program_user.h"
#include "session/shell_session.h"
#include "settings/properties.h"
#include "shell/session_feature.h"
#include "support/assembled_program.h"
#include "support/demo_installation.h"
#include "support/process_seams.h"
#include "support/scripted_presenter.h"
#include "util/utilities.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <optional>

class FinanceWiringTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString database_;
    ModalRunner previousRunner_;
    std::optional<ProcessSeams> seams_;

    void install() {
        installDemo(dir_, database_, previousRunner_, QStringLiteral("musteri"), kvserver::kDemoCustomer.code,
                    kvserver::kDemoCustomer.password);
        // Every overdue amount warns, with a message of its own.
        SqliteConnection db;
        db.open(database_, QStringLiteral("setup"));
        db.exec(QStringLiteral("UPDATE TB_AYARLAR SET VADE_UYARI = 1, VADE_ALTLIMIT = 0, VADE_GECMISGUN = 0, "
                               "VADE_MESAJ = :M"),
                {Param(QStringLiteral("M"), QStringLiteral(" Lütfen ödeyiniz."))});
    }

    // The open debt of a customer past its due date, as the server ages it.
    double overdue(const QString& code) {
        SqliteConnection db;
        db.open(database_, QStringLiteral("check"));
        return db
            .call(QStringLiteral("ap_VadeKontrolSistemi"),
                  {Param(QStringLiteral("CARIKOD"), code), Param(QStringLiteral("VADE"), 0)})
            .value(0, QStringLiteral("S1"))
            .toDouble();
    }
    static QStringList warnings(const ScriptedPresenter& presenter) {
        return presenter.texts().filter(QStringLiteral("Vadesi Geçmiş Ödenmeyen Borç Tutarınız "));
    }

private slots:
    void init() { seams_.emplace(); }

    void cleanup() {
        seams_.reset();
        dir_.reset();
    }

    void warningMoments() {
        install();
        const QString customer = QString::fromUtf8(kvserver::kDemoCustomer.code);
        const double amount = overdue(customer);
        QVERIFY(amount > 0);
        const QString expected = QStringLiteral("Vadesi Geçmiş Ödenmeyen Borç Tutarınız ") +
                                 QLocale().toString(amount, 'f', 2) +
                                 QStringLiteral(" TL Dir. Lütfen ödeyiniz.");

        ScriptedPresenter presenter{{true, true, true, true}};
        AssembledProgram program;
        program.objects.properties().OzelYaslandirma = true;
        program.start();
        QVERIFY(program.main.session().GirisBasarili);

        // At log-in: once, and the aging page is in front, its first row red.
        QCOMPARE(warnings(presenter), QStringList{expected});
        FinanceFeature* finance = program.feature<FinanceFeature>();
        QVERIFY(finance);
        TFinansSayfasi* page = finance->financePage();
        QCOMPARE(program.main.currentPage(), static_cast<QWidget*>(page));
        QCOMPARE(page->pages()->currentWidget(), static_cast<QWidget*>(page->agingPage()));
        QVERIFY(page->agingPage()->findChild<QLineEdit*>(QStringLiteral("edtYCariKod"))->text() == customer);

        // Before a send: the warning again, and the send may go on.
        QVERIFY(finance->VadeKontrol());
        QCOMPARE(warnings(presenter).size(), 2);

        // After a customer change: the warning for the new customer when it owes past due.
        SqliteConnection db;
        db.open(database_, QStringLiteral("check"));
        QString other;
        for (const char* code : {"120.01.0002", "120.01.0003", "120.01.0004", "120.01.0005", "120.01.0007"})
            if (overdue(QString::fromLatin1(code)) > 0) {
                other = QString::fromLatin1(code);
                break;
            }
        QVERIFY(!other.isEmpty());
        program.main.showPage(QStringLiteral("tabArama"));
        program.feature<SessionFeature>()->user().MusteriYukle(other);
        const QStringList after = warnings(presenter);
        QCOMPARE(after.size(), 3);
        QVERIFY(after.last().contains(QLocale().toString(overdue(other), 'f', 2)));

        // With the warning system off nothing more is said, and the send still goes on.
        program.objects.properties().Vade_UyariSistemi = false;
        QVERIFY(finance->VadeKontrol());
        QCOMPARE(warnings(presenter).size(), 3);
    }
};

QTEST_MAIN(FinanceWiringTest)
#include "tst_finance_wiring.moc"
