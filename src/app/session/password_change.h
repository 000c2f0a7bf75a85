#pragma once
// The checks and statements behind the password windows, without a window: the change of the
// logged-in user's own password and the confirmation of a customer's password before a
// sensitive page. Passwords are stored as Md5Hex digests: a representative's in
// tb_plasiyer.sifre, a customer's per terminal in tb_carisabit.sifre1 ... sifre12.

#include <QString>
#include <optional>

class Connection;
class TProgramUser;

// The box a failed check sends the focus to.
enum class PasswordBox { Yok, Eski, Yeni, Tekrar };

struct PasswordChangeResult {
    bool basarili = false;
    QString messageText; // shown through MesajGoster
    int ikon = 1;
    PasswordBox odak = PasswordBox::Yok;
};

// Customers are KullaniciTipi 0, 3 and 4; every other type is a representative.
bool musteriSifresiMi(int KullaniciTipi);
// The column of a terminal's password ("sifre3"); empty outside 1-12.
std::optional<QString> terminalSifreKolonu(int terminalNo);
// The refusal of a new password with a character the Turkish code page lacks.
QString unsupportedPasswordCharacterMessage();
// The refusal of a terminal number that names no password column.
QString invalidTerminalMessage(int terminalNo);

class AccountPasswordChange {
public:
    AccountPasswordChange(Connection& db, const TProgramUser& user);
    AccountPasswordChange(Connection& db, TProgramUser&& user) = delete; // kept by reference

    // The checks in order, then the update. Database errors raise DbError; the stored password
    // stays as it was unless the update ran.
    PasswordChangeResult Degistir(const QString& eski, const QString& yeni, const QString& tekrar);

private:
    PasswordChangeResult plasiyerSifresi(const QString& eski, const QString& yeni);
    PasswordChangeResult musteriSifresi(const QString& eski, const QString& yeni);

    Connection& db_;
    const TProgramUser& user_;
};

// TfrmNetsisSifre's check of a customer's password for the terminal logged in on.
enum class PasswordCheck { KayitYok, Yanlis, Dogru, GecersizTerminal };
PasswordCheck checkAccountPassword(Connection& db, const TProgramUser& user, const QString& sifre);
