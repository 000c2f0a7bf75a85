#pragma once
// TfrmListeMain: the main window shell. It owns the toolbar, the work area, the banner and
// footer strips and the window-wide timers; every page is a class of its own that the
// start-up wiring plugs in with setPage(), and every feature step of the first showing is a
// hook of firstShowing().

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

// What the shell asks of features that are not part of it.
struct ShellHooks {
    // KullaniciTipi of ProgramUser: 0 customer, 1 representative, 2 sales support.
    // Unset while nobody is logged in: the passive-program check is skipped then.
    std::function<int()> kullaniciTipi;
    // Ends the application (passive program, failed update). Defaults to leaving the event loop.
    std::function<void()> terminate;
    // Extra work of the basket page when it is shown / hidden.
    std::function<void()> sepetShow;
    std::function<void()> sepetHide;
};

class TfrmListeMain final : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmListeMain(QWidget* parent = nullptr);
    ~TfrmListeMain() override;

    // Design size; the window opens maximised.
    static constexpr int designWidth = 1540;
    static constexpr int designHeight = 845;

    ShellSession& session();
    ShellHooks& hooks();
    FirstShowing& firstShowing();
    ListeMainCloser& closer();
    ModalDimmer& dimmer();
    ActiveStopwatch& stopwatch();

    void setDataModule(TDataListeModul* module);
    TDataListeModul* dataModule() const;
    void setArkaplan(TFormArkaplan* arkaplan);

    // The pages of pgcWorkArea, in order.
    static const QStringList& pageNames();
    // Replaces the page `name` by a feature's page class (takes ownership).
    void setPage(const QString& name, QWidget* page);
    QWidget* page(const QString& name) const;
    QWidget* currentPage() const;
    // Makes `name` the active page and shows its toolbar button pressed.
    void showPage(const QString& name);

    // Toolbar buttons of tbrMain by objectName (btnArama, btnSepet, ...).
    QAction* toolButton(const QString& name) const;
    // Replaces what a toolbar button does (the default switches to its page).
    void setToolHandler(const QString& name, std::function<void()> handler);
    // Shortcut actions by name (actTemizle, ackSepet, ...).
    QAction* shortcutAction(const QString& name) const;
    // Timers a feature owns that ProgramClose must stop.
    void registerTimer(QTimer* timer);

    // The status bar StBarMain has six panels: "Kodu : ", "Ünvanı : ", "Terminal No: ", "K1 : ",
    // "Tel: " and the distributor's information text PRG_BILGI.
    static constexpr int statusPanelCount = 6;
    void setStatusPanel(int index, const QString& text);
    QString statusPanel(int index) const;
    // The customer-name bar pnlMusteriAdi.
    void setCustomerName(const QString& text);
    QString customerName() const;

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
    struct Private;
    std::unique_ptr<Private> d;
};
