/*
 * Builds the search page's fixed-size criteria frame by hand, placing each label, box and button
 * at absolute coordinates and giving each an object name; the hidden criteria are still created,
 * so every method reads and writes them like the visible ones. The page reads the widgets through
 * panelCriteria, empties them with clearCriteria, restores an earlier search with showEntry and
 * fills the combo lists through the set and append methods. Two signal chains link dependent
 * boxes: choosing a main category empties cmbAlt1 and emits mainCategoryChosen, and choosing a
 * vehicle make empties cmbModel and emits vehicleMakeChosen, so the page can read the dependent
 * list into an empty box.
 */
#include "catalogue/search_panel.h"

#include "catalogue/search_grid.h"
#include "catalogue/stock_status.h"
#include "common/search_text.h"
#include "common/stock_status_filters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Adds the items after the existing ones and restores the previous index with signals blocked
// throughout. Without the blocker, cmbAna's currentIndexChanged handler could empty cmbAlt1 and
// emit mainCategoryChosen just because a list was filled.
void append(QComboBox* c, const QList<CriterionItem>& items) {
    const QSignalBlocker block(c);
    // Read before adding, because adding to an empty box can select its first item. For example,
    // cmbAna holds the blank item at index -1; after three items are appended, the index is put
    // back to -1.
    const int selected = c->currentIndex();
    for (const CriterionItem& o : items)
        c->addItem(o.aciklama, o.deger);
    c->setCurrentIndex(selected);
}

} // namespace

