#pragma once
// The basket lines of a scope, priced for their customer: the one pricing of a basket line that
// the basket view (ap_Sepet), its totals and the order written from it (ap_SiparisKaydetDepo)
// share. A line's product figures come from productRowsFor, the search's own rows, so a line
// costs in the basket and in the order exactly what the search showed for that customer; its
// amounts come from the program's one line computation (common/line_amounts.h).

#include "common/line_amounts.h"
#include "server/embedded_server.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <vector>

struct sqlite3;

namespace kvserver {

class ProcArgs;
class Stmt;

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
    // line's unit price after its pocket discount or special price, without and with VAT.
    double liste = 0, net = 0, kdvNet = 0, kdvOrani = 0;
    double afterRates = 0, firstBalance = 0;
    // The line's amounts (gross, net, VAT), as the basket shows them and the order stores them.
    LineAmounts amounts;
    // The line's own discount rates, as the order stores them: the rates the data gives, or
    // for a net price (a special price, a net-price campaign) the one rate that reads it.
    std::array<double, 6> rates{};
};

// The lines of the scope, oldest first; with a writer only the lines that writer recorded. The
// product rows' column names go to *columns when it is given.
std::vector<PricedBasketLine> pricedBasketLines(sqlite3* db, const BasketLineScope& scope,
                                                const QString& writer, QStringList* columns);

} // namespace kvserver
