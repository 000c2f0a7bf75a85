/*
 * Builds the product search page from four parts: the criteria panel, the F12 product information
 * panel, the result grid with its presentation model, and a SearchRun. SearchRun runs the
 * searches, keeps the history and owns the live (as-you-type) search. A Bul press flows through
 * actBulExecute, which checks the right, the connection and the criteria. It then runs the search,
 * loads the rows through showResult, focuses the first shown cell, logs the run and, except for
 * equivalents searches, saves it to the history. Row actions (double click, Enter, the menu) all
 * pass through followRow. There searchRowTarget decides whether to emit a signal or start another
 * search. The flag noteReaderConnected keeps the current-row handler, which queries the server for
 * the note, quiet while rows are being loaded.
 */
#include "catalogue/search_page.h"

#include "shell/widget_targets.h"

#include "catalogue/search_column_fit.h"
#include "catalogue/search_grid.h"
#include "catalogue/search_lookups.h"
#include "catalogue/search_panel.h"
#include "catalogue/search_row_target.h"
#include "catalogue/search_run.h"
#include "database/connection.h"
#include "database/required_connection.h"
#include "session/permissions.h"
#include "session/program_user.h"
#include "settings/company_profile.h"
#include "settings/properties.h"
#include "shell/shell_windows.h"
#include "ui/excel_export.h"
#include "ui/grid_helpers.h"
#include "ui/kv_grid.h"
#include "util/messages.h"
#include "util/utilities.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Row heights in pixels for the list and catalogue views. loadRows and switchView both use these
// values, so the two stay in step.
constexpr int kListRowHeight = 22;
constexpr int kCatalogueRowHeight = 150;

// The grid's footer takes the row height at the moment rows are loaded; in catalogue view the
// rows are loaded at list height so that the footer stays one text line high.
void loadRows(KvGrid* grid, SearchResultModel* model, const ResultSet* rs) {
    // In list view the rows already have list height, so the swap is needed only in catalogue
    // view.
    if (model->katalog())
        grid->setUniformRowHeight(kListRowHeight);
    // A null result empties the grid.
    if (rs)
        grid->setResult(*rs);
    else
        grid->setRows({}, {});
    if (model->katalog())
        grid->setUniformRowHeight(kCatalogueRowHeight);
}

// Default user for when the context has no user callback or the callback returns null, so
// kullanici() can always return a reference. As a function-local static it lives until the program
// ends.
const TProgramUser& emptyUser() {
    static const TProgramUser user;
    return user;
}

// Whether a run of the search ended the normal way or not, btnBul is usable again afterwards.
class EnableOnExit {
public:
    // The guard's copy operations are deleted, so each guard re-enables its widget once. QPointer
    // turns null if the button is destroyed first, and the destructor then touches nothing.
    explicit EnableOnExit(QWidget* w) : w_(w) {}
    ~EnableOnExit() {
        if (w_)
            w_->setEnabled(true);
    }
    EnableOnExit(const EnableOnExit&) = delete;
    EnableOnExit& operator=(const EnableOnExit&) = delete;

private:
    QPointer<QWidget> w_;
};

// Used where a failure is shown in place rather than passed on: the criteria-list loads and the
// panel's note.
void showError(const std::exception& e) {
    MesajGoster(QStringLiteral("Hata : ") + QString::fromUtf8(e.what()), ikonUyari);
}

} // namespace

struct TAramaSayfasi::Private {
    // The lookup lambdas read b at every call. b is declared before lookups, so it is already
    // built when those lambdas are stored.
    explicit Private(SearchPageContext baglami)
        : b(std::move(baglami)), lookups([this] { return b.connection ? b.connection() : nullptr; },
                                         [this] { return kullanici().CariKodu; },
                                         [this] { return kullanici().isRepresentative(); }) {}

    // The criteria panel's and the run's share of the page.
    void makePanelAndRun(QWidget* parent) {
        // The run reads the criteria through a lambda at each search, so the panel must exist
        // before the run is used. The context gets the user, profile and live-search connection
        // callbacks.
        panel = new SearchPanel(parent);
        SearchRun::Context c;
        c.user = b.user;
        c.profile = b.profile;
        c.liveSearchConnection = b.liveSearchConnection;
        run = std::make_unique<SearchRun>([this] { return panel->panelCriteria(); }, std::move(c));
    }

    const TProgramUser& kullanici() const {
        const TProgramUser* u = b.user ? b.user() : nullptr;
        return u ? *u : emptyUser();
    }
    // Every server call of the page gets its connection here, through requireConnection.
    Connection& db() const { return requireConnection(b.connection); }
    // False when there is no profile callback or the callback returns null.
    bool profilAcik(ProfileSwitch s) const {
        const CompanyProfile* p = b.profile ? b.profile() : nullptr;
        return p && p->on(s);
    }
    // The context's callback decides when it is given; otherwise the page's own visibility
    // decides.
    bool aktifSayfa(const QWidget* page) const {
        return b.aktifSayfaMi ? b.aktifSayfaMi() : page->isVisible();
    }

    SearchPageContext b;
    DbHintLookups lookups;
    // 0 for the list view, 1 for the catalogue view. switchView sets it, and btnGorunumClick reads
    // it to pick the other view.
    int gorunumTag = 0;
    // While false, the current-row handler does nothing. showResult(nullptr) clears it, and a
    // loaded result or a failed run sets it again.
    bool noteReaderConnected = true;
    // Set from DAHA_FAZLA by showResult.
    bool moreRows = false;
    // Read once in the constructor. The column list and the column names both depend on it, and
    // both must see the same value.
    bool packQuantity = false;

    SearchPanel* panel = nullptr;

