#pragma once
// The one way from a product grid into ordering: SiparisEkle for a product and its calling
// place ("liste" from the product lists, "sepet" from the basket). The basket feature provides
// it and the start-up wiring hands it to the catalogue, which includes no ordering headers.

#include <QString>

class OrderLinePort {
public:
    virtual ~OrderLinePort() = default;
    virtual void SiparisEkle(const QString& sStokkodu, const QString& sGonderimYeri) = 0;
};
