#pragma once
// The search page's criteria panel pnlSearchNew: the quick-search box with "Yazarken Ara", the
// brand and product-group boxes, the campaign and "Var" boxes, the criteria this profile hides
// (they exist and are sent empty), and the buttons Bul, "Katalog Görünüm", "<", Temizle and
// "FIRSAT ÜRÜNLERİNİ GETİR". It gives its state as plain values, takes an earlier search's
// criteria back and fills its lists; what the buttons do is the page's (search_page.h), and the
// running of a search is the search run's (search_run.h).

#include "catalogue/search_criteria.h"

#include <QFrame>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class SearchPanel final : public QFrame {
    Q_OBJECT
public:
    explicit SearchPanel(QWidget* parent = nullptr);

    // The panel's state as plain values.
    AramaKriterleri panelCriteria() const;
    // Every criterion emptied (Temizle).
    void clearCriteria();
    // An earlier search's criteria put back ("<").
    void showEntry(const SearchHistoryEntry& e);
    // The caption of the view button: the view the button switches to.
    void setCatalogueViewCaption(bool katalog);

    // ---- lists ----
    void setSuppliers(const QStringList& list);
    // Without announcing a chosen make (no models are read for the emptied box).
    void setVehicleMakes(const QStringList& list);
    void setVehicleModels(const QStringList& list);
    // The lists of categories are added to the designed items, the choice kept.
    void appendMainCategories(const QList<CriterionItem>& items);
    void appendSubCategories(const QList<CriterionItem>& items);
    void setSubCategories2(const QList<CriterionItem>& items);
    // The chosen main category's value; empty without one.
    QString mainCategory() const;
    QString vehicleMake() const;

    // The boxes in which Enter runs Bul.
    QList<QWidget*> criterionBoxes() const;

    QLineEdit* edtHizliArama = nullptr;
    QCheckBox* chkYazarkenAra = nullptr;
    QComboBox* cmbMarka = nullptr;
    QComboBox* cmbAracMarka = nullptr;
    QComboBox* cmbModel = nullptr;
    QComboBox* cmbDurum = nullptr;
    QComboBox* cmbAna = nullptr;
    QComboBox* cmbAlt1 = nullptr;
    QComboBox* cmbAlt2 = nullptr;
    QCheckBox* chkKmp = nullptr;
    QCheckBox* chkYeni = nullptr;
    QCheckBox* chkLDYedek = nullptr;
    QLineEdit* edtMuadil = nullptr;
    QLineEdit* edtTamamlayici = nullptr;
    QLineEdit* edtOrjinalKodu = nullptr;
    QLineEdit* edtGrupKodu = nullptr;
    QPushButton* btnBul = nullptr;
    QPushButton* btnTemizle = nullptr;
    QPushButton* btnOnceki = nullptr;
    QPushButton* btnGorunum = nullptr;
    QPushButton* btnFirsat = nullptr;

signals:
    // A main category was chosen: its sub-categories are to be read (the box is emptied first).
    void mainCategoryChosen();
    // A vehicle make was chosen: its models are to be read (the box is emptied first).
    void vehicleMakeChosen();
};
