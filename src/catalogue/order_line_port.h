#pragma once
// The one way from a product grid into ordering: SiparisEkle for a product and its calling
// place ("liste" from the product lists, "sepet" from the basket). The basket feature provides
// it and the program's assembly hands it to the catalogue, which includes no ordering headers.

#include <QString>
#include <stdexcept>

class OrderLinePort {
public:
    virtual ~OrderLinePort() = default;
    virtual void SiparisEkle(const QString& sStokkodu, const QString& sGonderimYeri) = 0;
    // An equivalent chosen in the equivalents window goes straight into the current customer's
    // basket: a new line with this quantity, or the quantity of the line already there replaced
    // (its pocket discount, note and special price kept). Answers whether the line was written;
    // when it was not (the line went away or was added by someone else meanwhile) the port has
    // told the user why. Raises on failure; a port that cannot write the basket refuses rather
    // than pretending to.
    virtual bool MuadilSepeteYaz(const QString& sStokkodu, int miktar) {
        (void)sStokkodu;
        (void)miktar;
        throw std::logic_error("Sepete yazılamadı.");
    }
    // "Ürün Sepet Müşteri Listesi": the customers whose baskets hold this product.
    virtual void urunSepetListesi(const QString& sStokkodu) { (void)sStokkodu; }
};
