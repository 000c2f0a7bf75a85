/*
 * Connects the ERP transfer to the main window. The constructor fills one OrderTransferContext
 * whose callbacks read the data module, the program objects and this feature's members each time
 * they run, and hands it to a single OrderTransfer. Both port calls use that OrderTransfer:
 * transferOrders runs the batch, and transferOrder runs the single transfer from an order detail
 * window. Both do nothing while ready() is false.
 */
#include "erp/erp_transfer_feature.h"

#include "erp/erp_wiring.h"
#include "erp/order_transfer.h"
#include "erp/transfer_progress_window.h"
#include "orders/tfrmsiparisdetay.h"
#include "session/data_module.h"
#include "session/program_objects.h"
#include "shell/feature_host.h"
#include "util/error_reporting.h"

#include <QDir>
#include <QLineEdit>
#include <QStandardPaths>
#include <QWidget>

ErpTransferFeature::ErpTransferFeature(FeatureHost& host, TDataListeModul& data, ProgramObjects& objects)
    : Feature(QStringLiteral("erpTransfer")), host_(host), data_(data), objects_(objects) {
    const QString printFolder = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                    .filePath(QStringLiteral("Korventa/Siparisler"));
    OrderTransferContext c;
    c.connection = [&data] { return data.connection(); };
    c.user = [&objects]() -> const TProgramUser* { return objects.hasUser() ? &objects.user() : nullptr; };
    c.properties = [&objects]() -> const TProperties* {
        return objects.hasProperties() ? &objects.properties() : nullptr;
    };
    c.kernelFactory =
        programErpFactory([&data] { return data.connection(); }, host.hostWindow(), printFolder);
    // poll_ is read only when the callback runs, so a poll set through setApprovalPoll after
    // construction is still paused and resumed. With no poll set, the switch is ignored.
    c.approvalTimer = [this](bool on) {
        if (!poll_)
            return;
        if (on)
            poll_->resumeApprovalPoll();
        else
            poll_->pauseApprovalPoll();
    };
    // progress_ is created before transfer_ and declared before it, so it outlives the
    // OrderTransfer whose progress callback returns it.
    progress_ = std::make_unique<TransferProgressWindow>(host.hostWindow());
    c.progress = [this]() -> TransferProgress* { return progress_.get(); };
    transfer_ = std::make_unique<OrderTransfer>(c);
}

ErpTransferFeature::~ErpTransferFeature() = default;

bool ErpTransferFeature::ready() const {
    return data_.connection() && objects_.hasUser() && objects_.hasProperties();
}

void ErpTransferFeature::transferOrders(const QList<qint64>& siparisNos) {
    // Anything the batch raises goes to reportingErrors, with the host window as parent.
    if (ready())
        reportingErrors(host_.hostWindow(), [&] { transfer_->mmNetsisAktar(siparisNos); });
}

void ErpTransferFeature::transferOrder(TFrmSiparisDetay& window) {
    if (!ready())
        return;
    SingleTransferRequest r;
    r.siparisNo = window.detail().siparisNo();
    r.belgeNo = window.erpSiparisNo();
    r.seri = window.seriNo();
    r.tarih = window.erpTarih();
    r.plasiyerKodu = window.plasiyerKodu();
    r.cevap = window.cevap();
    r.basim = window.basim();
    QLineEdit* number = window.numberBox();
    SingleTransferHooks hooks;
    // Both hooks check the pointer, so a detail window without a number box is tolerated.
    hooks.focusNumber = [number] {
        if (number)
            number->setFocus();
    };
    hooks.showNumber = [number](const QString& belgeNo) {
        if (number)
            number->setText(belgeNo);
    };
    // Transferred, not confirmed and already transferred all close the detail window through
    // accept; any other outcome leaves it open.
    switch (transfer_->actTicari(r, hooks)) {
    case SingleOutcome::Transferred:
    case SingleOutcome::NotConfirmed:
    case SingleOutcome::AlreadyTransferred:
        window.accept();
        break;
    default:
        break;
    }
}
