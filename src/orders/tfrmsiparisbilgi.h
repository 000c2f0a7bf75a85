#pragma once
// TfrmSiparisBilgi "Sipariş Bilgi": the shipping type of an order (cmbSevkSekli with the last
// order and the description of the chosen type) and, when the settings ask for it, the balance
// follow-up (cmbBakiyeTakibi). "Tamam" closes it only with a shipping type chosen.
//
// The rows come from ap_CariSepetSevkTipiGetir (loadShippingTypes); the window only shows and
// asks. The caller runs it modally and reads shippingInfo() after "Tamam".

#include "orders/order_send.h"

#include <QDialog>
#include <QList>

class Connection;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

struct ShippingTypeRow {
    QString SEVK_TIPI, SEVK_ACIKLAMA, SEVK_DETAY;
};

// "EXEC ap_CariSepetSevkTipiGetir :CARIKOD,:TIP": the list for the customer; TIP is true when
// a representative is logged in. Raises DbError.
QList<ShippingTypeRow> loadShippingTypes(Connection& db, const QString& cariKod, bool representative);

// The row chosen when the dialog shows: the first, or the second under SevkTipiIkinciSecili
// (when there is one); -1 without rows.
int initialShippingRow(int rowCount, bool secondChosen);

// Whether "Tamam" may close: with rows, a row other than the first ("no choice"); without rows,
// a typed text.
bool shippingChoiceMade(int rowCount, int chosenRow, const QString& typedText);

class TfrmSiparisBilgi final : public QDialog {
    Q_OBJECT
public:
    TfrmSiparisBilgi(QList<ShippingTypeRow> rows, bool bakiyeTakibi, bool secondChosen,
                     QWidget* parent = nullptr);

    // The shipping type and the balance follow-up value ("BVAR"/"BYOK"; empty when the
    // balance follow-up is not shown).
    ShippingInfo shippingInfo() const;

    // "Tamam": closes with Accepted when a shipping type is chosen, else the attention message.
    void btnTamamClick();

private:
    void showRow(int row);

    QList<ShippingTypeRow> rows_;
    QComboBox* cmbSevkSekli = nullptr;
    QLineEdit* edtSonSiparis = nullptr;
    QPlainTextEdit* memAciklama = nullptr;
    QGroupBox* grbBakiyeTakibi = nullptr;
    QComboBox* cmbBakiyeTakibi = nullptr;
};
