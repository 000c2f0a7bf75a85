#pragma once
// TfrmStokMuadil ("Muadil Stok Tanımlama"): the sales-support editor of the equivalence groups.
// It searches products by text, brand and group, groups the selected ones under a new number
// ("Seçilenleri Muadil yap") or takes them out of their groups ("Seçilenleri Muadilden Çıkar").
// Each change is one call of a server procedure that writes all of it or nothing, checks that
// the caller is sales support and dissolves a group that is left with one product.

#include <QDialog>
#include <QStringList>

class Connection;
class KvGrid;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

class TfrmStokMuadil final : public QDialog {
    Q_OBJECT
public:
    // db is not owned and outlives the window; baglantiId is the log-in session (fBaglantiID)
    // by which the server recognises the sales-support user.
    TfrmStokMuadil(Connection& db, int baglantiId, QWidget* parent = nullptr);
    ~TfrmStokMuadil() override;

    // On showing (once): the brand list and a search with empty criteria.
    void FormShow();
    void btnBulClick();
    void mnMuadilYapClick();
    void mnMuadildenCikarClick();

    KvGrid* grdStokMuadil() const { return grid_; }
    // The stock codes of the selected rows, in grid order.
    QStringList selectedCodes() const;
    // Selects the rows of these codes (tests and the search that follows a change).
    void selectCodes(const QStringList& codes);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Connection& db_;
    int baglantiId_;
    bool shown_ = false;
    QLineEdit* edtHizliArama_ = nullptr;
    QComboBox* cmbMarka_ = nullptr;
    QLineEdit* edtMuadilId_ = nullptr;
    QPushButton* btnBul_ = nullptr;
    KvGrid* grid_ = nullptr;
    QMenu* menu_ = nullptr;
};
