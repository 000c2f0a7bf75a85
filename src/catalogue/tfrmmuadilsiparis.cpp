/*
 * Shows one equivalence group in a grid from which the user orders a single equivalent. On the
 * first show, FormShow loads the rows for fMuadilID with loadEquivalents. fill then builds each
 * row from read-only items, a quantity spin box and a "+" cell, and applyColumns hides columns and
 * sets balance captions from the EquivalentsWindowSetup fields. A click on "+" or Enter in a
 * quantity calls btnSepeteEkleClick, which passes code, quantity and minimum order to
 * addEquivalentToBasket and closes the dialog only on Added. The context menu and the picture
 * double-click only emit signals, and the opener decides what they open.
 */
#include "catalogue/tfrmmuadilsiparis.h"

#include "catalogue/order_line_port.h"
#include "catalogue/search_grid.h"
#include "catalogue/stock_status.h"
#include "session/program_user.h"
#include "ui/kv_grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// One entry per Column value, in enum order; the width is also the minimum that fill keeps for the
// text columns it resizes.
struct ColumnDef {
    const char* caption;
    int width;
};

// Captions and widths in value order; the balance captions come from the opener.
const ColumnDef kColumns[TfrmMuadilSiparis::columnCount] = {
    {"Resim", 50},
    {"Stok Kodu", 100},
    {"Stok Adı", 250},
    {"Marka", 80},
    {"ORJİNAL KODU", 100},
    {"Min Sip", 54},
    {"Koli Adet", 60},
    {"Alım /Sepet", 75},
    {"Stok Durum", 80},
    {"Durum 1", 80},
    {"Durum 2", 80},
    {"", 80},
    {"", 80},
    {"", 80},
    {"Net Maliyet", 100},
    {"KDV'li Net Maliyet", 113},
    {"Miktar", 80},
    {"Sepete Ekle", 80},
};

// Only ItemIsEnabled is set, so no item can be edited in place; quantities are entered only
// through the spin boxes.
QTableWidgetItem* readOnly(const QString& text = QString()) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// A null field stays an empty cell instead of showing 0; money below does the same with two
// decimals.
QString whole(const QVariant& v) {
    return v.isNull() ? QString() : formatNumberPattern(v.toDouble(), QStringLiteral("#,##0"));
}

QString money(const QVariant& v) {
    return v.isNull() ? QString() : formatNumberPattern(v.toDouble(), QStringLiteral("#,##0.00"));
}

} // namespace

