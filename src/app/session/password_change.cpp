/*
 * Checks and applies password changes, and confirms customer passwords, against MD5 hex digests
 * kept in the database. Degistir runs the input checks in a fixed order, then hands off to
 * plasiyerSifresi or musteriSifresi by user type. Each of those reads the stored digest, compares
 * it with the old password through sameDigest and only then updates. checkAccountPassword uses the
 * same terminal-column lookup and digest comparison but never writes. AccountPasswordChange holds
 * the connection and the user by reference, so both must outlive it.
 */
#include "session/password_change.h"

#include "database/connection.h"
#include "session/program_user.h"
#include "util/utilities.h"

namespace {

const QString kBos = QStringLiteral("Şifre Boş Bırakılamaz");
const QString kEskiYanlis = QStringLiteral("Eski şifreniz doğru değil. Tekrar deneyiniz...");

// Every refusal is unsuccessful, carries ikon 1 and names the box the window should focus.
PasswordChangeResult refuse(const QString& messageText, PasswordBox odak) {
    return {false, messageText, 1, odak};
}

// Both sides are trimmed and compared case-insensitively, so an upper-case hex digest in the
// column still matches. An empty or blank stored value never matches, whatever password is given.
bool sameDigest(const QString& stored, const QString& password) {
    return !stored.trimmed().isEmpty() &&
           stored.trimmed().compare(Md5Hex(password), Qt::CaseInsensitive) == 0;
}

// All twelve terminal columns are selected; the caller then picks one from the row by the name
// terminalSifreKolonu returns.
const QString kTerminalColumns =
    QStringLiteral("sifre1,sifre2,sifre3,sifre4,sifre5,sifre6,sifre7,sifre8,sifre9,sifre10,sifre11,sifre12");

} // namespace

bool musteriSifresiMi(int KullaniciTipi) {
    return KullaniciTipi == 0 || KullaniciTipi == 3 || KullaniciTipi == 4;
}

// Example: 3 gives "sifre3", while 0, 13 or any negative number give no column, and every caller
// refuses before building a statement.
std::optional<QString> terminalSifreKolonu(int terminalNo) {
    if (terminalNo < 1 || terminalNo > 12)
        return std::nullopt;
    return QStringLiteral("sifre%1").arg(terminalNo);
}

QString unsupportedPasswordCharacterMessage() {
    return QStringLiteral("Şifrede kullanılamayan bir karakter var. Türkçe harfler, rakamlar ve klavyedeki "
                          "işaretlerle yeni bir şifre yazınız...");
}

QString invalidTerminalMessage(int terminalNo) {
    return QStringLiteral("Terminal numarası (%1) geçersiz; 1 ile 12 arasında olmalı. Satıcı firma ile "
                          "görüşünüz.")
        .arg(terminalNo);
}

AccountPasswordChange::AccountPasswordChange(Connection& db, const TProgramUser& user)
    : db_(db), user_(user) {}

PasswordChangeResult AccountPasswordChange::Degistir(const QString& eski, const QString& yeni,
                                                     const QString& tekrar) {
    // The checks stop at the first failure: the three empty boxes in screen order, then the
    // repeat, then reuse of the old password, then the code page. The old password is only
    // compared with the database after all of these pass.
    if (eski.isEmpty())
        return refuse(kBos, PasswordBox::Eski);
    if (yeni.isEmpty())
        return refuse(kBos, PasswordBox::Yeni);
    if (tekrar.isEmpty())
        return refuse(kBos, PasswordBox::Tekrar);
    if (tekrar != yeni)
        return refuse(QStringLiteral("Şifreler Uyuşmuyor...."), PasswordBox::Tekrar);
    if (yeni == eski)
        return refuse(QStringLiteral("Aynı Şifreyi koyamazsınız. Farklı şifre yazınız..."),
                      PasswordBox::Yeni);
    // The stored digest is taken over the Turkish code page: a character outside it would be
    // hashed as "?", so that any other such character would open the account as well.
    if (!fitsWindows1254(yeni))
        return refuse(unsupportedPasswordCharacterMessage(), PasswordBox::Yeni);
    // Only success is rewritten with the shared message and ikon 0; a refusal from the database
    // step keeps its own text, ikon and focus.
    PasswordChangeResult r =
        musteriSifresiMi(user_.KullaniciTipi) ? musteriSifresi(eski, yeni) : plasiyerSifresi(eski, yeni);
    if (r.basarili)
        r = {true, QStringLiteral("Şifreniz başarıyla değiştirildi...."), 0, PasswordBox::Yok};
    return r;
}

