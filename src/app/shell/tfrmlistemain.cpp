/*
 * Builds the main window in code and serves as the feature host: toolbar, name bar, banner,
 * ticker, stacked work area, footer and status bar. Each work-area page starts as a named
 * placeholder; a factory registered by a feature makes its real widget on first request, and
 * setPage swaps that widget in at the placeholder's index. The three area pages instead hold a
 * QTabWidget whose tabs are made on their first Show, caught by this window's event filter.
 * Start-up runs FormCreate's creation steps, then FormShow queued from the event loop. Closing
 * passes through ListeMainCloser once, guarded by the closed flag.
 */
#include "shell/tfrmlistemain.h"

#include "session/close_logic.h"
#include "session/data_module.h"
#include "session/first_showing.h"
#include "session/program_active.h"
#include "session/shell_session.h"
#include "shell/app_resources.h"
#include "shell/message_dialogs.h"
#include "shell/shell_windows.h"
#include "shell/shortcuts.h"
#include "shell/window_behaviour.h"
#include "util/active_stopwatch.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <stdexcept>

namespace {

// These rows drive both the toolbar built in the constructor and the button that showPage checks.
struct ToolButtonDef {
    const char* name;
    const char* caption;
    const char* icon;
    const char* page; // nullptr: the button opens a window instead of a page
    bool visible;     // buttons hidden by default are shown by role, settings and permissions
};

// tbrMain, left to right.
const ToolButtonDef toolButtons[] = {
    {"btnArama", "Arama", "tb_arama.svg", "tabArama", true},
    {"btnSepet", "Sepet", "tb_sepet.svg", "tabSepet", true},
    {"btnSiparis", "Sipariş", "tb_siparis.svg", "tabSiparis", true},
    {"btnStok", "Stok", "tb_stok.svg", "tabStok", true},
    {"btnKampanya", "Kampanya ve Duyurular", "tb_kampanya.svg", "tabKampanya", true},
    {"btnFinans", "Finans", "tb_finans.svg", "tabFinans", true},
    {"btnRepxpert", "Repxpert", "tb_repxpert.svg", "tabTeccat", true},
    {"btnKataloglar", "Kataloglar", "tb_kataloglar.svg", "tabKatalog", true},
    {"btnPlasiyer", "Plasiyer", "tb_plasiyer.svg", "tabPlasiyer", false},
    {"btnSatisDestek", "Satış Destek", "tb_satisdestek.svg", "tabSatisDestek", false},
    {"btnOemFiyatlar", "Oem Fiyatlar", "tb_oemfiyatlar.svg", "TabOemFiyatlar", true},
    {"btnSanalPos", "Sanal Pos", "tb_sanalpos.svg", "tabSanalPOS", false},
    {"btnIstekSikayet", "İstek Öneri", "tb_istekoneri.svg", nullptr, true},
    {"btnIade", "İade", "tb_iade.svg", "TabIade", false},
};

// A 24×24 auto-raised button with a 20-pixel icon. Only its height position is set at creation;
// FormResize places it across the strip.
QToolButton* makeArrow(QWidget* parent, const char* name, const char* icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(appIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setFixedSize(24, 24);
    return button;
}

struct AreaDef {
    const char* page;
    const char* control;
};

// The areas' pages of the work area and their page controls, in the order of FeatureHost::Area.
const AreaDef areaDefs[] = {
    {"tabPlasiyer", "pgcPlasiyer"},
    {"tabSatisDestek", "pgcSatisDestek"},
    {"tabStok", "pgcStok"},
};

// Relies on FeatureHost::Area's enumerators starting at 0 in the same order as areaDefs; the third
// enumerator, for example, gives index 2, tabStok.
std::size_t areaIndex(FeatureHost::Area area) {
    return std::size_t(area);
}

// registerPage uses this to refuse area containers, which must stay placeholders holding their tab
// control.
bool isAreaPage(const QString& name) {
    for (const AreaDef& def : areaDefs)
        if (name == QLatin1String(def.page))
            return true;
    return false;
}

} // namespace

// The tabs of one area: their containers, and the factories of those not made yet.
struct AreaPages {
    // containers keeps every tab by name for as long as the window lives; pending keeps a factory
    // only until that tab is made.
    QHash<QString, QPointer<QWidget>> containers;
    QHash<QString, FeatureHost::PageFactory> pending;
};

struct TfrmListeMain::Private {
    ShellSession session;
    ShellHooks hooks;
    FirstShowing firstShowing;
    ListeMainCloser closer;
    // Both are children of the window, so these raw pointers are valid for its whole life.
    ActiveStopwatch* stopwatch = nullptr;
    ModalDimmer* dimmer = nullptr;
    // Becomes null if the data module is destroyed first; the closer's connection lambda and the
    // close steps check for that.
    QPointer<TDataListeModul> dataModule;
    // Timers registered by features; the StopTimers close step skips any that have already been
    // deleted.
    QList<QPointer<QTimer>> timers;

