// The password change: its checks in order, the customer path on the terminal logged in on
// (and no other), the representative path, the terminal range, the mandatory mode that cannot
// be left, and the confirmation dialog TfrmNetsisSifre behind IslemSorgu.

#include "database/sqliteconnection.h"
#include "login/login_modal.h"
#include "login/tfrmuserpasswordchange.h"
#include "server/demo_generator.h"
#include "session/password_change.h"
#include "session/program_user.h"
#include "support/demo_database.h"
#include "support/fake_connection.h"
#include "support/scripted_presenter.h"
#include "util/utilities.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Account codes and plain passwords taken from the demo data, so tests can log in with known
// values.
const QString kCustomer = kDemoCustomerCode;
const QString kCustomerPassword = QString::fromUtf8(kvserver::kDemoCustomer.password);
const QString kRep = QString::fromUtf8(kvserver::kDemoRepresentative.code);
const QString kRepPassword = QString::fromUtf8(kvserver::kDemoRepresentative.password);

// KullaniciTipi 0 takes the customer path. TerninalNo picks the password column: 1 gives sifre1, 2
// gives sifre2 and 12 gives sifre12, and only 1 to 12 is accepted.
TProgramUser customer(int terminal = 1) {
    TProgramUser u;
    u.KullaniciTipi = 0;
    u.KullaniciKodu = kCustomer;
    u.CariKodu = kCustomer;
    u.TerninalNo = terminal;
    return u;
}

// Both type 1 and type 2 go down the representative path and change the password in tb_plasiyer.
TProgramUser representative(int type = 1) {
    TProgramUser u;
    u.KullaniciTipi = type;
    u.KullaniciKodu = kRep;
    u.Plasiyermi = QStringLiteral("E");
    u.TerninalNo = 1;
    return u;
}

// Reads both password columns of the demo customer and returns the one asked for, as stored. The
// row is assumed to exist.
QString stored(Connection& db, const QString& column) {
    ResultSet rs = db.query(QStringLiteral("SELECT sifre1, sifre2 FROM tb_carisabit WHERE CARI_KOD = :K"),
                            {Param(QStringLiteral("K"), kCustomer)});
    rs.next();
    return rs.text(column);
}

// The representative's stored password, as held in tb_plasiyer.
QString repStored(Connection& db) {
    ResultSet rs = db.query(QStringLiteral("SELECT sifre FROM tb_plasiyer WHERE plasiyer_giris_kodu = :K"),
                            {Param(QStringLiteral("K"), kRep)});
    rs.next();
    return rs.text(QStringLiteral("sifre"));
}

// The dialog must contain all three named fields, because findChild returns null for a missing one
// and this code dereferences it without checking.
void fill(QDialog& d, const QString& oldPw, const QString& newPw, const QString& confirm) {
    d.findChild<QLineEdit*>(QStringLiteral("edtOldPassword"))->setText(oldPw);
    d.findChild<QLineEdit*>(QStringLiteral("edtNewPassword"))->setText(newPw);
    d.findChild<QLineEdit*>(QStringLiteral("edtConfirmPassword"))->setText(confirm);
}

} // namespace

class TestPasswordChange : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void checksInOrder_data();
    void checksInOrder();
    void customerChangesOnlyTheTerminalLoggedInOn_data();
    void customerChangesOnlyTheTerminalLoggedInOn();
    void representativePath_data();
    void representativePath();
    void terminalOutsideTheRangeIsRefused_data();
    void terminalOutsideTheRangeIsRefused();
    void codesAreBoundNeverSpliced();
    void mandatoryChangeCannotBeLeft();
    void optionalChangeCloses();
    void confirmationDialog_data();
    void confirmationDialog();

private:
    std::unique_ptr<DemoDatabase> demo_;
    std::unique_ptr<SqliteConnection> db_;
};

// Runs before every row, so each row starts from a fresh demo database. Giving sifre2 the MD5 hex
// of "ikinci" gives terminal 2 a known password that differs from terminal 1's.
void TestPasswordChange::init() {
    demo_ = std::make_unique<DemoDatabase>(20);
    db_ = demo_->open();
    db_->exec(QStringLiteral("UPDATE tb_carisabit SET sifre2 = :S WHERE CARI_KOD = :K"),
              {Param(QStringLiteral("S"), Md5Hex(QStringLiteral("ikinci"))),
               Param(QStringLiteral("K"), kCustomer)});
}

