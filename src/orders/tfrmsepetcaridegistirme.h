#pragma once
// TfrmSepetCariDegistirme ("Sepette seçili ürünleri Farklı Cariye Aktarma"): a representative
// moves the selected lines of the basket's scope to another customer (ap_SepetCariDegisim).

#include <QDialog>
#include <QStringList>

class Connection;
class QLineEdit;
class QPushButton;
class TProgramUser;

class TfrmSepetCariDegistirme final : public QDialog {
    Q_OBJECT
public:
    // fTumSepet: the basket page's scope is "Tüm Sepet".
    TfrmSepetCariDegistirme(Connection& db, const TProgramUser& user, const QString& cariIsim, bool fTumSepet,
                            QWidget* parent);
    ~TfrmSepetCariDegistirme() override;

    // Leaving the new code: the customer's name when the code is one the user may choose;
    // answers whether it is.
    bool edtYeniCariKodExit();
    // "...": the customer lookup, limited to the user's customers.
    void btnCariSecClick();
    // "Değiştir": refuses an empty or unchanged code, asks, moves the lines and closes.
    void btnDegistirClick();

private:
    Connection& db_;
    const TProgramUser& user_;
    bool fTumSepet_;
    QLineEdit* edtYeniCariKod_ = nullptr;
    QLineEdit* edtYeniCariIsim_ = nullptr;
};