    QToolBar* tbrMain = nullptr;
    QActionGroup* pageButtons = nullptr;
    QHash<QString, std::function<void()>> toolHandlers;
    QStackedWidget* pgcWorkArea = nullptr;
    // Maps each name in pageNames to its current widget, placeholder or made. Every name is
    // present from the constructor on.
    QHash<QString, QWidget*> pages;
    // Registered pages not made yet, and those being made (a factory asking for its own page
    // gets the placeholder).
    QHash<QString, PageFactory> pendingPages;
    QSet<QString> makingPages;
    std::array<AreaPages, std::size(areaDefs)> areas;
    // The feature that claimed each toolbar button's handler; setToolHandler refuses a different
    // owner.
    QHash<QString, QString> toolOwners;
    // Tracks the page shown before the current one, so leaving tabSepet can be detected by widget.
    QPointer<QWidget> previousPage;
    BannerArrows arrows;
    QWidget* ledHaber = nullptr;
    QLabel* lblTemsilciAdi = nullptr;
    QLabel* pnlMusteriAdi = nullptr;
    std::array<QLabel*, TfrmListeMain::statusPanelCount> statusPanels{};
    QLabel* lblAktifSure = nullptr;
    // shownOnce allows a single first showing, whichever path starts it. closed is set once a
    // close has passed FormCloseQuery.
    bool shownOnce = false;
    bool closed = false;
};

const QStringList& TfrmListeMain::pageNames() {
    // This order is the stack's index order. tabOemWeb has no toolbar button and can only be
    // reached through showPage.
    static const QStringList names = {
        QStringLiteral("tabArama"),       QStringLiteral("tabSepet"),       QStringLiteral("tabSiparis"),
        QStringLiteral("tabStok"),        QStringLiteral("tabKampanya"),    QStringLiteral("tabFinans"),
        QStringLiteral("tabTeccat"),      QStringLiteral("tabKatalog"),     QStringLiteral("tabPlasiyer"),
        QStringLiteral("tabSatisDestek"), QStringLiteral("TabOemFiyatlar"), QStringLiteral("tabOemWeb"),
        QStringLiteral("tabSanalPOS"),    QStringLiteral("TabIade"),
    };
    return names;
}

TfrmListeMain::TfrmListeMain(QWidget* parent) : QMainWindow(parent), d(std::make_unique<Private>()) {
    // Must come before the first appIcon call below.
    ensureAppResources();
    setObjectName(QStringLiteral("TfrmListeMain"));
    setWindowTitle(QStringLiteral("Korventa"));
    resize(designWidth, designHeight);

    d->stopwatch = new ActiveStopwatch(this);
    // The dimmer starts without a backdrop; setArkaplan gives it one later.
    d->dimmer = new ModalDimmer(nullptr, this);

    // Toolbar.
    d->tbrMain = new QToolBar(QStringLiteral("tbrMain"), this);
    d->tbrMain->setObjectName(QStringLiteral("tbrMain"));
    d->tbrMain->setMovable(false);
    d->tbrMain->setFloatable(false);
    d->tbrMain->setIconSize(QSize(32, 32));
    d->tbrMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    d->tbrMain->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, d->tbrMain);
    d->pageButtons = new QActionGroup(this);
    d->pageButtons->setExclusive(true);
    // Checkable page buttons share an exclusive group, so only one is checked at a time. Every
    // button dispatches through toolHandlers by name, so setToolHandler can replace a page
    // button's default showPage, or give btnIstekSikayet its only handler.
    for (const ToolButtonDef& def : toolButtons) {
        const QString name = QString::fromLatin1(def.name);
        auto* action =
            new QAction(appIcon(QString::fromLatin1(def.icon)), QString::fromUtf8(def.caption), this);
        action->setObjectName(name);
        action->setVisible(def.visible);
        if (def.page) {
            action->setCheckable(true);
            d->pageButtons->addAction(action);
            const QString page = QString::fromLatin1(def.page);
            d->toolHandlers.insert(name, [this, page] { showPage(page); });
        }
        connect(action, &QAction::triggered, this, [this, name] {
            // A button with no handler does nothing when clicked.
            if (auto handler = d->toolHandlers.value(name))
                handler();
        });
        d->tbrMain->addAction(action);
    }
    d->tbrMain->addSeparator();
    auto* btnKisayol =
        new QAction(appIcon(QStringLiteral("tb_kisayol.svg")), QStringLiteral("Kısayol Tuşları"), this);
    btnKisayol->setObjectName(QStringLiteral("RzToolButton1"));
    connect(btnKisayol, &QAction::triggered, this, &TfrmListeMain::RzToolButton1Click);
    d->tbrMain->addAction(btnKisayol);

