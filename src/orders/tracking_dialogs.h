#pragma once
// The small windows of order tracking: TfrmSiparisKilit (lock and unlock an order with a
// password), TfrmHataAciklama (a failed transfer's explanation and "Tekrar Dene") and
// TfrmSepetStokGuncel (the correction of one order line). Their buttons call the plain classes
// of order_tracking.h; tests press them directly.

#include "orders/order_tracking.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

class TfrmSiparisKilit final : public QDialog {
    Q_OBJECT
public:
    TfrmSiparisKilit(const ApprovalList& list, LockTarget target, QWidget* parent = nullptr);
    // "Tamam": an empty or wrong password keeps the window open with the focus in the password.
    void btnTamamClick();

private:
    const ApprovalList& list_;
    LockTarget target_;
    QLineEdit* edtSiparisNo = nullptr;
    QLineEdit* edtSifre = nullptr;
    QLineEdit* edtKilitSebebi = nullptr;
};

class TfrmHataAciklama final : public QDialog {
    Q_OBJECT
public:
    // tekrarDene: what "Tekrar Dene" does for the order (the list's retry, then the transfer
    // when one is wired); the window closes after it.
    TfrmHataAciklama(const QString& hataAck, std::function<void()> tekrarDene, QWidget* parent = nullptr);
    void btnTekrarDeneClick();

private:
    std::function<void()> tekrarDene_;
    QPlainTextEdit* memHataAck = nullptr;
};

// The line as the correction window is filled with.
struct LineForCorrection {
    qint64 inckeyno = 0;
    QString stokKodu, stokAdi;
    double brutFiyat = 0, stokBakiye = 0, br1Payda = 1, miktar = 0;
    int isk[6] = {0, 0, 0, 0, 0, 0};
};

class TfrmSepetStokGuncel final : public QDialog {
    Q_OBJECT
public:
    // iskontoKapali: `SiparisIskontoDegistiremesin`: gross price and discounts disabled.
    TfrmSepetStokGuncel(const LineForCorrection& line, bool iskontoKapali, QWidget* parent = nullptr);
    // The correction "Güncelle" hands on; brutChanged only for a change after filling and
    // only while the price is enabled.
    LineCorrection correction() const;
    void btnGuncelleClick() { accept(); }

private:
    qint64 key_ = 0;
    bool loaded_ = false;      // loading finished
    bool brutChanged_ = false; // gross price changed after loading
    QDoubleSpinBox* edtMiktar = nullptr;
    QSpinBox* edtIsk[6] = {};
    QDoubleSpinBox* edtBrutFiyat = nullptr;
};