    QTabWidget* pgcAna = nullptr;
    QWidget* tabStokListesi = nullptr;
    KvGrid* grdArama = nullptr;
    SearchResultModel* model = nullptr;
    SearchColumnFit* columnFit = nullptr;
    QLabel* lblDahaFazla = nullptr;
    QMenu* pmArama = nullptr;
    QAction* mnItemArama_Excel = nullptr;

    QGroupBox* pnlIskonto = nullptr;
    QLabel* lblListeFiat = nullptr;
    // Both arrays are indexed in the order of discountRateFields(): index 0 holds discount 1.
    QLabel* oranEtiket[kDiscountRateCount] = {};
    QLabel* oranDeger[kDiscountRateCount] = {};
    QLabel* lblNetMaliyet = nullptr;
    QLabel* lblKdvNetMaliyet = nullptr;
    QPlainTextEdit* mmBilgi = nullptr;

    // Last, so that it goes first: the as-you-type search's thread ends while the page is still
    // whole.
    std::unique_ptr<SearchRun> run;
};

// ---------------------------------------------------------------------------------------------
// Construction

TAramaSayfasi::TAramaSayfasi(SearchPageContext baglam, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>(std::move(baglam))) {
    // Registered before anything below asks for a catalogue icon.
    ensureCatalogueResources();
    setObjectName(QStringLiteral("tabArama"));
    // Needed before searchGridColumns is called, because the column set depends on it.
    d->packQuantity = d->profilAcik(ProfileSwitch::PackQuantityColumn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    auto* Panel41 = new QWidget(this);
    Panel41->setObjectName(QStringLiteral("Panel41"));
    // Fixed at 110 so that the information panel, fixed at 106, fits inside it.
    Panel41->setFixedHeight(110);
    auto* top = new QHBoxLayout(Panel41);
    top->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel41);

    // ---- criteria panel, compact layout ----
    d->makePanelAndRun(Panel41);
    top->addWidget(d->panel);
    top->addStretch(1);

    // ---- product information panel (F12) ----
    d->pnlIskonto = new QGroupBox(QStringLiteral("Ürün Bilgileri (F12)"), Panel41);
    d->pnlIskonto->setObjectName(QStringLiteral("pnlIskonto"));
    d->pnlIskonto->setFixedHeight(106);
    auto* info = new QHBoxLayout(d->pnlIskonto);
    info->setContentsMargins(6, 2, 6, 4);
    auto* prices = new QGridLayout;
    prices->setHorizontalSpacing(8);
    prices->setVerticalSpacing(1);
    // Makes the right-aligned value labels of the information panel.
    const auto value = [this](const char* name) {
        auto* l = new QLabel(d->pnlIskonto);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(60);
        return l;
    };
    d->lblListeFiat = value("lblListeFiat");
    prices->addWidget(new QLabel(QStringLiteral("Liste Fiyatı"), d->pnlIskonto), 0, 0);
    prices->addWidget(d->lblListeFiat, 1, 0);
    for (int i = 0; i < kDiscountRateCount; ++i) {
        // Default captions "İSK1 %" to "İSK7 %" stay until applySettings finds a non-empty setting
        // for a rate.
        d->oranEtiket[i] = new QLabel(QStringLiteral("İSK%1 %").arg(i + 1), d->pnlIskonto);
        d->oranEtiket[i]->setObjectName(QStringLiteral("lblIskKolon%1").arg(i + 1));
        d->oranDeger[i] = value(QStringLiteral("lblOran%1").arg(i + 1).toLatin1().constData());
        d->oranDeger[i]->setMinimumWidth(40);
        prices->addWidget(d->oranEtiket[i], 0, i + 1);
        prices->addWidget(d->oranDeger[i], 1, i + 1);
    }
    d->lblNetMaliyet = value("lblNetMaliyet");
    d->lblKdvNetMaliyet = value("lblKdvNetMaliyet");
    prices->addWidget(new QLabel(QStringLiteral("Net Maliyet"), d->pnlIskonto), 2, 0);
    prices->addWidget(d->lblNetMaliyet, 3, 0);
    // The caption and the value each span grid columns 1 to 3.
    prices->addWidget(new QLabel(QStringLiteral("Kdvli Net Maliyet"), d->pnlIskonto), 2, 1, 1, 3);
    prices->addWidget(d->lblKdvNetMaliyet, 3, 1, 1, 3);
    info->addLayout(prices);
    d->mmBilgi = new QPlainTextEdit(d->pnlIskonto);
    d->mmBilgi->setObjectName(QStringLiteral("mmBilgi"));
    d->mmBilgi->setReadOnly(true);
    // The note is for reading only: no selection (so nothing reaches the clipboard or the
    // selection buffer), no pop-up menu, no dragging out.
    d->mmBilgi->setTextInteractionFlags(Qt::NoTextInteraction);
    d->mmBilgi->setContextMenuPolicy(Qt::NoContextMenu);
    d->mmBilgi->viewport()->setContextMenuPolicy(Qt::NoContextMenu);
    // The note box stays focusable, so its key presses still reach eventFilter, which swallows the
    // copy keys.
    d->mmBilgi->setFocusPolicy(Qt::StrongFocus);
    d->mmBilgi->setMinimumWidth(260);
    // The filter swallows Ctrl+C and Copy, and clears the clipboard on key release.
    d->mmBilgi->installEventFilter(this);
    info->addWidget(d->mmBilgi, 1);
    top->addWidget(d->pnlIskonto, 2);
    // Starts hidden; toggleDiscountPanel shows it.
    d->pnlIskonto->hide();

    // ---- results ----
    d->pgcAna = new QTabWidget(this);
    d->pgcAna->setObjectName(QStringLiteral("pgcAna"));
    d->tabStokListesi = new QWidget(d->pgcAna);
    d->tabStokListesi->setObjectName(QStringLiteral("tabStokListesi"));
    auto* listLayout = new QVBoxLayout(d->tabStokListesi);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    d->lblDahaFazla = new QLabel(d->tabStokListesi);
    d->lblDahaFazla->setObjectName(QStringLiteral("lblDahaFazla"));
    d->lblDahaFazla->setStyleSheet(
        QStringLiteral("QLabel { background: #fff4c2; color: #5a4500; padding: 3px 6px; }"));
    // Shown only when showResult finds DAHA_FAZLA equal to 1.
    d->lblDahaFazla->hide();
    listLayout->addWidget(d->lblDahaFazla);

    d->grdArama = new KvGrid(d->tabStokListesi);
    d->grdArama->setObjectName(QStringLiteral("grdArama"));
    // The proxy wraps the grid's own model. The view shows the proxy, while columns and rows are
    // still added through the grid's model.
    d->model = new SearchResultModel(d->grdArama->gridModel(), d->grdArama);
    d->grdArama->setModel(d->model);
    d->grdArama->setItemDelegate(new SearchCellDelegate(d->grdArama));
    const QList<KvColumn> columns = searchGridColumns(d->packQuantity);
    for (const KvColumn& c : columns)
        d->grdArama->addColumn(c);
    // Counter footer under the product code column, shown with the pattern "0".
    ToplamEkle(d->grdArama, QStringLiteral("stok_kodu"), QString(), kvCount, QStringLiteral("0"));
    // Every column but the purchase/basket marker starts hidden; the column settings show the rest.
    for (int i = 0; i < columns.size(); ++i)
        d->grdArama->setColumnHidden(i, columns.at(i).field != QLatin1String("STOKICON"));
    // With the pack-quantity profile, the description column carries the carton quantity, so it
    // starts shown as well.
    if (d->packQuantity)
        d->grdArama->setColumnHidden(d->grdArama->gridModel()->columnOf(QStringLiteral("ACIKLAMA")), false);
    d->grdArama->horizontalHeader()->setFixedHeight(35);
    d->grdArama->horizontalHeader()->setSectionsMovable(false);
    // Prices, quantities and codes are read whole: their columns grow to the first screenful.
    d->columnFit = new SearchColumnFit(d->grdArama);
    for (int i = 0; i < columns.size(); ++i) {
        const KvColumn& c = columns.at(i);
        // Each column keeps its designed width as the given width. Only money, number, product
        // code and maker code columns are fitted.
        d->columnFit->setGivenWidth(i, c.width);
        d->columnFit->setFitted(i, c.format == KvFormat::Money || c.format == KvFormat::Number ||
                                       c.field == QLatin1String("stok_kodu") ||
                                       c.field == QLatin1String("uretici_kodu"));
    }
    // Sorting stays off, so the rows keep the order the search returned them in.
    d->grdArama->setSortingEnabled(false);
    // The view then gets mouse moves without a pressed button.
    d->grdArama->setMouseTracking(true);
    d->grdArama->viewport()->setCursor(Qt::PointingHandCursor);
    d->grdArama->setIconSize(QSize(16, 16));
    d->grdArama->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(235, 235, 235); }"));
    // Lets eventFilter turn Enter on the grid into followRow.
    d->grdArama->installEventFilter(this);
    listLayout->addWidget(d->grdArama, 1);
    d->pgcAna->addTab(d->tabStokListesi, QStringLiteral("Stok Listesi"));
    layout->addWidget(d->pgcAna, 1);
    // Private owns the lookups; the model only points to them.
    d->model->setLookups(&d->lookups);

    d->pmArama = new QMenu(d->grdArama);
    d->pmArama->setObjectName(QStringLiteral("pmArama"));
    // The equivalents and complementary products of the focused row, as a double-click on their
    // marker columns opens them.
    // Ctrl+D is the main window's action of the same name (the program's assembly connects it to
    // mmMuadilleriniGosterClick); the menu only shows the key.
    QAction* muadiller = d->pmArama->addAction(QStringLiteral("Muadillerini Göster"));
    muadiller->setObjectName(QStringLiteral("mnMuadilleriniGoster"));
    muadiller->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    muadiller->setShortcutContext(Qt::WidgetShortcut);
    connect(muadiller, &QAction::triggered, this, &TAramaSayfasi::mmMuadilleriniGosterClick);
    QAction* tamamlayicilar = d->pmArama->addAction(QStringLiteral("Tamamlayıcı Ürünleri Göster"));
    tamamlayicilar->setObjectName(QStringLiteral("mmTamamlayiciUrunleriGoster"));
    // Starts hidden.
    tamamlayicilar->setVisible(false);
    connect(tamamlayicilar, &QAction::triggered, this, [this] {
        const QModelIndex current = d->grdArama->currentIndex();
        if (current.isValid())
            followRow(SearchRowTrigger::DoubleClick, QStringLiteral("tamamlayici"), current.row());
    });
    d->mnItemArama_Excel = d->pmArama->addAction(QStringLiteral("Excel'e Aktar"));
    d->mnItemArama_Excel->setObjectName(QStringLiteral("mnItemArama_Excel"));
    // applySettings shows it only to representatives whose profile has the representative stock
    // menus on.
    d->mnItemArama_Excel->setVisible(false);
    // An export error (a file in use) goes to the global error handler.
    connect(d->mnItemArama_Excel, &QAction::triggered, this, [this] { SaveToExcel(d->grdArama); });
    // Ctrl+C copies the focused row's product code, from the menu or the grid.
    QAction* kopyala = d->pmArama->addAction(QStringLiteral("Stok Kodu Kopyala"));
    kopyala->setObjectName(QStringLiteral("mnStokKoduKopyala"));
    kopyala->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // Added to the grid itself, so the shortcut works while the grid or one of its children has
    // focus, without opening the menu.
    kopyala->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    d->grdArama->addAction(kopyala);
    connect(kopyala, &QAction::triggered, this, [this] {
        const QString kod = currentStockCode();
        // With no current row the code is empty, and the clipboard keeps what it had.
        if (!kod.isEmpty())
            QApplication::clipboard()->setText(kod);
    });
    // Shown for representatives by the permission step.
    QAction* sepetMusteri = d->pmArama->addAction(QStringLiteral("Ürün Sepet Müşteri Listesi"));
    sepetMusteri->setObjectName(QStringLiteral("mnUrunSepetMusteri"));
    sepetMusteri->setVisible(false);
    connect(sepetMusteri, &QAction::triggered, this, [this] {
        const QString kod = currentStockCode();
        if (!kod.isEmpty())
            emit urunSepetListesi(kod);
    });
    d->grdArama->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens only if at least one action is visible; otherwise a right click does nothing.
    connect(d->grdArama, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        for (QAction* a : d->pmArama->actions())
            if (a->isVisible()) {
                d->pmArama->popup(d->grdArama->viewport()->mapToGlobal(at));
                return;
            }
    });

    // ---- behaviour ----
    // A server error of the search goes to the global error handler; btnBul is enabled again
    // on every path (actBulExecute sees to it).
    connect(d->panel->btnBul, &QPushButton::clicked, this, [this] { actBulExecute(); });
    connect(d->panel->btnTemizle, &QPushButton::clicked, this, &TAramaSayfasi::actTemizleExecute);
    connect(d->panel->btnOnceki, &QPushButton::clicked, this, &TAramaSayfasi::btnOncekiClick);
    connect(d->panel->btnGorunum, &QPushButton::clicked, this, &TAramaSayfasi::btnGorunumClick);
    connect(d->panel->btnFirsat, &QPushButton::clicked, this, &TAramaSayfasi::btnFirsatClick);

    // After the panel's upper-casing, so the search reads the text as the box shows it.
    connect(d->panel->edtHizliArama, &QLineEdit::textEdited, this,
            [this] { d->run->live().textEdited(d->panel->edtHizliArama->text()); });
    // Turns the live search on or off as the check box changes.
    connect(d->panel->chkYazarkenAra, &QCheckBox::toggled, this,
            [this](bool on) { d->run->live().setEnabled(on); });
    // The first argument of the signal is not used; only the rows matter here.
    connect(&d->run->live(), &LiveSearch::rowsArrived, this,
            [this](const QString&, const ResultSet& rs) { showLiveRows(rs); });
    // Enter in the quick box or any criterion box presses Bul, and a double click in the quick box
    // selects all of its text.
    d->panel->edtHizliArama->installEventFilter(this);
    for (QWidget* w : d->panel->criterionBoxes())
        w->installEventFilter(this);

    // A failed sub-category or model load is shown as a message here, and the panel keeps working.
    connect(d->panel, &SearchPanel::mainCategoryChosen, this, [this] {
        try {
            actAltKategoriLoadExecute();
        } catch (const std::exception& e) {
            showError(e);
        }
    });
    connect(d->panel, &SearchPanel::vehicleMakeChosen, this, [this] {
        try {
            actModelLoadExecute();
        } catch (const std::exception& e) {
            showError(e);
        }
    });

    // Errors of what a row opens (the order line's insert or update) go to the global handler.
    connect(d->grdArama, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // An index outside the column list gives a default column with an empty field.
        const QString field = d->grdArama->gridModel()->columns().value(index.column()).field;
        followRow(SearchRowTrigger::DoubleClick, field, index.row());
    });
    connect(d->grdArama->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // Skipped while rows are loading, and also after live rows, since showResult(nullptr)
        // clears the flag.
        if (!d->noteReaderConnected)
            return;
        try {
            // The row's prices are at hand; the note needs the server, and only while shown.
            const QModelIndex current = d->grdArama->currentIndex();
            const int row = current.isValid() ? current.row() : -1;
            // Null or invalid values leave the label empty; all other values are shown with the
            // "#,##0.00" pattern.
            const auto money = [](const QVariant& v) {
                return v.isNull() || !v.isValid() ? QString() : formatNumberPattern(v.toDouble(), "#,##0.00");
            };
            const auto v = [&](const char* f) {
                return row < 0 ? QVariant() : d->model->deger(row, QString::fromLatin1(f));
            };
            d->lblListeFiat->setText(money(v("LISTE_FIAT")));
            for (int i = 0; i < kDiscountRateCount; ++i)
                d->oranDeger[i]->setText(
                    money(row < 0 ? QVariant() : d->model->deger(row, discountRateFields().at(i))));
            d->lblNetMaliyet->setText(money(v("netmaliyet")));
            d->lblKdvNetMaliyet->setText(money(v("KDVNETMALIYET")));
            // The server is queried only when the panel is visible, there are rows and a row is
            // current. In every other case the note box is cleared.
            if (d->pnlIskonto->isVisibleTo(this) && d->grdArama->gridModel()->totalRows() > 0 && row >= 0)
                d->mmBilgi->setPlainText(stockNoteText(d->db(), v("stok_kodu").toString()));
            else
                d->mmBilgi->clear();
        } catch (const std::exception& e) {
            showError(e);
        }
    });
}

