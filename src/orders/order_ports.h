#pragma once
// The small interfaces through which ordering reaches the features above and beside it. Each is
// provided by one feature and handed over by the program's assembly; a feature never includes
// another feature's header.
//
//   tracking.setPorts({.agingReport = &finance, .basket = &basket, .transfer = &erpTransfer});

#include <QList>
#include <QString>
#include <QtGlobal>

class TFrmSiparisDetay;

// The customer's aging report ("Borç Yaşlandırma Listesi"); the finance feature provides it.
class AgingReportPort {
public:
    virtual ~AgingReportPort() = default;
    virtual void YaslandirmaRaporu(const QString& cariKodu) = 0;
};

// The overdue warning the send runs before its lock checks. It only informs: the answer is
// always that the send may go on. The finance feature provides it.
class OverdueCheckPort {
public:
    virtual ~OverdueCheckPort() = default;
    virtual bool VadeKontrol() = 0;
};

// The basket page shown again after lines were put into the basket elsewhere (an order put back
// into it); the basket feature provides it.
class BasketRefreshPort {
public:
    virtual ~BasketRefreshPort() = default;
    virtual void refreshBasket() = 0;
};

// The transfer of orders into the ERP; the ERP transfer feature provides it.
class OrderTransferPort {
public:
    virtual ~OrderTransferPort() = default;
    // "Netsis'e Aktar ve Yazdır" of the approval list, for the selected orders.
    virtual void transferOrders(const QList<qint64>& siparisNos) = 0;
    // "Netsis'e Aktar" of the detail window, for its order.
    virtual void transferOrder(TFrmSiparisDetay& window) = 0;
};

// The approval list's poll, paused while a transfer runs so that it does not read orders half
// way through; order tracking provides it.
class ApprovalPollPort {
public:
    virtual ~ApprovalPollPort() = default;
    virtual void pauseApprovalPoll() = 0;
    // Starts the poll again only where it ran before the pause.
    virtual void resumeApprovalPoll() = 0;
};
