#pragma once
// TBaseForm: the base of the small editable list windows. An "İşlemler" panel with
// "Kayıt Ekle", "Kayıt Sil", "Kaydet" and "Vazgeç" that follow the state of the form's data set
// qryKayit, a grid of its rows, and Enter moving on to the next control.
//
// A window built on it creates its EditDataSet, hands it over with setDataSet() and puts its
// own controls into contentArea(). The window frees itself when closed.

#include "ui/edit_data_set.h"

#include <QDialog>

class KvGrid;
class QGroupBox;
class QPushButton;

// Which of the four buttons are enabled in a state of the data set.
struct KayitButtonStates {
    bool kayitEkle = false;
    bool kayitSil = false;
    bool kaydet = false;
    bool vazgec = false;
    bool operator==(const KayitButtonStates&) const = default;
};
KayitButtonStates kayitButtonStates(EditDataSet::State state);

class TBaseForm : public QDialog {
    Q_OBJECT
public:
    explicit TBaseForm(QWidget* parent = nullptr);
    ~TBaseForm() override;

    // Binds the data set (not owned; usually a child of the window) to the buttons and the grid.
    // Columns added to grdKayit() before the rows arrive are kept; without any, the grid shows
    // every field under its own name.
    void setDataSet(EditDataSet* dataSet);
    EditDataSet* qryKayit() const { return qryKayit_; }

    KvGrid* grdKayit() const { return grdKayit_; }
    QWidget* contentArea() const { return pnlIcerik_; }
    QGroupBox* pnlIslemler() const { return pnlIslemler_; }
    QPushButton* btnKayitEkle() const { return btnKayitEkle_; }
    QPushButton* btnKayitSil() const { return btnKayitSil_; }
    QPushButton* btnKaydet() const { return btnKaydet_; }
    QPushButton* btnVazgec() const { return btnVazgec_; }

    // The buttons' handlers.
    void btnKayitEkleClick();
    void btnKayitSilClick();
    void btnKaydetClick();
    void btnVazgecClick();

    // Sets the buttons after a state change of the data set.
    void dtsKayitStateChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows();

    EditDataSet* qryKayit_ = nullptr;
    QGroupBox* pnlIslemler_ = nullptr;
    QWidget* pnlIcerik_ = nullptr;
    KvGrid* grdKayit_ = nullptr;
    QPushButton* btnKayitEkle_ = nullptr;
    QPushButton* btnKayitSil_ = nullptr;
    QPushButton* btnKaydet_ = nullptr;
    QPushButton* btnVazgec_ = nullptr;
    bool syncing_ = false;
};
