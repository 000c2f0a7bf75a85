#pragma once
// TfrmGirisEkrani: the login window shown modally by the main window's first showing. The
// decisions live in LoginController; the window shows, remembers its boxes and forwards.

#include <QDialog>
#include <memory>

class LoginController;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmGirisEkrani final : public QDialog {
    Q_OBJECT
public:
    static constexpr int designWidth = 370;
    static constexpr int designHeight = 463;

    // Runs FormCreate; check identityRead() before showing the window.
    explicit TfrmGirisEkrani(LoginController& islem, QWidget* parent = nullptr);
    ~TfrmGirisEkrani() override;

    bool identityRead() const { return identityRead_; }
    // The message when the identity could not be read (the program ends after it).
    const QString& identityProblem() const { return identityProblem_; }

    void FormCreate();
    void FormShow();
    // Enter moves on: true when the key was taken.
    bool FormKeyPress(QWidget* focused, int key);
    // Runs for every way of closing; false refuses the close (the window stays).
    bool FormCloseQuery(int result);
    void FormClose();
    void btnHayirClick();
    void lblPortKontrolClick();
    void LinkLabelClick();

    // "Şifremi Hatırla" can keep the password on this machine (asks the keychain).
    bool canRemember() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void done(int result) override;

private:
    void loadLogo();
    QString rememberKey() const;
    // canRemember(); when not, the box is cleared, disabled and says why.
    bool keychainAnswers();
    void chkSifreToggled(bool checked);

    LoginController& islem_;
    bool identityRead_ = false;
    QString identityProblem_;
    bool armed_ = false;
    bool shownOnce_ = false;
    // The keychain may hold this installation's password: the box was on at the showing or the
    // user ticked it.
    bool keychainInUse_ = false;
    QLabel* ImageLogo = nullptr;
    QLabel* lblVersiyon = nullptr;
    QLineEdit* edtKullaniciKodu = nullptr;
    QLineEdit* edtKullaniciSifre = nullptr;
    QCheckBox* chkLocal = nullptr;
    QCheckBox* chkSifre = nullptr;
    QLabel* lblTerminal = nullptr;
    QPushButton* btnGiris = nullptr;
    QPushButton* btnHayir = nullptr;
};
