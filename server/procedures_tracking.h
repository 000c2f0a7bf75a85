#pragma once
// Order tracking and approval on the server (procedures_tracking.cpp). Server code only.

#include <QString>

struct sqlite3;

namespace kvserver {

// ap_Siparis, ap_SiparisDetay, ap_SiparisToSepet, ap_BekleyenSiparis, ap_SiparisBaslik,
// ap_SiparisDetayKalem, ap_GetPlasiyer, ap_SiparisKilit, ap_SiparisIslem, ap_SiparisSatirSil,
// ap_SiparisSatirGuncelle.
void registerTrackingProcedures();

// The header totals of an order from its lines and general discounts; inside the caller's
// transaction.
void recalculateOrderTotals(sqlite3* db, qint64 siparisNo);

// How a lock password is kept in tb_siparis.kilit_sifre.
QString orderLockHash(qint64 siparisNo, const QString& password);

} // namespace kvserver