void TestPasswordChange::cleanup() {
    // The connection is released before the demo database that it was opened from.
    db_.reset();
    demo_.reset();
}

// The checks run in a fixed order: old empty, new empty, confirmation empty, mismatch, same as
// old, then unsupported characters. Only the first failing check is reported, and focus moves to
// the box it names.
void TestPasswordChange::checksInOrder_data() {
    QTest::addColumn<QString>("oldPw");
    QTest::addColumn<QString>("newPw");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString empty = QStringLiteral("Şifre Boş Bırakılamaz");
    QTest::newRow("all empty") << ""
                               << ""
                               << "" << empty << "edtOldPassword";
    QTest::newRow("new empty") << "a"
                               << ""
                               << "" << empty << "edtNewPassword";
    QTest::newRow("confirmation empty") << "a"
                                        << "b"
                                        << "" << empty << "edtConfirmPassword";
    QTest::newRow("mismatch") << "a"
                              << "b"
                              << "c"
                              << "Şifreler Uyuşmuyor...."
                              << "edtConfirmPassword";
    // Old and new are equal here, but the mismatch check runs first, so it is the mismatch that
    // gets reported.
    QTest::newRow("mismatch before same") << "a"
                                          << "a"
                                          << "b"
                                          << "Şifreler Uyuşmuyor...."
                                          << "edtConfirmPassword";
    QTest::newRow("same as old") << "a"
                                 << "a"
                                 << "a"
                                 << "Aynı Şifreyi koyamazsınız. Farklı şifre yazınız..."
                                 << "edtNewPassword";
    // Letters the Turkish code page lacks would all hash as "?"; its own letters are fine
    // (they pass these checks and reach the database).
    const QString unsupported = QStringLiteral("Şifrede kullanılamayan bir karakter var. Türkçe harfler, "
                                               "rakamlar ve klavyedeki işaretlerle yeni bir "
                                               "şifre yazınız...");
    // Cyrillic, emoji and Polish letters fall outside the Turkish code page, so each one is
    // refused and focus goes to the new-password box.
    QTest::newRow("Cyrillic letter") << "a" << QString::fromUtf8("парол1") << QString::fromUtf8("парол1")
                                     << unsupported << "edtNewPassword";
    QTest::newRow("emoji") << "a" << QString::fromUtf8("gizli😀") << QString::fromUtf8("gizli😀") << unsupported
                           << "edtNewPassword";
    QTest::newRow("Polish letter") << "a" << QString::fromUtf8("żółw12") << QString::fromUtf8("żółw12")
                                   << unsupported << "edtNewPassword";
}

// Every refusal before the database: nothing is read or written.
void TestPasswordChange::checksInOrder() {
    QFETCH(QString, oldPw);
    QFETCH(QString, newPw);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // The fake connection records every statement it is given, so an empty record proves the
    // database was never touched.
    FakeConnection fake;
    const TProgramUser user = customer();
    TfrmUserPasswordChange frm(fake, user);
    // The presenter collects each message shown while it exists, letting the test read back both
    // texts and icons.
    ScriptedPresenter presenter;
    frm.show();
    // The form has to be shown and active for QApplication::focusWidget to report the box that the
    // refusal focused.
    QApplication::setActiveWindow(&frm);
    fill(frm, oldPw, newPw, confirm);
    frm.btnOkClick();
    QCOMPARE(presenter.messages(), QStringList{message});
    // Every refusal in these rows uses the warning icon.
    QCOMPARE(presenter.shown().first().icon, int(ikonDikkat));
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(fake.recorded().isEmpty());
    // A refusal leaves the form open so the user can correct the entry.
    QVERIFY(frm.isVisible());
}

// Each terminal accepts only its own old password; terminal 2's password is "ikinci", which init
// sets.
void TestPasswordChange::customerChangesOnlyTheTerminalLoggedInOn_data() {
    QTest::addColumn<int>("terminal");
    QTest::addColumn<QString>("oldPw");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("terminal 1, its password") << 1 << kCustomerPassword << true;
    QTest::newRow("terminal 1, terminal 2's password") << 1 << "ikinci" << false;
    QTest::newRow("terminal 2, its password") << 2 << "ikinci" << true;
    QTest::newRow("terminal 2, terminal 1's password") << 2 << kCustomerPassword << false;
}