    // Name bar, banner strip, work area, footer strip.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* pnlIsim = new QWidget(central);
    pnlIsim->setObjectName(QStringLiteral("pnlIsim"));
    pnlIsim->setFixedHeight(26);
    pnlIsim->setAutoFillBackground(true);
    pnlIsim->setAttribute(Qt::WA_StyledBackground); // coloured by the look of the settings
    auto* isimLayout = new QHBoxLayout(pnlIsim);
    isimLayout->setContentsMargins(8, 0, 8, 0);
    // The customer-name bar, the currency panel and the sales-contact box.
    d->pnlMusteriAdi = new QLabel(pnlIsim);
    d->pnlMusteriAdi->setObjectName(QStringLiteral("pnlMusteriAdi"));
    // Names, contacts and panels come from the database: shown as typed, never as markup.
    d->pnlMusteriAdi->setTextFormat(Qt::PlainText);
    QFont nameFont = d->pnlMusteriAdi->font();
    nameFont.setBold(true);
    // Bold and one point larger than the default font.
    nameFont.setPointSizeF(nameFont.pointSizeF() + 1);
    d->pnlMusteriAdi->setFont(nameFont);
    isimLayout->addWidget(d->pnlMusteriAdi, 1);
    auto* pnlDoviz = new QWidget(pnlIsim);
    pnlDoviz->setObjectName(QStringLiteral("pnlDoviz"));
    auto* dovizLayout = new QHBoxLayout(pnlDoviz);
    dovizLayout->setContentsMargins(0, 0, 0, 0);
    // Both rate labels start empty, and pnlDoviz stays hidden until the settings row shows it.
    for (const char* name : {"pnlEuro", "pnlDolar"}) {
        auto* label = new QLabel(pnlDoviz);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextFormat(Qt::PlainText);
        label->setMinimumWidth(110);
        dovizLayout->addWidget(label);
    }
    pnlDoviz->hide();
    isimLayout->addWidget(pnlDoviz);
    auto* grpTemsilci = new QWidget(pnlIsim);
    grpTemsilci->setObjectName(QStringLiteral("grpTemsilci"));
    auto* temsilciLayout = new QHBoxLayout(grpTemsilci);
    temsilciLayout->setContentsMargins(12, 0, 0, 0);
    d->lblTemsilciAdi = new QLabel(grpTemsilci);
    d->lblTemsilciAdi->setObjectName(QStringLiteral("lblTemsilciAdi"));
    d->lblTemsilciAdi->setTextFormat(Qt::PlainText);
    temsilciLayout->addWidget(d->lblTemsilciAdi);
    for (const char* name : {"lblTemsilciCep", "lblTemsilciMail"}) {
        auto* label = new QLabel(grpTemsilci);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextFormat(Qt::PlainText);
        temsilciLayout->addWidget(label);
    }
    // Hidden until showSalesContact finds a contact and shows it after filling the texts.
    grpTemsilci->hide();
    isimLayout->addWidget(grpTemsilci);
    layout->addWidget(pnlIsim);

