/*
 * Builds and runs the basket page: a grid of basket lines laid out from the fixed column table, a
 * choice between the user's basket and the whole basket, a select-all check, the order note, the
 * delivery place, the totals boxes and a pop-up menu. The widgets and the last totals shown live
 * in Private. actSepetOpen is the central refresh: it loads the rows and totals for the current
 * writer and scope, and most actions call it after writing to the database. BasketCellDelegate
 * paints the check box, the status and marker icons, and the row colours. Button, menu and click
 * handlers run inside reportingErrors, so a thrown database error goes to the program's error
 * handling.
 */
#include "orders/basket_page.h"
#include "orders/tfrmsepetcaridegistirme.h"

#include "catalogue/search_grid.h"
#include "catalogue/stock_status.h"
#include "database/connection.h"
#include "database/required_connection.h"
#include "session/program_user.h"
#include "settings/settings_panels.h"
#include "shell/customer_panel.h"
#include "ui/excel_export.h"
#include "ui/kv_grid.h"
#include "util/error_reporting.h"
#include "util/messages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One grid column: the row field it shows, its header caption, its width, its value format and
// pattern, and whether it starts visible.
struct ColumnDefinition {
    const char* field;
    const char* caption;
    int width;
    KvFormat format;
    const char* pattern;
    bool shown;
};

// The grid's columns in order; ORAN1..ORAN7 take the settings' captions later.
const ColumnDefinition kColumns[] = {
    {"sp_onay", "Onay", 45, KvFormat::Text, "", true},
    {"stok_kodu", "Stok Kodu", 130, KvFormat::Text, "", true},
    {"STOK_ADI", "Ürün Adı", 220, KvFormat::Text, "", true},
    {"IMG", "", 28, KvFormat::Text, "", true},
    {"sp_not", "Not", 110, KvFormat::Text, "", true},
    {"sepet_kayit", "Sepete atan", 90, KvFormat::Text, "", true},
    {"uretici_kodu", "ORJİNAL KODU", 110, KvFormat::Text, "", true},
    {"kayit_zamani", "Tarih Saat", 85, KvFormat::Date, "dd.MM.yyyy", true},
    {"marka", "Tedarikçi", 90, KvFormat::Text, "", true},
    {"muadil", "M", 28, KvFormat::Text, "", true},
    {"miktar", "Miktar", 60, KvFormat::Number, "#,##0", true},
    {"stok_durum", "Stok Durumu", 85, KvFormat::Text, "", true},
    {"stok_durum1", "", 60, KvFormat::Text, "", false},
    {"stok_durum2", "", 60, KvFormat::Text, "", false},
    {"stok_durum3", "", 60, KvFormat::Text, "", false},
    {"TSTOKDURUM", "Fabrika Stok", 85, KvFormat::Text, "", true},
    {"STOK_BAKIYE", "Bakiye", 60, KvFormat::Number, "#,##0", false},
    {"STOK_BAKIYE1", "", 60, KvFormat::Number, "#,##0", false},
    {"STOK_BAKIYE2", "", 60, KvFormat::Number, "#,##0", false},
    {"STOK_BAKIYE3", "", 60, KvFormat::Number, "#,##0", false},
    {"olcu_br1", "Birim", 45, KvFormat::Text, "", true},
    {"Liste_fiat", "Liste Fiyatı", 90, KvFormat::Money, "#,##0.00", true},
    {"ORAN1", "İsk 1", 50, KvFormat::Number, "#,##0.00", true},
    {"ORAN2", "İsk 2", 50, KvFormat::Number, "#,##0.00", true},
    {"ORAN3", "İsk 3", 50, KvFormat::Number, "#,##0.00", false},
    {"ORAN4", "İsk 4", 50, KvFormat::Number, "#,##0.00", false},
    {"ORAN5", "İsk 5", 50, KvFormat::Number, "#,##0.00", false},
    {"ORAN6", "İsk 6", 50, KvFormat::Number, "#,##0.00", true},
    {"ORAN7", "İsk 7", 50, KvFormat::Number, "#,##0.00", false},
    {"cep_isk", "CEP %", 50, KvFormat::Number, "#,##0.00", true},
    {"OZELFIYAT", "Özel Fiyat", 80, KvFormat::Money, "#,##0.00", false},
    {"NETMALIYET", "Net Fiyat", 90, KvFormat::Number, "#,##0.000", true},
    {"KDVNETMALIYET", "KDV'li Net Fiyat", 100, KvFormat::Number, "#,##0.000", true},
    {"NETTOPLAM", "Net Toplam", 100, KvFormat::Money, "#,##0.00", true},
    {"KDVLINETTOPLAM", "KDV'li Net Toplam", 110, KvFormat::Money, "#,##0.00", true},
    {"raf_kodu", "Raf Kodu", 70, KvFormat::Text, "", true},
    {"KAMPANYA", "", 40, KvFormat::Text, "", false},
    {"RENK1", "", 40, KvFormat::Text, "", false},
};