// Defaulted here, where Private is a complete type, as the unique_ptr member requires.
TAramaSayfasi::~TAramaSayfasi() = default;

// ---------------------------------------------------------------------------------------------
// Panel state

AramaKriterleri TAramaSayfasi::panelCriteria() const {
    return d->panel->panelCriteria();
}

// Runs the free function of the same name on the panel's current criteria.
bool TAramaSayfasi::vrtkontrol() const {
    return ::vrtkontrol(panelCriteria());
}

QString TAramaSayfasi::AramaProseduru() const {
    return d->run->procedureName();
}

const AramaGecmisi& TAramaSayfasi::aramaGecmisi() const {
    return d->run->history();
}

int TAramaSayfasi::resultCount() const {
    return d->grdArama->gridModel()->totalRows();
}

bool TAramaSayfasi::hasMoreRows() const {
    return d->moreRows;
}

LiveSearch* TAramaSayfasi::liveSearch() const {
    return &d->run->live();
}

KvGrid* TAramaSayfasi::grdArama() const {
    return d->grdArama;
}

SearchResultModel* TAramaSayfasi::resultModel() const {
    return d->model;
}

// Empty when no cell is current.
QString TAramaSayfasi::currentStockCode() const {
    const QModelIndex current = d->grdArama->currentIndex();
    if (!current.isValid())
        return QString();
    return d->model->deger(current.row(), QStringLiteral("stok_kodu")).toString();
}