    auto* pnlBanner = new QWidget(central);
    pnlBanner->setObjectName(QStringLiteral("pnlBanner"));
    pnlBanner->setFixedHeight(80);
    pnlBanner->setStyleSheet(
        QStringLiteral("#pnlBanner { background: #fbfbf7; border-bottom: 1px solid #d8d8d0; }"));
    pnlBanner->setAttribute(Qt::WA_StyledBackground);
    layout->addWidget(pnlBanner);
    d->arrows.pnlBanner = pnlBanner;
    d->arrows.btnPrior = makeArrow(pnlBanner, "btnPrior", "tb_prior.svg");
    d->arrows.btnNext = makeArrow(pnlBanner, "btnNext", "tb_next.svg");
    // Centred in the 80-pixel banner: (80 − 24) / 2 = 28. The footer arrows below use (60 − 24) /
    // 2 = 18.
    d->arrows.btnPrior->move(0, 28);
    d->arrows.btnNext->move(0, 28);

    // The ticker strip below the banners, hidden until a ticker runs in it.
    d->ledHaber = new QWidget(central);
    d->ledHaber->setObjectName(QStringLiteral("ledHaber"));
    d->ledHaber->setFixedHeight(30);
    auto* ledLayout = new QHBoxLayout(d->ledHaber);
    ledLayout->setContentsMargins(0, 0, 0, 0);
    d->ledHaber->hide();
    layout->addWidget(d->ledHaber);

    d->pgcWorkArea = new QStackedWidget(central);
    d->pgcWorkArea->setObjectName(QStringLiteral("pgcWorkArea"));
    // A plain placeholder per name, so every page has a stack slot and an object name before any
    // feature registers.
    for (const QString& name : pageNames()) {
        auto* placeholder = new QWidget(d->pgcWorkArea);
        placeholder->setObjectName(name);
        d->pgcWorkArea->addWidget(placeholder);
        d->pages.insert(name, placeholder);
    }
    layout->addWidget(d->pgcWorkArea, 1);

    auto* pnlFooter = new QWidget(central);
    pnlFooter->setObjectName(QStringLiteral("pnlFooter"));
    pnlFooter->setFixedHeight(60);
    pnlFooter->setStyleSheet(
        QStringLiteral("#pnlFooter { background: #fbfbf7; border-top: 1px solid #d8d8d0; }"));
    pnlFooter->setAttribute(Qt::WA_StyledBackground);
    auto* footerLayout = new QHBoxLayout(pnlFooter);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    auto* imgFooter = new QLabel(pnlFooter);
    imgFooter->setObjectName(QStringLiteral("imgFooter"));
    imgFooter->setAlignment(Qt::AlignCenter);
    // The footer's width is the window's; its picture never asks the window for more.
    imgFooter->setMinimumSize(1, 1);
    footerLayout->addWidget(imgFooter);
    layout->addWidget(pnlFooter);
    d->arrows.imgFooter = imgFooter;
    d->arrows.btnFooterPrior = makeArrow(imgFooter, "btnFooterPrior", "tb_prior.svg");
    d->arrows.btnFooterNext = makeArrow(imgFooter, "btnFooterNext", "tb_next.svg");
    d->arrows.btnFooterPrior->move(0, 18);
    d->arrows.btnFooterNext->move(0, 18);
    // The window filters both strips so that a resize of either one re-places the arrows.
    pnlBanner->installEventFilter(this);
    imgFooter->installEventFilter(this);

    setCentralWidget(central);

    // StBarMain: code, title, terminal, condition code, phone, the distributor's information.
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StBarMain"));
    for (int i = 0; i < statusPanelCount; ++i) {
        auto* panel = new QLabel(status);
        panel->setObjectName(QStringLiteral("StBarMainPanel%1").arg(i));
        panel->setTextFormat(Qt::PlainText);
        panel->setContentsMargins(6, 0, 6, 0);
        // The last panel gets a stretch of 1 and takes the remaining width; the others keep their
        // text width.
        status->addWidget(panel, i == statusPanelCount - 1 ? 1 : 0);
        d->statusPanels[i] = panel;
    }
    // Starts at zero elapsed time; the stopwatch's changed signal updates it from then on.
    d->lblAktifSure = new QLabel(ActiveStopwatch::formatElapsed(0), status);
    d->lblAktifSure->setObjectName(QStringLiteral("lblAktifSure"));
    status->addPermanentWidget(d->lblAktifSure);
    setStatusBar(status);
    connect(d->stopwatch, &ActiveStopwatch::changed, d->lblAktifSure, &QLabel::setText);

