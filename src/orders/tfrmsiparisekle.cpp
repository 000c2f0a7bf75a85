/*
 * Shows one stock item from an OrderLineEntry as a frameless modal dialog: its code, name, prices,
 * stock state per warehouse, factory state, minimum order, carton count and picture, and takes the
 * line's quantity, pocket discount, price, special price and note. The entry decides which rows
 * show, the boxes' first values and the captions. The pocket discount and price boxes recompute
 * each other through the entry. On accept the typed values go to the entry's accept with the
 * connection, and the returned result closes the dialog as accepted, closes it as rejected, or
 * keeps it open with refreshed captions.
 */
#include "orders/tfrmsiparisekle.h"

#include "catalogue/search_grid.h"
#include "catalogue/stock_information.h"
#include "catalogue/stock_status.h"
#include "database/connection.h"
#include "orders/order_line.h"
#include "util/error_reporting.h"
#include "util/messages.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The status values the combo boxes know, with their texts.
const std::array<std::pair<const char*, const char*>, 8> kStatusItems = {{
    {"1VAR", "Var"},
    {"5YOK", "Yok"},
    {"2KRT", "Kritik"},
    {"3YOL", "Tedarik Sürecinde"},
    {"4SU", "Sipariş ile"},
    {"3ARA", "Arayınız !!"},
    {"3MAL", "Toplama Aşamasında"},
    {"3TOP", "Toptancıda var"},
}};

// Builds a disabled, display-only combo holding all eight statuses, each with its code as item
// data. A value that matches no code makes findData return -1, which leaves the combo showing
// nothing.
QComboBox* statusCombo(const char* name, const QString& value, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    for (const auto& [code, text] : kStatusItems)
        combo->addItem(QIcon(stockStatusIcon(QLatin1String(code))), QString::fromUtf8(text),
                       QLatin1String(code));
    combo->setCurrentIndex(combo->findData(value));
    combo->setEnabled(false);
    return combo;
}

// A display-only money box: read-only, without buttons or focus, with two decimals, a " TL" suffix
// and a range of ±1e12. Values outside that range are clamped by the spin box.
QDoubleSpinBox* moneyBox(const char* name, double value, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(-1e12, 1e12);
    box->setDecimals(2);
    box->setGroupSeparatorShown(true);
    box->setSuffix(QStringLiteral(" TL"));
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setValue(value);
    return box;
}

QLabel* label(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The picture panel opens the picture window on a click.
class ClickPanel final : public QLabel {
public:
    using QLabel::QLabel;
    // Left empty, clicks do nothing.
    std::function<void()> clicked;

protected:
    // Reacts only to the release of the left button; other buttons are ignored.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (clicked && e->button() == Qt::LeftButton)
            clicked();
    }
};

} // namespace

