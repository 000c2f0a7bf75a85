// From start to a logged-in main window, as the program runs: a fresh demo installation written
// by korventa-db for each role, the program's assembly of main.cpp, the login through
// TfrmGirisEkrani (and the representative's customer choice), up to the main window with the
// settings row's caption, the status and name bars and the pages the role allows; and the
// windows of the log-in opening one after the other, each on top and taking the keys.

#include "database/connection.h"
#include "database/sqliteconnection.h"
#include "login/login_modal.h"
#include "login/tfrmgirisekrani.h"
#include "login/tfrmuserpasswordchange.h"
#include "server/demo_generator.h"
#include "session/data_module.h"
#include "session/program_objects.h"
#include "session/program_user.h"
#include "session/session_user.h"
#include "session/shell_session.h"
#include "shell/message_dialogs.h"
#include "shell/shell_windows.h"
#include "shell/tfrmlistemain.h"
#include "support/assembled_program.h"
#include "support/scripted_presenter.h"
#include "ui/base_rehber_form.h"
#include "ui/kv_grid.h"
#include "ui/rehber.h"
#include "util/utilities.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Program = AssembledProgram;

bool visible(TfrmListeMain& main, const char* button) {
    QAction* a = main.toolButton(QString::fromLatin1(button));
    return a && a->isVisible();
}

void shoot(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("KORVENTA_LOGIN_SHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    // Pending layout requests (a toolbar whose buttons were just shown) first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    w.grab().save(QDir(dir).filePath(name));
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void customerReachesTheMainWindow();
    void representativePicksACustomer();
    void initialPasswordMustBeChangedFirst();
    void cancelledLoginClosesTheProgram();
    void logInWindowsOpenOneAfterTheOther();

private:
    // korventa-db writes a fresh demo database and the installation of the role.
    void install(const QString& role);
    QString prgBaslik();
    // Answers the login window with a code and password; records what it saw.
    void loginWith(const QString& code, const QString& password);

    std::unique_ptr<QTemporaryDir> dir_;
    QString database_;
    ModalRunner previousRunner_;
    QStringList modalsSeen_;
    bool localVisible_ = false;
    int passwordChangeRounds_ = 0;
    bool passwordChangeEscaped_ = false;
};

void TestEndToEnd::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    modalsSeen_.clear();
    passwordChangeRounds_ = 0;
    passwordChangeEscaped_ = false;
}

void TestEndToEnd::cleanup() {
    setModalRunner(previousRunner_);
    TRehber::setDialogRunner({});
    setProgramFolder({});
    dir_.reset();
}

void TestEndToEnd::install(const QString& role) {
    const QString tool =
        QDir(qEnvironmentVariable("KORVENTA_TEST_BIN")).filePath(QStringLiteral("korventa-db"));
    QVERIFY2(QFile::exists(tool), qPrintable(tool));
    database_ = QDir(dir_->path()).filePath(QStringLiteral("demo.db"));
    QProcess p;
    p.start(tool, {QStringLiteral("demo"), database_, QStringLiteral("--products"), QStringLiteral("120"),
                   QStringLiteral("--install"), dir_->path(), QStringLiteral("--role"), role});
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    setProgramFolder(dir_->path());
}

QString TestEndToEnd::prgBaslik() {
    SqliteConnection db;
    db.open(database_, QStringLiteral("check"));
    ResultSet rs = db.query(QStringLiteral("SELECT PRG_BASLIK FROM tb_ayarlar"));
    return rs.next() ? rs.text(QStringLiteral("PRG_BASLIK")) : QString();
}