TfrmMuadilSiparis::TfrmMuadilSiparis(Connection& db, const TProgramUser& user, OrderLinePort& port,
                                     bool siparisUyarisi, QWidget* parent)
    : QDialog(parent), db_(db), user_(user), port_(port), siparisUyarisi_(siparisUyarisi) {
    ensureCatalogueResources();
    setObjectName(QStringLiteral("TfrmMuadilSiparis"));
    setWindowTitle(QStringLiteral("Muadil    (Eklemek için miktar giriniz ve artı tuşuna basınız)"));
    resize(1400, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // Starts with no rows; fill sets the count from the result.
    grid_ = new QTableWidget(0, columnCount, this);
    grid_->setObjectName(QStringLiteral("grdMuadil"));
    QStringList captions;
    for (const ColumnDef& c : kColumns)
        captions << QString::fromUtf8(c.caption);
    grid_->setHorizontalHeaderLabels(captions);
    for (int c = 0; c < columnCount; ++c)
        grid_->setColumnWidth(c, kColumns[c].width);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(26);
    grid_->setSortingEnabled(false);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setAlternatingRowColors(true);
    grid_->setIconSize(QSize(16, 16));
    grid_->horizontalHeader()->setSectionsMovable(false);
    layout->addWidget(grid_);

    menu_ = new QMenu(grid_);
    menu_->setObjectName(QStringLiteral("pmMuadil"));
    mnStokHareket_ = menu_->addAction(QStringLiteral("Stok Hareket"));
    mnStokHareket_->setObjectName(QStringLiteral("mnStokHareket"));
    mnCariBazda_ = menu_->addAction(QStringLiteral("Cari Bazda Stok Hareket"));
    mnCariBazda_->setObjectName(QStringLiteral("mnCariBazdaStokHareket"));
    // Takes a pointer to either movement signal so both actions share one row check; with no
    // current row nothing is emitted, and code and name are read from items that fill creates for
    // every row.
    const auto focused = [this](auto signal) {
        const int row = grid_->currentRow();
        if (row < 0 || row >= grid_->rowCount())
            return;
        emit(this->*signal)(grid_->item(row, colStokKodu)->text(), grid_->item(row, colStokAdi)->text());
    };
    connect(mnStokHareket_, &QAction::triggered, this,
            [focused] { focused(&TfrmMuadilSiparis::stokHareket); });
    connect(mnCariBazda_, &QAction::triggered, this,
            [focused] { focused(&TfrmMuadilSiparis::cariBazdaStokHareket); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Each action is enabled only if something is connected to its signal, and the menu pops up
    // only when there are rows and at least one action is usable; applyColumns may also hide "Stok
    // Hareket".
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The movement windows are offered only where the program has them.
        const bool stok = isSignalConnected(QMetaMethod::fromSignal(&TfrmMuadilSiparis::stokHareket));
        const bool cari =
            isSignalConnected(QMetaMethod::fromSignal(&TfrmMuadilSiparis::cariBazdaStokHareket));
        mnStokHareket_->setEnabled(stok);
        mnCariBazda_->setEnabled(cari);
        if (grid_->rowCount() > 0 && (stok || cari))
            menu_->popup(grid_->viewport()->mapToGlobal(at));
    });
    // The plus cell has no button, so this column check is what turns a click into an add.
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == colSepeteEkle)
            btnSepeteEkleClick(row);
    });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        // Ignores double-clicks in other columns and on a row whose picture item does not exist
        // yet.
        if (column != colResim || !grid_->item(row, colResim))
            return;
        // UserRole holds the 0/1 IMG flag from fill; rows without a picture emit nothing.
        if (grid_->item(row, colResim)->data(Qt::UserRole).toInt() == 1)
            emit resimGoster(grid_->item(row, colStokKodu)->text(), grid_->item(row, colStokAdi)->text());
    });
}

TfrmMuadilSiparis::~TfrmMuadilSiparis() = default;

void TfrmMuadilSiparis::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // shown_ is set inside FormShow, so hiding and reshowing the dialog neither reloads nor
    // duplicates rows.
    if (!shown_)
        FormShow();
}

void TfrmMuadilSiparis::FormShow() {
    shown_ = true;
    const ResultSet rs = loadEquivalents(db_, user_, fMuadilID);
    // With no rows the grid stays empty, but applyColumns still runs so captions and hidden
    // columns are in place.
    if (!rs.isEmpty())
        fill(rs);
    applyColumns();
    // Puts the cursor in the first quantity so the user can type a number at once.
    if (grid_->rowCount() > 0) {
        grid_->setCurrentCell(0, colMiktar);
        focusMiktar(0);
    }
}