// The dialog has no title bar, so the sunken frame below is its only border.
TfrmSiparisEkle::TfrmSiparisEkle(OrderLineEntry& entry, Connection& db, const OrderLineLook& look,
                                 QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), entry_(entry), db_(db) {
    // Runs before any status or catalogue icon below is built from resources.
    ensureCatalogueResources();
    setObjectName(QStringLiteral("TfrmSiparisEkle"));
    setWindowTitle(QStringLiteral("Sipariş Ekle"));
    setModal(true);
    // A reference to the entry's stock data, read for the boxes' contents and for what is visible.
    const TStokBilgi& b = entry.bilgi();

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);

    // Starts empty; showEntryState sets its text, together with the stock code caption and the add
    // button's text.
    lblSepet_ = label("lblSepet", QString(), frame);
    QFont big = lblSepet_->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    lblSepet_->setFont(big);
    layout->addWidget(lblSepet_);

    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;
    // Puts the caption in column 0 and the field in column 1, then moves on, so rows appear in
    // call order.
    const auto addRow = [&](QWidget* caption, QWidget* field) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };

    lblStokKodu_ = label("lblStokKodu", QString(), frame);
    edtStokKodu_ = new QLineEdit(b.StokKodu, frame);
    edtStokKodu_->setObjectName(QStringLiteral("edtStokKodu"));
    edtStokKodu_->setReadOnly(true);
    edtStokKodu_->setFocusPolicy(Qt::NoFocus);
    addRow(lblStokKodu_, edtStokKodu_);
    edtStokAdi_ = new QLineEdit(b.StokAdi, frame);
    edtStokAdi_->setObjectName(QStringLiteral("edtStokAdi"));
    edtStokAdi_->setReadOnly(true);
    edtStokAdi_->setFocusPolicy(Qt::NoFocus);
    edtStokAdi_->setMinimumWidth(320);
    addRow(label("lblStokAdi", QStringLiteral("Stok Adı  :"), frame), edtStokAdi_);

    // A hidden price row still takes its grid row; only its label and box are hidden.
    const auto priceRow = [&](const char* labelName, const QString& caption, const char* boxName,
                              double value, bool visible) {
        QLabel* l = label(labelName, caption, frame);
        QDoubleSpinBox* box = moneyBox(boxName, value, frame);
        addRow(l, box);
        l->setVisible(visible);
        box->setVisible(visible);
    };
    priceRow("lblListeFiat", QStringLiteral("Liste Fiyatı  :"), "numListeFiat", b.ListeFiat, look.listeFiat);
    priceRow("lblNetFiat", QStringLiteral("Net Fiyatı  :"), "numNetFiat", b.NetFiat, look.netFiat);
    priceRow("lblKDVliNetFiyat", QStringLiteral("KDV'li Net Fiyatı  :"), "numKDVliNetFiyat", b.KdvliNetFiyat,
             look.kdvliNetFiyat);

    // Stock states per warehouse, each in a panel captioned as the search grid's column.
    auto* states = new QHBoxLayout;
    // Parallel arrays: index i names the panel and combo of warehouse i and gives its status code.
    const std::array<const char*, 3> panels{"pnlDepo", "pnlDepo1", "pnlDepo2"};
    const std::array<const char*, 3> combos{"cmbDurum", "cmbDurum1", "cmbDurum2"};
    const std::array<QString, 3> codes{b.StokDurum, b.StokDurum1, b.StokDurum2};
    for (size_t i = 0; i < 3; ++i) {
        auto* panel = new QFrame(frame);
        panel->setObjectName(QLatin1String(panels[i]));
        auto* pl = new QVBoxLayout(panel);
        pl->setContentsMargins(2, 2, 2, 2);
        pl->addWidget(new QLabel(look.depoCaption[i], panel));
        QComboBox* combo = statusCombo(combos[i], codes[i], panel);
        // Out of stock in the first warehouse stands out.
        if (i == 0 && codes[i] == QLatin1String("5YOK"))
            combo->setStyleSheet(QStringLiteral("QComboBox { background: rgb(255, 0, 0); color: white; }"));
        pl->addWidget(combo);
        // The first warehouse panel always shows; the other two show only when the look allows.
        panel->setVisible(i == 0 || look.depoVisible[i]);
        states->addWidget(panel);
    }
    auto* fabrika = new QFrame(frame);
    fabrika->setObjectName(QStringLiteral("PnlFabrika"));
    auto* fl = new QVBoxLayout(fabrika);
    fl->setContentsMargins(2, 2, 2, 2);
    fl->addWidget(new QLabel(look.fabrikaCaption, fabrika));
    auto* cmbFabrika = new QComboBox(fabrika);
    cmbFabrika->setObjectName(QStringLiteral("cmbDurumFabrika"));
    cmbFabrika->addItem(QIcon(QStringLiteral(":/catalogue/fabrika.svg")), QStringLiteral("Var"),
                        QStringLiteral("1"));
    cmbFabrika->addItem(QStringLiteral("Yok"), QStringLiteral("0"));
    // The number is turned into text to match the "1"/"0" item data; any other value selects
    // nothing. The panel shows only for 1, so when visible it reads "Var".
    cmbFabrika->setCurrentIndex(cmbFabrika->findData(QString::number(b.FabrikaDurum)));
    cmbFabrika->setEnabled(false);
    fl->addWidget(cmbFabrika);
    fabrika->setVisible(b.FabrikaDurum == 1 && look.fabrikaVisible);
    states->addWidget(fabrika);
    states->addStretch(1);
    grid->addWidget(label("lblDurum", QStringLiteral("Stok Durumu  :"), frame), row, 0);
    // Rows that hold a layout bypass addRow, so the row counter is advanced here by hand.
    grid->addLayout(states, row++, 1);

    auto* numMinSiparis = new QSpinBox(frame);
    numMinSiparis->setObjectName(QStringLiteral("numMinSiparis"));
    numMinSiparis->setRange(0, 1000000);
    numMinSiparis->setValue(b.MinSiparis);
    numMinSiparis->setReadOnly(true);
    numMinSiparis->setButtonSymbols(QAbstractSpinBox::NoButtons);
    numMinSiparis->setFocusPolicy(Qt::NoFocus);
    auto* minRow = new QHBoxLayout;
    minRow->addWidget(numMinSiparis);
    auto* pnlKoli = new QFrame(frame);
    pnlKoli->setObjectName(QStringLiteral("pnlKoli"));
    auto* kl = new QHBoxLayout(pnlKoli);
    kl->setContentsMargins(0, 0, 0, 0);
    kl->addWidget(new QLabel(QStringLiteral("Koli Adedi:"), pnlKoli));
    auto* numKoli = new QSpinBox(pnlKoli);
    numKoli->setObjectName(QStringLiteral("numKoli"));
    numKoli->setRange(0, 1000000);
    numKoli->setValue(b.KoliAdedi);
    numKoli->setReadOnly(true);
    numKoli->setButtonSymbols(QAbstractSpinBox::NoButtons);
    numKoli->setFocusPolicy(Qt::NoFocus);
    kl->addWidget(numKoli);
    // The carton count shows only when the entry says so.
    pnlKoli->setVisible(entry.cartonVisible());
    minRow->addWidget(pnlKoli);
    auto* pnlResim = new ClickPanel(frame);
    pnlResim->setObjectName(QStringLiteral("pnlResim"));
    pnlResim->setPixmap(QIcon(QStringLiteral(":/catalogue/resim.svg")).pixmap(24, 24));
    pnlResim->setToolTip(QStringLiteral("Resim"));
    pnlResim->setCursor(Qt::PointingHandCursor);
    // The picture link shows only when the item's Image flag is 1.
    pnlResim->setVisible(b.Image == 1);
    // Code and name are captured as they are now, and the click only emits the request with them.
    pnlResim->clicked = [this, kod = b.StokKodu, ad = b.StokAdi] { emit resimGoster(kod, ad); };
    minRow->addWidget(pnlResim);
    minRow->addStretch(1);
    grid->addWidget(label("lblMinSiparis", QStringLiteral("Min.Sip. Adedi  :"), frame), row, 0);
    grid->addLayout(minRow, row++, 1);

    numMiktar_ = new QSpinBox(frame);
    numMiktar_->setObjectName(QStringLiteral("numMiktar"));
    // Quantity runs from 0 to kMaxOrderQuantity.
    numMiktar_->setRange(0, int(kMaxOrderQuantity));
    numMiktar_->setGroupSeparatorShown(true);
    addRow(label("lblMiktar", QStringLiteral("Miktar  :"), frame), numMiktar_);

    QLabel* lblCep = label("lblCep", QStringLiteral("Cep İskonto  :"), frame);
    numCepIsk_ = new QDoubleSpinBox(frame);
    numCepIsk_->setObjectName(QStringLiteral("numCepIsk"));
    numCepIsk_->setRange(0, 100);
    numCepIsk_->setDecimals(2);
    addRow(lblCep, numCepIsk_);
    QLabel* lblFiyat = label("lblFiyat", QStringLiteral("Fiyat"), frame);
    numFiyat_ = new QDoubleSpinBox(frame);
    numFiyat_->setObjectName(QStringLiteral("numFiyat"));
    numFiyat_->setRange(0, 1e12);
    numFiyat_->setDecimals(2);
    numFiyat_->setGroupSeparatorShown(true);
    addRow(lblFiyat, numFiyat_);
    // The pocket discount and price rows show together or hide together, as the entry decides.
    const bool pocket = entry.pocketDiscountOffered();
    for (QWidget* w : {static_cast<QWidget*>(lblCep), static_cast<QWidget*>(numCepIsk_),
                       static_cast<QWidget*>(lblFiyat), static_cast<QWidget*>(numFiyat_)})
        w->setVisible(pocket);

    QLabel* lblOzel = label("lblOzelFiyat", QStringLiteral("Özel Fiyat"), frame);
    numOzelFiyat_ = new QDoubleSpinBox(frame);
    numOzelFiyat_->setObjectName(QStringLiteral("numOzelFıyat"));
    numOzelFiyat_->setRange(0, 1e12);
    numOzelFiyat_->setDecimals(2);
    numOzelFiyat_->setGroupSeparatorShown(true);
    addRow(lblOzel, numOzelFiyat_);
    lblOzel->setVisible(entry.specialPriceVisible());
    numOzelFiyat_->setVisible(entry.specialPriceVisible());

    QLabel* lblNot = label("lblNOT", QStringLiteral("Not  :"), frame);
    edtNot_ = new QLineEdit(frame);
    edtNot_->setObjectName(QStringLiteral("edtNot"));
    // The note is cut at kMaxLineNote characters as it is typed.
    edtNot_->setMaxLength(kMaxLineNote);
    addRow(lblNot, edtNot_);
    lblNot->setVisible(entry.noteVisible());
    edtNot_->setVisible(entry.noteVisible());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSepeteEkle_ = new QPushButton(frame);
    btnSepeteEkle_->setObjectName(QStringLiteral("btnSepeteEkle"));
    // Enter in any box presses "add", while Cancel is never the default.
    btnSepeteEkle_->setDefault(true);
    btnSepeteEkle_->setAutoDefault(true);
    btnIptal_ = new QPushButton(QStringLiteral("İptal"), frame);
    btnIptal_->setObjectName(QStringLiteral("btnIptal"));
    btnIptal_->setAutoDefault(false);
    buttons->addWidget(btnSepeteEkle_);
    buttons->addWidget(btnIptal_);
    layout->addLayout(buttons);
    connect(btnSepeteEkle_, &QPushButton::clicked, this, &TfrmSiparisEkle::accept);
    connect(btnIptal_, &QPushButton::clicked, this, &TfrmSiparisEkle::reject);
    // Each box recomputes the other when its editing ends. setValue does not emit editingFinished,
    // so the two boxes do not trigger each other back and forth.
    connect(numCepIsk_, &QDoubleSpinBox::editingFinished, this, &TfrmSiparisEkle::numCepIskExit);
    connect(numFiyat_, &QDoubleSpinBox::editingFinished, this, &TfrmSiparisEkle::numFiyatExit);

    // The boxes' first values (SepetKotrol has run with the entry).
    numCepIsk_->setValue(entry.initialPocketDiscount());
    // The values are set after the connections. Because setValue does not emit editingFinished,
    // these first values do not recompute each other.
    numFiyat_->setValue(entry.initialPrice());
    edtNot_->setText(entry.initialNote());
    numOzelFiyat_->setValue(entry.initialSpecialPrice());
    numMiktar_->setValue(int(entry.initialQuantity()));
    // Captions and the quantity's highlight follow the entry's state once the values are in.
    showEntryState();
    // Tab runs quantity, discount, price, special price, note, add, cancel; hidden boxes are
    // skipped.
    setTabOrder(numMiktar_, numCepIsk_);
    setTabOrder(numCepIsk_, numFiyat_);
    setTabOrder(numFiyat_, numOzelFiyat_);
    setTabOrder(numOzelFiyat_, edtNot_);
    setTabOrder(edtNot_, btnSepeteEkle_);
    setTabOrder(btnSepeteEkle_, btnIptal_);
    numMiktar_->setFocus();
    numMiktar_->selectAll();
    // Centres the dialog on the parent's window. sizeHint is used because the dialog has not been
    // shown or laid out yet.
    if (parent)
        move(parent->window()->geometry().center() - QPoint(sizeHint().width() / 2, sizeHint().height() / 2));
}

