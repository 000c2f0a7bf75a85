#include "session/login_check.h"

#include "database/connection.h"
#include "session/login_machine.h"
#include "session/program_user.h"
#include "util/utilities.h"

#include <QCoreApplication>

LoginReaction loginReaction(int sonuc) {
    switch (sonuc) {
    case girisBasarili:
        return {{}, false, true};
    case girisBaglantiYok:
        return {QStringLiteral("Veritabanına bağlanılamadı,Daha sonra tekrar deneyiniz..."), true, false};
    case girisTanimSorunu:
        return {QStringLiteral("Tanımlamalarınızla ilgili bir problem var. Satıcınızı arayın"), false, false};
    case girisAnaMakinaYok:
        return {QStringLiteral("Ana makinaya ulaşılamadı... Internet bağlantınızı kontrol edin,yada Satıcı "
                               "firma ile görüşünüz.."),
                false, false};
    case girisKodFarkli:
        return {QStringLiteral("Bu kullanıcı kodu ile giriş yapamazsınız..."), false, false};
    case girisSifreYanlis:
        return {QStringLiteral("Şifreniz yanlış tekrar deneyiniz..."), true, false};
    case girisCokDeneme:
        return {
            QStringLiteral("Çok sayıda hatalı şifre denemesi yapıldı. 15 dakika sonra tekrar deneyiniz..."),
            true, false};
    case girisTerminalYok:
        return {QStringLiteral("Terminal Ayarları bulunamadı..."), false, false};
    case girisVeritabaniDosyasi:
        return {QStringLiteral("Veritabanı dosyası açılamadı."), false, false};
    default:
        return {{}, false, false};
    }
}

LoginCheck::LoginCheck(TProgramUser& user, int& fBaglantiID, LoginEnvironment environment)
    : user_(user), fBaglantiID_(fBaglantiID), environment_(std::move(environment)) {}

int LoginCheck::failed(int code, const char* stage, const std::exception& e) {
    // The engine's and the server's messages name files, hosts and procedures, never the
    // password typed (it is bound as a digest, and connection strings are not echoed).
    lastFailureCause_ = QString::fromUtf8(e.what());
    qWarning("Korventa: log-in failed at %s (result %d): %s", stage, code, qPrintable(lastFailureCause_));
    return code;
}

