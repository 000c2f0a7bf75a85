#pragma once
// TProgramUser: the logged-in user, the rights the server granted, and the current customer.
// One instance lives from the main window's creation to its close.

#include <QString>
#include <QStringList>

class TProgramUser {
public:
    int KullaniciTipi = 0; // 0 customer, 1 sales representative, 2 privileged representative
    QString KullaniciKodu; // the code this installation is bound to
    QString CariKodu;      // current customer
    QString PlasiyerKodu;  // empty for a customer
    QString Plasiyermi = QStringLiteral("H"); // "E" representative, "H" customer
    QString CariPlasiyerKodu;
    QString Durumu; // "B" invoicing locked, "C" everything locked, else open
    int TerninalNo = 0;
    QString KosulKodu;
    bool CepIsk = false, CepIskKisit = false;
    bool SiparisGecebilme = false;
    bool Aramayapsin = false;
    bool KargoLimitAktif = false;
    bool SiparisMessage = false, PosMessage = false;
    QStringList CariStokKisit;
    // Condition lines that restrict a representative's customer lists, as the server's login
    // answer gives them (server-made text, never anything the user typed).
    QStringList PlasiyerCariKisit;
    QString TicarisetUser, TicarisetPassword;
    QString Cariisim, CariAdres, CariIl, CariIlce, CariTel;
    QString AyniCari;
    double FYedek = 0;
    QString SYedek;
    bool bYedek = false;
    bool IsOzelFiyat = false;
    QString IadeYetki;

    bool isRepresentative() const { return Plasiyermi == QLatin1String("E"); }
};
