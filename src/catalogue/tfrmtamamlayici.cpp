/*
 * Two dialogs over the complementary groups. TfrmTamamlayiciUrun fills a KvGrid once, on its first
 * show, with the groups of one stock code; a double-click or Enter on a row fetches that group's
 * members, passes their search list to the aramaYap callback and closes the dialog.
 * TfrmTamamlayici shows two QTableWidgets side by side: the groups, and the products of the
 * current group. Each table ends in an editable prompt row that takes a new entry. Edits are
 * handled after the editor closes, each write runs inside guarded(), and every write reloads the
 * list it changed, while loading_ mutes the change signals during a rebuild.
 */
#include "catalogue/tfrmtamamlayici.h"

#include "catalogue/equivalents.h"
#include "ui/grid_helpers.h"
#include "ui/kv_grid.h"
#include "ui/rehber.h"
#include "util/messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Grey prompts of the two tables' new-entry rows, drawn by PromptDelegate while the cell is empty.
const QString kYeniGrup = QStringLiteral("Yeni Kayıt Ekleyiniz..");
const QString kYeniStok = QStringLiteral("Yeni Kayıt Ekleyiniz...");
const QString kSilSorusu = QStringLiteral("Kayıt silinecek eminmisiniz....");
// grdGrup_ keeps each group's id in Qt::UserRole, so these markers take the roles above it and
// cannot overwrite the id.
constexpr int kNewRowRole = Qt::UserRole + 1;
constexpr int kPromptRole = Qt::UserRole + 2;

void showError(const std::exception& e) {
    MesajGoster(QStringLiteral("Hata : ") + QString::fromUtf8(e.what()), ikonUyari);
}

// The last row of an editable list: an empty entry that shows its grey prompt and takes a new
// entry when edited.
void addNewItemRow(QTableWidget* table, const QString& prompt, int columns) {
    // Appended after all loaded rows, so the prompt row is always last; groupCount and
    // productCount subtract one for it.
    const int row = table->rowCount();
    table->insertRow(row);
    auto* item = new QTableWidgetItem;
    item->setData(kNewRowRole, true);
    item->setData(kPromptRole, prompt);
    item->setToolTip(prompt);
    table->setItem(row, 0, item);
    // The other cells get only ItemIsEnabled, so they are neither editable nor selectable; only
    // column 0 of the prompt row takes text.
    for (int c = 1; c < columns; ++c) {
        auto* other = new QTableWidgetItem;
        other->setFlags(Qt::ItemIsEnabled);
        table->setItem(row, c, other);
    }
}

class PromptDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base paint runs first; the prompt is drawn over it only when the cell has a prompt and
    // no text of its own, so typed text replaces the prompt.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QString prompt = index.data(kPromptRole).toString();
        if (prompt.isEmpty() || !index.data(Qt::DisplayRole).toString().isEmpty())
            return;
        painter->save();
        painter->setPen(QColor(128, 128, 128));
        QFont f = option.font;
        f.setItalic(true);
        painter->setFont(f);
        painter->drawText(option.rect.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, prompt);
        painter->restore();
    }
};

bool isNewItemRow(const QTableWidgetItem* item) {
    return item && item->data(kNewRowRole).toBool();
}

// One row selected at a time; editing starts on double-click, F2 or any typed key, so typing on a
// prompt row begins a new entry at once.
QTableWidget* makeTable(QWidget* parent, const char* name, const QStringList& captions) {
    auto* t = new QTableWidget(0, int(captions.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(captions);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setItemDelegate(new PromptDelegate(t));
    return t;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TfrmTamamlayiciUrun

TfrmTamamlayiciUrun::TfrmTamamlayiciUrun(Connection& db, const QString& stokKodu,
                                         std::function<void(const QString&)> aramaYap, QWidget* parent)
    : QDialog(parent, Qt::Tool), db_(db), stokKodu_(stokKodu), aramaYap_(std::move(aramaYap)) {
    setObjectName(QStringLiteral("TfrmTamamlayiciUrun"));
    setWindowTitle(QStringLiteral("Tamamlayıcı Ürünler"));
    resize(380, 260);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    grid_ = new KvGrid(this);
    grid_->setObjectName(QStringLiteral("grdTamamlayici"));
    KolonEkle(grid_, QStringLiteral("Tamamlayıcı Ürün"), QStringLiteral("aciklama"), 340);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setToolTip(QStringLiteral("Grubun ürünlerini aramak için çift tıklayınız.."));
    layout->addWidget(grid_);
    // Database errors are caught here and shown as a message, so they do not escape the slot.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        try {
            grdTamamlayiciDblClick(index.row());
        } catch (const std::exception& e) {
            showError(e);
        }
    });
    // Enter on a group does what a double-click does.
    auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), grid_, nullptr, nullptr, Qt::WidgetShortcut);
    auto* enterPad = new QShortcut(QKeySequence(Qt::Key_Enter), grid_, nullptr, nullptr, Qt::WidgetShortcut);
    for (QShortcut* s : {enter, enterPad})
        connect(s, &QShortcut::activated, this, [this] {
            // Enter emits doubleClicked for the current cell, so both routes share the handler
            // above and its error handling; without a current cell nothing happens.
            if (grid_->currentIndex().isValid())
                emit grid_->doubleClicked(grid_->currentIndex());
        });
}