int LoginCheck::KullaniciGirisTest(const QString& KullaniciKodu, const QString& KullaniciSifre,
                                   int KullaniciTipi, bool Kontrol) {
    if (!Kontrol && user_.KullaniciKodu != KullaniciKodu)
        return girisKodFarkli;

    int sonuc = girisBasarili;
    if (!environment_.vexaHost && environment_.servisHostuAcik && !environment_.servisHostuAcik())
        sonuc = girisAnaMakinaYok;

    // The application name carries the installation's terminal, even for a representative
    // whose session then counts as terminal 1.
    const QString applicationName =
        userApplicationName(KullaniciKodu, user_.TerninalNo, environment_.versiyon);
    lastFailureCause_.clear();
    lastFailureEncryption_ = false;
    try {
        if (!environment_.baglantiAc)
            return girisBaglantiYok;
        environment_.baglantiAc(applicationName);
        QCoreApplication::processEvents();
    } catch (const DbError& e) {
        lastFailureEncryption_ = e.kind() == DbError::Kind::Encryption;
        return failed(e.kind() == DbError::Kind::DatabaseFile ? int(girisVeritabaniDosyasi)
                                                              : int(girisBaglantiYok),
                      "connection", e);
    } catch (const std::exception& e) {
        return failed(girisBaglantiYok, "connection", e);
    }
    Connection* db = environment_.baglanti ? environment_.baglanti() : nullptr;
    if (!db)
        return girisBaglantiYok;

    const MachineIds ids = environment_.machineIdentifiers ? environment_.machineIdentifiers() : MachineIds{};
    const bool plasiyer = KullaniciTipi == 0;
    ResultSet rs;
    try {
        rs = db->call(QStringLiteral("ap_LoginKontrolNew"),
                      {Param(QStringLiteral("GIRISKODU"), KullaniciKodu),
                       Param(QStringLiteral("PASS"), Md5Hex(KullaniciSifre)),
                       Param(QStringLiteral("TERMINALNO"), user_.TerninalNo),
                       Param(QStringLiteral("ISPLASIYER"), plasiyer),
                       Param(QStringLiteral("ISKONTROL"), Kontrol), Param(QStringLiteral("HDDID"), ids.HDDID),
                       Param(QStringLiteral("CPUID"), ids.CPUID),
                       Param(QStringLiteral("PRODUCTID"), ids.PRODUCTID),
                       Param(QStringLiteral("WANIP"), ids.WANIP), Param(QStringLiteral("LANIP"), ids.LANIP)});
    } catch (const std::exception& e) {
        // The connection opened but the server did not answer the log-in (a missing procedure,
        // a server of another version): as good as no connection for the user, unless the probe
        // already found the host unreachable; the cause goes to the log.
        return failed(sonuc == girisAnaMakinaYok ? sonuc : int(girisBaglantiYok), "ap_LoginKontrolNew", e);
    }
    if (!rs.next())
        return girisTerminalYok;

    // The fields are taken whatever SONUC says; the caller acts on the code.
    sonuc = rs.value(QStringLiteral("SONUC")).toInt();
    // The restriction lines are this answer's alone: a failed try before it (the window stays
    // open for another) must not leave its lines in the list.
    user_.PlasiyerCariKisit.clear();
    if (!plasiyer) {
        user_.KullaniciTipi = 0;
        user_.Durumu = rs.text(QStringLiteral("CARIDURUM"));
        user_.Plasiyermi = QStringLiteral("H");
        user_.PlasiyerKodu.clear();
        user_.CepIsk = false;
        user_.CariPlasiyerKodu = rs.text(QStringLiteral("PLSKODU"));
        user_.KargoLimitAktif = bitOn(rs.value(QStringLiteral("IS_KARGOLIMIT")));
    } else {
        user_.TicarisetUser = rs.text(QStringLiteral("NETSISADI"));
        user_.TicarisetPassword = Base64Decode(rs.text(QStringLiteral("NETSISFIFRE")));
        user_.Plasiyermi = QStringLiteral("E");
        user_.PlasiyerKodu = KullaniciKodu;
        user_.TerninalNo = 1;
        user_.KullaniciTipi = rs.value(QStringLiteral("KULLANICITIPI")).toInt();
        user_.PlasiyerCariKisit.append(rs.text(QStringLiteral("PLSKISIT")));
        user_.CariPlasiyerKodu = rs.text(QStringLiteral("PLSKODU"));
        user_.CepIsk = bitOn(rs.value(QStringLiteral("ISK_ISACTIVE")));
        user_.CepIskKisit = bitOn(rs.value(QStringLiteral("ISKKISIT_ISACTIVE")));
        user_.SiparisMessage = bitOn(rs.value(QStringLiteral("SIPARIS_MESSAGE")));
        user_.PosMessage = bitOn(rs.value(QStringLiteral("POS_MESSAGE")));
        user_.IsOzelFiyat = bitOn(rs.value(QStringLiteral("ISOZELFIYAT")));
        user_.SiparisGecebilme = true;
    }
    user_.bYedek = bitOn(rs.value(QStringLiteral("BYEDEK")));
    user_.FYedek = rs.value(QStringLiteral("FYEDEK")).toDouble();
    user_.SYedek = rs.text(QStringLiteral("SYEDEK"));
    user_.IadeYetki = rs.text(QStringLiteral("IADEYETKI"));
    fBaglantiID_ = rs.value(QStringLiteral("BAGLANTIID")).toInt();
    return sonuc;
}