void TestEndToEnd::loginWith(const QString& code, const QString& password) {
    previousRunner_ = setModalRunner([this, code, password](QDialog& d) {
        modalsSeen_ << d.objectName();
        if (auto* login = qobject_cast<TfrmGirisEkrani*>(&d)) {
            login->show();
            localVisible_ = login->findChild<QCheckBox*>(QStringLiteral("chkLocal"))->isVisible();
            shoot(*login, QStringLiteral("login-%1.png").arg(code));
            login->findChild<QLineEdit*>(QStringLiteral("edtKullaniciKodu"))->setText(code);
            login->findChild<QLineEdit*>(QStringLiteral("edtKullaniciSifre"))->setText(password);
            login->findChild<QPushButton*>(QStringLiteral("btnGiris"))->click();
            return login->result();
        }
        if (auto* change = qobject_cast<TfrmUserPasswordChange*>(&d)) {
            ++passwordChangeRounds_;
            change->show();
            change->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
            QTest::keyClick(change, Qt::Key_Escape);
            passwordChangeEscaped_ = !change->isVisible();
            change->findChild<QLineEdit*>(QStringLiteral("edtOldPassword"))->setText(password);
            change->findChild<QLineEdit*>(QStringLiteral("edtNewPassword"))
                ->setText(QStringLiteral("Yeni.2024"));
            change->findChild<QLineEdit*>(QStringLiteral("edtConfirmPassword"))
                ->setText(QStringLiteral("Yeni.2024"));
            change->btnOkClick();
            return change->result();
        }
        return int(QDialog::Rejected);
    });
}

void TestEndToEnd::customerReachesTheMainWindow() {
    install(QStringLiteral("musteri"));
    const QString code = QString::fromUtf8(kvserver::kDemoCustomer.code);
    loginWith(code, QString::fromUtf8(kvserver::kDemoCustomer.password));
    ScriptedPresenter presenter;
    Program program;
    program.start();

    TfrmListeMain& main = program.main;
    // The log-in message of the demo is a modal window of its own, after the login.
    QCOMPARE(modalsSeen_, (QStringList{QStringLiteral("TfrmGirisEkrani"), QStringLiteral("TfrmBildirim")}));
    QVERIFY(!localVisible_);
    QVERIFY(main.session().GirisBasarili);
    QVERIFY(!main.session().SifreDegismeli);
    QVERIFY(main.session().fBaglantiID > 0);
    QVERIFY(main.isVisible());
    QCOMPARE(main.windowTitle(), prgBaslik());
    QVERIFY(!main.windowTitle().isEmpty());

    const TProgramUser& user = program.objects.user();
    QCOMPARE(user.CariKodu, code);
    QCOMPARE(user.Plasiyermi, QStringLiteral("H"));
    QVERIFY(!user.Cariisim.isEmpty());
    QCOMPARE(main.statusPanel(0), QStringLiteral("Kodu : ") + code);
    QCOMPARE(main.statusPanel(1), QStringLiteral("Ünvanı : ") + user.Cariisim);
    QCOMPARE(main.statusPanel(2), QStringLiteral("Terminal No: 1"));
    QVERIFY(main.customerName().startsWith(user.Cariisim));
    QVERIFY(visible(main, "btnArama"));
    QVERIFY(visible(main, "btnSepet"));
    QVERIFY(!visible(main, "btnPlasiyer"));
    QVERIFY(!visible(main, "btnSatisDestek"));
    for (const QString& m : presenter.messages())
        QVERIFY2(!m.contains(QStringLiteral("Hata")), qPrintable(m));
    shoot(main, QStringLiteral("main-customer.png"));

    // The session is open on the server under the connection's own name until the logout.
    SqliteConnection db;
    db.open(database_, QStringLiteral("check"));
    ResultSet rs = db.query(QStringLiteral("SELECT CIKIS_ZAMANI FROM TB_LOGIN WHERE BAGLANTIID = :ID"),
                            {Param(QStringLiteral("ID"), main.session().fBaglantiID)});
    QVERIFY(rs.next());
    QVERIFY(rs.value(QStringLiteral("CIKIS_ZAMANI")).isNull());
    QVERIFY(program.data.connection()->applicationName().startsWith(code + QStringLiteral(".t1.v")));
}