TfrmTamamlayiciUrun::~TfrmTamamlayiciUrun() = default;

void TfrmTamamlayiciUrun::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // shown_ is set inside FormShow itself, so the load runs only once, even when FormShow was
    // called directly before the first show or threw part way.
    if (shown_)
        return;
    try {
        FormShow();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void TfrmTamamlayiciUrun::FormShow() {
    shown_ = true;
    grid_->setResult(complementaryGroupsOf(db_, stokKodu_));
    // The first row becomes current when there is one, so Enter works at once without a click.
    if (grid_->gridModel()->totalRows() > 0)
        grid_->setCurrentIndex(grid_->model()->index(0, 0));
    grid_->setFocus();
}

bool TfrmTamamlayiciUrun::grdTamamlayiciDblClick(int row) {
    // A row outside the loaded rows answers false without touching the database.
    if (row < 0 || row >= grid_->gridModel()->totalRows())
        return false;
    const qint64 id = grid_->gridModel()->value(row, QStringLiteral("tamamlayici_id")).toLongLong();
    const QStringList codes = complementaryMembers(db_, id);
    if (codes.isEmpty())
        return false;
    // Without a callback no search runs, but a group with members still closes the dialog.
    if (aramaYap_)
        aramaYap_(complementarySearchList(codes));
    accept();
    return true;
}

// ---------------------------------------------------------------------------------------------
// TfrmTamamlayici

TfrmTamamlayici::TfrmTamamlayici(Connection& db, int baglantiId, Lookup lookup, QWidget* parent)
    : QDialog(parent), db_(db), baglantiId_(baglantiId), lookup_(std::move(lookup)) {
    setObjectName(QStringLiteral("TfrmTamamlayici"));
    setWindowTitle(QStringLiteral("Tamamlayıcı Grup Stok Tanımlama"));
    setWindowState(windowState() | Qt::WindowMaximized);
    resize(1100, 650);
    auto* layout = new QHBoxLayout(this);

    // Builds one group box: a table, written through the reference into grdGrup_ or grdStok_, plus
    // the "..." lookup button and the "Sil" button, which are returned so the caller can connect
    // them.
    const auto side = [this, layout](const QString& title, QTableWidget*& table, const char* name,
                                     const QStringList& captions, const char* lookupName,
                                     const char* deleteName) {
        auto* box = new QGroupBox(title, this);
        auto* v = new QVBoxLayout(box);
        table = makeTable(box, name, captions);
        v->addWidget(table, 1);
        auto* buttons = new QHBoxLayout;
        auto* find = new QPushButton(QStringLiteral("..."), box);
        find->setObjectName(QString::fromLatin1(lookupName));
        find->setToolTip(QStringLiteral("Rehberden seç"));
        find->setMaximumWidth(40);
        auto* del = new QPushButton(QStringLiteral("Sil"), box);
        del->setObjectName(QString::fromLatin1(deleteName));
        buttons->addWidget(find);
        buttons->addWidget(del);
        buttons->addStretch(1);
        v->addLayout(buttons);
        layout->addWidget(box, 1);
        return std::pair(find, del);
    };
    const auto [grupBul, grupSilBtn] =
        side(QStringLiteral("Tamamlayıcı Ürün Grupları"), grdGrup_, "grdGrup",
             {QStringLiteral("Tamamlayıcı Ürün Grubu")}, "btnGrupRehber", "btnGrupSil");
    const auto [stokBul, stokSilBtn] =
        side(QStringLiteral("Gruptaki Ürünler"), grdStok_, "grdStok",
             {QStringLiteral("Stok Kodu"), QStringLiteral("Stok Adi")}, "btnStokRehber", "btnStokSil");
    grdStok_->setColumnWidth(0, 160);
    connect(grupBul, &QPushButton::clicked, this, [this] { guarded([this] { grupRehber(); }); });
    connect(grupSilBtn, &QPushButton::clicked, this, [this] { guarded([this] { deleteGroup(); }); });
    connect(stokBul, &QPushButton::clicked, this, [this] { guarded([this] { stokRehber(); }); });
    connect(stokSilBtn, &QPushButton::clicked, this, [this] { guarded([this] { stokSil(); }); });

    // Rebuilding a list also moves the current cell; loading_ skips that, because loadGroups calls
    // loadProducts itself once it has finished.
    connect(grdGrup_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!loading_ && row != previous)
            guarded([this] { loadProducts(); });
    });
    // An edited row is saved once the editor has closed: saving reloads the list it belongs to.
    connect(grdGrup_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (loading_)
            return;
        // Text, freshness and row are copied before the call is queued, because a reload that runs
        // in between deletes this item.
        const QString text = item->text().trimmed();
        const bool fresh = isNewItemRow(item);
        const int row = item->row();
        QMetaObject::invokeMethod(
            this,
            [this, text, fresh, row] {
                if (fresh)
                    guarded([this, text] { yeniGrup(text); });
                else
                    guarded([this, row, text] { grupAdiDegisti(row, text); });
            },
            Qt::QueuedConnection);
    });
    connect(grdStok_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Existing product cells are not editable, so only the prompt row can start a save here.
        if (loading_ || !isNewItemRow(item))
            return;
        QMetaObject::invokeMethod(
            this, [this, text = item->text().trimmed()] { guarded([this, text] { yeniStok(text); }); },
            Qt::QueuedConnection);
    });
}