// The check box of "Onay", the status and marker icons; text for everything else.
class BasketCellDelegate final : public QStyledItemDelegate {
public:
    // The grid is kept so paint can find the field behind a view column. rowStyles is asked on
    // every paint, so the current colour settings apply without rebuilding the delegate.
    BasketCellDelegate(KvGrid* grid, std::function<RowStyles()> rowStyles)
        : QStyledItemDelegate(grid), grid_(grid), rowStyles_(std::move(rowStyles)) {}

    // Picks an icon from the column's field and the raw cell value. "Onay" is drawn as a centred
    // check box. Marker columns draw only their background and an optional icon. Every other
    // column paints as plain text. Example: muadil 1 gives muadil1.svg, muadil 2 or more gives
    // muadil2.svg, and 0 gives an empty cell.
    void paint(QPainter* painter, const QStyleOptionViewItem& plain,
               const QModelIndex& index) const override {
        // A copy is needed because paintRowStyle may turn the font bold, and the incoming option
        // is const.
        QStyleOptionViewItem option = plain;
        paintRowStyle(painter, option, index);
        const QString field = grid_->gridModel()->columns().value(index.column()).field;
        // EditRole gives the unformatted value, so the comparisons with "1", 1 and 0 see the
        // stored data and not the displayed text.
        const QVariant raw = index.data(Qt::EditRole);
        QString icon;
        if (field == QLatin1String("stok_durum"))
            icon = stockStatusIcon(raw.toString());
        else if (field == QLatin1String("IMG") && raw.toString() == QLatin1String("1"))
            icon = QStringLiteral(":/catalogue/resim.svg");
        else if (field == QLatin1String("muadil") && raw.toInt() > 0)
            icon = raw.toInt() == 1 ? QStringLiteral(":/catalogue/muadil1.svg")
                                    : QStringLiteral(":/catalogue/muadil2.svg");
        else if (field == QLatin1String("TSTOKDURUM") && raw.toInt() == 1)
            icon = QStringLiteral(":/catalogue/fabrika.svg");
        // The item background is drawn with its text cleared, so the 0/1 value never shows under
        // the box. The box is checked only when the value is exactly 1.
        if (field == QLatin1String("sp_onay")) {
            QStyleOptionViewItem base = option;
            initStyleOption(&base, index);
            base.text.clear();
            QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &base, painter);
            QStyleOptionButton box;
            const int side = 14;
            // With side 14, the box's top-left corner sits 7 pixels left of and above the cell
            // centre.
            box.rect = QRect(option.rect.center() - QPoint(side / 2, side / 2), QSize(side, side));
            box.state = QStyle::State_Enabled | (raw.toInt() == 1 ? QStyle::State_On : QStyle::State_Off);
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter);
            return;
        }
        // A marker column also goes this way when it has no icon, so an IMG of "0" or a muadil of
        // 0 shows as an empty cell rather than as its raw value.
        if (!icon.isEmpty() || field == QLatin1String("stok_durum") || field == QLatin1String("IMG") ||
            field == QLatin1String("muadil") || field == QLatin1String("TSTOKDURUM")) {
            QStyleOptionViewItem base = option;
            initStyleOption(&base, index);
            base.text.clear();
            QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &base, painter);
            if (!icon.isEmpty()) {
                // The 16×16 icon is centred on the cell: its top-left corner is the centre minus
                // (8, 8).
                const QRect r(option.rect.center() - QPoint(8, 8), QSize(16, 16));
                QIcon(icon).paint(painter, r);
            }
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    // A campaign line, or a line of the colour classes RENK1 1-3, takes its row colour.
    void paintRowStyle(QPainter* painter, QStyleOptionViewItem& option, const QModelIndex& index) const {
        // Selected rows keep the selection highlight, and without a callback no row is coloured.
        if (!rowStyles_ || option.state & QStyle::State_Selected)
            return;
        // A failure is shown as a warning message, and the cell is then painted without the row
        // style.
        try {
            const KvGridModel* m = grid_->gridModel();
            const RowStyle style = rowStyleOf(m->value(index.row(), QStringLiteral("KAMPANYA")),
                                              m->value(index.row(), QStringLiteral("RENK1")), rowStyles_());
            // The background is filled only when the style carries one; boldness is always set
            // from the style.
            if (style.background)
                painter->fillRect(option.rect, *style.background);
            option.font.setBold(style.bold);
        } catch (const std::exception& e) {
            MesajGoster(QStringLiteral("Hata : ") + QString::fromUtf8(e.what()), ikonDikkat);
        }
    }

    // Not owned; the grid is also the delegate's Qt parent.
    KvGrid* grid_;
    std::function<RowStyles()> rowStyles_;
};