void TestEndToEnd::representativePicksACustomer() {
    install(QStringLiteral("plasiyer"));
    const QString code = QString::fromUtf8(kvserver::kDemoRepresentative.code);
    loginWith(code, QString::fromUtf8(kvserver::kDemoRepresentative.password));
    QString chosen;
    QString lookupTitle;
    TRehber::setDialogRunner([&](TBaseRehberForm& f) {
        f.show();
        lookupTitle = f.windowTitle();
        f.Bul();
        f.grid()->setCurrentIndex(f.grid()->gridModel()->index(0, 0));
        f.Tamam();
        chosen = f.ReturnValue;
    });
    ScriptedPresenter presenter;
    Program program;
    program.start();

    TfrmListeMain& main = program.main;
    QVERIFY(localVisible_);
    QVERIFY(main.session().GirisBasarili);
    QVERIFY(main.isVisible());
    QVERIFY(!chosen.isEmpty());
    QCOMPARE(main.windowTitle(), prgBaslik());

    const TProgramUser& user = program.objects.user();
    QCOMPARE(user.Plasiyermi, QStringLiteral("E"));
    QCOMPARE(user.PlasiyerKodu, code);
    QCOMPARE(user.TerninalNo, 1);
    QCOMPARE(user.KullaniciTipi, 1);
    QCOMPARE(user.CariKodu, chosen);
    QCOMPARE(main.statusPanel(0), QStringLiteral("Kodu : ") + chosen);
    QCOMPARE(main.statusPanel(2), QStringLiteral("Terminal No: 1"));
    QVERIFY(main.customerName().startsWith(user.Cariisim));
    QVERIFY(visible(main, "btnArama"));
    QVERIFY(visible(main, "btnPlasiyer"));
    QVERIFY(!visible(main, "btnSatisDestek"));
    // A representative sees only his own customers in the choice.
    SqliteConnection db;
    db.open(database_, QStringLiteral("check"));
    ResultSet rs = db.query(QStringLiteral("SELECT PLASIYER_KODU FROM tb_carisabit WHERE CARI_KOD = :K"),
                            {Param(QStringLiteral("K"), chosen)});
    QVERIFY(rs.next());
    QCOMPARE(rs.text(QStringLiteral("PLASIYER_KODU")), QString::fromUtf8(kvserver::kDemoRepresentativeCode));
    shoot(main, QStringLiteral("main-representative.png"));
}

void TestEndToEnd::initialPasswordMustBeChangedFirst() {
    install(QStringLiteral("musteri"));
    const QString code = QString::fromUtf8(kvserver::kDemoCustomer.code);
    {
        SqliteConnection db;
        db.open(database_, QStringLiteral("setup"));
        // A new account: its password is the installation's initial password.
        db.exec(
            QStringLiteral("UPDATE tb_carisabit SET sifre1 = :S WHERE CARI_KOD = :K"),
            {Param(QStringLiteral("S"), Md5Hex(QStringLiteral("ilk"))), Param(QStringLiteral("K"), code)});
    }
    loginWith(code, QStringLiteral("ilk"));
    ScriptedPresenter presenter;
    Program program;
    program.start();

    QCOMPARE(modalsSeen_,
             (QStringList{QStringLiteral("TfrmGirisEkrani"), QStringLiteral("TfrmUserPasswordChange"),
                          QStringLiteral("TfrmBildirim")}));
    QCOMPARE(passwordChangeRounds_, 1);
    QVERIFY(!passwordChangeEscaped_);
    QVERIFY(
        presenter.messages().contains(QStringLiteral("İlk şifreyi kesinlikle değiştirmeniz gerekiyor...")));
    QVERIFY(presenter.messages().contains(QStringLiteral("Şifreniz başarıyla değiştirildi....")));
    QVERIFY(program.main.session().GirisBasarili);
    QVERIFY(program.main.isVisible());
    SqliteConnection db;
    db.open(database_, QStringLiteral("check"));
    ResultSet rs = db.query(QStringLiteral("SELECT sifre1 FROM tb_carisabit WHERE CARI_KOD = :K"),
                            {Param(QStringLiteral("K"), code)});
    QVERIFY(rs.next());
    QCOMPARE(rs.text(QStringLiteral("sifre1")), Md5Hex(QStringLiteral("Yeni.2024")));
}

void TestEndToEnd::cancelledLoginClosesTheProgram() {
    install(QStringLiteral("musteri"));
    previousRunner_ = setModalRunner([this](QDialog& d) {
        modalsSeen_ << d.objectName();
        d.show();
        d.findChild<QPushButton*>(QStringLiteral("btnHayir"))->click();
        return d.result();
    });
    ScriptedPresenter presenter;
    Program program;
    program.start();
    QCOMPARE(modalsSeen_, QStringList{QStringLiteral("TfrmGirisEkrani")});
    QVERIFY(!program.main.session().GirisBasarili);
    QVERIFY(!program.main.isVisible());
    QVERIFY(presenter.questions().isEmpty()); // closing before a log-in neither asks nor logs out
}

