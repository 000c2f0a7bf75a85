#pragma once
// TfrmMuadilSiparis: the equivalents order window of one equivalence group. The opener sets the
// fields of EquivalentsWindowSetup (the group and how its grid shows the warehouses); showing
// the window runs ap_MuadilStok and fills the grid row by row. A quantity and the row's
// "Sepete Ekle" button put one equivalent into the basket and close the window; a line that
// could not be written keeps it open.

#include "catalogue/equivalents.h"

#include <QDialog>
#include <functional>

class OrderLinePort;
class QTableWidget;
class QMenu;
class QAction;
class TProgramUser;

class TfrmMuadilSiparis final : public QDialog, public EquivalentsWindowSetup {
    Q_OBJECT
public:
    // The grid's columns by their value index.
    enum Column {
        colResim = 0,
        colStokKodu,
        colStokAdi,
        colMarka,
        colOrjinalKodu,
        colMinSip,
        colKoliAdet,
        colAlimSepet,
        colStokDurum,
        colDurum1,
        colDurum2,
        colBakiye,
        colBakiye1,
        colBakiye2,
        colNetMaliyet,
        colKdvNetMaliyet,
        colMiktar,
        colSepeteEkle,
        columnCount
    };

    // db, user and port are not owned and outlive the window; siparisUyarisi is the setting
    // SiparisUyarisi.
    TfrmMuadilSiparis(Connection& db, const TProgramUser& user, OrderLinePort& port, bool siparisUyarisi,
                      QWidget* parent = nullptr);
    ~TfrmMuadilSiparis() override;

    // On showing (once): the rows of the group, then the columns the fields ask for.
    void FormShow();
    // "Sepete Ekle" of a row; answers what happened (the window closes after Added).
    EquivalentAddResult btnSepeteEkleClick(int row);

    QTableWidget* grdMuadil() const { return grid_; }
    int rowCount() const;
    // The quantity editor of a row (column "Miktar").
    void setMiktar(int row, int miktar);
    int miktar(int row) const;
    // The pop-up menu's items (for the opener's permissions and the tests).
    QAction* mnStokHareket() const { return mnStokHareket_; }
    QAction* mnCariBazdaStokHareket() const { return mnCariBazda_; }

signals:
    // Double-click on the picture of a row that has one.
    void resimGoster(const QString& stokKodu, const QString& stokAdi);
    // The pop-up menu's movement windows for the focused row.
    void stokHareket(const QString& stokKodu, const QString& stokAdi);
    void cariBazdaStokHareket(const QString& stokKodu, const QString& stokAdi);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(const ResultSet& rs);
    void applyColumns();
    void focusMiktar(int row);

    Connection& db_;
    const TProgramUser& user_;
    OrderLinePort& port_;
    bool siparisUyarisi_;
    bool shown_ = false;
    QTableWidget* grid_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* mnStokHareket_ = nullptr;
    QAction* mnCariBazda_ = nullptr;
};