SearchPanel::SearchPanel(QWidget* parent) : QFrame(parent) {
    // Runs ahead of the catalogueIcon calls that build cmbDurum's items below.
    ensureCatalogueResources();
    setObjectName(QStringLiteral("pnlSearchNew"));
    setFrameShape(QFrame::StyledPanel);
    // All geometry below is absolute inside this size; the right-hand buttons end at 474+68 = 542
    // and 384+158 = 542, within the 548 width.
    setFixedSize(548, 106);

    // Each helper parents its widget to the panel, so Qt deletes it with the panel. Hidden
    // criteria pass an empty QRect and visible=false.
    const auto label = [this](const char* name, const QString& text, QRect r, bool visible = true) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(r);
        l->setVisible(visible);
        return l;
    };
    // NoInsert keeps Enter in the editable cmbMarka from adding the typed text to the list;
    // panelCriteria still reads the typed text through currentText.
    const auto combo = [this](const char* name, bool editable) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };

    label("lblHizliArama", QStringLiteral("Hızlı Arama"), QRect(4, 4, 380, 20));
    edtHizliArama = edit("edtHizliArama");
    edtHizliArama->setGeometry(4, 21, 380, 30);
    edtHizliArama->setMaxLength(kSearchTextMaxLength);
    chkYazarkenAra = new QCheckBox(QStringLiteral("Yazarken Ara"), this);
    chkYazarkenAra->setObjectName(QStringLiteral("chkYazarkenAra"));
    chkYazarkenAra->setGeometry(284, 3, 100, 18);
    // As-you-type search starts on. TabFocus lets a click toggle the box without taking the
    // keyboard focus from the quick-search text.
    chkYazarkenAra->setChecked(true);
    chkYazarkenAra->setFocusPolicy(Qt::TabFocus);
    label("lblTedarikci", QStringLiteral("Marka"), QRect(4, 54, 100, 20));
    cmbMarka = combo("cmbMarka", true);
    cmbMarka->setGeometry(4, 71, 100, 31);
    label("lblAnaUrun", QStringLiteral("Ürün Grubu"), QRect(101, 54, 120, 20));
    cmbAna = combo("cmbAna", false);
    cmbAna->setGeometry(101, 71, 120, 31);
    QFont anaFont = cmbAna->font();
    anaFont.setPointSize(12);
    cmbAna->setFont(anaFont);
    // A blank item in cmbAna can be chosen again later; its empty text makes the
    // currentIndexChanged handler return without emitting.
    cmbAna->addItem(QString(), QString()); // the designed blank item
    cmbAna->setCurrentIndex(-1);

    label("lblKampanya", QStringLiteral("Kmp"), QRect(218, 54, 45, 20));
    // edtKampanya and edtYeniUrun are bordered cells only. Each checkbox is created after its
    // frame, so it sits above the frame and is moved inside it.
    auto* edtKampanya = new QFrame(this);
    edtKampanya->setObjectName(QStringLiteral("edtKampanya"));
    edtKampanya->setFrameShape(QFrame::StyledPanel);
    edtKampanya->setGeometry(218, 71, 45, 31);
    chkKmp = new QCheckBox(this);
    chkKmp->setObjectName(QStringLiteral("chkKmp"));
    chkKmp->move(233, 76);
    label("lblYeniUrun", QStringLiteral("Var"), QRect(260, 54, 45, 20));
    auto* edtYeniUrun = new QFrame(this);
    edtYeniUrun->setObjectName(QStringLiteral("edtYeniUrun"));
    edtYeniUrun->setFrameShape(QFrame::StyledPanel);
    edtYeniUrun->setGeometry(260, 71, 45, 31);
    chkYeni = new QCheckBox(this);
    chkYeni->setObjectName(QStringLiteral("chkYeni"));
    chkYeni->move(269, 76);

    // Criteria this profile hides: they exist and are sent empty.
    label("lblAracMarka", QStringLiteral("Araç Marka"), QRect(), false);
    cmbAracMarka = combo("cmbAracMarka", false);
    label("lblAracModel", QStringLiteral("Araç Model"), QRect(), false);
    cmbModel = combo("cmbModel", false);
    label("lblStokDurumu", QStringLiteral("Stok Durumu"), QRect(), false);
    cmbDurum = combo("cmbDurum", false);
    // Each stock-status filter item carries an icon looked up from the status code of its deger.
    // Index -1 leaves no filter chosen.
    for (const CriterionItem& o : stockStatusFilterItems())
        cmbDurum->addItem(catalogueIcon(stockStatusIcon(statusCodeOfFilter(o.deger))), o.aciklama, o.deger);
    cmbDurum->setCurrentIndex(-1);
    label("lblAltUrun1", QStringLiteral("Ürün Alt Kategori"), QRect(), false);
    cmbAlt1 = combo("cmbAlt1", false);
    label("lblAltUrun2", QStringLiteral("Alt Ürün Grubu 2"), QRect(), false);
    cmbAlt2 = combo("cmbAlt2", false);
    chkLDYedek = new QCheckBox(this);
    chkLDYedek->setObjectName(QStringLiteral("chkLDYedek"));
    edtMuadil = edit("edtMuadil");
    edtTamamlayici = edit("edtTamamlayici");
    edtOrjinalKodu = edit("edtOrjinalKodu");
    edtGrupKodu = edit("edtGrupKodu");
    // Only the widgets are hidden here; their labels were already created invisible. Hidden
    // widgets still take part in panelCriteria, clearCriteria and showEntry.
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmbAracMarka, cmbModel, cmbDurum, cmbAlt1, cmbAlt2, chkLDYedek,
                                         edtMuadil, edtTamamlayici, edtOrjinalKodu, edtGrupKodu})
        w->hide();

    const auto button = [this](const char* name, const QString& text, QRect r) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(r);
        return b;
    };
    btnBul = button("btnBul", QStringLiteral("Bul"), QRect(384, 5, 90, 52));
    btnBul->setDefault(true);
    QFont bulFont = btnBul->font();
    bulFont.setBold(true);
    btnBul->setFont(bulFont);
    btnGorunum = button("btnGorunum", QStringLiteral("Katalog Görünüm"), QRect(474, 5, 68, 52));
    btnGorunum->setStyleSheet(QStringLiteral("text-align: center;"));
    btnOnceki = button("btnOnceki", QStringLiteral("<"), QRect(304, 56, 78, 16));
    btnOnceki->setToolTip(QStringLiteral("Önceki Aramalar"));
    btnTemizle = button("btnTemizle", QStringLiteral("Temizle"), QRect(304, 71, 78, 30));
    btnFirsat = button("btnFirsat", QStringLiteral("FIRSAT ÜRÜNLERİNİ GETİR"), QRect(384, 57, 158, 45));
    // Long captions wrap inside their buttons rather than being cut.
    for (QPushButton* b : {btnGorunum, btnFirsat}) {
        // Replaces the button's own text with a word-wrapping child label, inset 3 px left and
        // right and 2 px top and bottom. The label ignores the mouse so clicks reach the button.
        // The button text is emptied so the caption is not drawn twice, and the accessible name
        // keeps the caption. setCatalogueViewCaption finds this label by the "Yazi" object-name
        // suffix, so renaming it breaks that lookup.
        auto* text = new QLabel(b->text(), b);
        text->setObjectName(b->objectName() + QStringLiteral("Yazi"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->setGeometry(b->rect().adjusted(3, 2, -3, -2));
        b->setText(QString());
        b->setAccessibleName(text->text());
    }

    // The quick-search text is upper case as typed (Turkish letters included); whatever else
    // follows the typing reads the text as the box shows it.
    connect(edtHizliArama, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Upper-cases with Turkish locale rules. textEdited fires only on user edits, not on
        // setText, so this handler does not re-enter. The cursor is restored because setText moves
        // it to the end: typing "a" at position 2 of "XYZ" gives "XYAZ" with the cursor at 3.
        const QString upper = QLocale(QLocale::Turkish).toUpper(text);
        if (upper != text) {
            const int cursor = edtHizliArama->cursorPosition();
            edtHizliArama->setText(upper);
            edtHizliArama->setCursorPosition(cursor);
        }
    });
    // An empty text (the blank item or index -1) leaves cmbAlt1 untouched. Otherwise cmbAlt1 is
    // emptied before the signal, so the page's appendSubCategories adds to an empty box.
    connect(cmbAna, &QComboBox::currentIndexChanged, this, [this] {
        if (cmbAna->currentText().isEmpty())
            return;
        cmbAlt1->clear();
        cmbAlt1->setCurrentIndex(-1);
        emit mainCategoryChosen();
    });
    // Models are emptied on every change of make, even to none, but are requested only for a
    // non-empty make.
    connect(cmbAracMarka, &QComboBox::currentIndexChanged, this, [this] {
        cmbModel->clear();
        cmbModel->setCurrentIndex(-1);
        if (!cmbAracMarka->currentText().isEmpty())
            emit vehicleMakeChosen();
    });
}

