#pragma once
// "Bekleyen İrsaliyeler": a representative's outgoing delivery notes not invoiced yet, on the
// representative's page; a double-click opens the note in the invoice window.

#include <QDateTime>
#include <QWidget>
#include <functional>

class Connection;
class KvGrid;

struct DeliveryNotesContext {
    std::function<Connection*()> connection;
    // The representative code of the session (CariPlasiyerKodu); empty sends the parameter unset.
    std::function<QString()> plasiyerKodu;
    // The session flag GirisBasarili: nothing is read before a log-in.
    std::function<bool()> girisBasarili;
    // Opens the invoice window for a document (FaturaNo, CariKodu, fTarih, customer name).
    std::function<void(const QString&, const QString&, const QDateTime&, const QString&)> openInvoice;
};

class TBekleyenIrsaliyeler final : public QWidget {
    Q_OBJECT
public:
    explicit TBekleyenIrsaliyeler(DeliveryNotesContext context, QWidget* parent = nullptr);

    void btnPlasiyerIrsaliyeClick();
    void grdIrsaliyeViewDblClick(int row);
    KvGrid* grid() const { return grdIrsaliyeView; }

private:
    DeliveryNotesContext c_;
    KvGrid* grdIrsaliyeView = nullptr;
};
