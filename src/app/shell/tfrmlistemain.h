#pragma once
// TfrmListeMain: the main window shell. It owns the toolbar, the work area, the banner and
// footer strips and the window-wide timers, and is the features' host (shell/feature_host.h):
// every page is a class of its own that a feature registers and the window makes on first use,
// and every feature step of the first showing is a subscriber of firstShowing().

#include "shell/feature_host.h"
#include "shell/shell_hooks.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class ActiveStopwatch;
class FirstShowing;
class ListeMainCloser;
class ModalDimmer;
class QAction;
class QTimer;
class TDataListeModul;
class TFormArkaplan;
struct ShellSession;

class TfrmListeMain final : public QMainWindow, public FeatureHost {
    Q_OBJECT
public:
    explicit TfrmListeMain(QWidget* parent = nullptr);
    ~TfrmListeMain() override;

    // Design size; the window opens maximised.
    static constexpr int designWidth = 1540;
    static constexpr int designHeight = 845;

    ShellSession& session() override;
    ShellHooks& hooks() override;
    FirstShowing& firstShowing() override;
    ListeMainCloser& closer() override;
    ModalDimmer& dimmer() override;
    ActiveStopwatch& stopwatch() override;
    QWidget* hostWindow() override { return this; }

    void setDataModule(TDataListeModul* module);
    TDataListeModul* dataModule() const;
    void setArkaplan(TFormArkaplan* arkaplan);

    // The pages of pgcWorkArea, in order.
    static const QStringList& pageNames();
    // Puts a made page in place of `name` at once (takes ownership); registerPage() is the
    // features' way, this one is for tests that plug a page in by hand.
    void setPage(const QString& name, QWidget* page);

    // FeatureHost.
    void registerPage(const QString& name, PageFactory factory) override;
    QWidget* page(const QString& name) override;
    QWidget* pageIfMade(const QString& name) const override;
    QWidget* currentPage() const override;
    void showPage(const QString& name) override;
    QTabWidget* areaTabs(Area area) override;
    QWidget* addAreaPage(Area area, const QString& name, const QString& caption,
                         PageFactory factory) override;
    QWidget* areaPage(Area area, const QString& name) override;
    void showAreaPage(Area area, const QString& name) override;
    // Toolbar buttons of tbrMain by objectName (btnArama, btnSepet, ...).
    QAction* toolButton(const QString& name) const override;
    void setToolHandler(const QString& name, const QString& owner, std::function<void()> handler) override;
    // Shortcut actions by name (actTemizle, ackSepet, ...).
    QAction* shortcutAction(const QString& name) const override;
    void registerTimer(QTimer* timer) override;
    QWidget* strip(Strip which) override;

    // The status bar StBarMain has six panels: "Kodu : ", "Ünvanı : ", "Terminal No: ", "K1 : ",
    // "Tel: " and the distributor's information text PRG_BILGI.
    static constexpr int statusPanelCount = 6;
    void setStatusPanel(int index, const QString& text) override;
    QString statusPanel(int index) const override;
    // The customer-name bar pnlMusteriAdi.
    void setCustomerName(const QString& text) override;
    QString customerName() const override;

    // The program's start. The first showing (the login first) runs from the event loop before
    // the window appears, so the user sees the login window first and no main window is drawn
    // behind it; the window then opens maximised. A first showing that ends the program (no
    // log-in, no customer chosen) leaves it unshown and ends the event loop. A window shown
    // directly (show()) runs its first showing once it is on the screen instead.
    void showAfterFirstShowing();

    // Events and hooks of the window, callable directly.
    void FormCreate();
    void FormShow();
    void FormResize();
    void ActivePrg();
    void DeactivePrg();
    bool ProgramAktifMi(int AKullaniciKod);
    void RzToolButton1Click();
    void tabAramaShow();
    void tabSepetShow();
    void tabSepetHide();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes a registered page that is not made yet.
    void makePage(const QString& name);
    struct Private;
    std::unique_ptr<Private> d;
};
