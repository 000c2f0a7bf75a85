#pragma once
// The basket lines of a scope, priced for their customer: the one pricing of a basket line that
// the basket view (ap_Sepet), its totals and the order written from it (ap_SiparisKaydetDepo)
// share. A line's product figures come from productRowsFor, the search's own rows, so a line
// costs in the basket and in the order exactly what the search showed for that customer.

#include "server/embedded_server.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

struct sqlite3;

namespace kvserver {

class ProcArgs;
class Stmt;

double round2(double v);

// The WHERE terms of a scope over tb_sepet s, with the values they bind.
struct BasketLineScope {
    QString customer, plasiyermi, plasiyerKodu;
    qint64 terminal = 0;
    bool all = true;

    // CARIKOD, PLASIYERMI, PLASIYERKODU, TERMINALNO, TUMU of a call.
    static BasketLineScope of(const ProcArgs& args);
    QString where() const;
    void bind(Stmt& st) const;
};

// One basket line with the figures of its product.
struct PricedBasketLine {
    qint64 key = 0;
    QString stokKodu, kayitId, spNot, kayitZamani;
    double miktar = 0, cepIsk = 0, ozelFiyat = 0;
    qint64 spOnay = 0;
    QVariantList product; // productRowsFor's row; empty for a code no product has
    // liste: list price; afterRates: the search's net price (netmaliyet); net, kdvNet: the
    // line's unit price after its pocket discount or special price, without and with VAT;
    // netToplam, kdvToplam, brut: the line's amounts.
    double liste = 0, lineNet = 0, net = 0, kdvNet = 0, netToplam = 0, kdvToplam = 0, kdvOrani = 0;
    double brut = 0, afterRates = 0, firstBalance = 0;
};

// The lines of the scope, oldest first; with a writer only the lines that writer recorded. The
// product rows' column names go to *columns when it is given.
std::vector<PricedBasketLine> pricedBasketLines(sqlite3* db, const BasketLineScope& scope,
                                                const QString& writer, QStringList* columns);

} // namespace kvserver