// ---------------------------------------------------------------------------------------------
// The search

void TAramaSayfasi::actBulExecute() {
    // The normal search takes over: what was started as the text was typed never shows.
    d->run->live().cancel();
    // Checked before btnBul is disabled, so a refused search leaves the button as it was.
    if (!d->run->allowed()) {
        MesajGoster(QString::fromUtf8(kNoSearchRight), ikonDikkat);
        return;
    }
    d->run->history().resetIndex();
    // The guard re-enables btnBul on every return and on any exception below.
    d->panel->btnBul->setEnabled(false);
    EnableOnExit enableBul(d->panel->btnBul);

    // If the page is not the active one, the shell is asked to show it, and focus goes to the
    // quick box.
    if (!d->aktifSayfa(this)) {
        if (d->b.showSearchPage)
            d->b.showSearchPage();
        d->panel->edtHizliArama->setFocus();
    }
    d->pgcAna->setCurrentWidget(d->tabStokListesi);

    const AramaKriterleri k = panelCriteria();

    const TProperties* props = d->b.properties ? d->b.properties() : nullptr;
    // Checked only when properties exist, the host flag is off and a check callback is given. A
    // failed check returns without a message; the guard re-enables Bul.
    if (props && !props->VexaHost && d->b.baglantiKontrol && !d->b.baglantiKontrol())
        return;

    if (!::vrtkontrol(k)) {
        MesajGoster(QString::fromUtf8(kNoCriterionChosen), ikonDikkat);
        return;
    }

    Connection& db = d->db();
    {
        BusyScope busy(this);
        // Clears the grid first and turns the note reader off, so loading the rows does not query
        // a note.
        showResult(nullptr);
        ResultSet rs;
        try {
            rs = d->run->run(db, k);
        } catch (...) {
            // Turned back on before the exception goes on. Otherwise the current-row handler would
            // stay silent after a failed run.
            d->noteReaderConnected = true;
            throw;
        }
        showResult(&rs);
    }
    const int rows = resultCount();
    if (d->aktifSayfa(this)) {
        if (rows > 0) {
            d->grdArama->setFocus();
            int firstShown = 0;
            // Finds the first shown column for the current cell. The loop stops at the last column
            // even if that column is hidden.
            while (firstShown < d->model->columnCount() - 1 && d->grdArama->isColumnHidden(firstShown))
                ++firstShown;
            d->grdArama->setCurrentIndex(d->model->index(0, firstShown));
        } else {
            // An empty message shows no box, but focus still returns to the quick box.
            const QString messageText = searchNotFoundMessage(k);
            if (!messageText.isEmpty())
                MesajGoster(messageText, ikonDikkat);
            d->panel->edtHizliArama->setFocus();
        }
    }
    // Both values default to 0 when their callbacks are missing. The log reads the panel's
    // criteria again rather than k.
    const double dakika = d->b.activeMinutes ? d->b.activeMinutes() : 0;
    const int loginId = d->b.loginId ? d->b.loginId() : 0;
    d->run->log(db, panelCriteria(), rows, dakika, loginId);
    // An equivalents search fills edtMuadil before it clicks Bul and clears the box only
    // afterwards. Because the click runs this method straight away, such searches are not saved to
    // the history.
    if (d->panel->edtMuadil->text().isEmpty())
        AramaGecmisiKaydet();
}