    // Leaving tabSepet runs its hide hook before the new page's show hook. The comparison is by
    // widget, so previousPage must follow replaced widgets, which setPage does.
    connect(d->pgcWorkArea, &QStackedWidget::currentChanged, this, [this](int) {
        QWidget* now = d->pgcWorkArea->currentWidget();
        if (d->previousPage && d->previousPage == d->pages.value(QStringLiteral("tabSepet")))
            tabSepetHide();
        d->previousPage = now;
        if (now == d->pages.value(QStringLiteral("tabArama")))
            tabAramaShow();
        else if (now == d->pages.value(QStringLiteral("tabSepet")))
            tabSepetShow();
    });
    // The first page becomes current without its show hook running.
    d->previousPage = d->pgcWorkArea->currentWidget();
    if (auto* arama = toolButton(QStringLiteral("btnArama")))
        arama->setChecked(true);

    // Key preview: the shortcuts work from every control of the window.
    createShortcutActions(this);

    // This window's own parts of the creation and the first showing; features fill the rest.
    d->firstShowing.add(CreateStep::ClearSalesContact, QStringLiteral("shell"),
                        [this] { d->lblTemsilciAdi->clear(); });
    // Skipped until a feature sets kullaniciTipi, that is, while nobody is logged in.
    d->firstShowing.add(ShowStep::ProgramActiveCheck, QStringLiteral("shell"), [this] {
        if (d->hooks.kullaniciTipi)
            ProgramAktifMi(d->hooks.kullaniciTipi());
    });
    // The filter is installed only at this step, so modal dialogs shown earlier in start-up are
    // neither counted nor dimmed.
    d->firstShowing.add(ShowStep::ModalHooks, QStringLiteral("shell"), [this] { d->dimmer->install(); });

    d->hooks.terminate = [] { QCoreApplication::exit(0); };

    d->closer.showBasketPage = [this] { showPage(QStringLiteral("tabSepet")); };
    // Gives the closer no connection when there is no data module.
    d->closer.connection = [this]() -> Connection* {
        return d->dataModule ? d->dataModule->connection() : nullptr;
    };
    d->closer.closeSteps().add(CloseStep::StopTimers, QStringLiteral("shell"), [this] {
        for (const QPointer<QTimer>& timer : std::as_const(d->timers))
            if (timer)
                timer->stop();
    });
    d->closer.closeSteps().add(CloseStep::CloseConnection, QStringLiteral("shell"), [this] {
        if (d->dataModule)
            d->dataModule->closeConnection();
    });

    // An application-wide filter owned by the window; it applies to every widget, not only this
    // window's.
    auto* wheel = new WheelOneLine(this);
    qApp->installEventFilter(wheel);
}

TfrmListeMain::~TfrmListeMain() = default;

ShellSession& TfrmListeMain::session() {
    return d->session;
}
ShellHooks& TfrmListeMain::hooks() {
    return d->hooks;
}
FirstShowing& TfrmListeMain::firstShowing() {
    return d->firstShowing;
}
ListeMainCloser& TfrmListeMain::closer() {
    return d->closer;
}
ModalDimmer& TfrmListeMain::dimmer() {
    return *d->dimmer;
}
ActiveStopwatch& TfrmListeMain::stopwatch() {
    return *d->stopwatch;
}

void TfrmListeMain::setDataModule(TDataListeModul* module) {
    d->dataModule = module;
}

TDataListeModul* TfrmListeMain::dataModule() const {
    return d->dataModule;
}

void TfrmListeMain::setArkaplan(TFormArkaplan* arkaplan) {
    d->dimmer->setArkaplan(arkaplan);
}

