#pragma once
// The waiting window of a batch transfer: "Lütfen Bekleyin..." with the count of orders done
// and "İptal", which stops the batch before the next order.

#include "erp/order_transfer.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

class TransferProgressWindow final : public TransferProgress {
public:
    explicit TransferProgressWindow(QWidget* parent) : parent_(parent) {}
    ~TransferProgressWindow() override;
    void start(int total) override;
    bool step(int done, int total) override;
    void finish() override;

private:
    QPointer<QWidget> parent_;
    QPointer<QProgressDialog> dialog_;
};
