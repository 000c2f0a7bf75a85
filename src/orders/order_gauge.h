#pragma once
// The basket's gauge towards the distributor's minimum order (SiparisLimitTutar) and free
// freight (KargoLimitTutar): how much is still missing, measured on the selected lines' sub-total
// (after discounts, before VAT). No widgets.

#include <QString>

struct OrderGaugeSettings {
    bool SiparisLimitAktif = false;
    double SiparisLimitTutar = 0;
    bool KargoLimitAktif = false;
    double KargoLimitTutar = 0;
};

struct OrderGauge {
    double toMinimum = 0;     // still missing for the minimum order; 0 when reached or off
    double toFreeFreight = 0; // still missing for free freight; 0 when reached or off
    QString text;             // the line the basket page shows; empty when nothing applies
};

OrderGauge orderGauge(double genelToplam, const OrderGaugeSettings& settings);
