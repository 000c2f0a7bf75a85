#pragma once
// The login window's keys in Ayarlar.ini, section [Giris]:
//
//   bayi_kodu      last user code that logged in (plain text)
//   Terminal       terminal number of that log-in (written for the distributor's support, not read)
//   local          "Local" box, "-1" checked / "0"
//   PassChk        "Şifremi Hatırla" box, same encoding
//   Pass           always written empty: a remembered password lives in the operating system's
//                  keychain, never in this file (an older installation's value is wiped)
//   DisIpServisi   address of the public-IP echo service; empty (the default) means no call

#include <QString>

struct LoginSettings {
    QString bayi_kodu;
    bool local = false;
    bool PassChk = false;
};

inline constexpr const char* kAyarlarIni = "Ayarlar.ini";

LoginSettings readLoginSettings();
// After a successful log-in.
void writeSuccessfulLogin(const QString& kod, int terminal);
// When the window closes, whatever the outcome.
void writeLoginBoxes(bool local, bool passChk);
QString externalIpService();

// "-1" / "0" as the program writes booleans; "-1", "1" and "True" (any case) read as true.
QString iniBool(bool value);
bool readIniBool(const QString& text);