// The representative's log-in on the program's own dialogs: the log-in message, the customer
// choice and the overdue-debt and due-cheque warnings open in that order, each only once the one
// before is closed, each the active window with no other dialog of the program over it; the keys
// the user presses go to the window that is active, as they do on a desktop.
void TestEndToEnd::logInWindowsOpenOneAfterTheOther() {
    install(QStringLiteral("plasiyer"));
    struct Opened {
        QString name;
        QString text;
        bool active = false;
        QStringList alsoOpen; // other visible windows of the program but the main window
        bool closedByKey = true;
    };
    QList<Opened> opened;
    QWidget* mainWindow = nullptr;
    const QString code = QString::fromUtf8(kvserver::kDemoRepresentative.code);
    const QString password = QString::fromUtf8(kvserver::kDemoRepresentative.password);
    previousRunner_ = setModalRunner([&](QDialog& d) {
        d.show(); // as exec() does
        QCoreApplication::processEvents();
        Opened o;
        o.name = d.objectName();
        if (auto* uyari = qobject_cast<TfrmUyari*>(&d))
            o.text = uyari->message();
        o.active = QApplication::activeWindow() == &d;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != &d && w != mainWindow)
                o.alsoOpen << w->objectName();
        opened << o;
        QWidget* keys = QApplication::activeWindow();
        if (auto* login = qobject_cast<TfrmGirisEkrani*>(&d)) {
            login->findChild<QLineEdit*>(QStringLiteral("edtKullaniciKodu"))->setText(code);
            login->findChild<QLineEdit*>(QStringLiteral("edtKullaniciSifre"))->setText(password);
            login->findChild<QPushButton*>(QStringLiteral("btnGiris"))->click();
        } else if (auto* rehber = qobject_cast<TBaseRehberForm*>(&d)) {
            rehber->Bul();
            rehber->grid()->setCurrentIndex(rehber->grid()->gridModel()->index(0, 0));
            rehber->Tamam();
        } else if (keys) {
            // The log-in message closes on Escape, a message on Enter: pressed where the user is.
            QTest::keyClick(keys, d.objectName() == QLatin1String("TfrmBildirim") ? Qt::Key_Escape
                                                                                  : Qt::Key_Return);
        }
        if (d.isVisible()) {
            opened.last().closedByKey = false;
            d.reject(); // the key went elsewhere: recorded, and the run goes on
        }
        return d.result();
    });
    Program program;
    mainWindow = &program.main;
    program.start();

    QVERIFY(program.main.session().GirisBasarili);
    QVERIFY(!program.objects.user().CariKodu.isEmpty());
    for (const Opened& o : opened) {
        QVERIFY2(o.active, qPrintable(o.name + QStringLiteral(" opened without the keys")));
        QVERIFY2(o.alsoOpen.isEmpty(),
                 qPrintable(o.name + QStringLiteral(" opened beside ") + o.alsoOpen.join(QLatin1Char(' '))));
        QVERIFY2(o.closedByKey, qPrintable(o.name + QStringLiteral(" did not take the key")));
    }
    QStringList names;
    for (const Opened& o : opened)
        names << o.name;
    // The login, the log-in message, the customer choice, then the two warnings of the demo
    // customer (overdue debt, a cheque due today).
    QVERIFY2(names.size() >= 5, qPrintable(names.join(QLatin1Char(' '))));
    QCOMPARE(names.mid(0, 5), (QStringList{QStringLiteral("TfrmGirisEkrani"), QStringLiteral("TfrmBildirim"),
                                           QStringLiteral("TBaseRehberForm"), QStringLiteral("TfrmUyari"),
                                           QStringLiteral("TfrmUyari")}));
    QVERIFY2(opened[3].text.startsWith(QStringLiteral("Vadesi Geçmiş Ödenmeyen Borç Tutarınız")),
             qPrintable(opened[3].text));
    QVERIFY2(opened[4].text.startsWith(QStringLiteral("Ödemesi gelen Çek Bulunmaktadır")),
             qPrintable(opened[4].text));
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestEndToEnd)
#include "tst_end_to_end.moc"
