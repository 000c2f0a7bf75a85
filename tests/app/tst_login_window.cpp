// TfrmGirisEkrani offscreen: every login outcome with its message and whether the window
// stays, the boxes kept after a wrong password, the initial password, Enter moving on, the
// [Giris] keys, the remembered password in the keychain, the installation identity, the
// Port Kontrol window and the remote-help program.

#include "login/login_modal.h"
#include "login/login_port_check.h"
#include "login/tfrmgirisekrani.h"
#include "settings/login_settings.h"
#include "shell/shell_windows.h"
#include "support/fake_connection.h"
#include "support/scripted_presenter.h"
#include "tst_login_fixture.h"
#include "util/native_settings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The demo customer's code and password, converted once from UTF-8 so every test types the same
// credentials the demo database accepts.
const QString kCode = QString::fromUtf8(kvserver::kDemoCustomer.code);
const QString kPassword = QString::fromUtf8(kvserver::kDemoCustomer.password);

QString giris(const QString& key) {
    IniDocument ini;
    ini.load(QDir(programFolder()).filePath(QStringLiteral("Ayarlar.ini")));
    return ini.value(QStringLiteral("Giris"), key, QStringLiteral("<none>"));
}

// Aborts the whole run with qFatal when the named child is missing, so callers can dereference the
// result without a null check. A renamed widget therefore stops every test at once instead of
// crashing somewhere later.
template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// Types into the window and presses "Giriş".
void login(TfrmGirisEkrani& w, const QString& code, const QString& password) {
    // Both boxes are filled before the click so the click sees the new text. Callers check the
    // outcome right after this returns, so the click has to finish the whole log-in attempt.
    child<QLineEdit>(w, "edtKullaniciKodu")->setText(code);
    child<QLineEdit>(w, "edtKullaniciSifre")->setText(password);
    child<QPushButton>(w, "btnGiris")->click();
}

// A keychain that counts how often it is asked whether it runs, and says why it does not.
class CountingVault final : public PasswordVault {
public:
    bool running = true;
    int asked = 0;
    bool available() override {
        ++asked;
        return running;
    }
    std::optional<QString> read(const QString&) override { return std::nullopt; }
    bool write(const QString&, const QString&) override { return running; }
    bool remove(const QString&) override { return running; }
    QString unavailableText() const override { return QStringLiteral("anahtarlık modülü yok"); }
};

// The server's answer with every column the client reads.
ResultSet serverAnswer(int sonuc) {
    const QStringList columns = {
        QStringLiteral("SONUC"),   QStringLiteral("BAGLANTIID"),    QStringLiteral("CARIDURUM"),
        QStringLiteral("PLSKODU"), QStringLiteral("IS_KARGOLIMIT"), QStringLiteral("BYEDEK"),
        QStringLiteral("FYEDEK"),  QStringLiteral("SYEDEK"),        QStringLiteral("IADEYETKI")};
    // The row is sized to the column list so every column has a cell; indexes 0 and 1 follow the
    // SONUC, BAGLANTIID order above.
    QVariantList row(columns.size());
    row[0] = sonuc;
    row[1] = 77;
    return ResultSet(columns, {row});
}

} // namespace

class TestLoginWindow : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data();
    void outcomes();
    void wrongPasswordKeepsTheBoxes();
    void successfulLoginOnTheDemoDatabase();
    void initialPasswordForcesTheChange_data();
    void initialPasswordForcesTheChange();
    void cancelLeavesTheSessionLoggedOut();
    void windowShape();
    void enterMovesOn();
    void localBoxOnlyForRepresentatives_data();
    void localBoxOnlyForRepresentatives();
    void boxesAreRememberedInTheIniFile();
    void passwordLivesInTheKeychainOnly();
    void withoutKeychainNothingIsRemembered();
    void keychainIsAskedOnlyWhenNeeded_data();
    void keychainIsAskedOnlyWhenNeeded();
    void identityProblems_data();
    void identityProblems();
    void portCheckMarksEachPort();
    void remoteHelpStartsFromTheProgramFolder();
};

