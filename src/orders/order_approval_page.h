#pragma once
// TSiparisOnaySayfasi: the sales-support page "Sipariş Onay": the waiting orders of
// ap_BekleyenSiparis (several rows selectable, footer with the count and the sum of "Tutar"),
// "Sipariş Aç", "Yenile", "Kilitle / Aç", the check boxes "Ses", "Mesaj" and "Kilitliler
// Gelmesin", the pop-up "Hata  Göster", "Netsis'e Aktar ve Yazdır", "Cari Kodu kopyala", and the
// poll of every 60 seconds with its new-order alert.
//
// The list is read by ApprovalList; what lies outside this page comes in as hooks: the order
// detail window, the desktop alert, the sound, whether the user is looking at this page with
// the program active, and the transfer.

#include "orders/order_tracking.h"
#include "util/newest_request.h"

#include <QWidget>
#include <functional>
#include <memory>

class KvGrid;
class QCheckBox;
class QMenu;
class QThread;
class QTimer;
class TfrmHataAciklama;
class TfrmSiparisKilit;

struct ApprovalPageHooks {
    // Shows the order detail window modally for the order.
    std::function<void(qint64 siparisNo)> openOrder;
    // The desktop alert in the lower right corner: message and row count.
    std::function<void(const QString& message, int count)> desktopAlert;
    std::function<void()> playSound;
    // true while the user is on this page and the program is the active application.
    std::function<bool()> onPageAndActive;
    // "Netsis'e Aktar ve Yazdır" for the selected orders; the item is absent without it.
    std::function<void(const QList<qint64>& siparisNos)> transfer;
    // The transfer of one order again after "Tekrar Dene"; without it the order just waits for
    // the next batch transfer.
    std::function<void(qint64 siparisNo)> transferAgain;
    // The poll's own connection: asked on the window's thread at each tick, it gives what opens
    // the connection on the poll's thread (closed there too). Without it, or when it gives
    // nothing, the poll reads on the window's connection.
    using ReaderOpener = std::function<std::unique_ptr<Connection>()>;
    std::function<ReaderOpener()> readerFactory;
    // Runs the lock and error windows; exec() unless a test drives them.
    std::function<int(TfrmSiparisKilit&)> runLock;
    std::function<int(TfrmHataAciklama&)> runError;
};

class TSiparisOnaySayfasi final : public QWidget {
    Q_OBJECT
public:
    TSiparisOnaySayfasi(TrackingContext context, ApprovalPageHooks hooks, QWidget* parent = nullptr);
    ~TSiparisOnaySayfasi() override;

    ApprovalList& list() { return list_; }
    // Hooks given after the page was made (the program's assembly): "Netsis'e Aktar ve Yazdır"
    // appears with its hook; "Tekrar Dene" hands the order on to the transfer.
    void setTransfer(std::function<void(const QList<qint64>&)> transfer);
    void setTransferAgain(std::function<void(qint64)> transferAgain);
    // Where the states of "Ses", "Mesaj" and "Kilitliler Gelmesin" are kept between runs (by
    // check box name, checked when nothing is kept): read now, written at each change.
    void keepChecks(const std::function<bool(const QString& name, bool fallback)>& load,
                    std::function<void(const QString& name, bool checked)> save);
    KvGrid* grid() const { return grdOnay; }
    QTimer* timer() const { return tmrSiparis; }
    QMenu* popup() const { return pmOnay; }
    int focusedRow() const;
    void setFocusedRow(int row);
    QList<qint64> selectedOrders() const;

    // Algorithms 2 and 3: read the list again, then sound and show the alert.
    void Yenile();
    // The timer's tick: the refresh with its alert; with a reader connection the list is read
    // off the window's thread and shown when it arrives (a tick while one is running is left
    // out). A Yenile, an action or a change of "Kilitliler Gelmesin" after the tick makes its
    // rows stale: they are dropped when they arrive, with no alert.
    void tmrSiparisTimer();
    bool pollRunning() const { return poll_ != nullptr; }
    void btnSiparisAcClick();
    void btnKilitClick();
    void HataGosterClick();
    void Cari1Click();

private:
    void showRows();
    void alertAfterOpening();

    ApprovalList list_;
    ApprovalPageHooks hooks_;
    KvGrid* grdOnay = nullptr;
    QCheckBox* chkSes = nullptr;
    QCheckBox* chkMesaj = nullptr;
    QCheckBox* chkKilitliGelmesin = nullptr;
    QTimer* tmrSiparis = nullptr;
    QMenu* pmOnay = nullptr;
    QThread* poll_ = nullptr;
    NewestRequest reads_; // the newest read of the list: only its rows are shown
};