TfrmSiparisEkle::~TfrmSiparisEkle() = default;

// Refreshes everything that depends on the entry's state. It runs at construction and again after
// an accept that keeps the dialog open, so a state change made by that accept shows.
void TfrmSiparisEkle::showEntryState() {
    lblSepet_->setText(entry_.caption());
    btnSepeteEkle_->setText(entry_.buttonText());
    lblStokKodu_->setText(entry_.stokKoduLabel());
    // An existing line's quantity stands out, focused or not.
    numMiktar_->setStyleSheet(entry_.isNewLine()
                                  ? QString()
                                  : QStringLiteral("QSpinBox, QSpinBox:focus { background: rgb(255, 0, 0); "
                                                   "color: white; }"));
}

// When discount editing ends, the price is replaced by the one the entry derives from the
// discount.
void TfrmSiparisEkle::numCepIskExit() {
    numFiyat_->setValue(entry_.priceForDiscount(numCepIsk_->value()));
}

// The reverse of numCepIskExit: the discount is replaced by the one the entry derives from the
// typed price.
void TfrmSiparisEkle::numFiyatExit() {
    numCepIsk_->setValue(entry_.discountForPrice(numFiyat_->value()));
}

// The button is disabled for the duration of the write, so a second press cannot start another
// accept.
void TfrmSiparisEkle::accept() {
    btnSepeteEkle_->setEnabled(false);
    // Commits any quantity text still being typed, so value() matches what the box shows.
    numMiktar_->interpretText();
    OrderLineEntry::Input in;
    in.miktar = numMiktar_->value();
    in.cepIsk = numCepIsk_->value();
    in.ozelFiyat = numOzelFiyat_->value();
    // A hidden note box still carries the line's stored note, which the update keeps.
    in.spNot = edtNot_->text();
    // Stays StayOpen if accept throws, which keeps the dialog open after an error.
    OrderLineEntry::Result result = OrderLineEntry::Result::StayOpen;
    try {
        result = entry_.accept(db_, in);
    } catch (const DbError& e) {
        // The basket stays as it was and the dialog open: a refusal of the server is the user's
        // to read, any other database error goes to the program's error handling.
        if (e.kind() == DbError::Kind::Refused)
            MesajGoster(QStringLiteral("Hata : ") + e.message(), ikonDikkat);
        else
            reportError(this, e);
    }
    // Re-enabled on every path, whether accept returned or threw.
    btnSepeteEkle_->setEnabled(true);
    switch (result) {
    case OrderLineEntry::Result::Written:
        QDialog::accept();
        return;
    // The entry refused the line: the dialog closes as rejected rather than staying open.
    case OrderLineEntry::Result::Refused:
        QDialog::reject();
        return;
    case OrderLineEntry::Result::StayOpen:
        showEntryState();
        // The entry decides whether the quantity is focused and selected again for correction.
        if (entry_.focusQuantity()) {
            numMiktar_->setFocus();
            numMiktar_->selectAll();
        }
        return;
    }
}
