#pragma once
// The transfer of orders into the ERP in the main window's life: "Netsis'e Aktar ve Yazdır" of
// the approval list and "Netsis'e Aktar" of the order detail window, with the transfer's
// progress window, the kernel of the ERP and the pause of the approval poll while it runs.
//
//   ErpTransferFeature transfer(host, dataListeModul, programObjects);
//   transfer.setApprovalPoll(&tracking);            // the assembly connects the ports
//   tracking.setPorts({.transfer = &transfer});

#include "orders/order_ports.h"
#include "shell/feature.h"

#include <memory>

class FeatureHost;
class OrderTransfer;
class ProgramObjects;
class TDataListeModul;
class TransferProgressWindow;

class ErpTransferFeature final : public Feature, public OrderTransferPort {
public:
    ErpTransferFeature(FeatureHost& host, TDataListeModul& data, ProgramObjects& objects);
    ~ErpTransferFeature() override;

    // The poll the transfer pauses; absent: nothing is paused.
    void setApprovalPoll(ApprovalPollPort* poll) { poll_ = poll; }

    // OrderTransferPort. A database error of the batch goes to the program's error handling once
    // its waiting window has closed.
    void transferOrders(const QList<qint64>& siparisNos) override;
    void transferOrder(TFrmSiparisDetay& window) override;

    OrderTransfer& transfer() { return *transfer_; }

private:
    // The session is logged in with its settings read and a connection open.
    bool ready() const;

    FeatureHost& host_;
    TDataListeModul& data_;
    ProgramObjects& objects_;
    ApprovalPollPort* poll_ = nullptr;
    std::unique_ptr<TransferProgressWindow> progress_;
    std::unique_ptr<OrderTransfer> transfer_;
};