void TAramaSayfasi::showResult(const ResultSet* rs) {
    if (!rs) {
        loadRows(d->grdArama, d->model, nullptr);
        d->lblDahaFazla->hide();
        d->moreRows = false;
        // Loading the rows moves the current row; the note is read once afterwards instead.
        d->noteReaderConnected = false;
        return;
    }
    loadRows(d->grdArama, d->model, rs);
    // Fitted after the rows are in, so the widths follow the loaded rows.
    d->columnFit->fit();
    d->noteReaderConnected = true;
    // Output parameters are checked first; then the first row's DAHA_FAZLA column. moreRows is
    // true only when the value converts to 1. For example, 500 returned rows with the flag set put
    // 500 twice into the notice text.
    QVariant more = rs->outputs().value(QStringLiteral("DAHA_FAZLA"));
    if (!more.isValid() && !rs->isEmpty() && rs->columnIndex(QStringLiteral("DAHA_FAZLA")) >= 0)
        more = rs->value(0, QStringLiteral("DAHA_FAZLA"));
    d->moreRows = more.toInt() == 1;
    if (d->moreRows) {
        d->lblDahaFazla->setText(
            QStringLiteral("Aramanıza uyan ürün sayısı %1 satırdan fazla; en iyi eşleşen "
                           "%1 ürün gösteriliyor. Aramayı daraltınız.")
                .arg(rs->rowCount()));
        d->lblDahaFazla->show();
    }
}