// A read-only display box for a money total. The ±1e13 range keeps large totals from being
// clamped, and NoFocus keeps Tab from stopping on it.
QDoubleSpinBox* totalBox(const char* name, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(-1e13, 1e13);
    box->setDecimals(2);
    box->setGroupSeparatorShown(true);
    box->setReadOnly(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAlignment(Qt::AlignRight);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMinimumWidth(120);
    return box;
}

} // namespace

// The page's widgets are owned through Qt parenting. These are plain pointers that the constructor
// assigns.
struct TSepetSayfasi::Private {
    BasketPageContext b;
    KvGrid* grdSepetView = nullptr;
    QRadioButton* kullanici = nullptr;
    QRadioButton* tum = nullptr;
    QCheckBox* chkSepetOnay = nullptr;
    QLineEdit* edtNot = nullptr;
    QComboBox* rdoSevkiyatYeri = nullptr;
    QLabel* lblSiparisLimit = nullptr;
    QGroupBox* grbKarsilanabilir = nullptr;
    // Left uninitialised here; the constructor assigns each of them before anything reads them.
    QDoubleSpinBox *numBrutTutar, *numIskonto, *numAraToplam, *numKDV, *numGenelToplam, *numSatirIskTutar;
    QDoubleSpinBox *numKToplam, *numKKdv, *numKGenelToplam;
    QMenu* pmSepet = nullptr;
    QHBoxLayout* top = nullptr;
    QHBoxLayout* body = nullptr;
    TCariPaneli* pnlCari = nullptr;
    // The totals last passed to showTotals. actSepetAltBosalt keeps its SatirIskTutar when it
    // clears the other values.
    BasketTotals totals;
};