// Swaps the placeholder at its stack index with signals blocked, so the swap fires no
// currentChanged and runs no show or hide hook. The new widget becomes current if the old one was.
// The old one is deleted from the event loop, not at once. In debug builds an unknown name
// asserts; otherwise it is ignored.
void TfrmListeMain::setPage(const QString& name, QWidget* page) {
    QWidget* old = d->pages.value(name);
    Q_ASSERT_X(old, "setPage", "unknown page");
    if (!old || !page || old == page)
        return;
    page->setObjectName(name);
    // Marks the widget as made; both registerPage and pageIfMade read this property.
    page->setProperty("korventaMade", true);
    d->pendingPages.remove(name);
    const int index = d->pgcWorkArea->indexOf(old);
    const bool wasCurrent = d->pgcWorkArea->currentWidget() == old;
    d->pgcWorkArea->blockSignals(true);
    d->pgcWorkArea->insertWidget(index, page);
    d->pgcWorkArea->removeWidget(old);
    if (wasCurrent)
        d->pgcWorkArea->setCurrentWidget(page);
    d->pgcWorkArea->blockSignals(false);
    if (d->previousPage == old)
        d->previousPage = page;
    d->pages.insert(name, page);
    old->deleteLater();
}

// Throws for an unknown name, an area page, or a page that is already pending or made.
void TfrmListeMain::registerPage(const QString& name, PageFactory factory) {
    if (!d->pages.contains(name))
        throw std::logic_error("no page '" + name.toStdString() + "' in the work area");
    if (isAreaPage(name))
        throw std::logic_error("'" + name.toStdString() +
                               "' is an area: its pages are added with addAreaPage");
    if (d->pendingPages.contains(name) || d->pages.value(name)->property("korventaMade").toBool())
        throw std::logic_error("page '" + name.toStdString() + "' registered twice");
    d->pendingPages.insert(name, std::move(factory));
}

void TfrmListeMain::makePage(const QString& name) {
    // makingPages guards against re-entry: a factory that asks page() for its own name gets the
    // placeholder back. The factory is taken before it runs, so it runs at most once; if it
    // returns null, the placeholder stays for good.
    if (!d->pendingPages.contains(name) || d->makingPages.contains(name))
        return;
    d->makingPages.insert(name);
    const PageFactory factory = d->pendingPages.take(name);
    QWidget* made = factory(d->pgcWorkArea);
    d->makingPages.remove(name);
    if (made)
        setPage(name, made);
}

QWidget* TfrmListeMain::page(const QString& name) {
    // Makes a pending page on demand. For any known name the result is never null, at worst the
    // placeholder.
    makePage(name);
    return d->pages.value(name);
}

QWidget* TfrmListeMain::pageIfMade(const QString& name) const {
    // Never triggers a factory; returns null while the slot still holds its placeholder.
    QWidget* p = d->pages.value(name);
    return p && p->property("korventaMade").toBool() ? p : nullptr;
}

QWidget* TfrmListeMain::currentPage() const {
    return d->pgcWorkArea->currentWidget();
}

void TfrmListeMain::showPage(const QString& name) {
    // Null only for an unknown name; a page whose factory made nothing shows its placeholder.
    QWidget* target = page(name);
    if (!target)
        return;
    // Checks the button whose page matches. For tabOemWeb no button matches, so the previous
    // button stays checked.
    for (const ToolButtonDef& def : toolButtons) {
        if (def.page && name == QLatin1String(def.page)) {
            if (QAction* button = toolButton(QString::fromLatin1(def.name)))
                button->setChecked(true);
        }
    }
    d->pgcWorkArea->setCurrentWidget(target);
}

// Created inside the area container the first time it is needed, then found again as the
// container's direct child by the control name.
QTabWidget* TfrmListeMain::areaTabs(Area area) {
    const AreaDef& def = areaDefs[areaIndex(area)];
    QWidget* container = d->pages.value(QString::fromLatin1(def.page));
    if (!container)
        return nullptr;
    const QString control = QString::fromLatin1(def.control);
    if (auto* tabs = container->findChild<QTabWidget*>(control, Qt::FindDirectChildrenOnly))
        return tabs;
    auto* tabs = new QTabWidget(container);
    tabs->setObjectName(control);
    auto* layout = container->layout() ? container->layout() : new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs);
    return tabs;
}