void TfrmMuadilSiparis::fill(const ResultSet& rs) {
    // Painting is off while the items are created and turned back on at the end.
    grid_->setUpdatesEnabled(false);
    grid_->setRowCount(rs.rowCount());
    QFont plusFont = grid_->font();
    plusFont.setBold(true);
    // The "+" is drawn in the grid font, bold and three points larger.
    plusFont.setPointSize(plusFont.pointSize() + 3);
    const auto v = [&rs](int row, const char* field) { return rs.value(row, QString::fromLatin1(field)); };
    for (int r = 0; r < rs.rowCount(); ++r) {
        auto* resim = readOnly();
        // Only a trimmed "1" counts as having a picture; the flag in UserRole is what the
        // double-click handler tests.
        const int img = v(r, "IMG").toString().trimmed() == QLatin1String("1") ? 1 : 0;
        resim->setData(Qt::UserRole, img);
        if (img == 1)
            resim->setIcon(catalogueIcon(QStringLiteral(":/catalogue/resim.svg")));
        grid_->setItem(r, colResim, resim);
        grid_->setItem(r, colStokKodu, readOnly(v(r, "STOK_KODU").toString()));
        grid_->setItem(r, colStokAdi, readOnly(v(r, "STOK_ADI").toString()));
        grid_->setItem(r, colMarka, readOnly(v(r, "MARKA").toString()));
        grid_->setItem(r, colOrjinalKodu, readOnly(v(r, "URETICI_KODU").toString()));
        auto* minSip = readOnly(whole(v(r, "br1_payda")));
        // The minimum is kept as an integer in UserRole because the visible text is formatted;
        // btnSepeteEkleClick reads it back from there.
        minSip->setData(Qt::UserRole, v(r, "br1_payda").toInt());
        minSip->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(r, colMinSip, minSip);
        auto* koli = readOnly(whole(v(r, "br2_payda")));
        koli->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(r, colKoliAdet, koli);
        auto* alim = readOnly();
        const QString stokIcon = v(r, "STOKICON").toString();
        // Unknown purchase codes leave the cell blank instead of loading a missing icon.
        if (isKnownPurchaseMarker(stokIcon))
            alim->setIcon(catalogueIcon(purchaseMarkerIcon(stokIcon)));
        grid_->setItem(r, colAlimSepet, alim);
        const char* durum[3] = {"STOK_DURUM", "STOK_DURUM1", "STOK_DURUM2"};
        for (int i = 0; i < 3; ++i) {
            const QString kod = v(r, durum[i]).toString();
            auto* item = readOnly();
            if (const QString icon = stockStatusIcon(kod); !icon.isEmpty())
                item->setIcon(catalogueIcon(icon));
            // Uses the default "Arayınız.." text for "3ARA", not a profile caption.
            item->setToolTip(stockStatusHintText(kod));
            // colStokDurum + i relies on colStokDurum, colDurum1 and colDurum2 being consecutive;
            // colBakiye + i below relies on the same.
            grid_->setItem(r, colStokDurum + i, item);
        }
        const char* bakiye[3] = {"STOK_BAKIYE", "STOK_BAKIYE1", "STOK_BAKIYE2"};
        for (int i = 0; i < 3; ++i) {
            const QVariant value = v(r, bakiye[i]);
            auto* item = readOnly(whole(value));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // All three balances use the two-colour rule here, so there is no separate colour for
            // supplier-only stock.
            const CellColours colours = twoColourBalance(value);
            item->setBackground(colours.background);
            item->setForeground(colours.text);
            grid_->setItem(r, colBakiye + i, item);
        }
        auto* net = readOnly(money(v(r, "NETMALIYET")));
        net->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(r, colNetMaliyet, net);
        auto* kdvNet = readOnly(money(v(r, "KDVNETMALIYET")));
        kdvNet->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(r, colKdvNetMaliyet, kdvNet);

        // The grid takes ownership through setCellWidget; quantities run from 0 to 999999 and
        // start at 0.
        auto* spin = new QSpinBox(grid_);
        spin->setObjectName(QStringLiteral("numMiktar%1").arg(r));
        spin->setRange(0, 999999);
        spin->setValue(0);
        spin->setAlignment(Qt::AlignRight);
        grid_->setCellWidget(r, colMiktar, spin);
        // The plus of "Sepete Ekle" is a cell of its own (a click on it adds the row): a window
        // of fifty equivalents opens without fifty buttons to build.
        auto* add = readOnly(QStringLiteral("+"));
        add->setTextAlignment(Qt::AlignCenter);
        add->setToolTip(QStringLiteral("Sepete Ekle"));
        add->setFont(plusFont);
        grid_->setItem(r, colSepeteEkle, add);
        // Enter in the quantity adds the row, as the plus does.
        spin->setProperty("row", r);
        spin->installEventFilter(this);
    }
    // A given width is where a column starts: codes and names of the rows are never cut.
    for (const int column : {int(colStokKodu), int(colStokAdi), int(colOrjinalKodu), int(colMarka)}) {
        grid_->resizeColumnToContents(column);
        grid_->setColumnWidth(column, std::max(grid_->columnWidth(column), kColumns[column].width));
    }
    grid_->setUpdatesEnabled(true);
}