AramaKriterleri SearchPanel::panelCriteria() const {
    AramaKriterleri k;
    k.hizliArama = edtHizliArama->text();
    k.marka = cmbMarka->currentText();
    k.aracMarka = cmbAracMarka->currentText();
    k.aracModel = cmbModel->currentText();
    // For an index of -1 the value is empty; for example, an unchosen cmbAna gives anaIndex -1,
    // with empty anaDeger and anaMetin.
    const auto item = [](const QComboBox* c, int& index, QString& deger, QString& metin) {
        index = c->currentIndex();
        deger = index >= 0 ? c->itemData(index).toString() : QString();
        metin = c->currentText();
    };
    item(cmbDurum, k.durumIndex, k.durumDeger, k.durumAciklama);
    item(cmbAna, k.anaIndex, k.anaDeger, k.anaMetin);
    item(cmbAlt1, k.alt1Index, k.alt1Deger, k.alt1Metin);
    item(cmbAlt2, k.alt2Index, k.alt2Deger, k.alt2Metin);
    k.kmp = chkKmp->isChecked();
    k.yeni = chkYeni->isChecked();
    k.ldYedek = chkLDYedek->isChecked();
    k.muadil = edtMuadil->text();
    k.tamamlayici = edtTamamlayici->text();
    k.orjinalKodu = edtOrjinalKodu->text();
    k.grupKodu = edtGrupKodu->text();
    return k;
}

// chkYazarkenAra is left as it is.
void SearchPanel::clearCriteria() {
    for (QLineEdit* e : {edtHizliArama, edtMuadil, edtTamamlayici, edtGrupKodu, edtOrjinalKodu})
        e->clear();
    cmbMarka->setCurrentIndex(-1);
    // The editable box keeps typed text even at index -1, so the edit text is emptied separately.
    cmbMarka->setEditText(QString());
    cmbAracMarka->setCurrentIndex(-1);
    for (QCheckBox* c : {chkKmp, chkYeni, chkLDYedek})
        c->setChecked(false);
    for (QComboBox* c : {cmbModel, cmbAna, cmbDurum, cmbAlt2})
        c->setCurrentIndex(-1);
    // Both lists are cleared explicitly. cmbAna's handler returns early on an empty text, and
    // cmbAracMarka's handler runs only if its index actually changed.
    cmbAlt1->clear();
    cmbModel->clear();
}