TfrmTamamlayici::~TfrmTamamlayici() = default;

void TfrmTamamlayici::guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        showError(e);
        // What the server refused is shown again as it is (when the server can still be read).
        try {
            loadGroups(currentGroup());
        } catch (const std::exception&) {
        }
    }
}

void TfrmTamamlayici::FormShow() {
    loadGroups(0);
}

int TfrmTamamlayici::groupCount() const {
    // The prompt row is excluded: two groups give three rows and a count of 2.
    return grdGrup_->rowCount() - 1;
}

int TfrmTamamlayici::productCount() const {
    return grdStok_->rowCount() - 1;
}

qint64 TfrmTamamlayici::currentGroup() const {
    // With no current row (-1) item is null, and the prompt row carries no id, so both cases
    // answer 0.
    const QTableWidgetItem* item = grdGrup_->item(grdGrup_->currentRow(), 0);
    return item && !isNewItemRow(item) ? item->data(Qt::UserRole).toLongLong() : 0;
}

void TfrmTamamlayici::selectGroup(qint64 tamamlayiciId) {
    // A linear search of the loaded groups; an id that is not loaded leaves the selection and the
    // product list unchanged.
    for (int row = 0; row < groupCount(); ++row)
        if (grdGrup_->item(row, 0)->data(Qt::UserRole).toLongLong() == tamamlayiciId) {
            grdGrup_->setCurrentCell(row, 0);
            loadProducts();
            return;
        }
}

void TfrmTamamlayici::loadGroups(qint64 select) {
    // Set before the rows are cleared, so the currentCellChanged signals of the rebuild do not
    // reload the products row by row.
    loading_ = true;
    ResultSet rs = complementaryGroups(db_);
    grdGrup_->setRowCount(0);
    int selectRow = 0;
    while (rs.next()) {
        const int row = grdGrup_->rowCount();
        grdGrup_->insertRow(row);
        auto* item = new QTableWidgetItem(rs.text(QStringLiteral("aciklama")));
        const qint64 id = rs.value(QStringLiteral("tamamlayici_id")).toLongLong();
        item->setData(Qt::UserRole, id);
        grdGrup_->setItem(row, 0, item);
        if (id == select)
            selectRow = row;
    }
    addNewItemRow(grdGrup_, kYeniGrup, 1);
    // With groups of ids 7 and 9 and select 9, row 1 becomes current; with 0 or an id that is
    // missing, row 0 does. With no groups, row 0 is the prompt row and currentGroup() answers 0.
    grdGrup_->setCurrentCell(groupCount() > 0 ? selectRow : 0, 0);
    // Reset before loadProducts, which sets and clears loading_ itself.
    loading_ = false;
    loadProducts();
}