PasswordChangeResult AccountPasswordChange::plasiyerSifresi(const QString& eski, const QString& yeni) {
    ResultSet rs = db_.query(QStringLiteral("select sifre from tb_plasiyer where plasiyer_giris_kodu=:kodu"),
                             {Param(QStringLiteral("kodu"), user_.KullaniciKodu)});
    // A missing row leaves stored empty, which sameDigest rejects, so an unknown code reads as a
    // wrong old password.
    const QString stored = rs.next() ? rs.text(QStringLiteral("sifre")) : QString();
    if (!sameDigest(stored, eski))
        return refuse(kEskiYanlis, PasswordBox::Eski);
    // The new digest is written only after the old password matched.
    db_.exec(
        QStringLiteral("update tb_plasiyer set sifre=:sifre where plasiyer_giris_kodu=:kodu"),
        {Param(QStringLiteral("sifre"), Md5Hex(yeni)), Param(QStringLiteral("kodu"), user_.KullaniciKodu)});
    return {true, {}, 0, PasswordBox::Yok};
}

PasswordChangeResult AccountPasswordChange::musteriSifresi(const QString& eski, const QString& yeni) {
    // The column comes from the session's terminal number checked against the twelve that
    // exist; nothing typed reaches the statement text.
    const std::optional<QString> column = terminalSifreKolonu(user_.TerninalNo);
    // A terminal outside 1-12 is refused before the database is touched.
    if (!column)
        return refuse(invalidTerminalMessage(user_.TerninalNo), PasswordBox::Eski);
    ResultSet rs = db_.query(QStringLiteral("select ") + kTerminalColumns +
                                 QStringLiteral(" from tb_carisabit where cari_kod=:cari_kod"),
                             {Param(QStringLiteral("cari_kod"), user_.CariKodu)});
    const QString stored = rs.next() ? rs.text(*column) : QString();
    if (!sameDigest(stored, eski))
        return refuse(kEskiYanlis, PasswordBox::Eski);
    db_.exec(
        QStringLiteral("update tb_carisabit set ") + *column +
            QStringLiteral("=:sifre where cari_kod=:cari_kod"),
        {Param(QStringLiteral("sifre"), Md5Hex(yeni)), Param(QStringLiteral("cari_kod"), user_.CariKodu)});
    return {true, {}, 0, PasswordBox::Yok};
}

PasswordCheck checkAccountPassword(Connection& db, const TProgramUser& user, const QString& sifre) {
    const std::optional<QString> column = terminalSifreKolonu(user.TerninalNo);
    if (!column)
        return PasswordCheck::GecersizTerminal;
    ResultSet rs = db.query(QStringLiteral("SELECT ") + kTerminalColumns +
                                QStringLiteral(" from tb_carisabit WHERE tb_carisabit.cari_kod=:cari_kod"),
                            {Param(QStringLiteral("cari_kod"), user.KullaniciKodu)});
    if (!rs.next())
        return PasswordCheck::KayitYok;
    // A found row whose column for this terminal is empty counts as Yanlis, not KayitYok.
    return sameDigest(rs.text(*column), sifre) ? PasswordCheck::Dogru : PasswordCheck::Yanlis;
}