bool TfrmMuadilSiparis::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true keeps Return or Enter from also reaching the dialog's own key handling;
        // other keys and objects go to the base filter.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QSpinBox*>(watched)) {
            btnSepeteEkleClick(watched->property("row").toInt());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmMuadilSiparis::applyColumns() {
    grid_->setColumnHidden(colKoliAdet, !koliAdetVisible);
    grid_->setColumnHidden(colStokDurum, !fStokDurumVisible);
    grid_->setColumnHidden(colDurum1, !fStokDurum1Visible);
    grid_->setColumnHidden(colDurum2, !fStokDurum2Visible);
    grid_->setColumnHidden(colBakiye, !fStokBakiyeVisible);
    grid_->setColumnHidden(colBakiye1, !fStokBakiye1Visible);
    grid_->setColumnHidden(colBakiye2, !fStokBakiye2Visible);
    // Header items are replaced on every call, so the captions are those the fields hold when
    // applyColumns runs.
    const QString captions[3] = {fStokBakiyeCaption, fStokBakiye1Caption, fStokBakiye2Caption};
    for (int i = 0; i < 3; ++i)
        grid_->setHorizontalHeaderItem(colBakiye + i, new QTableWidgetItem(captions[i]));
    // Only "Stok Hareket" has a visibility field; the per-customer action is governed solely by
    // the enabling in the context-menu handler.
    mnStokHareket_->setVisible(stokHareketVisible);
}

int TfrmMuadilSiparis::rowCount() const {
    return grid_->rowCount();
}

void TfrmMuadilSiparis::setMiktar(int row, int miktar) {
    // A row without a spin box is ignored here, and miktar returns 0 for it.
    if (auto* spin = qobject_cast<QSpinBox*>(grid_->cellWidget(row, colMiktar)))
        spin->setValue(miktar);
}

int TfrmMuadilSiparis::miktar(int row) const {
    auto* spin = qobject_cast<QSpinBox*>(grid_->cellWidget(row, colMiktar));
    return spin ? spin->value() : 0;
}

void TfrmMuadilSiparis::focusMiktar(int row) {
    grid_->setCurrentCell(row, colMiktar);
    if (auto* spin = qobject_cast<QSpinBox*>(grid_->cellWidget(row, colMiktar))) {
        spin->setFocus();
        // Selecting the text lets the next keystrokes replace the old quantity.
        spin->selectAll();
    }
}

EquivalentAddResult TfrmMuadilSiparis::btnSepeteEkleClick(int row) {
    // An out-of-range row reports NoQuantity without touching the basket.
    if (row < 0 || row >= grid_->rowCount())
        return EquivalentAddResult::NoQuantity;
    grid_->setCurrentCell(row, colMiktar);
    if (auto* spin = qobject_cast<QSpinBox*>(grid_->cellWidget(row, colMiktar)))
        spin->interpretText();
    const int minimum = grid_->item(row, colMinSip)->data(Qt::UserRole).toInt();
    const QString stokKodu = grid_->item(row, colStokKodu)->text();
    const EquivalentAddResult result =
        addEquivalentToBasket(db_, port_, user_, siparisUyarisi_, stokKodu, miktar(row), minimum);
    // The three refusals send focus back to the quantity for correction, Declined leaves
    // everything as is, and only Added closes the dialog through accept.
    switch (result) {
    case EquivalentAddResult::NotMultiple:
    case EquivalentAddResult::NoQuantity:
    case EquivalentAddResult::NotWritten:
        focusMiktar(row);
        break;
    case EquivalentAddResult::Declined:
        break;
    case EquivalentAddResult::Added:
        accept();
        break;
    }
    return result;
}