void TfrmTamamlayici::loadProducts() {
    loading_ = true;
    grdStok_->setRowCount(0);
    // Without a real group, that is no current row or the prompt row selected, the list keeps only
    // its prompt row.
    if (const qint64 id = currentGroup()) {
        ResultSet rs = complementaryGroupProducts(db_, id);
        while (rs.next()) {
            const int row = grdStok_->rowCount();
            grdStok_->insertRow(row);
            auto* code = new QTableWidgetItem(rs.text(QStringLiteral("stok_kodu")));
            // Product cells can be selected for stokSil but not edited; a product is changed only
            // by removing it and adding again.
            code->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            auto* name = new QTableWidgetItem(rs.text(QStringLiteral("stok_adi")));
            name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grdStok_->setItem(row, 0, code);
            grdStok_->setItem(row, 1, name);
        }
    }
    addNewItemRow(grdStok_, kYeniStok, 2);
    loading_ = false;
}

void TfrmTamamlayici::yeniGrup(const QString& aciklama) {
    if (aciklama.trimmed().isEmpty()) {
        // The reload clears the typed text out of the prompt row and keeps the group that was
        // current.
        loadGroups(currentGroup());
        return;
    }
    // Id 0 stands for the new-entry row; the returned id is then selected by the reload.
    const qint64 id = saveComplementaryGroup(db_, baglantiId_, 0, aciklama.trimmed());
    loadGroups(id);
}

void TfrmTamamlayici::grupAdiDegisti(int row, const QString& aciklama) {
    const qint64 id = grdGrup_->item(row, 0)->data(Qt::UserRole).toLongLong();
    if (!aciklama.trimmed().isEmpty())
        saveComplementaryGroup(db_, baglantiId_, id, aciklama.trimmed());
    // It reloads even when nothing is saved, so an emptied name shows the stored one again.
    loadGroups(id);
}

void TfrmTamamlayici::yeniStok(const QString& stokKodu) {
    const qint64 id = currentGroup();
    // currentGroup() is 0 when the prompt row of the groups is current, so a product cannot be
    // added without a saved group.
    if (id == 0) {
        MesajGoster(QStringLiteral("Tamamlayıcı Grubunu tanımlamalısınız..."), ikonDikkat);
        loadProducts();
        return;
    }
    // An empty or unknown code is not saved, without a message.
    addComplementaryProduct(db_, baglantiId_, id, stokKodu);
    loadProducts();
}

void TfrmTamamlayici::deleteGroup() {
    const qint64 id = currentGroup();
    if (id == 0 || !SorguOnay(kSilSorusu))
        return;
    deleteComplementaryGroup(db_, baglantiId_, id);
    // After a delete the reload falls back to the first row.
    loadGroups(0);
}

void TfrmTamamlayici::stokSil() {
    const qint64 id = currentGroup();
    const QTableWidgetItem* item = grdStok_->item(grdStok_->currentRow(), 0);
    // Nothing happens without a real group, without a current product row, on the prompt row, or
    // when the user declines the question.
    if (id == 0 || !item || isNewItemRow(item) || !SorguOnay(kSilSorusu))
        return;
    // Column 0 holds the stock code, which identifies the product inside the group.
    removeComplementaryProduct(db_, baglantiId_, id, item->text());
    loadProducts();
}

void TfrmTamamlayici::grupRehber() {
    if (!lookup_)
        return;
    const QString chosen = lookup_(rbTamamlayici);
    // The lookup answers the group's id as text; text that is not a number reads as 0.
    if (!chosen.trimmed().isEmpty())
        selectGroup(chosen.trimmed().toLongLong());
}

void TfrmTamamlayici::stokRehber() {
    if (!lookup_)
        return;
    const QString chosen = lookup_(rbStok);
    if (!chosen.trimmed().isEmpty())
        yeniStok(chosen.trimmed());
}