void TAramaSayfasi::showLiveRows(const ResultSet& rs) {
    // Live rows always show on the list tab.
    d->pgcAna->setCurrentWidget(d->tabStokListesi);
    // The focus stays in the box and no row is made current, so no note is read on this thread
    // while the user types.
    showResult(nullptr);
    showResult(&rs);
}

void TAramaSayfasi::AramaGecmisiKaydet() {
    d->run->remember();
}

// Cancels the live search first, then shows the history entry at the current index in the panel.
void TAramaSayfasi::AramaGecmisiYukle() {
    d->run->live().cancel();
    d->panel->showEntry(d->run->history().kayit(d->run->history().index()));
}

void TAramaSayfasi::btnOncekiClick() {
    // Steps back through the history, then loads that entry into the panel.
    d->run->history().onceki();
    AramaGecmisiYukle();
}

// Clears the criteria, the rows, the more-rows notice and the note, and resets the history index.
// It does not run a search.
void TAramaSayfasi::actTemizleExecute() {
    d->run->live().cancel();
    d->panel->clearCriteria();
    loadRows(d->grdArama, d->model, nullptr);
    d->lblDahaFazla->hide();
    d->moreRows = false;
    d->mmBilgi->clear();
    if (d->b.showSearchPage)
        d->b.showSearchPage();
    d->panel->edtHizliArama->setFocus();
    d->run->history().resetIndex();
}

// The grid's rows and picture column, the panel's view button and the run's procedure for the
// catalogue or the list view.
static void switchView(bool katalog, SearchResultModel* model, KvGrid* grid, SearchPanel* panel,
                       SearchRun& run, int& tag) {
    // The picture column is 200 wide in the catalogue view and 42 in the list view. The row height
    // and the procedure switch with it.
    const int resim = grid->gridModel()->columnOf(QStringLiteral("IMG"));
    model->setKatalog(katalog);
    grid->setColumnWidth(resim, katalog ? 200 : 42);
    grid->setUniformRowHeight(katalog ? kCatalogueRowHeight : kListRowHeight);
    panel->setCatalogueViewCaption(katalog);
    tag = katalog ? 1 : 0;
    run.setCatalogueView(katalog);
    // Repaints so that the cells are redrawn in the new view.
    grid->viewport()->update();
}

void TAramaSayfasi::btnGorunumClick() {
    // Refused without a criterion, because the switch always reruns the search.
    if (!vrtkontrol()) {
        MesajGoster(QString::fromUtf8(kNoCriterionChosen), ikonDikkat);
        return;
    }
    // A tag of 0 means the list view is shown, so the switch goes to the catalogue, and the other
    // way round.
    switchView(d->gorunumTag == 0, d->model, d->grdArama, d->panel, *d->run, d->gorunumTag);
    // Reruns the search so the new view's procedure fills the grid.
    d->panel->btnBul->click();
}

void TAramaSayfasi::applyCatalogueView() {
    // Always switches to the catalogue view and runs no search.
    switchView(true, d->model, d->grdArama, d->panel, *d->run, d->gorunumTag);
}

void TAramaSayfasi::btnFirsatClick() {
    // The clicks run synchronously, so the search reads "E" from the group code box before the box
    // is cleared.
    d->panel->btnTemizle->click();
    d->panel->edtGrupKodu->setText(QStringLiteral("E"));
    d->panel->btnBul->click();
    d->panel->edtGrupKodu->clear();
}

// ---------------------------------------------------------------------------------------------
// Criteria lists

void TAramaSayfasi::actTedarikciLoadExecute() {
    d->panel->setSuppliers(supplierList(d->db()));
}

void TAramaSayfasi::actMarkaLoadExecute() {
    d->panel->setVehicleMakes(vehicleMakeList(d->db()));
}

void TAramaSayfasi::actModelLoadExecute() {
    d->panel->setVehicleModels(vehicleModelList(d->db(), d->panel->vehicleMake()));
}

void TAramaSayfasi::actAnaKategoriLoadExecute() {
    const QList<CriterionItem> items = mainCategoryList(d->db());
    // An empty result leaves the panel's lists as they were.
    if (!items.isEmpty())
        d->panel->appendMainCategories(items);
}

void TAramaSayfasi::actAltKategoriLoadExecute() {
    const QList<CriterionItem> items = subCategoryList(d->db(), d->panel->mainCategory());
    if (!items.isEmpty())
        d->panel->appendSubCategories(items);
}

void TAramaSayfasi::actAltKategori2LoadExecute() {
    const QList<CriterionItem> items = subCategory2List(d->db());
    if (!items.isEmpty())
        d->panel->setSubCategories2(items);
}

void TAramaSayfasi::loadSearchLists() {
    // Sub-categories and models are not loaded here. They load when a main category or a vehicle
    // make is chosen.
    actTedarikciLoadExecute();
    actMarkaLoadExecute();
    actAnaKategoriLoadExecute();
}

// ---------------------------------------------------------------------------------------------
// Grid and panels

