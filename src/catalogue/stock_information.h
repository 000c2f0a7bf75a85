#pragma once
// TStokBilgi: one product's data for the current customer and, once the basket has been
// looked at, what the customer already has of it there. One instance (StokBilgi) serves every
// order-line entry of a run; each entry overwrites the fields it fills.

#include <QString>
#include <functional>

class Connection;

class TStokBilgi {
public:
    // The connection and the current customer are read at each call: the customer changes
    // during a run, the record does not.
    TStokBilgi(std::function<Connection*()> connection, std::function<QString()> cariKodu);

    QString StokKodu;
    QString StokAdi;
    double ListeFiat = 0;
    double NetFiat = 0;
    double KdvliNetFiyat = 0;
    QString StokDurum;
    QString StokDurum1;
    QString StokDurum2;
    int FabrikaDurum = 0;
    int MinSiparis = 0;
    bool Yeni = true;
    int Image = 0;
    int KoliAdedi = 0;
    QString Birim;
    double SiparisMiktar = 0;
    double CepIsk = 0;
    int IskontoKisit = 0;
    int KayitNumarasi = 0;
    QString GonderimYeri; // "liste" from the product grids, "sepet" from the basket
    QString SatirNot;
    QString Uyari;
    double OzelFiyat = 0;

    // Fills the product half for StokKodu and the current customer. A code the server does
    // not know leaves every field as it was and answers false; the order-line entry refuses
    // such a code and a ListeFiat of 0. Raises DbError.
    bool BilgiGetir();
    // The basket half: whether the current customer already has a line of StokKodu, whoever
    // wrote it, and that line's quantity, discount, key, note and special price (Yeni true and
    // zeros without one). From the product lists (GonderimYeri "liste") an existing line is
    // announced with its writer and quantity first. Raises DbError.
    void SepetKotrol();
    // Quantity of this product still open on the customer's earlier orders; 0 without any.
    double SiparisKontrol(const QString& sCariKod);

private:
    Connection& db() const;
    std::function<Connection*()> connection_;
    std::function<QString()> cariKodu_;
};
