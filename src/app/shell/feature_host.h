#pragma once
// What a feature sees of the main window. A feature receives the host, never the window class:
// through it it registers its pages (made on first use), its pages in the representative,
// sales-support and stock areas, its toolbar handlers, shortcuts and timers, and subscribes to
// the program's steps.
//
//   host.registerPage("tabSepet", [this](QWidget* parent) { return makeBasketPage(parent); });
//   host.addAreaPage(FeatureHost::Area::SalesSupport, "tabSiparisOnay", "Sipariş Onay", factory);
//   host.firstShowing().add(ShowStep::Timers, name(), [this] { start(); });
//
// A registered page is made when the user first opens it, when a step or another feature asks
// for it with page(), or when its area is shown; the permission targets reach it then, because
// the permission tables apply what they keep to every object that appears under the window.

#include <QString>
#include <functional>

class ActiveStopwatch;
class FirstShowing;
class ListeMainCloser;
class ModalDimmer;
class QAction;
class QLabel;
class QTabWidget;
class QTimer;
class QWidget;
struct ShellHooks;
struct ShellSession;

class FeatureHost {
public:
    // Makes a page; the host sets its objectName and takes ownership.
    using PageFactory = std::function<QWidget*(QWidget* parent)>;

    // The areas whose pages are tabs of one page control, made once by the host.
    enum class Area {
        Representative, // tabPlasiyer / pgcPlasiyer
        SalesSupport,   // tabSatisDestek / pgcSatisDestek
        Stock,          // tabStok / pgcStok (product lists)
    };
    // The shell's strips that a feature fills.
    enum class Strip {
        Banner,        // pnlBanner: the banner pictures
        Ticker,        // ledHaber: the ticker below the banners, hidden until it runs
        FooterPicture, // imgFooter
    };

    virtual ~FeatureHost() = default;

    // ---- work-area pages (tabArama, tabSepet, ...: TfrmListeMain::pageNames()) ----
    // Registers the factory of a page; a second registration of one page throws
    // std::logic_error.
    virtual void registerPage(const QString& name, PageFactory factory) = 0;
    // The page, made now if it is registered and not made yet; the empty placeholder when no
    // feature registered it; null for a name that is no page.
    virtual QWidget* page(const QString& name) = 0;
    // The page only if it has been made (no factory runs).
    virtual QWidget* pageIfMade(const QString& name) const = 0;
    virtual QWidget* currentPage() const = 0;
    // Makes `name` the active page (making it first) and shows its toolbar button pressed.
    virtual void showPage(const QString& name) = 0;

    // ---- area pages ----
    // The area's page control, made on first call.
    virtual QTabWidget* areaTabs(Area area) = 0;
    // Adds a tab `name` with `caption` to the area. The tab's page is made by `factory` when
    // the tab is first shown or page() of the area page is asked; a second page of one name
    // throws std::logic_error. Returns the tab's container.
    virtual QWidget* addAreaPage(Area area, const QString& name, const QString& caption,
                                 PageFactory factory) = 0;
    // The tab's page, made now if needed; null when no such tab was added.
    virtual QWidget* areaPage(Area area, const QString& name) = 0;
    // Shows the area and its tab `name`.
    virtual void showAreaPage(Area area, const QString& name) = 0;

    // ---- toolbar, shortcuts, timers, strips ----
    virtual QAction* toolButton(const QString& name) const = 0;
    // What a toolbar button does (the default switches to its page). One owner per button:
    // a second feature giving the same button throws std::logic_error.
    virtual void setToolHandler(const QString& name, const QString& owner, std::function<void()> handler) = 0;
    virtual QAction* shortcutAction(const QString& name) const = 0;
    // Timers a feature owns that the close must stop.
    virtual void registerTimer(QTimer* timer) = 0;
    virtual QWidget* strip(Strip which) = 0;

    // ---- the program's life ----
    virtual FirstShowing& firstShowing() = 0;
    virtual ListeMainCloser& closer() = 0;
    virtual ShellSession& session() = 0;
    virtual ShellHooks& hooks() = 0;
    virtual ModalDimmer& dimmer() = 0;
    virtual ActiveStopwatch& stopwatch() = 0;

    // ---- status bar, customer bar ----
    virtual void setStatusPanel(int index, const QString& text) = 0;
    virtual QString statusPanel(int index) const = 0;
    virtual void setCustomerName(const QString& text) = 0;
    virtual QString customerName() const = 0;

    // The window dialogs and messages of the features belong to.
    virtual QWidget* hostWindow() = 0;
};