// Builds three rows: scope and select-all at the top, the grid in the middle, and note, delivery
// place, buttons and totals at the bottom. The menu is created before the connections that use its
// actions.
TSepetSayfasi::TSepetSayfasi(BasketPageContext context, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>()) {
    d->b = std::move(context);
    ensureCatalogueResources();
    setObjectName(QStringLiteral("tabSepet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    // ---- scope and selection ----
    auto* top = new QHBoxLayout;
    auto* rdoSepet = new QGroupBox(this);
    rdoSepet->setObjectName(QStringLiteral("rdoSepet"));
    auto* rl = new QHBoxLayout(rdoSepet);
    d->kullanici = new QRadioButton(QStringLiteral("Kullanıcı Sepeti"), rdoSepet);
    d->kullanici->setObjectName(QStringLiteral("rdoSepetKullanici"));
    d->tum = new QRadioButton(QStringLiteral("Tüm Sepet"), rdoSepet);
    d->tum->setObjectName(QStringLiteral("rdoSepetTum"));
    // "Tüm Sepet" is checked from the start, so scope() is TumSepet until the user or setScope
    // changes it.
    d->tum->setChecked(true);
    rl->addWidget(d->kullanici);
    rl->addWidget(d->tum);
    top->addWidget(rdoSepet);
    auto* grbTumu = new QGroupBox(this);
    grbTumu->setObjectName(QStringLiteral("grbTumu"));
    auto* tl = new QHBoxLayout(grbTumu);
    d->chkSepetOnay = new QCheckBox(QStringLiteral("Tümünü Seç"), grbTumu);
    d->chkSepetOnay->setObjectName(QStringLiteral("chkSepetOnay"));
    // The select-all box starts checked, and its caption matches the checked case in
    // chkSepetOnayClick.
    d->chkSepetOnay->setChecked(true);
    tl->addWidget(d->chkSepetOnay);
    top->addWidget(grbTumu);
    top->addStretch(1);
    // Kept so addScopeAction can insert buttons in front of the trailing stretch.
    d->top = top;
    layout->addLayout(top);

    // ---- grid (and the quick customer panel beside it) ----
    d->body = new QHBoxLayout;
    d->grdSepetView = new KvGrid(this);
    d->grdSepetView->setObjectName(QStringLiteral("grdSepetView"));
    // Columns are added in table order, so view column i is kColumns[i]. The hiding loop below
    // relies on this.
    for (const ColumnDefinition& c : kColumns) {
        KvColumn col;
        col.field = QLatin1String(c.field);
        col.caption = QString::fromUtf8(c.caption);
        col.width = c.width;
        col.format = c.format;
        col.pattern = QString::fromLatin1(c.pattern);
        d->grdSepetView->addColumn(col);
    }
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        d->grdSepetView->setColumnHidden(i, !kColumns[i].shown);
    // The footer shows a count of stock codes, and sums of quantity, net total and total with VAT.
    d->grdSepetView->addSummary({QStringLiteral("stok_kodu"), QString(), kvCount, QStringLiteral("0")});
    d->grdSepetView->addSummary({QStringLiteral("miktar"), QString(), kvSum, QStringLiteral("#,##0.")});
    d->grdSepetView->addSummary({QStringLiteral("NETTOPLAM"), QString(), kvSum, QStringLiteral("#,##0.00")});
    d->grdSepetView->addSummary(
        {QStringLiteral("KDVLINETTOPLAM"), QString(), kvSum, QStringLiteral("#,##0.00")});
    // The delegate is parented to the grid and shares the context's row-style callback.
    d->grdSepetView->setItemDelegate(new BasketCellDelegate(d->grdSepetView, d->b.rowStyles));
    d->grdSepetView->setSelectionBehavior(QAbstractItemView::SelectRows);
    d->grdSepetView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place: the check box toggles through the click handler, and the
    // quantity changes through the order-line dialog.
    d->grdSepetView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d->grdSepetView->setSortingEnabled(false);
    d->grdSepetView->horizontalHeader()->setSectionsMovable(false);
    d->grdSepetView->horizontalHeader()->setFixedHeight(35);
    // Lets eventFilter turn Space and Enter on the grid into toggle and quantity change.
    d->grdSepetView->installEventFilter(this);
    // Stretch 1 gives the grid the spare width; hostCustomerPanel later adds the customer panel to
    // its right.
    d->body->addWidget(d->grdSepetView, 1);
    layout->addLayout(d->body, 1);

    // ---- note, delivery place, totals, buttons ----
    auto* bottom = new QHBoxLayout;
    auto* left = new QGridLayout;
    left->addWidget(new QLabel(QStringLiteral("Notlar"), this), 0, 0);
    d->edtNot = new QLineEdit(this);
    d->edtNot->setObjectName(QStringLiteral("edtNot"));
    d->edtNot->setMaxLength(280);
    d->edtNot->setMinimumWidth(360);
    left->addWidget(d->edtNot, 0, 1);
    left->addWidget(new QLabel(QStringLiteral("Sevkiyat Yeri"), this), 1, 0);
    d->rdoSevkiyatYeri = new QComboBox(this);
    d->rdoSevkiyatYeri->setObjectName(QStringLiteral("rdoSevkiyatYeri"));
    left->addWidget(d->rdoSevkiyatYeri, 1, 1);
    auto* buttons = new QHBoxLayout;
    auto* btnHemenSiparis = new QPushButton(QStringLiteral("Sipariş Gönder"), this);
    btnHemenSiparis->setObjectName(QStringLiteral("btnHemenSiparis"));
    // The send button stays disabled when the context gives no send callback.
    btnHemenSiparis->setEnabled(bool(d->b.sendOrder));
    auto* btnSepetSil = new QPushButton(QStringLiteral("Tüm Sepeti Sil"), this);
    btnSepetSil->setObjectName(QStringLiteral("btnSepetSil"));
    buttons->addWidget(btnHemenSiparis);
    buttons->addWidget(btnSepetSil);
    buttons->addStretch(1);
    left->addLayout(buttons, 2, 1);
    d->lblSiparisLimit = new QLabel(this);
    d->lblSiparisLimit->setObjectName(QStringLiteral("lblSiparisLimit"));
    QFont gaugeFont = d->lblSiparisLimit->font();
    gaugeFont.setBold(true);
    d->lblSiparisLimit->setFont(gaugeFont);
    d->lblSiparisLimit->setStyleSheet(QStringLiteral("color: rgb(200, 80, 0);"));
    left->addWidget(d->lblSiparisLimit, 3, 1);
    bottom->addLayout(left);
    bottom->addStretch(1);

    // Hidden until setSuppliableTotalsVisible shows it; actSepetOpen only queries these totals
    // while it is visible.
    d->grbKarsilanabilir = new QGroupBox(QStringLiteral("Karşılanabilir Toplamlar"), this);
    d->grbKarsilanabilir->setObjectName(QStringLiteral("grbKarsilanabilir"));
    auto* kl = new QGridLayout(d->grbKarsilanabilir);
    d->numKToplam = totalBox("numKToplam", d->grbKarsilanabilir);
    d->numKKdv = totalBox("numKKdv", d->grbKarsilanabilir);
    d->numKGenelToplam = totalBox("numKGenelToplam", d->grbKarsilanabilir);
    kl->addWidget(new QLabel(QStringLiteral("Toplam"), d->grbKarsilanabilir), 0, 0);
    kl->addWidget(d->numKToplam, 0, 1);
    kl->addWidget(new QLabel(QStringLiteral("KDV"), d->grbKarsilanabilir), 1, 0);
    kl->addWidget(d->numKKdv, 1, 1);
    kl->addWidget(new QLabel(QStringLiteral("Genel Toplam"), d->grbKarsilanabilir), 2, 0);
    kl->addWidget(d->numKGenelToplam, 2, 1);
    d->grbKarsilanabilir->setVisible(false);
    bottom->addWidget(d->grbKarsilanabilir);

    auto* alt = new QGroupBox(QStringLiteral("Alt Toplamlar"), this);
    alt->setObjectName(QStringLiteral("grbAltToplamlar"));
    auto* al = new QGridLayout(alt);
    const auto addTotal = [&](int row, const char* name, const char* caption) {
        QDoubleSpinBox* box = totalBox(name, alt);
        al->addWidget(new QLabel(QString::fromUtf8(caption), alt), row, 0);
        al->addWidget(box, row, 1);
        return box;
    };
    d->numBrutTutar = addTotal(0, "numBrutTutar", "Brüt Tutar");
    d->numIskonto = addTotal(1, "numIskonto", "İskonto");
    d->numAraToplam = addTotal(2, "numAraToplam", "Ara Toplam");
    d->numKDV = addTotal(3, "numKDV", "KDV");
    d->numGenelToplam = addTotal(4, "numGenelToplam", "Genel Toplam");
    QFont bold = d->numGenelToplam->font();
    bold.setBold(true);
    d->numGenelToplam->setFont(bold);
    // Never shown; it holds the line discount total that showTotals writes.
    d->numSatirIskTutar = totalBox("numSatirIskTutar", alt);
    d->numSatirIskTutar->setVisible(false);
    bottom->addWidget(alt);
    layout->addLayout(bottom);

    // Refresh, selection, deletion and the dialogs the page opens have no handling of their own:
    // a database error goes to the program's error handling.
    const auto guarded = [this](auto fn) { return [this, fn] { reportingErrors(this, fn); }; };

    // ---- pop-up menu ----
    d->pmSepet = new QMenu(d->grdSepetView);
    d->pmSepet->setObjectName(QStringLiteral("pmSepet"));
    const auto item = [this](const char* name, const QString& caption) {
        QAction* a = d->pmSepet->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    QAction* satirSilItem = item("mnSatirSil", QStringLiteral("Satır Sil"));
    QAction* miktarItem = item("mnMiktarDegistir", QStringLiteral("Miktar Değiştir"));
    QAction* kopyala = item("mnStokKoduKopyala", QStringLiteral("Stok Kodu Kopyala"));
    // Added to the grid as well, so Ctrl+C works whenever the grid or its children have focus, not
    // only from the menu.
    kopyala->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    kopyala->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    d->grdSepetView->addAction(kopyala);
    QAction* cariDegistir =
        item("mnSepetCariDegistir", QStringLiteral("Seçili Ürünleri Farklı Cariye aktar"));
    // actSepetOpen shows this item only when the basket's writer is a representative.
    cariDegistir->setVisible(false);
    connect(cariDegistir, &QAction::triggered, this, guarded([this] { sepetCariDegistir(); }));
    QAction* excel = item("mnItemSepet_Excel", QStringLiteral("Excel'e Aktar"));
    excel->setVisible(false);
    d->grdSepetView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(d->grdSepetView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { d->pmSepet->popup(d->grdSepetView->viewport()->mapToGlobal(at)); });

    // ---- behaviour ----
    connect(satirSilItem, &QAction::triggered, this, guarded([this] { satirSil(); }));
    connect(miktarItem, &QAction::triggered, this, guarded([this] { miktarDegistir(); }));
    // Not guarded, because copying touches only the clipboard.
    connect(kopyala, &QAction::triggered, this, [this] { copyStockCode(); });
    connect(excel, &QAction::triggered, this, [this] { SaveToExcelReportingErrors(d->grdSepetView); });
    connect(btnSepetSil, &QPushButton::clicked, this, guarded([this] { actSepetSilExecute(); }));
    connect(btnHemenSiparis, &QPushButton::clicked, this, guarded([this] {
                if (d->b.sendOrder)
                    d->b.sendOrder();
            }));
    connect(d->chkSepetOnay, &QCheckBox::clicked, this, guarded([this] { chkSepetOnayClick(); }));
    connect(d->kullanici, &QRadioButton::clicked, this, guarded([this] { actSepetOpen(); }));
    connect(d->tum, &QRadioButton::clicked, this, guarded([this] { actSepetOpen(); }));
    // The click acts on the current index; only a click in the "Onay" column flips that line's
    // selection.
    connect(d->grdSepetView, &QAbstractItemView::clicked, this, guarded([this] {
                const QModelIndex at = d->grdSepetView->currentIndex();
                if (at.isValid() && d->grdSepetView->gridModel()->columns().value(at.column()).field ==
                                        QLatin1String("sp_onay"))
                    toggleOnay(at.row());
            }));
    // A double click on any other column opens the quantity change for the focused line.
    connect(d->grdSepetView, &QAbstractItemView::doubleClicked, this, guarded([this] {
                const QModelIndex at = d->grdSepetView->currentIndex();
                if (!at.isValid())
                    return;
                const QString field = d->grdSepetView->gridModel()->columns().value(at.column()).field;
                // The check box takes its own clicks; the equivalents and picture windows of the
                // marker columns belong to the catalogue's windows.
                if (field == QLatin1String("sp_onay") || field == QLatin1String("muadil") ||
                    field == QLatin1String("IMG"))
                    return;
                miktarDegistir();
            }));
}

TSepetSayfasi::~TSepetSayfasi() = default;

// Every database call of the page goes through the context's connection.
Connection& TSepetSayfasi::db() const {
    return requireConnection(d->b.connection);
}

// An empty writer when no user callback is set or the callback gives no user.
BasketWriter TSepetSayfasi::writer() const {
    const TProgramUser* user = d->b.user ? d->b.user() : nullptr;
    return user ? BasketWriter::of(*user) : BasketWriter{};
}

BasketScope TSepetSayfasi::scope() const {
    return d->tum->isChecked() ? BasketScope::TumSepet : BasketScope::KullaniciSepeti;
}

void TSepetSayfasi::setScope(BasketScope scope) {
    (scope == BasketScope::TumSepet ? d->tum : d->kullanici)->setChecked(true);
}

KvGrid* TSepetSayfasi::grdSepetView() const {
    return d->grdSepetView;
}

const BasketTotals& TSepetSayfasi::totals() const {
    return d->totals;
}

int TSepetSayfasi::lineCount() const {
    return d->grdSepetView->gridModel()->totalRows();
}

QString TSepetSayfasi::gaugeText() const {
    return d->lblSiparisLimit->text();
}

QString TSepetSayfasi::orderNote() const {
    return d->edtNot->text();
}

QString TSepetSayfasi::sevkiyatYeri() const {
    return d->rdoSevkiyatYeri->currentData().toString();
}

QString TSepetSayfasi::sevkiyatYeriCaption() const {
    return d->rdoSevkiyatYeri->currentText();
}

// The tag is stored under UserRole + 1 by setShippingPlaces; the value is under UserRole, which
// currentData() reads by default.
int TSepetSayfasi::sevkiyatYeriTag() const {
    return d->rdoSevkiyatYeri->currentData(Qt::UserRole + 1).toInt();
}

void TSepetSayfasi::clearOrderNote() {
    d->edtNot->clear();
}

// The INCKEYNO of each line whose sp_onay is 1, in row order. This key is read from the row data,
// not from a grid column.
QList<int> TSepetSayfasi::selectedLineKeys() const {
    QList<int> keys;
    const KvGridModel* m = d->grdSepetView->gridModel();
    for (int r = 0; r < m->totalRows(); ++r)
        if (m->value(r, QStringLiteral("sp_onay")).toInt() == 1)
            keys.append(m->value(r, QStringLiteral("INCKEYNO")).toInt());
    return keys;
}

// -1 when the grid has no current index.
int TSepetSayfasi::focusedRow() const {
    const QModelIndex at = d->grdSepetView->currentIndex();
    return at.isValid() ? at.row() : -1;
}

// The order-limit text comes from orderGauge on GenelToplam when gauge settings are given;
// otherwise it is empty.
void TSepetSayfasi::showTotals(const BasketTotals& t) {
    d->totals = t;
    d->lblSiparisLimit->setText(d->b.gaugeSettings ? orderGauge(t.GenelToplam, d->b.gaugeSettings()).text
                                                   : QString());
    d->numBrutTutar->setValue(t.BrutTutar);
    d->numIskonto->setValue(t.Iskonto);
    d->numAraToplam->setValue(t.AraToplam);
    d->numKDV->setValue(t.KDV);
    d->numGenelToplam->setValue(t.GenelToplam);
    d->numSatirIskTutar->setValue(t.SatirIskTutar);
}

void TSepetSayfasi::actSepetAltBosalt() {
    const double satirIsk = d->totals.SatirIskTutar;
    BasketTotals zero;
    zero.SatirIskTutar = satirIsk;
    showTotals(zero);
}

void TSepetSayfasi::actSepetOpen() {
    // Read before setResult replaces the rows, so focus can be restored on the same product
    // afterwards.
    const QString focusedCode =
        focusedRow() >= 0
            ? d->grdSepetView->gridModel()->value(focusedRow(), QStringLiteral("stok_kodu")).toString()
            : QString();
    const BasketWriter w = writer();
    // Found by object name among the menu's children; shown only for a representative writer.
    if (QAction* move = d->pmSepet->findChild<QAction*>(QStringLiteral("mnSepetCariDegistir")))
        move->setVisible(w.isRepresentative());
    BasketView view = openBasket(db(), w, scope());
    d->grdSepetView->setResult(view.rows);
    // An empty basket zeroes both totals groups and returns early, so no focus is restored.
    if (view.rows.isEmpty()) {
        actSepetAltBosalt();
        // Nothing is left to supply either.
        for (QDoubleSpinBox* k : {d->numKToplam, d->numKKdv, d->numKGenelToplam})
            k->setValue(0);
        return;
    }
    // isVisibleTo checks the group's own flag relative to the page, so this works even while the
    // page itself is hidden. When the query returns nothing, the previous values stay.
    if (d->grbKarsilanabilir->isVisibleTo(this))
        if (const std::optional<SuppliableTotals> k = suppliableTotals(db(), w, scope())) {
            d->numKToplam->setValue(k->Toplam);
            d->numKKdv->setValue(k->Kdv);
            d->numKGenelToplam->setValue(k->GenelToplam);
        }
    showTotals(view.totals);
    // The focus stays on the product it was on.
    const KvGridModel* m = d->grdSepetView->gridModel();
    // Focus goes back to the first row with the same stock code, on column 1, which is stok_kodu.
    // When no row matches, the grid keeps the current index that setResult left.
    for (int r = 0; r < m->totalRows(); ++r)
        if (m->value(r, QStringLiteral("stok_kodu")).toString() == focusedCode) {
            d->grdSepetView->setCurrentIndex(m->index(r, 1));
            break;
        }
}

// The caption flips between select-all and clear-all. The database is written only when lines are
// shown, and the grid is reloaded either way.
void TSepetSayfasi::chkSepetOnayClick() {
    const bool onay = d->chkSepetOnay->isChecked();
    d->chkSepetOnay->setText(onay ? QStringLiteral("Tümünü Seç") : QStringLiteral("Tümünü Boşalt"));
    if (lineCount() > 0)
        selectAllBasketLines(db(), writer(), scope(), onay);
    actSepetOpen();
}

// Writes the inverse of the row's current sp_onay. A false result means the line was no longer
// found, which is reported as a warning. The basket is reloaded in both cases.
void TSepetSayfasi::toggleOnay(int row) {
    const KvGridModel* m = d->grdSepetView->gridModel();
    if (row < 0 || row >= m->totalRows())
        return;
    if (!setBasketLineSelected(db(), writer(), m->value(row, QStringLiteral("INCKEYNO")).toInt(),
                               m->value(row, QStringLiteral("sp_onay")).toInt() != 1))
        MesajGoster(basketLineGoneMessage(), ikonDikkat);
    actSepetOpen();
}

// Deletes the lines in the current writer and scope after confirmation. The destructor of Refresh
// reloads the basket even when deleteBasket throws. Its own errors are swallowed, because a throw
// from a destructor during unwinding would terminate the program, and the delete's exception still
// reaches reportingErrors.
void TSepetSayfasi::actSepetSilExecute() {
    if (lineCount() == 0 || !SorguOnay(QStringLiteral("Sepet silinecektir,Eminmisiniz?")))
        return;
    struct Refresh {
        TSepetSayfasi* page;
        ~Refresh() {
            try {
                page->actSepetOpen();
            } catch (...) {
            }
        }
    } refresh{this};
    deleteBasket(db(), writer(), scope());
}

// Deletes the focused line by its INCKEYNO after confirmation. The reload uses the same destructor
// pattern as actSepetSilExecute.
void TSepetSayfasi::satirSil() {
    const int row = focusedRow();
    if (lineCount() == 0 || row < 0 || !SorguOnay(QStringLiteral("Satır silinecek eminmisiniz...")))
        return;
    // The basket is refreshed whether the delete went through or not.
    struct Refresh {
        TSepetSayfasi* page;
        ~Refresh() {
            try {
                page->actSepetOpen();
            } catch (...) {
            }
        }
    } refresh{this};
    deleteBasketLine(db(), d->grdSepetView->gridModel()->value(row, QStringLiteral("INCKEYNO")).toInt());
}

// Reopens the order-line entry for the focused product, with "sepet" as the sending place, then
// reloads the basket to show the new quantity.
void TSepetSayfasi::miktarDegistir() {
    const int row = focusedRow();
    if (lineCount() == 0 || row < 0 || !d->b.siparisEkle)
        return;
    d->b.siparisEkle(d->grdSepetView->gridModel()->value(row, QStringLiteral("stok_kodu")).toString(),
                     QStringLiteral("sepet"));
    actSepetOpen();
}

// Only for a representative with lines shown. The dialog gets the user's Cariisim and whether the
// whole basket is in scope, and the basket is reloaded after it closes.
void TSepetSayfasi::sepetCariDegistir() {
    const TProgramUser* user = d->b.user ? d->b.user() : nullptr;
    if (!user || !user->isRepresentative() || lineCount() == 0)
        return;
    TfrmSepetCariDegistirme f(db(), *user, user->Cariisim, scope() == BasketScope::TumSepet, this);
    if (d->b.runModal)
        d->b.runModal(f);
    else
        f.exec();
    actSepetOpen();
}

// Copies the raw value of the current cell, whichever column it is in.
void TSepetSayfasi::copyStockCode() {
    const QModelIndex at = d->grdSepetView->currentIndex();
    if (at.isValid())
        QApplication::clipboard()->setText(at.data(Qt::EditRole).toString());
}

// Switches the scope to the whole basket and reloads, so the scope stays at TumSepet afterwards.
// Any exception counts as an empty basket.
bool TSepetSayfasi::SepetDoluMu() {
    try {
        setScope(BasketScope::TumSepet);
        actSepetOpen();
        return lineCount() > 0;
    } catch (...) {
        return false;
    }
}

void TSepetSayfasi::setSuppliableTotalsVisible(bool visible) {
    d->grbKarsilanabilir->setVisible(visible);
}

// The value goes under UserRole and the tag under UserRole + 1 of the item just added, which
// sevkiyatYeri and sevkiyatYeriTag read back.
void TSepetSayfasi::setShippingPlaces(const QList<ShippingPlace>& places) {
    d->rdoSevkiyatYeri->clear();
    for (const ShippingPlace& p : places) {
        d->rdoSevkiyatYeri->addItem(p.caption, p.value);
        d->rdoSevkiyatYeri->setItemData(d->rdoSevkiyatYeri->count() - 1, p.tag, Qt::UserRole + 1);
    }
}

// At most seven captions, mapped in order to ORAN1..ORAN7. An empty caption, or a column that is
// missing, keeps the current header.
void TSepetSayfasi::setDiscountCaptions(const QStringList& captions) {
    KvGridModel* m = d->grdSepetView->gridModel();
    for (int i = 0; i < captions.size() && i < 7; ++i) {
        const int col = m->columnOf(QStringLiteral("ORAN%1").arg(i + 1));
        if (col >= 0 && !captions[i].isEmpty())
            m->setCaption(col, captions[i]);
    }
}

// The panel is reparented to the page, hidden, and added to the right of the grid in the body row.
void TSepetSayfasi::hostCustomerPanel(TCariPaneli* panel) {
    d->pnlCari = panel;
    panel->setParent(this);
    panel->setVisible(false);
    d->body->addWidget(panel);
}

TCariPaneli* TSepetSayfasi::customerPanel() const {
    return d->pnlCari;
}

// Space toggles and Enter or Return changes the quantity of the focused line. These keys are
// consumed only when a row is focused; every other event passes on to the grid.
bool TSepetSayfasi::eventFilter(QObject* watched, QEvent* event) {
    if (watched == d->grdSepetView && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && focusedRow() >= 0) {
            reportingErrors(this, [this] { toggleOnay(focusedRow()); });
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && focusedRow() >= 0) {
            reportingErrors(this, [this] { miktarDegistir(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The button is named "btn" plus the action's name and is inserted before the stretch that ends
// the top row, so scope buttons line up after the select-all box.
void TSepetSayfasi::addScopeAction(QAction* action) {
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("btn") + action->objectName());
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    d->top->insertWidget(d->top->count() - 1, button);
}
