#pragma once
// TfrmUserPasswordChange ("Şifre Değiştirme"): the user's own password; mandatory (Zorunlu)
// right after a log-in with the initial password, when it cannot be left without a change.
// TfrmNetsisSifre ("Şifrenizi giriniz.."): a customer types the password again before a
// sensitive page; IslemSorgu runs it. The checks live in password_change.h.

#include <QDialog>

class Connection;
class QLineEdit;
class QPushButton;
class TProgramUser;

class TfrmUserPasswordChange final : public QDialog {
    Q_OBJECT
public:
    TfrmUserPasswordChange(Connection& db, const TProgramUser& user, QWidget* parent = nullptr);
    TfrmUserPasswordChange(Connection& db, TProgramUser&& user, QWidget* parent = nullptr) = delete;

    // True while the change is mandatory.
    bool Zorunlu = false;

    void btnOkClick();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Connection& db_;
    const TProgramUser& user_;
    QLineEdit* edtOldPassword = nullptr;
    QLineEdit* edtNewPassword = nullptr;
    QLineEdit* edtConfirmPassword = nullptr;
};

class TfrmNetsisSifre final : public QDialog {
    Q_OBJECT
public:
    TfrmNetsisSifre(Connection& db, const TProgramUser& user, QWidget* parent = nullptr);
    TfrmNetsisSifre(Connection& db, TProgramUser&& user, QWidget* parent = nullptr) = delete;

    void btnTamamClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Connection& db_;
    const TProgramUser& user_;
    QLineEdit* edtKullaniciAdi = nullptr;
    QLineEdit* edtSifre = nullptr;
};

// Shows TfrmNetsisSifre modally; true when it closed with OK (the password was right).
bool IslemSorgu(Connection& db, const TProgramUser& user, QWidget* parent);
// "Şifre değiştir": the change dialog, not mandatory.
void btnPasswordChangeClick(Connection& db, const TProgramUser& user, QWidget* parent);
// The mandatory change after a log-in with the initial password.
void forcedPasswordChange(Connection& db, const TProgramUser& user, QWidget* parent);