// how says what the fake environment does: "server" answers with the code, "open fails" and "no
// encrypted link" throw while opening, "other code" types a different customer code, and "no row"
// scripts no answer. message is the single expected message, with empty meaning none. Only codes
// 1, 7 and 9 keep the window open.
void TestLoginWindow::outcomes_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("stays");
    QTest::newRow("0 success") << "server" << 0 << QString() << false;
    QTest::newRow("1 no connection") << "open fails" << 1
                                     << QStringLiteral(
                                            "Veritabanına bağlanılamadı,Daha sonra tekrar deneyiniz...")
                                     << true;
    QTest::newRow("2 not set up") << "server" << 2
                                  << QStringLiteral(
                                         "Tanımlamalarınızla ilgili bir problem var. Satıcınızı arayın")
                                  << false;
    QTest::newRow("3 host")
        << "server" << 3
        << QStringLiteral("Ana makinaya ulaşılamadı... Internet bağlantınızı kontrol edin,yada Satıcı "
                          "firma ile görüşünüz..")
        << false;
    QTest::newRow("6 other code") << "other code" << 6
                                  << QStringLiteral("Bu kullanıcı kodu ile giriş yapamazsınız...") << false;
    QTest::newRow("7 wrong password")
        << "server" << 7 << QStringLiteral("Şifreniz yanlış tekrar deneyiniz...") << true;
    QTest::newRow("8 no row") << "no row" << 8 << QStringLiteral("Terminal Ayarları bulunamadı...") << false;
    // A code the client has no case for closes the window without showing any message.
    QTest::newRow("other code from the server") << "server" << 4 << QString() << false;
    QTest::newRow("9 too many wrong passwords")
        << "server" << 9
        << QStringLiteral("Çok sayıda hatalı şifre denemesi yapıldı. 15 dakika sonra tekrar deneyiniz...")
        << true;
    // A server that cannot be reached over an encrypted link: the usual message, and why.
    QTest::newRow("1 no encrypted link")
        << "no encrypted link" << 1
        << QStringLiteral("Veritabanına bağlanılamadı,Daha sonra tekrar deneyiniz...\n"
                          "Şifreli bağlantı kurulamadı")
        << true;
}

