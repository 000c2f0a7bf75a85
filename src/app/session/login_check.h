#pragma once
// KullaniciGirisTest: whether a user may work on this installation, asked of the server's
// log-in procedure, with what the server grants written into the session user. No window:
// the login window calls it and acts on the result code.

#include <QString>
#include <exception>
#include <functional>

class Connection;
class TProgramUser;
struct MachineIds;

// Result codes of a log-in, from the client (1, 6, 8; 3 from the probe) or the server.
enum LoginResultCode : int {
    girisBasarili = 0,
    girisBaglantiYok = 1,  // the company connection could not be opened
    girisTanimSorunu = 2,  // the server does not know this installation's user or terminal
    girisAnaMakinaYok = 3, // the host did not answer, or the server refuses the account
    girisKodFarkli = 6,    // the code typed is not the installation's bound code
    girisSifreYanlis = 7,  // wrong password
    girisTerminalYok = 8,  // the procedure returned no row
    girisCokDeneme = 9,    // too many wrong passwords for the code lately: try again later
    // Client only: the embedded database file is missing, damaged, foreign or newer.
    girisVeritabaniDosyasi = 101,
};

// What the login window does with a result code.
struct LoginReaction {
    QString messageText;  // shown with the attention icon; empty: no message
    bool keepsWindowOpen; // the window stays open for another try
    bool basarili;        // the log-in succeeded
};
LoginReaction loginReaction(int sonuc);

// What KullaniciGirisTest needs of the program around it.
struct LoginEnvironment {
    // Setting VexaHost: when off, the service host is probed on the database port first.
    bool vexaHost = true;
    std::function<bool()> servisHostuAcik;
    // Opens (or reopens) the company connection under an application name; raises on failure.
    std::function<void(const QString& applicationName)> baglantiAc;
    std::function<Connection*()> baglanti;
    std::function<MachineIds()> machineIdentifiers;
    QString versiyon; // the program's file version, for the application name
};

class LoginCheck {
public:
    // The results go into user (the fields of the log-in) and fBaglantiID (the log-in number).
    LoginCheck(TProgramUser& user, int& fBaglantiID, LoginEnvironment environment);

    // KullaniciTipi is the installation's login mode: 1 customer, 0 representative. Kontrol
    // false: the code must be the installation's bound code (KullaniciKodu of the user).
    int KullaniciGirisTest(const QString& KullaniciKodu, const QString& KullaniciSifre, int KullaniciTipi,
                           bool Kontrol);

    const LoginEnvironment& environment() const { return environment_; }
    // Why the last attempt could not reach the server's answer (the engine's or server's own
    // text; it never holds the password), empty when it did. It is also written to the log.
    const QString& lastFailureCause() const { return lastFailureCause_; }
    // The last attempt failed because the encrypted link to the server could not be made: the
    // user is told why, with the usual message.
    bool lastFailureWasEncryption() const { return lastFailureEncryption_; }

private:
    int failed(int code, const char* stage, const std::exception& e);

    QString lastFailureCause_;
    bool lastFailureEncryption_ = false;
    TProgramUser& user_;
    int& fBaglantiID_;
    LoginEnvironment environment_;
};
