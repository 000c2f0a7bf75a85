/*
 * Provides two password dialogs and three functions that run them modally. The change dialog
 * passes its three boxes to AccountPasswordChange, shows the message of the result, moves focus to
 * the box the result names and accepts on success; while Zorunlu is set, done refuses every other
 * close. The re-entry dialog shows the user's code, checks a typed password with
 * checkAccountPassword and closes by itself only when that password is right.
 */
#include "login/tfrmuserpasswordchange.h"

#include "database/connection.h"
#include "session/password_change.h"
#include "session/program_user.h"
#include "shell/modal_runner.h"
#include "util/messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* maskedBox(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setEchoMode(QLineEdit::Password);
    return e;
}

// The main window's background colour, as every dialog of the program takes it.
void takeMainColour(QWidget* dialog) {
    // The colour comes from the parent's top-level window; without a parent the dialog keeps its
    // own palette.
    QWidget* main = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!main)
        return;
    QPalette p = dialog->palette();
    p.setColor(QPalette::Window, main->palette().color(QPalette::Window));
    dialog->setPalette(p);
    // Needed for the Window colour to be painted as the dialog's background.
    dialog->setAutoFillBackground(true);
}

void showError(const std::exception& e) {
    MesajGoster(QStringLiteral("Hata : ") + QString::fromUtf8(e.what()), ikonUyari);
}

} // namespace

TfrmUserPasswordChange::TfrmUserPasswordChange(Connection& db, const TProgramUser& user, QWidget* parent)
    : QDialog(parent), db_(db), user_(user) {
    setObjectName(QStringLiteral("TfrmUserPasswordChange"));
    setWindowTitle(QStringLiteral("Şifre Değiştirme"));
    edtOldPassword = maskedBox("edtOldPassword", this);
    edtNewPassword = maskedBox("edtNewPassword", this);
    edtConfirmPassword = maskedBox("edtConfirmPassword", this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Eski Şifre"), edtOldPassword);
    form->addRow(QStringLiteral("Yeni Şifre"), edtNewPassword);
    form->addRow(QStringLiteral("Şifre Tekrarı"), edtConfirmPassword);
    auto* btnOk = new QPushButton(QStringLiteral("Tamam"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // Neither button is auto-default, so Enter never presses OK; the filter below turns Enter into
    // a move to the next widget.
    btnOk->setAutoDefault(false);
    auto* btnCancel = new QPushButton(QStringLiteral("İptal"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &TfrmUserPasswordChange::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    for (QLineEdit* e : {edtOldPassword, edtNewPassword, edtConfirmPassword})
        e->installEventFilter(this);
    setFixedSize(340, 160);
}

void TfrmUserPasswordChange::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Taken at each showing.
    takeMainColour(this);
    edtOldPassword->setFocus();
}

bool TfrmUserPasswordChange::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in any of the three boxes moves focus on, and from the confirm box it moves to
            // OK; the change runs only when OK is clicked.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmUserPasswordChange::btnOkClick() {
    // Database errors of the check and the update go to the global error handler; the stored
    // password stays as it was unless the update ran.
    const PasswordChangeResult r =
        AccountPasswordChange(db_, user_)
            .Degistir(edtOldPassword->text(), edtNewPassword->text(), edtConfirmPassword->text());
    MesajGoster(r.messageText, r.ikon);
    // Focus goes to the box the result names; Yok leaves it where it was.
    switch (r.odak) {
    case PasswordBox::Eski:
        edtOldPassword->setFocus();
        break;
    case PasswordBox::Yeni:
        edtNewPassword->setFocus();
        break;
    case PasswordBox::Tekrar:
        edtConfirmPassword->setFocus();
        break;
    case PasswordBox::Yok:
        break;
    }
    if (r.basarili) {
        // A successful change also ends the mandatory state.
        Zorunlu = false;
        accept();
    }
}

void TfrmUserPasswordChange::done(int result) {
    // "İptal", the close box and Escape all end here.
    if (result != QDialog::Accepted && Zorunlu) {
        MesajGoster(QStringLiteral("İlk şifreyi kesinlikle değiştirmeniz gerekiyor..."), ikonDikkat);
        return;
    }
    QDialog::done(result);
}

TfrmNetsisSifre::TfrmNetsisSifre(Connection& db, const TProgramUser& user, QWidget* parent)
    : QDialog(parent), db_(db), user_(user) {
    setObjectName(QStringLiteral("TfrmNetsisSifre"));
    setWindowTitle(QStringLiteral("Şifrenizi giriniz.."));
    edtKullaniciAdi = new QLineEdit(this);
    edtKullaniciAdi->setObjectName(QStringLiteral("edtKullaniciAdi"));
    // Read-only: the code is filled from the user at each showing, and only the password is typed.
    edtKullaniciAdi->setReadOnly(true);
    edtSifre = maskedBox("edtSifre", this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kullanıcı"), edtKullaniciAdi);
    form->addRow(QStringLiteral("Şifre"), edtSifre);
    auto* btnTamam = new QPushButton(QStringLiteral("Tamam"), this);
    btnTamam->setObjectName(QStringLiteral("btnTamam"));
    // Default, so Enter in the password box submits.
    btnTamam->setDefault(true);
    // There is no cancel button: the close box or Escape rejects, and IslemSorgu then returns
    // false.
    connect(btnTamam, &QPushButton::clicked, this, &TfrmNetsisSifre::btnTamamClick);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(btnTamam, 0, Qt::AlignRight);
    setFixedSize(300, 120);
}

void TfrmNetsisSifre::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    takeMainColour(this);
    edtKullaniciAdi->setText(user_.KullaniciKodu);
    edtSifre->setFocus();
}

void TfrmNetsisSifre::btnTamamClick() {
    PasswordCheck onay = PasswordCheck::KayitYok;
    try {
        // A database error is shown, and the dialog stays open for another try.
        onay = checkAccountPassword(db_, user_, edtSifre->text());
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    switch (onay) {
    case PasswordCheck::Dogru:
        accept();
        break;
    case PasswordCheck::Yanlis:
        MesajGoster(QStringLiteral("Gridiğiniz bilgiler yanlış tekrar deneyiniz.."), ikonDikkat);
        break;
    case PasswordCheck::GecersizTerminal:
        MesajGoster(invalidTerminalMessage(user_.TerninalNo), ikonDikkat);
        break;
    case PasswordCheck::KayitYok:
        break; // stays open without a message
    }
}

bool IslemSorgu(Connection& db, const TProgramUser& user, QWidget* parent) {
    TfrmNetsisSifre frm(db, user, parent);
    // True only after the Dogru case has accepted the dialog.
    return runModal(frm) == QDialog::Accepted;
}

void btnPasswordChangeClick(Connection& db, const TProgramUser& user, QWidget* parent) {
    TfrmUserPasswordChange frm(db, user, parent);
    // Not mandatory, so İptal, Escape and the close box all leave without a change.
    frm.Zorunlu = false;
    runModal(frm);
}

void forcedPasswordChange(Connection& db, const TProgramUser& user, QWidget* parent) {
    TfrmUserPasswordChange frm(db, user, parent);
    // Mandatory: only a successful change closes the dialog.
    frm.Zorunlu = true;
    runModal(frm);
}