void TestPasswordChange::customerChangesOnlyTheTerminalLoggedInOn() {
    QFETCH(int, terminal);
    QFETCH(QString, oldPw);
    QFETCH(bool, accepted);
    const QString before1 = stored(*db_, QStringLiteral("sifre1"));
    const QString before2 = stored(*db_, QStringLiteral("sifre2"));
    const TProgramUser user = customer(terminal);
    // Degistir takes old, new and confirmation, and returns success, a message, an icon and the
    // box that should take focus.
    const PasswordChangeResult r =
        AccountPasswordChange(*db_, user).Degistir(oldPw, QStringLiteral("yeni5"), QStringLiteral("yeni5"));
    QCOMPARE(r.basarili, accepted);
    if (accepted) {
        QCOMPARE(r.messageText, QStringLiteral("Şifreniz başarıyla değiştirildi...."));
        QCOMPARE(r.ikon, int(ikonOlumlu));
    } else {
        QCOMPARE(r.messageText, QStringLiteral("Eski şifreniz doğru değil. Tekrar deneyiniz..."));
        QVERIFY(r.odak == PasswordBox::Eski);
    }
    const QString digest = Md5Hex(QStringLiteral("yeni5"));
    // Only the column for the terminal logged in on may change. For terminal 2 accepted, sifre2
    // becomes Md5Hex("yeni5") and sifre1 keeps its earlier value.
    QCOMPARE(stored(*db_, QStringLiteral("sifre1")), accepted && terminal == 1 ? digest : before1);
    QCOMPARE(stored(*db_, QStringLiteral("sifre2")), accepted && terminal == 2 ? digest : before2);
}

void TestPasswordChange::representativePath_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("oldPw");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("representative") << 1 << kRepPassword << true;
    QTest::newRow("sales support type") << 2 << kRepPassword << true;
    // "plasiyer2" is not the representative's password, so the change is refused and nothing is
    // written.
    QTest::newRow("wrong old password") << 1 << "plasiyer2" << false;
}

void TestPasswordChange::representativePath() {
    QFETCH(int, type);
    QFETCH(QString, oldPw);
    QFETCH(bool, accepted);
    const QString before = repStored(*db_);
    const QString customers = stored(*db_, QStringLiteral("sifre1"));
    const TProgramUser user = representative(type);
    const PasswordChangeResult r =
        AccountPasswordChange(*db_, user).Degistir(oldPw, QStringLiteral("Yeni!1"), QStringLiteral("Yeni!1"));
    QCOMPARE(r.basarili, accepted);
    QCOMPARE(repStored(*db_), accepted ? Md5Hex(QStringLiteral("Yeni!1")) : before);
    // The customer's sifre1 is unchanged, showing that the representative path writes to
    // tb_plasiyer only.
    QCOMPARE(stored(*db_, QStringLiteral("sifre1")), customers);
}

// Valid terminals run from 1 to 12, so 0, 13 and negative numbers are all refused.
void TestPasswordChange::terminalOutsideTheRangeIsRefused_data() {
    QTest::addColumn<int>("terminal");
    QTest::newRow("0") << 0;
    QTest::newRow("13") << 13;
    QTest::newRow("negative") << -2;
}

