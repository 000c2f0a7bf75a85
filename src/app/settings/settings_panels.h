#pragma once
// Small pieces of the main window that depend only on settings: the currency-rate panel,
// the branch list of the shipping-place choice and the representative's contact box.

#include <QList>
#include <QString>
#include <optional>

class Connection;

// DOVIZ_DEGER of a currency id; 0 when there is no row.
double DovizKuru(Connection& db, int dovizId);
// A rate as the currency panel shows it ("##.0000").
QString currencyText(double rate);

// One shipping place: caption SUBE_ADI, value SUBE_KODU text followed directly by DEPO_KODU
// text, tag DEPO_KODU.
struct ShippingPlace {
    QString caption;
    QString value;
    int tag = 0;
};
// The branch list: TB_SUBELER for a multi-branch distributor, else the settings row's one place.
QList<ShippingPlace> SubeListesiDoldur(Connection& db, bool multi);

struct SalesContact {
    QString ACIKLAMA, CEPTEL, EMAIL;
};
// The sales contact of the customer's representative (TB_PLSKAYIT); empty without a row.
std::optional<SalesContact> TemsilciBilgisi(Connection& db, const QString& kod);
