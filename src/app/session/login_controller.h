#pragma once
// The login window's decisions, without the window: reading the installation identity, what
// a press of "Giriş" or "Vazgeç" does to the session, and the remote-help program. The window
// TfrmGirisEkrani only shows and forwards.

#include "session/login_check.h"
#include "session/login_installation.h"

#include <QString>
#include <functional>
#include <memory>

class PasswordVault;
class TProgramUser;
struct ShellSession;

// Everything the login needs from the program around it.
struct LoginContext {
    TProgramUser* user = nullptr;
    ShellSession* session = nullptr;
    LoginEnvironment environment;
    // SetLocalConnection of the connection settings: Host_Local when true, else Host.
    std::function<void(bool local)> setLocalConnection;
    // MusteriYukle for a customer installation after a successful log-in.
    std::function<void(const QString& kod)> musteriYukle;
    // The update check: true when a newer version was found and the update wizard ran; the
    // log-in then counts as failed and the window closes.
    std::function<bool()> guncellemeYapildi;
    // The installation identity; the program folder's when unset.
    std::function<std::optional<InstallationIdentity>(QString* problem)> kimlikOku;
    // "Şifremi Hatırla" (not owned; nullptr: nothing can be remembered).
    PasswordVault* kasa = nullptr;
    // "Port Kontrol": the database host and port, and the probe.
    std::function<QString()> hostAdi;
    std::function<int()> veritabaniPortu;
    std::function<bool(const QString& host, int port)> portAcikMi;
    // "Yardım": the program's own folder and how a program is started.
    QString programKlasoru;
    std::function<bool(const QString& program)> programBaslat;
    // Setting GirisResmi and the company's web address for the downloaded logo.
    bool GirisResmi = false;
    QString FCompanyWeb;
};

class LoginController {
public:
    explicit LoginController(LoginContext baglam);
    ~LoginController();

    // FormCreate's part: the identity into the session user. false (and the message to show)
    // when it cannot be read; the program then ends.
    bool readIdentity(QString* messageText);
    const InstallationIdentity& kimlik() const { return kimlik_; }
    bool plasiyerKurulumu() const { return kimlik_.isRepresentativeInstallation(); }

    // FormCloseQuery's part after the busy window is up: ok is the window's result ("Giriş").
    // Returns whether the window may close. Shows the result code's message. `checked` runs
    // once the server has answered (or failed to), before any message: the busy window goes
    // there, so it never stands over the message.
    bool loginWindowCloses(bool ok, const QString& kod, const QString& sifre, bool local,
                           const std::function<void()>& checked = {});
    // The last result code of KullaniciGirisTest (-1 before the first, or when none ran).
    int sonSonuc() const { return sonSonuc_; }

    // "Yardım": starts the remote-help program from the program's own folder; says so when it
    // is missing or does not start.
    void remoteHelp();

    LoginContext& baglam() { return baglam_; }

private:
    LoginContext baglam_;
    InstallationIdentity kimlik_;
    std::unique_ptr<LoginCheck> kontrol_;
    int sonSonuc_ = -1;
};

// The remote-help program's file name on this platform ("vexayazilimCMXD.exe" on Windows).
QString remoteHelpProgram();