void TestPasswordChange::terminalOutsideTheRangeIsRefused() {
    QFETCH(int, terminal);
    FakeConnection fake;
    const TProgramUser user = customer(terminal);
    // The refusal comes before any check of the passwords themselves, even though the new password
    // and its confirmation match.
    const PasswordChangeResult r =
        AccountPasswordChange(fake, user)
            .Degistir(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b"));
    QVERIFY(!r.basarili);
    QCOMPARE(r.messageText, invalidTerminalMessage(terminal));
    QVERIFY(r.messageText.contains(QString::number(terminal)));
    QVERIFY(fake.recorded().isEmpty());
    // The plain old-password check refuses the same terminals, also without running any statement.
    QCOMPARE(checkAccountPassword(fake, customer(terminal), QStringLiteral("a")),
             PasswordCheck::GecersizTerminal);
    QVERIFY(fake.recorded().isEmpty());
    // 12 is the highest terminal that is accepted, and it maps to sifre12.
    QCOMPARE(terminalSifreKolonu(12), std::optional<QString>(QStringLiteral("sifre12")));
}

// A code with a quote reaches the statements as a bound value only.
void TestPasswordChange::codesAreBoundNeverSpliced() {
    FakeConnection fake;
    const QString oddCode = QStringLiteral("12' OR '1'='1");
    // The scripted result is tied to this exact statement text. It returns one row whose sifre3
    // holds MD5 of "eski", because terminal 3 reads sifre3.
    fake.setResult(
        QStringLiteral(
            "select sifre1,sifre2,sifre3,sifre4,sifre5,sifre6,sifre7,sifre8,sifre9,sifre10,sifre11,"
            "sifre12 from tb_carisabit where cari_kod=:cari_kod"),
        ResultSet({QStringLiteral("sifre3")}, {{Md5Hex(QStringLiteral("eski"))}}));
    TProgramUser u = customer(3);
    u.CariKodu = oddCode;
    QVERIFY(AccountPasswordChange(fake, u)
                .Degistir(QStringLiteral("eski"), QStringLiteral("yeni"), QStringLiteral("yeni"))
                .basarili);
    // One select and one update, and both must carry the code only as the cari_kod parameter.
    QCOMPARE(fake.recorded().size(), 2);
    for (const RecordedStatement& st : fake.recorded()) {
        QVERIFY(!st.text.contains(oddCode));
        QCOMPARE(st.params.find(QStringLiteral("cari_kod"))->value.toString(), oddCode);
    }
    // The update writes the terminal's own column, sifre3, and no other.
    QCOMPARE(fake.recorded().last().text,
             QStringLiteral("update tb_carisabit set sifre3=:sifre where cari_kod=:cari_kod"));

    // The representative path on a fake connection with nothing scripted, so its select finds no
    // row.
    FakeConnection repFake;
    TProgramUser r = representative();
    r.KullaniciKodu = oddCode;
    AccountPasswordChange(repFake, r)
        .Degistir(QStringLiteral("eski"), QStringLiteral("yeni"), QStringLiteral("yeni"));
    QCOMPARE(repFake.recorded().size(), 1); // no row: the old password is wrong, nothing written
    QVERIFY(!repFake.recorded().first().text.contains(oddCode));
    // On the representative path the code is bound under the name "kodu".
    QCOMPARE(repFake.recorded().first().params.find(QStringLiteral("kodu"))->value.toString(), oddCode);
}

// The mandatory form runs through a modal runner that stands in for exec, so every way of leaving
// can be tried inside a single round.
void TestPasswordChange::mandatoryChangeCannotBeLeft() {
    const TProgramUser user = customer();
    ScriptedPresenter presenter;
    const QString refusal = QStringLiteral("İlk şifreyi kesinlikle değiştirmeniz gerekiyor...");
    // What the runner saw, checked once it returned.
    int rounds = 0;
    // openAfterChange and mandatoryAfterChange start out true, so the checks fail if the runner
    // never reaches its last step.
    bool mandatory = false, openAfterLeaving = false, openAfterWrongOld = false, openAfterChange = true;
    QStringList messagesAfterLeaving;
    bool mandatoryAfterChange = true;
    // setModalRunner hands back the runner it replaces, which is restored once
    // forcedPasswordChange returns.
    const ModalRunner previous = setModalRunner([&](QDialog& d) {
        // The dialog passed to the runner is assumed to be the password-change form.
        auto& frm = static_cast<TfrmUserPasswordChange&>(d);
        ++rounds;
        frm.show();
        mandatory = frm.Zorunlu;
        // "İptal", Escape and the close box.
        frm.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        QTest::keyClick(&frm, Qt::Key_Escape);
        frm.close();
        // After all three attempts to leave, the form must still be open.
        openAfterLeaving = frm.isVisible();
        messagesAfterLeaving = presenter.messages();
        fill(frm, QStringLiteral("yanlis"), QStringLiteral("yepyeni"), QStringLiteral("yepyeni"));
        frm.btnOkClick();
        // A wrong old password shows its refusal but keeps the mandatory form open.
        openAfterWrongOld = frm.isVisible();
        fill(frm, kCustomerPassword, QStringLiteral("yepyeni"), QStringLiteral("yepyeni"));
        frm.btnOkClick();
        // The right old password saves the change, closes the form and clears Zorunlu.
        openAfterChange = frm.isVisible();
        mandatoryAfterChange = frm.Zorunlu;
        // Returns what exec would have returned.
        return frm.result();
    });
    forcedPasswordChange(*db_, user, nullptr);
    setModalRunner(previous);
    QCOMPARE(rounds, 1);
    QVERIFY(mandatory);
    QVERIFY(openAfterLeaving);
    // One refusal for each of the three attempts to leave, with no other message in between.
    QCOMPARE(messagesAfterLeaving, (QStringList{refusal, refusal, refusal}));
    QVERIFY(openAfterWrongOld);
    QVERIFY(!openAfterChange);
    QVERIFY(!mandatoryAfterChange);
    QCOMPARE(presenter.messages().last(), QStringLiteral("Şifreniz başarıyla değiştirildi...."));
    QCOMPARE(presenter.shown().last().icon, int(ikonOlumlu));
    // Terminal 1's column now holds the new password's digest.
    QCOMPARE(stored(*db_, QStringLiteral("sifre1")), Md5Hex(QStringLiteral("yepyeni")));
}

// Built directly rather than through the runner. The optional form is not mandatory, so Escape
// closes it without a message and the stored password stays as it was.
void TestPasswordChange::optionalChangeCloses() {
    const TProgramUser user = representative();
    ScriptedPresenter presenter;
    TfrmUserPasswordChange frm(*db_, user);
    frm.show();
    QVERIFY(!frm.Zorunlu);
    QCOMPARE(frm.windowTitle(), QStringLiteral("Şifre Değiştirme"));
    QTest::keyClick(&frm, Qt::Key_Escape);
    QVERIFY(!frm.isVisible());
    QVERIFY(presenter.shown().isEmpty());
    QCOMPARE(repStored(*db_), Md5Hex(kRepPassword));
}

// Rows for IslemSorgu. The right password for the terminal confirms; a wrong one, or another
// terminal's, gets the warning. An unknown code is refused without any message.
void TestPasswordChange::confirmationDialog_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("terminal");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("message");
    const QString wrong = QStringLiteral("Gridiğiniz bilgiler yanlış tekrar deneyiniz..");
    QTest::newRow("right") << kCustomer << 1 << kCustomerPassword << true << QString();
    QTest::newRow("wrong") << kCustomer << 1 << "yanlis" << false << wrong;
    QTest::newRow("other terminal's password") << kCustomer << 2 << kCustomerPassword << false << wrong;
    QTest::newRow("second terminal") << kCustomer << 2 << "ikinci" << true << QString();
    QTest::newRow("no such account") << "999.99.9999" << 1 << kCustomerPassword << false << QString();
}

