/*
 * Builds one OrderTransfer and hands it to the order tracking as both the batch transfer of the
 * approval list and the single transfer of the detail window. Its context reads the connection,
 * user and properties from the session objects each time it is asked. Both callbacks share that
 * transfer and its waiting window. They do nothing until a connection, a user and properties are
 * all present. The references captured for data, objects and tracking must outlive these
 * callbacks.
 */
#include "erp/transfer_wiring.h"

#include "erp/erp_wiring.h"
#include "erp/order_transfer.h"
#include "erp/transfer_progress_window.h"
#include "orders/order_approval_page.h"
#include "orders/order_tracking_feature.h"
#include "orders/tfrmsiparisdetay.h"
#include "session/data_module.h"
#include "session/program_objects.h"

#include <QDir>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTimer>

void wireOrderTransfer(OrderTrackingFeature& tracking, TDataListeModul& data, ProgramObjects& objects,
                       QWidget* main) {
    const QString printFolder = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                    .filePath(QStringLiteral("Korventa/Siparisler"));
    OrderTransferContext c;
    c.connection = [&data] { return data.connection(); };
    c.user = [&objects]() -> const TProgramUser* { return objects.hasUser() ? &objects.user() : nullptr; };
    c.properties = [&objects]() -> const TProperties* {
        return objects.hasProperties() ? &objects.properties() : nullptr;
    };
    // The ERP factory reads the connection the same way, and prints into Korventa/Siparisler under
    // the user's documents folder.
    c.kernelFactory = programErpFactory([&data] { return data.connection(); }, main, printFolder);
    // Back on only where the poll ran before (privileged representatives with the right).
    auto wasActive = std::make_shared<bool>(false);
    // Off stores whether the approval poll was running and then stops it; on restarts it only if
    // it was running, so a poll that was stopped before the batch stays stopped after it.
    c.approvalTimer = [&tracking, wasActive](bool on) {
        if (TSiparisOnaySayfasi* page = tracking.approvalPage(); page && page->timer()) {
            if (!on) {
                *wasActive = page->timer()->isActive();
                page->timer()->stop();
            } else if (*wasActive) {
                page->timer()->start();
            }
        }
    };
    // The shared pointer held by the context's callback keeps the waiting window alive for as long
    // as the transfer can ask for it.
    auto progress = std::make_shared<TransferProgressWindow>(main);
    c.progress = [progress]() -> TransferProgress* { return progress.get(); };
    auto transfer = std::make_shared<OrderTransfer>(c);
    const auto ready = [&data, &objects] {
        return data.connection() && objects.hasUser() && objects.hasProperties();
    };

    // A batch asked for before the session is ready is dropped without a message.
    tracking.setBatchTransfer([transfer, ready](const QList<qint64>& siparisNos) {
        if (ready())
            transfer->mmNetsisAktar(siparisNos);
    });
    tracking.setOrderTransfer([transfer, ready](TFrmSiparisDetay& window) {
        if (!ready())
            return;
        // The request carries what the detail window currently shows for the order, its ERP
        // number, serial, date, salesman code and answers.
        SingleTransferRequest r;
        r.siparisNo = window.detail().siparisNo();
        r.belgeNo = window.erpSiparisNo();
        r.seri = window.seriNo();
        r.tarih = window.erpTarih();
        r.plasiyerKodu = window.plasiyerKodu();
        r.cevap = window.cevap();
        r.basim = window.basim();
        // The number field is found by its object name and may be missing; both hooks then do
        // nothing.
        QLineEdit* number = window.findChild<QLineEdit*>(QStringLiteral("edtSiparisNo"));
        SingleTransferHooks hooks;
        hooks.focusNumber = [number] {
            if (number)
                number->setFocus();
        };
        hooks.showNumber = [number](const QString& belgeNo) {
            if (number)
                number->setText(belgeNo);
        };
        // The window closes with accept when the order was transferred, not confirmed or already
        // transferred; any other outcome leaves it open.
        switch (transfer->actTicari(r, hooks)) {
        case SingleOutcome::Transferred:
        case SingleOutcome::NotConfirmed:
        case SingleOutcome::AlreadyTransferred:
            window.accept();
            break;
        default:
            break;
        }
    });
}