// Only these fields are restored; cmbAna, cmbAlt1, cmbAlt2, chkLDYedek, edtMuadil and
// edtTamamlayici keep their current state. setText does not emit textEdited, so the stored
// quick-search text is shown as stored.
void SearchPanel::showEntry(const SearchHistoryEntry& e) {
    edtHizliArama->setText(e.hizliArama);
    chkKmp->setChecked(e.kmp);
    chkYeni->setChecked(e.yeni);
    cmbDurum->setCurrentIndex(e.durumIndex);
    // findText gives -1 for a brand not in the list, so no item is selected. The edit text set
    // next still shows the brand.
    cmbMarka->setCurrentIndex(cmbMarka->findText(e.marka));
    cmbMarka->setEditText(e.marka);
    // cmbAracMarka's handler empties cmbModel whenever this index changes, so cmbModel's lookup
    // runs against whatever list remains after that.
    cmbAracMarka->setCurrentIndex(cmbAracMarka->findText(e.aracMarka));
    cmbModel->setCurrentIndex(cmbModel->findText(e.aracModel));
    edtOrjinalKodu->setText(e.orjinalKodu);
    edtGrupKodu->setText(e.grupKodu);
}

void SearchPanel::setCatalogueViewCaption(bool katalog) {
    // The caption names the other view: with katalog true the button offers "Liste Görünüm".
    const QString caption = katalog ? QStringLiteral("Liste Görünüm") : QStringLiteral("Katalog Görünüm");
    if (auto* text = btnGorunum->findChild<QLabel*>(btnGorunum->objectName() + QStringLiteral("Yazi")))
        text->setText(caption);
    btnGorunum->setAccessibleName(caption);
}

// Adding items to the editable box can select the first one, so the index and the edit text are
// reset afterwards.
void SearchPanel::setSuppliers(const QStringList& list) {
    cmbMarka->clear();
    cmbMarka->addItems(list);
    cmbMarka->setCurrentIndex(-1);
    cmbMarka->setEditText(QString());
}

void SearchPanel::setVehicleMakes(const QStringList& list) {
    // Because signals are blocked, cmbModel is not emptied and vehicleMakeChosen is not emitted
    // while the list is replaced.
    const QSignalBlocker block(cmbAracMarka);
    cmbAracMarka->clear();
    cmbAracMarka->addItems(list);
    cmbAracMarka->setCurrentIndex(-1);
}

void SearchPanel::setVehicleModels(const QStringList& list) {
    cmbModel->clear();
    cmbModel->addItems(list);
    cmbModel->setCurrentIndex(-1);
}

void SearchPanel::appendMainCategories(const QList<CriterionItem>& items) {
    append(cmbAna, items);
}

void SearchPanel::appendSubCategories(const QList<CriterionItem>& items) {
    append(cmbAlt1, items);
}

// Unlike the other two category lists, this one replaces its items rather than appending to them,
// and it ends with nothing chosen.
void SearchPanel::setSubCategories2(const QList<CriterionItem>& items) {
    cmbAlt2->clear();
    append(cmbAlt2, items);
    cmbAlt2->setCurrentIndex(-1);
}

// Returns the item's data, not its text; the blank item's data is an empty string.
QString SearchPanel::mainCategory() const {
    const int index = cmbAna->currentIndex();
    return index >= 0 ? cmbAna->itemData(index).toString() : QString();
}

QString SearchPanel::vehicleMake() const {
    return cmbAracMarka->currentText();
}

// The editable cmbMarka's line edit is listed as well, so Enter typed into it is caught.
// lineEdit() returns null for a non-editable box, and removeAll drops such entries.
QList<QWidget*> SearchPanel::criterionBoxes() const {
    QList<QWidget*> boxes{
        cmbMarka, cmbMarka->lineEdit(), cmbAna, chkKmp, chkYeni, cmbAracMarka, cmbModel, cmbDurum, cmbAlt1,
        cmbAlt2};
    boxes.removeAll(nullptr);
    return boxes;
}