// A name already used in the same area throws. Without a factory the container stays empty for the
// caller to fill. With one, the tab is made on its first Show or on an areaPage call.
QWidget* TfrmListeMain::addAreaPage(Area area, const QString& name, const QString& caption,
                                    PageFactory factory) {
    AreaPages& pages = d->areas[areaIndex(area)];
    if (pages.containers.contains(name))
        throw std::logic_error("area page '" + name.toStdString() + "' added twice");
    QTabWidget* tabs = areaTabs(area);
    auto* container = new QWidget(tabs);
    container->setObjectName(name);
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    pages.containers.insert(name, container);
    if (factory) {
        pages.pending.insert(name, std::move(factory));
        // Made when the tab is first shown, or when areaPage() asks for it.
        container->installEventFilter(this);
    }
    tabs->addTab(container, caption);
    return container;
}

QWidget* TfrmListeMain::areaPage(Area area, const QString& name) {
    AreaPages& pages = d->areas[areaIndex(area)];
    QWidget* container = pages.containers.value(name);
    if (!container)
        return nullptr;
    // The factory runs once. The filter is removed first so a later Show does not look for it
    // again. The result is reparented into the container and added to its layout.
    if (pages.pending.contains(name)) {
        const PageFactory factory = pages.pending.take(name);
        container->removeEventFilter(this);
        if (QWidget* made = factory(container)) {
            if (made->parentWidget() != container)
                made->setParent(container);
            container->layout()->addWidget(made);
        }
    }
    return container;
}

void TfrmListeMain::showAreaPage(Area area, const QString& name) {
    // Shows the area page before making and selecting the tab, so the tab's factory has already
    // run by the time setCurrentWidget shows it.
    showPage(QString::fromLatin1(areaDefs[areaIndex(area)].page));
    QWidget* container = areaPage(area, name);
    if (QTabWidget* tabs = areaTabs(area); tabs && container)
        tabs->setCurrentWidget(container);
}

QWidget* TfrmListeMain::strip(Strip which) {
    switch (which) {
    case Strip::Banner:
        return d->arrows.pnlBanner;
    case Strip::Ticker:
        return d->ledHaber;
    case Strip::FooterPicture:
        return d->arrows.imgFooter;
    }
    return nullptr;
}