void TAramaSayfasi::applySettings() {
    const TProperties* props = d->b.properties ? d->b.properties() : nullptr;
    const TProgramUser& user = d->kullanici();
    // Starts from the current look, so fields that are not set here keep their values.
    SearchGridLook g = d->model->gorunum();
    g.hints.plasiyer = user.isRepresentative();
    if (props) {
        g.hints.yoldaSiparisMiktari = props->YoldaSiparisMiktari;
        g.hints.muadilVarYok = props->MuadilVarYok;
        g.rows.kampanya = props->FP_GridKmpColor;
        g.maliyet = props->FP_GridCostCoulmn;
        const KvGridModel* m = d->grdArama->gridModel();
        const auto caption = [&](const QString& field, const QString& text) {
            const int column = m->columnOf(field);
            if (column >= 0 && !text.isEmpty())
                d->model->setCaption(column, text);
        };
        const QString durum[4] = {props->StokDurumCaption, props->StokDurumCaption1, props->StokDurumCaption2,
                                  props->StokDurumCaption3};
        const char* durumAlan[4] = {"stok_durum", "stok_durum1", "stok_durum2", "stok_durum3"};
        const char* bakiyeAlan[4] = {"stok_bakiye", "stok_bakiye1", "stok_bakiye2", "stok_bakiye3"};
        // Each warehouse caption names both the status column and the balance column with the same
        // index. An empty caption keeps the designed one.
        for (int i = 0; i < 4; ++i) {
            caption(QString::fromLatin1(durumAlan[i]), durum[i]);
            caption(QString::fromLatin1(bakiyeAlan[i]), durum[i]);
        }
        const QString isk[kDiscountRateCount] = {props->IskKolon1, props->IskKolon2, props->IskKolon3,
                                                 props->IskKolon4, props->IskKolon5, props->IskKolon6,
                                                 props->IskKolon7};
        for (int i = 0; i < kDiscountRateCount; ++i) {
            // A rate's caption goes to its grid column and to its label in the information panel
            // alike.
            caption(discountRateFields().at(i), isk[i]);
            if (!isk[i].isEmpty())
                d->oranEtiket[i]->setText(isk[i]);
        }
    }
    d->model->setGorunum(g);
    // The search grid's export is a representative's tool in this profile.
    d->mnItemArama_Excel->setVisible(user.isRepresentative() &&
                                     d->profilAcik(ProfileSwitch::RepresentativeStockMenus));
}

void TAramaSayfasi::showColumns(const QStringList& fields) {
    const QList<KvColumn>& columns = d->grdArama->gridModel()->columns();
    // Field names match case-insensitively. Any column not in the list is hidden, the marker
    // column included.
    for (int i = 0; i < columns.size(); ++i) {
        bool shown = false;
        for (const QString& f : fields)
            shown = shown || f.compare(columns.at(i).field, Qt::CaseInsensitive) == 0;
        d->grdArama->setColumnHidden(i, !shown);
    }
    // Each discount rate of the information panel goes with its grid column.
    for (int i = 0; i < kDiscountRateCount; ++i) {
        const int column = d->grdArama->gridModel()->columnOf(discountRateFields().at(i));
        const bool shown = column >= 0 && !d->grdArama->isColumnHidden(column);
        d->oranEtiket[i]->setVisible(shown);
        d->oranDeger[i]->setVisible(shown);
    }
}

void TAramaSayfasi::registerColumnTargets(WidgetTargets& targets) {
    const QStringList names = searchGridColumnNames(d->packQuantity);
    // The names come in the same order as the columns, so the name at index i controls column i.
    for (int i = 0; i < names.size(); ++i) {
        WidgetTargets::Handler h;
        h.visible = [this, i](bool visible) {
            d->grdArama->setColumnHidden(i, !visible);
            // The picture column has no rate label, so the handler stops after hiding or showing
            // it.
            if (i == d->grdArama->gridModel()->columnOf(QStringLiteral("IMG")))
                return;
            for (int k = 0; k < kDiscountRateCount; ++k)
                if (i == d->grdArama->gridModel()->columnOf(discountRateFields().at(k))) {
                    d->oranEtiket[k]->setVisible(visible);
                    d->oranDeger[k]->setVisible(visible);
                }
        };
        h.caption = [this, i](const QString& caption) { d->model->setCaption(i, caption); };
        targets.registerTarget(names.at(i), h);
    }
}

void TAramaSayfasi::followRow(SearchRowTrigger trigger, const QString& field, int row) {
    const auto v = [&](const char* f) { return d->model->deger(row, QString::fromLatin1(f)); };
    SearchRowValues values;
    values.IMG = v("IMG").toString();
    values.muadil = asInt(v("muadil"));
    values.tamamlayici = asInt(v("tamamlayici"));
    // Built from the row's values, with default settings when there are no properties.
    values.stok_bakiye = v("stok_bakiye").toDouble();
    SearchRowSettings settings;
    if (const TProperties* props = d->b.properties ? d->b.properties() : nullptr) {
        settings.MuadilUygulama = props->MuadilUygulama;
        settings.YoksaMuadilGoster = props->YoksaMuadilGoster;
    }
    const QString stokKodu = v("stok_kodu").toString();
    switch (searchRowTarget(trigger, field, values, settings)) {
    case SearchRowTarget::Nothing:
        return;
    case SearchRowTarget::Picture:
        emit resimGoster(stokKodu, v("stok_adi").toString());
        return;
    case SearchRowTarget::EquivalentsWindow:
        emit muadilPenceresi(equivalentsWindowSetup(row));
        return;
    case SearchRowTarget::EquivalentsSearch: {
        // Read before actTemizleExecute clears the rows, because the row no longer exists after
        // that.
        const QString muadilKod = v("muadil_kod").toString();
        actTemizleExecute();
        d->panel->edtMuadil->setText(muadilKod);
        // The code is still in edtMuadil when the search runs, so the search is not saved to the
        // history.
        d->panel->btnBul->click();
        d->panel->edtMuadil->clear();
        return;
    }
    case SearchRowTarget::ComplementaryItems:
        emit tamamlayiciGoster(stokKodu);
        return;
    case SearchRowTarget::OrderLine:
        // A row without a product code adds no order line.
        if (!stokKodu.isEmpty())
            emit siparisEkle(stokKodu, QStringLiteral("liste"));
        return;
    }
}