void TestPasswordChange::confirmationDialog() {
    QFETCH(QString, code);
    QFETCH(int, terminal);
    QFETCH(QString, typed);
    QFETCH(bool, confirmed);
    QFETCH(QString, message);
    TProgramUser user = customer(terminal);
    user.KullaniciKodu = code;
    ScriptedPresenter presenter;
    bool stayedOpen = false;
    QString title, shownCode;
    // The runner reads the title and the code shown, types the password and presses btnTamam, as a
    // user would.
    const ModalRunner previous = setModalRunner([&](QDialog& d) {
        d.show();
        title = d.windowTitle();
        shownCode = d.findChild<QLineEdit*>(QStringLiteral("edtKullaniciAdi"))->text();
        d.findChild<QLineEdit*>(QStringLiteral("edtSifre"))->setText(typed);
        d.findChild<QPushButton*>(QStringLiteral("btnTamam"))->click();
        // A refused entry leaves the dialog open.
        stayedOpen = d.isVisible();
        if (stayedOpen)
            d.close(); // closing any other way is "not confirmed"
        return d.result();
    });
    // Returns true only when the dialog was accepted.
    const bool result = IslemSorgu(*db_, user, nullptr);
    setModalRunner(previous);
    QCOMPARE(title, QStringLiteral("Şifrenizi giriniz.."));
    QCOMPARE(shownCode, code);
    QCOMPARE(result, confirmed);
    QCOMPARE(stayedOpen, !confirmed);
    // A message is expected only for the wrong-password rows; a confirmation shows nothing.
    QCOMPARE(presenter.messages(), message.isEmpty() ? QStringList() : QStringList{message});
}

// A full QApplication is needed here, since these tests create and show widgets.
QTEST_MAIN(TestPasswordChange)
#include "tst_password_change.moc"
