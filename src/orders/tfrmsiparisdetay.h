#pragma once
// TFrmSiparisDetay "Sipariş Detay": one waiting order as sales support reviews it: the header
// "Sipariş Bilgileri", "Finans" with the ERP balance and the margin grade "PUAN", "Alt Toplamlar",
// the "Netsis Bilgi Ekranı" boxes and "Cevap" the transfer reads, and the line grid with line
// deletion and correction (TfrmSepetStokGuncel). The reading and every change go through
// OrderDetail; the window shows and asks.
//
// Two buttons belong to work that plugs in from outside: "Borç Yaşlandırma Listesi" (the
// customer's aging report) and "Netsis'e Aktar" (the transfer). Each is absent until its hook is
// given.

#include "orders/order_tracking.h"

#include <QDate>
#include <QDialog>
#include <functional>

class KvGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TfrmSepetStokGuncel;

// The settings the window starts with.
struct OrderDetailSettings {
    bool SiparisDegisim = false;
    bool SiparisIskontoDegistiremesin = false;
    bool MuhasebeOnay = false;
    bool IsPlasiyerChange = false;
    bool IsPrintCheck = false;
    bool Yaslandirma = false;
    bool SiparisSilGizli = false; // the company profile's switch
    QString SeriNo;
};

class TFrmSiparisDetay final : public QDialog {
    Q_OBJECT
public:
    TFrmSiparisDetay(TrackingContext context, qint64 SiparisNo, OrderDetailSettings settings,
                     QWidget* parent = nullptr);
    ~TFrmSiparisDetay() override;

    // The customer's aging report for the customer code; the button shows once it is given.
    void setAgingReport(std::function<void(const QString& cariKodu)> report);
    // "Netsis'e Aktar" for this window; the button shows once it is given.
    void setTransfer(std::function<void(TFrmSiparisDetay&)> transfer);
    // Runs the line correction window modally; exec() unless a test drives it.
    std::function<int(TfrmSepetStokGuncel&)> runCorrection;

    OrderDetail& detail() { return detail_; }
    KvGrid* lineGrid() const { return grdSatir; }
    QString fieldText(const QString& objectName) const;

    // The "Netsis Bilgi Ekranı" values and the answer, as the transfer reads them; the number
    // box, which the transfer focuses and fills.
    QLineEdit* numberBox() const { return edtSiparisNo; }
    QString erpSiparisNo() const;
    QDate erpTarih() const;
    QString seriNo() const;
    bool basim() const;
    QString plasiyerKodu() const; // empty unless the choice is shown
    QString cevap() const;

    void FormShow(); // Algorithms of the start: open the order and fill the boxes
    void SatirSilClick();
    void grdSatirDblClick(int row);
    void btnMuhasebeOnayClick();
    void btnSiparisSilClick();
    void btnYaslandirmaClick();

private:
    void showOrder();

    OrderDetail detail_;
    OrderDetailSettings settings_;
    std::function<void(const QString&)> agingReport_;
    std::function<void(TFrmSiparisDetay&)> transfer_;
    QHash<QString, QLineEdit*> fields_;
    KvGrid* grdSatir = nullptr;
    QLabel* lblSatirToplam = nullptr;
    QLineEdit* edtSiparisNo = nullptr;
    QDateEdit* dtSipTarih = nullptr;
    QLineEdit* edtSeriNo = nullptr;
    QCheckBox* chkBasim = nullptr;
    QComboBox* cmbPlasiyer = nullptr;
    QLabel* lblPlasiyer = nullptr;
    QLineEdit* edtCevap = nullptr;
    QPushButton* btnNetsiseAktar = nullptr;
    QPushButton* btnSiparisSil = nullptr;
    QPushButton* btnMuhasebeOnay = nullptr;
    QPushButton* btnYaslandirma = nullptr;
};