QAction* TfrmListeMain::toolButton(const QString& name) const {
    // A linear search over the toolbar's actions, which also include RzToolButton1 and the
    // separator.
    for (QAction* action : d->tbrMain->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

void TfrmListeMain::setToolHandler(const QString& name, const QString& owner, std::function<void()> handler) {
    // The first owner claims a button, and the same owner may replace its handler. A different
    // owner throws, while a button with no owner yet can be claimed by anyone.
    if (const QString previous = d->toolOwners.value(name); !previous.isEmpty() && previous != owner)
        throw std::logic_error("toolbar button '" + name.toStdString() + "' belongs to '" +
                               previous.toStdString() + "', not '" + owner.toStdString() + "'");
    d->toolOwners.insert(name, owner);
    d->toolHandlers.insert(name, std::move(handler));
}

QAction* TfrmListeMain::shortcutAction(const QString& name) const {
    // Searches direct children only. That finds every action createShortcutActions parented to the
    // window, grid-local ones included.
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void TfrmListeMain::registerTimer(QTimer* timer) {
    d->timers.append(timer);
}

void TfrmListeMain::FormCreate() {
    // Connected before the creation steps run, so the stopwatch follows application focus from the
    // start.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            ActivePrg();
        else
            DeactivePrg();
    });
    d->firstShowing.runCreate();
}

void TfrmListeMain::FormShow() {
    // runShow is given a predicate that reads GirisBasarili. If it reports failure, the session is
    // marked ended and the window is closed.
    if (!d->firstShowing.runShow([this] { return d->session.GirisBasarili; })) {
        d->session.GirisBasarili = false;
        close();
    }
}

void TfrmListeMain::showAfterFirstShowing() {
    // Setting shownOnce here stops showEvent from queueing FormShow a second time after
    // showMaximized.
    if (d->shownOnce)
        return;
    d->shownOnce = true;
    // The dialogs of the first showing centre on the place the window opens in.
    if (const QScreen* where = screen())
        setGeometry(where->availableGeometry());
    QMetaObject::invokeMethod(
        this,
        [this] {
            FormShow();
            if (d->session.GirisBasarili && !d->closed) {
                showMaximized();
                return;
            }
            // A window never shown does not end the program by closing.
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

void TfrmListeMain::FormResize() {
    placeBannerArrows(d->arrows);
}

void TfrmListeMain::ActivePrg() {
    d->stopwatch->start();
    d->session.ProgramAktif = true;
}

void TfrmListeMain::DeactivePrg() {
    d->stopwatch->stop();
    d->session.ProgramAktif = false;
}

bool TfrmListeMain::ProgramAktifMi(int AKullaniciKod) {
    // Without a connection the program counts as active, so no passive-program check can end it.
    Connection* db = d->dataModule ? d->dataModule->connection() : nullptr;
    if (!db)
        return true;
    return ::ProgramAktifMi(*db, AKullaniciKod, d->hooks.terminate);
}

void TfrmListeMain::RzToolButton1Click() {
    // Only a user type other than 0 gets the representative list; with no user logged in it is
    // false.
    const bool plasiyer = d->hooks.kullaniciTipi && d->hooks.kullaniciTipi() != 0;
    TfrmTusBilgi help(plasiyer, this);
    help.exec();
}

void TfrmListeMain::tabAramaShow() {
    if (QWidget* arama = d->pages.value(QStringLiteral("tabArama")))
        if (auto* edit = arama->findChild<QLineEdit*>(QStringLiteral("edtHizliArama")))
            edit->setFocus();
    // Focus moves to quick search even before login, but the passive-program check runs only for a
    // logged-in session.
    if (d->session.GirisBasarili && d->hooks.kullaniciTipi)
        ProgramAktifMi(d->hooks.kullaniciTipi());
}

void TfrmListeMain::tabSepetShow() {
    if (!d->session.GirisBasarili)
        return;
    // A program found passive stops here, so the basket subscribers never run.
    if (d->hooks.kullaniciTipi && !ProgramAktifMi(d->hooks.kullaniciTipi()))
        return;
    if (d->hooks.sepetShow)
        d->hooks.sepetShow();
}

void TfrmListeMain::tabSepetHide() {
    if (d->hooks.sepetHide)
        d->hooks.sepetHide();
}

void TfrmListeMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Later shows, after a minimise or restore, do not run the first showing again.
    if (d->shownOnce)
        return;
    d->shownOnce = true;
    // The first showing runs from the event loop, so its dialogs and a terminate work as usual.
    QMetaObject::invokeMethod(this, &TfrmListeMain::FormShow, Qt::QueuedConnection);
}

void TfrmListeMain::closeEvent(QCloseEvent* event) {
    // A close that has already passed the closer is accepted directly, so ProgramClose runs once.
    if (d->closed) {
        event->accept();
        return;
    }
    // FormCloseQuery may refuse, for example over the basket, and then the window stays open.
    if (!d->closer.FormCloseQuery(d->session)) {
        event->ignore();
        return;
    }
    d->closed = true;
    d->closer.ProgramClose();
    event->accept();
}

bool TfrmListeMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        for (std::size_t i = 0; i < d->areas.size(); ++i)
            for (auto it = d->areas[i].pending.cbegin(); it != d->areas[i].pending.cend(); ++it)
                if (d->areas[i].containers.value(it.key()) == watched) {
                    const QString name = it.key();
                    areaPage(Area(i), name);
                    return QMainWindow::eventFilter(watched, event);
                }
    }
    // Re-places the banner and footer arrows whenever either strip changes size.
    if (event->type() == QEvent::Resize && (watched == d->arrows.pnlBanner || watched == d->arrows.imgFooter))
        FormResize();
    return QMainWindow::eventFilter(watched, event);
}

void TfrmListeMain::setStatusPanel(int index, const QString& text) {
    // An index out of range is ignored, never an error.
    if (index >= 0 && index < statusPanelCount)
        d->statusPanels[index]->setText(text);
}

QString TfrmListeMain::statusPanel(int index) const {
    return index >= 0 && index < statusPanelCount ? d->statusPanels[index]->text() : QString();
}

void TfrmListeMain::setCustomerName(const QString& text) {
    d->pnlMusteriAdi->setText(text);
}

QString TfrmListeMain::customerName() const {
    return d->pnlMusteriAdi->text();
}