void TestLoginWindow::outcomes() {
    QFETCH(QString, how);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(bool, stays);
    LoginInstallation inst;
    FakeConnection fake;
    // Only "server" rows script an answer, so the fake has no result for the other rows.
    if (how == QLatin1String("server"))
        fake.setResult(QStringLiteral("ap_LoginKontrolNew"), serverAnswer(code));
    // The login window over a window with the program's busy window, as over the main window.
    QWidget host;
    // The busy window is a child of host, and host is not shown, so its own isVisible() is what
    // the checks sample.
    auto* busy = new TfrmPreloader(&host);
    QList<bool> busyWhileChecking, busyUnderMessage;
    // A copy of the installation's context with the open step replaced: every open records whether
    // the busy window is up, and the Open or Encryption kind of DbError picks between the two code
    // 1 messages.
    LoginContext b = inst.baglam();
    b.environment.baglantiAc = [&](const QString&) {
        busyWhileChecking << busy->isVisible();
        if (how == QLatin1String("open fails"))
            throw DbError(QStringLiteral("unable to open database file"), DbError::Kind::Open);
        if (how == QLatin1String("no encrypted link"))
            throw DbError(QStringLiteral("Şifreli bağlantı kurulamadı"), DbError::Kind::Encryption);
    };
    // Every connection request returns the fake, so the scripted ap_LoginKontrolNew answer is the
    // one read.
    b.environment.baglanti = [&]() -> Connection* { return &fake; };
    LoginController islem(b);
    TfrmGirisEkrani w(islem, &host);
    // A readable installation identity is a precondition here; identityProblems covers the other
    // case.
    QVERIFY(w.identityRead());
    // The presenter captures messages instead of showing them, and onShown samples the busy window
    // at the moment each message appears.
    ScriptedPresenter presenter;
    presenter.onShown = [&](const ShownMessage&) { busyUnderMessage << busy->isVisible(); };
    w.show();
    // For scripted rows the password does not matter, because the answer is fixed in advance.
    login(w, how == QLatin1String("other code") ? QStringLiteral("120.01.0002") : kCode,
          QStringLiteral("pw"));

    // sonSonuc holds the last outcome, including code 1 produced when the open throws rather than
    // from a server answer.
    QCOMPARE(islem.sonSonuc(), code);
    QCOMPARE(presenter.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    // "Lütfen Bekleyin..." stands while the server is asked and is gone before the outcome's
    // message shows.
    for (bool shown : std::as_const(busyWhileChecking))
        QVERIFY(shown);
    // One false per message: the busy window was hidden before every message, and an empty list
    // when no message was shown.
    QCOMPARE(busyUnderMessage, QList<bool>(presenter.messages().size(), false));
    QVERIFY(!busy->isVisible());
    // Every outcome message is shown with the ikonDikkat icon.
    if (!message.isEmpty())
        QCOMPARE(presenter.shown().first().icon, int(ikonDikkat));
    QCOMPARE(w.isVisible(), stays);
    // GirisBasarili is set only for code 0.
    QCOMPARE(inst.session.GirisBasarili, code == 0);
    // Closing failure rows such as 2, 3, 4, 6 and 8 also end with Accepted, so the dialog result
    // alone does not tell success; GirisBasarili does.
    if (!stays)
        QCOMPARE(w.result(), int(QDialog::Accepted));
    // Only a successful log-in remembers the code and loads the customer.
    QCOMPARE(giris(QStringLiteral("bayi_kodu")), code == 0 ? kCode : QStringLiteral("<none>"));
    // loadedCustomers records each customer code loaded after log-in.
    QCOMPARE(inst.loadedCustomers, code == 0 ? QStringList{kCode} : QStringList());
}

void TestLoginWindow::wrongPasswordKeepsTheBoxes() {
    // No fake here: the context's own connection reaches the demo database, so the password is
    // really checked.
    LoginInstallation inst;
    LoginController islem(inst.baglam());
    TfrmGirisEkrani w(islem);
    ScriptedPresenter presenter;
    w.show();
    login(w, kCode, QStringLiteral("yanlis"));
    QCOMPARE(islem.sonSonuc(), 7);
    QVERIFY(w.isVisible());
    // Both boxes keep what was typed so the user can correct only the password.
    QCOMPARE(child<QLineEdit>(w, "edtKullaniciKodu")->text(), kCode);
    QCOMPARE(child<QLineEdit>(w, "edtKullaniciSifre")->text(), QStringLiteral("yanlis"));
    QVERIFY(!inst.session.GirisBasarili);
    // The second try on the same window succeeds and closes it.
    child<QLineEdit>(w, "edtKullaniciSifre")->setText(kPassword);
    child<QPushButton>(w, "btnGiris")->click();
    QCOMPARE(islem.sonSonuc(), 0);
    QVERIFY(!w.isVisible());
    QVERIFY(inst.session.GirisBasarili);
    // Each press of "Giriş" opens a connection again, so two attempts leave two names.
    QCOMPARE(inst.openedNames.size(), 2);
}

void TestLoginWindow::successfulLoginOnTheDemoDatabase() {
    LoginInstallation inst;
    LoginController islem(inst.baglam());
    TfrmGirisEkrani w(islem);
    ScriptedPresenter presenter;
    w.show();
    login(w, kCode, kPassword);
    // A successful log-in shows no message at all.
    QVERIFY(presenter.shown().isEmpty());
    QVERIFY(inst.session.GirisBasarili);
    QVERIFY(!inst.session.SifreDegismeli);
    // The connection id comes from the server and is positive once the session is recorded.
    QVERIFY(inst.session.fBaglantiID > 0);
    QCOMPARE(inst.user.Plasiyermi, QStringLiteral("H"));
    QCOMPARE(inst.user.CariPlasiyerKodu, QStringLiteral("P01"));
    // Exactly one connection was opened, under this fixed name built from the code.
    QCOMPARE(inst.openedNames, QStringList{kCode + QStringLiteral(".t1.v1.2.3.4")});
    QCOMPARE(giris(QStringLiteral("bayi_kodu")), kCode);
    // The terminal number is written to [Giris] together with the code.
    QCOMPARE(giris(QStringLiteral("Terminal")), QStringLiteral("1"));
    // The session is open on the server under that number.
    ResultSet rs = inst.open()->query(
        QStringLiteral("SELECT KULLANICI_KODU, CIKIS_ZAMANI FROM TB_LOGIN WHERE BAGLANTIID = :ID"),
        {Param(QStringLiteral("ID"), inst.session.fBaglantiID)});
    QVERIFY(rs.next());
    QCOMPARE(rs.text(QStringLiteral("KULLANICI_KODU")), kCode);
    // A null CIKIS_ZAMANI means the session row was never closed.
    QVERIFY(rs.value(QStringLiteral("CIKIS_ZAMANI")).isNull());
}

void TestLoginWindow::initialPasswordForcesTheChange_data() {
    // Each row gives the IlkSifre held in Program.ini, the password typed (also made the
    // customer's real password), whether SifreDegismeli must end up set, and what IlkSifre holds
    // after loading. The typed word is compared exactly, so "ABC" does not match "abc", while a
    // stored digest matches in either letter case. An empty IlkSifre never forces a change and
    // stays empty.
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<QString>("storedAfterLoad");
    const QString digest = Md5Hex(QStringLiteral("abc"));
    QTest::newRow("initial password") << digest << "abc" << true << digest;
    QTest::newRow("other letter case") << digest << "ABC" << false << digest;
    QTest::newRow("own password") << digest << "bayi9" << false << digest;
    QTest::newRow("digest in lower case") << digest.toLower() << "abc" << true << digest.toLower();
    // An older installation's file holds the word itself: it still counts, and the file then
    // keeps only its digest.
    QTest::newRow("older file, initial password") << "abc"
                                                  << "abc" << true << digest;
    QTest::newRow("older file, other letter case") << "abc"
                                                   << "ABC" << false << digest;
    QTest::newRow("installation without initial password") << ""
                                                           << "bayi9" << false << "";
}

void TestLoginWindow::initialPasswordForcesTheChange() {
    QFETCH(QString, initial);
    QFETCH(QString, typed);
    QFETCH(bool, forced);
    QFETCH(QString, storedAfterLoad);
    LoginInstallation inst;
    // The identity is saved to Program.ini before the controller is built, so loading it sees this
    // IlkSifre.
    inst.identity.IlkSifre = initial;
    inst.saveIdentity();
    // sifre1 is set to the digest of the typed word, so every row logs in with code 0 and only the
    // forced-change decision differs between rows.
    inst.open()->exec(QStringLiteral("UPDATE tb_carisabit SET sifre1 = :S WHERE CARI_KOD = :K"),
                      {Param(QStringLiteral("S"), Md5Hex(typed)), Param(QStringLiteral("K"), kCode)});
    LoginController islem(inst.baglam());
    TfrmGirisEkrani w(islem);
    ScriptedPresenter presenter;
    w.show();
    login(w, kCode, typed);
    QCOMPARE(islem.sonSonuc(), 0);
    QCOMPARE(inst.session.SifreDegismeli, forced);
    // Read back after loading: an older file's plain word has been replaced by its digest, and a
    // lower-case digest is kept exactly as stored.
    QCOMPARE(
        IniOku(QStringLiteral("Program.ini"), InstallationIdentity::section(), QStringLiteral("IlkSifre")),
        storedAfterLoad);
}

void TestLoginWindow::cancelLeavesTheSessionLoggedOut() {
    LoginInstallation inst;
    LoginController islem(inst.baglam());
    TfrmGirisEkrani w(islem);
    // Set beforehand, so the test proves Vazgeç clears the flag rather than merely leaving its
    // default.
    inst.session.GirisBasarili = true;
    ScriptedPresenter presenter;
    w.show();
    // A password is typed but never sent, because Vazgeç does not try to log in.
    child<QLineEdit>(w, "edtKullaniciSifre")->setText(kPassword);
    child<QPushButton>(w, "btnHayir")->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(!inst.session.GirisBasarili);
    // Cancelling opens no connection, shows no message and does not apply the local choice.
    QVERIFY(inst.openedNames.isEmpty());
    QVERIFY(presenter.shown().isEmpty());
    QCOMPARE(inst.localChosen, 0);
}

void TestLoginWindow::windowShape() {
    LoginInstallation inst;
    LoginController islem(inst.baglam());
    TfrmGirisEkrani w(islem);
    ScriptedPresenter presenter;
    w.show();
    // The window keeps a fixed size and is a Tool window.
    QCOMPARE(w.size(), QSize(370, 463));
    QVERIFY(w.windowFlags().testFlag(Qt::Tool));
    QVERIFY(child<QLabel>(w, "lblVersiyon")->text().startsWith(QStringLiteral("Versiyon: ")));
    QCOMPARE(child<QLabel>(w, "lblTerminal")->text(), QStringLiteral("Terminal : 1"));
    QCOMPARE(child<QLineEdit>(w, "edtKullaniciSifre")->echoMode(), QLineEdit::Password);
    QVERIFY(!child<QLabel>(w, "ImageLogo")->pixmap().isNull());
    // "Giriş" is the dialog's default button.
    QVERIFY(child<QPushButton>(w, "btnGiris")->isDefault());
    QCOMPARE(child<QPushButton>(w, "btnHayir")->text(), QStringLiteral("Vazgeç"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblVexa"))->text(), QStringLiteral("Vexa YAZILIM"));
    // A screenshot is saved only when KORVENTA_LOGIN_SHOTS names a folder; otherwise nothing is
    // written.
    if (const QString shots = qEnvironmentVariable("KORVENTA_LOGIN_SHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        w.grab().save(QDir(shots).filePath(QStringLiteral("login-window.png")));
    }
}

void TestLoginWindow::enterMovesOn() {
    LoginInstallation inst;
    LoginController islem(inst.baglam());
    TfrmGirisEkrani w(islem);
    ScriptedPresenter presenter;
    w.show();
    // The window is made active so setFocus and QApplication::focusWidget act on it offscreen.
    QApplication::setActiveWindow(&w);
    auto* code = child<QLineEdit>(w, "edtKullaniciKodu");
    auto* password = child<QLineEdit>(w, "edtKullaniciSifre");
    code->setFocus();
    code->setText(kCode);
    // The password box is empty, so a log-in triggered by Enter in the code box could not have
    // succeeded either.
    password->clear();
    // Return in the code box moves focus to the password box and starts no log-in.
    QTest::keyClick(code, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), password);
    QVERIFY(w.isVisible()); // Enter in the code box is not "Giriş"
    QVERIFY(inst.openedNames.isEmpty());
    password->setText(kPassword);
    // The keypad Enter key in the password box does log in, which closes the window.
    QTest::keyClick(password, Qt::Key_Enter);
    QVERIFY(!w.isVisible());
    QVERIFY(inst.session.GirisBasarili);
}

void TestLoginWindow::localBoxOnlyForRepresentatives_data() {
    // The role is carried as an int and cast back to LoginInstallation::Role in the test.
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("visible");
    QTest::newRow("customer installation") << int(LoginInstallation::Customer) << false;
    QTest::newRow("representative installation") << int(LoginInstallation::Representative) << true;
}

void TestLoginWindow::localBoxOnlyForRepresentatives() {
    QFETCH(int, role);
    QFETCH(bool, visible);
    LoginInstallation inst{LoginInstallation::Role(role)};
    LoginController islem(inst.baglam());
    TfrmGirisEkrani w(islem);
    ScriptedPresenter presenter;
    w.show();
    // isVisible is meaningful only because the window was shown.
    QCOMPARE(child<QCheckBox>(w, "chkLocal")->isVisible(), visible);
}

void TestLoginWindow::boxesAreRememberedInTheIniFile() {
    // A representative installation, so chkLocal is visible and can be ticked.
    LoginInstallation inst(LoginInstallation::Representative);
    // The presenter lives over both windows and catches the wrong-password message of the first
    // one.
    ScriptedPresenter presenter;
    {
        LoginController islem(inst.baglam());
        TfrmGirisEkrani w(islem);
        w.show();
        QVERIFY(!child<QCheckBox>(w, "chkLocal")->isChecked());
        child<QCheckBox>(w, "chkLocal")->setChecked(true);
        login(w, QString::fromUtf8(kvserver::kDemoRepresentative.code), QStringLiteral("yanlis"));
        QVERIFY(w.isVisible());
        // The local choice is applied at the attempt even though the password is wrong.
        QCOMPARE(inst.localChosen, 1);
        child<QPushButton>(w, "btnHayir")->click();
        QVERIFY(!w.isVisible());
    }
    // A ticked box is stored as "-1" and an unticked one as "0". bayi_kodu stays missing because
    // no log-in succeeded.
    QCOMPARE(giris(QStringLiteral("local")), QStringLiteral("-1"));
    QCOMPARE(giris(QStringLiteral("PassChk")), QStringLiteral("0"));
    QCOMPARE(giris(QStringLiteral("Pass")), QString());
    QCOMPARE(giris(QStringLiteral("bayi_kodu")), QStringLiteral("<none>"));
    {
        LoginController islem(inst.baglam());
        TfrmGirisEkrani w(islem);
        w.show();
        // A new window reads the stored "-1" back as a ticked box.
        QVERIFY(child<QCheckBox>(w, "chkLocal")->isChecked());
    }
}

void TestLoginWindow::passwordLivesInTheKeychainOnly() {
    LoginInstallation inst;
    // An older installation's Base64 copy is never read and is wiped at the next close.
    IniYaz(QString::fromLatin1(kAyarlarIni), QStringLiteral("Giris"), QStringLiteral("Pass"),
           Base64Encode(kPassword));
    IniYaz(QString::fromLatin1(kAyarlarIni), QStringLiteral("Giris"), QStringLiteral("PassChk"),
           QStringLiteral("-1"));
    ScriptedPresenter presenter;
    {
        LoginController islem(inst.baglam());
        TfrmGirisEkrani w(islem);
        w.show();
        // The box is on from PassChk, yet the password box stays empty: the Base64 copy is not
        // read and the vault holds nothing yet.
        QVERIFY(child<QCheckBox>(w, "chkSifre")->isEnabled());
        QVERIFY(child<QCheckBox>(w, "chkSifre")->isChecked());
        QVERIFY(child<QLineEdit>(w, "edtKullaniciSifre")->text().isEmpty());
        login(w, kCode, kPassword);
        QVERIFY(!w.isVisible());
    }
    // After a successful log-in, Pass is emptied while PassChk stays "-1", and the password is
    // stored in the vault under keychainEntry(code, 1).
    QCOMPARE(giris(QStringLiteral("Pass")), QString());
    QCOMPARE(giris(QStringLiteral("PassChk")), QStringLiteral("-1"));
    QCOMPARE(inst.vault.entries.value(keychainEntry(kCode, 1)), kPassword);
    QVERIFY(!QFile(QDir(programFolder()).filePath(QStringLiteral("Ayarlar.ini")))
                 .readAll()
                 .contains(kPassword.toUtf8()));
    {
        LoginController islem(inst.baglam());
        TfrmGirisEkrani w(islem);
        w.show();
        // The next window fills the code from the ini file and the password from the vault.
        QCOMPARE(child<QLineEdit>(w, "edtKullaniciKodu")->text(), kCode);
        QCOMPARE(child<QLineEdit>(w, "edtKullaniciSifre")->text(), kPassword);
        // Unchecking forgets it at the close, whatever the outcome.
        child<QCheckBox>(w, "chkSifre")->setChecked(false);
        child<QPushButton>(w, "btnHayir")->click();
    }
    // Unticking removes the vault entry and stores PassChk as "0".
    QVERIFY(inst.vault.entries.isEmpty());
    QCOMPARE(giris(QStringLiteral("PassChk")), QStringLiteral("0"));
}

void TestLoginWindow::withoutKeychainNothingIsRemembered() {
    LoginInstallation inst;
    // With the vault not running, available() reports false.
    inst.vault.running = false;
    // The box was remembered as on, to show that it still ends up off and disabled.
    IniYaz(QString::fromLatin1(kAyarlarIni), QStringLiteral("Giris"), QStringLiteral("PassChk"),
           QStringLiteral("-1"));
    ScriptedPresenter presenter;
    LoginController islem(inst.baglam());
    TfrmGirisEkrani w(islem);
    w.show();
    auto* box = child<QCheckBox>(w, "chkSifre");
    QVERIFY(!box->isEnabled());
    QVERIFY(!box->isChecked());
    // The tooltip gives the reason the box is disabled.
    QCOMPARE(box->toolTip(), keychainMissingText());
    login(w, kCode, kPassword);
    QVERIFY(!w.isVisible());
    // After a successful log-in the stored choice is rewritten as off, and nothing reaches the ini
    // file or the vault.
    QCOMPARE(giris(QStringLiteral("PassChk")), QStringLiteral("0"));
    QCOMPARE(giris(QStringLiteral("Pass")), QString());
    QVERIFY(inst.vault.entries.isEmpty());
    // This machine's own keychain: offscreen runs have none, and then the box says so.
    std::unique_ptr<PasswordVault> system = systemKeychain();
    // When this machine has no keychain, writing to it must fail rather than pretend to succeed.
    if (!system->available())
        QVERIFY(!system->write(QStringLiteral("korventa-test"), QStringLiteral("x")));
}

// The keychain (a module loaded when first asked) is asked when the box was on, so that the
// remembered password can be read, and otherwise only once the user ticks the box; a box ticked
// where no keychain answers goes off again and says why.
void TestLoginWindow::keychainIsAskedOnlyWhenNeeded_data() {
    // Each row gives the stored PassChk state, whether the keychain runs, whether the user ticks
    // the box, and whether showing the window already asked the keychain.
    QTest::addColumn<bool>("boxWasOn");
    QTest::addColumn<bool>("keychainRuns");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("askedAtShowing");
    QTest::newRow("box off, not ticked") << false << true << false << false;
    QTest::newRow("box off, ticked") << false << true << true << false;
    QTest::newRow("box off, ticked, no keychain") << false << false << true << false;
    QTest::newRow("box on") << true << true << false << true;
    QTest::newRow("box on, no keychain") << true << false << false << true;
}

void TestLoginWindow::keychainIsAskedOnlyWhenNeeded() {
    QFETCH(bool, boxWasOn);
    QFETCH(bool, keychainRuns);
    QFETCH(bool, tick);
    QFETCH(bool, askedAtShowing);
    LoginInstallation inst;
    IniYaz(QString::fromLatin1(kAyarlarIni), QStringLiteral("Giris"), QStringLiteral("PassChk"),
           boxWasOn ? QStringLiteral("-1") : QStringLiteral("0"));
    CountingVault vault;
    vault.running = keychainRuns;
    LoginContext b = inst.baglam();
    // The counting vault replaces the installation's vault through the copied context.
    b.kasa = &vault;
    LoginController islem(b);
    ScriptedPresenter presenter;
    TfrmGirisEkrani w(islem);
    w.show();
    auto* box = child<QCheckBox>(w, "chkSifre");
    // Showing the window asks the keychain only when PassChk was "-1".
    QCOMPARE(vault.asked > 0, askedAtShowing);
    if (tick) {
        QVERIFY(box->isEnabled());
        box->setChecked(true);
        QVERIFY(vault.asked > 0);
    }
    // For example, "box off, ticked, no keychain" gives asked true and remembers false: the box
    // ends disabled and unticked with the vault's text as tooltip. "box off, not ticked" gives
    // asked false: the box stays enabled and unticked with no tooltip.
    const bool asked = boxWasOn || tick;
    const bool remembers = asked && keychainRuns;
    QCOMPARE(box->isEnabled(), !asked || keychainRuns);
    QCOMPARE(box->isChecked(), remembers);
    QCOMPARE(box->toolTip(), box->isEnabled() ? QString() : QStringLiteral("anahtarlık modülü yok"));
    // Recorded so the close below can be shown not to ask the keychain again when nothing was
    // asked before.
    const int askedBeforeClose = vault.asked;
    child<QPushButton>(w, "btnHayir")->click();
    // Closing asks the keychain only where something may be remembered.
    if (!asked)
        QCOMPARE(vault.asked, askedBeforeClose);
}

void TestLoginWindow::identityProblems_data() {
    // section replaces every key of [Kurulum] in Program.ini with one key=value per line, and the
    // "<no file>" marker deletes the file instead. problem is text that identityProblem must
    // contain. An empty section reports GirisSekli first; TerminalNo 0, 13 and a non-number are
    // rejected while 1 is accepted.
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no section") << ""
                                << "GirisSekli";
    QTest::newRow("no code") << "GirisSekli=1\nTerminalNo=1\n"
                             << "KullaniciKodu";
    QTest::newRow("mode 2") << "GirisSekli=2\nTerminalNo=1\nKullaniciKodu=x\n"
                            << "GirisSekli";
    QTest::newRow("terminal 0") << "GirisSekli=1\nTerminalNo=0\nKullaniciKodu=x\n"
                                << "TerminalNo";
    QTest::newRow("terminal 13") << "GirisSekli=1\nTerminalNo=13\nKullaniciKodu=x\n"
                                 << "TerminalNo";
    QTest::newRow("terminal not a number") << "GirisSekli=1\nTerminalNo=bir\nKullaniciKodu=x\n"
                                           << "TerminalNo";
    QTest::newRow("no file") << "<no file>"
                             << "Program.ini bulunamadı";
}

void TestLoginWindow::identityProblems() {
    QFETCH(QString, section);
    QFETCH(QString, problem);
    LoginInstallation inst;
    const QString file = QDir(inst.folder()).filePath(QStringLiteral("Program.ini"));
    if (section == QLatin1String("<no file>")) {
        QFile::remove(file);
    } else {
        IniDocument doc;
        doc.load(file);
        // All existing [Kurulum] keys are removed first, so only the row's keys remain.
        for (const QString& key : doc.keys(QStringLiteral("Kurulum")))
            doc.remove(QStringLiteral("Kurulum"), key);
        for (const QString& line : section.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            doc.setValue(QStringLiteral("Kurulum"), line.section(QLatin1Char('='), 0, 0),
                         line.section(QLatin1Char('='), 1));
        QVERIFY(doc.save(file));
    }
    LoginController islem(inst.baglam());
    TfrmGirisEkrani w(islem);
    // The identity is read when the window is built, without showing it.
    QVERIFY(!w.identityRead());
    // On failure the actual problem text is printed.
    QVERIFY2(w.identityProblem().contains(problem), qPrintable(w.identityProblem()));
    // Every identity problem message also carries the "Program kapatılacak" text.
    QVERIFY(w.identityProblem().contains(QStringLiteral("Program kapatılacak")));
}

void TestLoginWindow::portCheckMarksEachPort() {
    QList<QPair<QString, int>> probed;
    // The probe callback records each host and port asked and reports only port 2500 as open.
    TfrmTransfer frm(QStringLiteral("db.example"), 2500, [&](const QString& host, int port) {
        probed.append({host, port});
        return port == 2500;
    });
    QCOMPARE(frm.windowTitle(), QStringLiteral("Port Kontrol"));
    QVERIFY(frm.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    frm.checkPorts();
    // The presence port 10255 is probed before the given SQL port.
    QCOMPARE(probed, (QList<QPair<QString, int>>{{QStringLiteral("db.example"), 10255},
                                                 {QStringLiteral("db.example"), 2500}}));
    // State 0 means closed and 1 open, and each port's marker label shows a different colour for
    // each state.
    QCOMPARE(frm.presencePortState(), 0);
    QCOMPARE(frm.sqlPortState(), 1);
    QVERIFY(frm.findChild<QLabel*>(QStringLiteral("shpSqlPort"))
                ->styleSheet()
                .contains(QStringLiteral("#1fa32e")));
    QVERIFY(frm.findChild<QLabel*>(QStringLiteral("shpVexaPort"))
                ->styleSheet()
                .contains(QStringLiteral("#d62828")));

    // From the login window: the installation's host and port, shown modally.
    LoginInstallation inst;
    LoginContext b = inst.baglam();
    // The host and port come from the context, so the window needs no real installation settings.
    b.hostAdi = [] { return QStringLiteral("10.9.8.7"); };
    b.veritabaniPortu = [] { return 1433; };
    probed.clear();
    b.portAcikMi = [&](const QString& host, int port) {
        probed.append({host, port});
        return true;
    };
    LoginController islem(b);
    TfrmGirisEkrani w(islem);
    int shown = 0;
    // setModalRunner replaces how dialogs run modally and returns the previous runner. This runner
    // checks the ports and presses btnTamam instead of blocking, and rejects any other dialog
    // without counting it.
    const ModalRunner previous = setModalRunner([&](QDialog& d) {
        auto* transfer = qobject_cast<TfrmTransfer*>(&d);
        if (!transfer)
            return int(QDialog::Rejected);
        ++shown;
        transfer->checkPorts();
        QPushButton* ok = transfer->findChild<QPushButton*>(QStringLiteral("btnTamam"));
        ok->click();
        return transfer->result();
    });
    // Calls the click handler directly; it should show exactly one Port Kontrol window.
    w.lblPortKontrolClick();
    // The previous runner is restored so later code runs dialogs normally.
    setModalRunner(previous);
    QCOMPARE(shown, 1);
    // The same probe order, using the installation's host and the 1433 port.
    QCOMPARE(probed, (QList<QPair<QString, int>>{{QStringLiteral("10.9.8.7"), 10255},
                                                 {QStringLiteral("10.9.8.7"), 1433}}));
}

void TestLoginWindow::remoteHelpStartsFromTheProgramFolder() {
    LoginInstallation inst;
    QStringList started;
    LoginContext b = inst.baglam();
    // Records the program path instead of starting anything.
    b.programBaslat = [&](const QString& program) {
        started << program;
        return true;
    };
    LoginController islem(b);
    ScriptedPresenter presenter;
    // A program of that name in the current folder is never taken.
    QTemporaryDir current;
    const QString oldCurrent = QDir::currentPath();
    // The current folder is switched to a temporary one that holds a file with the help program's
    // name.
    QDir::setCurrent(current.path());
    QFile decoy(QDir(current.path()).filePath(remoteHelpProgram()));
    QVERIFY(decoy.open(QIODevice::WriteOnly));
    decoy.close();
    // Nothing exists yet in the installation folder, so nothing starts and one message names the
    // missing program.
    islem.remoteHelp();
    QVERIFY(started.isEmpty());
    QCOMPARE(presenter.messages().size(), 1);
    QVERIFY(presenter.messages().first().contains(remoteHelpProgram()));

    // Creating the program in the installation folder makes the next call find it.
    QFile help(QDir(inst.folder()).filePath(remoteHelpProgram()));
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.close();
    islem.remoteHelp();
    // The current folder is restored before the checks, so a failing comparison cannot leave later
    // tests in the temporary folder.
    QDir::setCurrent(oldCurrent);
    // The program is started by its absolute path in the installation folder.
    QCOMPARE(started, QStringList{QDir(inst.folder()).absoluteFilePath(remoteHelpProgram())});
    // Still one message: a successful start adds none.
    QCOMPARE(presenter.messages().size(), 1);
}

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestLoginWindow)
#include "tst_login_window.moc"
