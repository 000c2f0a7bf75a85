#pragma once
// The orders sent from the basket (schema_orders.cpp), their procedures (procedures_orders.cpp)
// and their demo rows (demo_orders.cpp).

#include <QDate>
#include <QString>

struct sqlite3;

namespace kvserver {

// Migration: the order header and lines, the shipping-type list, the payment requests of
// customers who pay before their order is written, and the customers' pay-first flag.
void migrationOrders(sqlite3* db);
// Migration: every order line keeps its gross, net and VAT amounts; open orders' totals become
// the sums of them.
void migrationOrderLineAmounts(sqlite3* db);

// Registers ap_SiparisKaydetDepo, ap_OdemeyeYonlendir, ap_OdemeIstekKaydet and
// ap_CariSepetSevkTipiGetir.
void registerOrderProcedures();

// What one order is written with: the scope and the values of an ap_SiparisKaydetDepo call.
struct OrderRequest {
    QString cariKod, plasiyermi, plasiyerKodu, gonderenId;
    qint64 terminalNo = 0;
    bool tumu = true;
    QString siparisNot, sevkTipi, sevkFirma, subeKodu, depoKodu;
    bool nakliye = false;
    QString tarih; // stored time stamp; empty: the server's clock
};

struct WrittenOrder {
    qint64 siparisNo = 0;
    int lines = 0;
};

// Writes the order of the selected lines of the request's scope and takes those lines out of
// the basket. Runs inside the caller's transaction; raises ServerError with the message the
// user reads when the request is refused, having written nothing.
WrittenOrder writeOrderFromBasket(sqlite3* db, const OrderRequest& request);

// Demo: orders in every state for the demo customers, written through writeOrderFromBasket
// from baskets made for them (demo_orders.cpp). `today` is the day the dates end at.
void fillDemoOrders(sqlite3* db, quint64 seed, qint64 products, const QDate& today);

} // namespace kvserver