QVariant TAramaSayfasi::currentValue(const QString& field) const {
    const QModelIndex current = d->grdArama->currentIndex();
    return current.isValid() ? d->model->deger(current.row(), field) : QVariant();
}

EquivalentsWindowSetup TAramaSayfasi::equivalentsWindowSetup(int row) const {
    const KvGridModel* m = d->grdArama->gridModel();
    const auto shown = [&](const char* field) {
        const int column = m->columnOf(QString::fromLatin1(field));
        return column >= 0 && !d->grdArama->isColumnHidden(column);
    };
    const auto caption = [&](const char* field) {
        const int column = m->columnOf(QString::fromLatin1(field));
        // Taken from the proxy, so a caption replaced after log-in carries over to the window.
        return column < 0 ? QString() : d->model->headerData(column, Qt::Horizontal).toString();
    };
    EquivalentsWindowSetup s;
    // A negative row gives an empty equivalents id.
    s.fMuadilID = row >= 0 ? d->model->deger(row, QStringLiteral("muadil_kod")).toString() : QString();
    s.fStokDurumVisible = shown("stok_durum");
    s.fStokDurum1Visible = shown("stok_durum1");
    s.fStokDurum2Visible = shown("stok_durum2");
    s.fstokDurumFVisible = shown("TSTOKDURUM");
    s.fStokBakiyeVisible = shown("stok_bakiye");
    s.fStokBakiye1Visible = shown("stok_bakiye1");
    s.fStokBakiye2Visible = shown("stok_bakiye2");
    s.fStokBakiyeCaption = caption("stok_bakiye");
    s.fStokBakiye1Caption = caption("stok_bakiye1");
    s.fStokBakiye2Caption = caption("stok_bakiye2");
    // With the pack-quantity profile the description column carries the carton quantity.
    s.koliAdetVisible = shown("br2_payda") || (d->packQuantity && shown("ACIKLAMA"));
    return s;
}

void TAramaSayfasi::mmMuadilleriniGosterClick() {
    const QModelIndex current = d->grdArama->currentIndex();
    // Does the same as a double click on the muadil column of the current row.
    if (current.isValid() && resultCount() > 0)
        followRow(SearchRowTrigger::DoubleClick, QStringLiteral("muadil"), current.row());
}

void TAramaSayfasi::tamamlayiciAra(const QString& liste) {
    actTemizleExecute();
    // Unlike an equivalents search, this search is saved to the history, because edtMuadil is
    // empty.
    d->panel->edtTamamlayici->setText(liste);
    d->panel->btnBul->click();
    d->panel->edtTamamlayici->clear();
}

void TAramaSayfasi::searchForText(const QString& aramaText, const QString& marka) {
    d->panel->edtHizliArama->setText(aramaText);
    // findText returns -1 when the brand is not in the list, which leaves no item selected.
    // setEditText then puts the text into the box anyway.
    d->panel->cmbMarka->setCurrentIndex(d->panel->cmbMarka->findText(marka));
    d->panel->cmbMarka->setEditText(marka);
    d->panel->btnBul->click();
}

void TAramaSayfasi::clearQuickCriteria() {
    d->panel->edtHizliArama->clear();
    d->panel->cmbMarka->setCurrentIndex(-1);
    d->panel->cmbMarka->setEditText(QString());
}

void TAramaSayfasi::refreshSearch() {
    // Searches again when a criterion is set; otherwise clears the page.
    if (vrtkontrol())
        actBulExecute();
    else
        actTemizleExecute();
}

void TAramaSayfasi::toggleDiscountPanel() {
    // isVisibleTo is used so the toggle works while the page itself is hidden.
    d->pnlIskonto->setVisible(!d->pnlIskonto->isVisibleTo(this));
    if (d->pnlIskonto->isVisibleTo(this))
        emit d->grdArama->selectionModel()->currentRowChanged(d->grdArama->currentIndex(), QModelIndex());
}

bool TAramaSayfasi::eventFilter(QObject* watched, QEvent* event) {
    if (watched == d->mmBilgi) {
        // ShortcutOverride is handled as well, so an application shortcut on the same keys does
        // not fire while the note has focus.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_C && (key->modifiers() & Qt::ControlModifier)) ||
                key->matches(QKeySequence::Copy)) {
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            // Any key release in the note box clears a clipboard that has text in it.
            QClipboard* clipboard = QGuiApplication::clipboard();
            if (clipboard && !clipboard->text().isEmpty())
                clipboard->clear();
        }
        return false;
    }
    if (watched == d->panel->edtHizliArama && event->type() == QEvent::MouseButtonDblClick) {
        d->panel->edtHizliArama->selectAll();
        return true;
    }
    if (watched == d->grdArama && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // With results, Enter is consumed even when no cell is current. With no results, Enter
        // goes on to the grid.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && resultCount() > 0) {
            const QModelIndex current = d->grdArama->currentIndex();
            if (current.isValid())
                followRow(SearchRowTrigger::EnterKey, QString(), current.row());
            return true;
        }
        return false;
    }
    // Bul is the panel's default button: Enter in any criterion searches.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ignored while Bul is disabled, which is the case during a run.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && d->panel->btnBul->isEnabled()) {
            auto* combo = qobject_cast<QComboBox*>(watched);
            // While a combo box's list is open, Enter picks the item instead of searching.
            if (combo && combo->view() && combo->view()->isVisible())
                return false;
            d->panel->btnBul->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
