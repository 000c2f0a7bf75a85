#pragma once
// The auxiliary windows created at start-up next to the main window.

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;

// Busy window: borderless, on top, centred on the main window, "Lütfen Bekleyin...".
class TfrmPreloader final : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPreloader(QWidget* parent = nullptr);
    ~TfrmPreloader() override;
    // The busy window of the main window that `widget` belongs to (created at start-up as a
    // child of the main window); nullptr when there is none.
    static TfrmPreloader* of(QWidget* widget);

    void showBusy();
    void hideBusy();

private:
    int depth_ = 0;
};

// Shows the busy window of the main window that `context` belongs to for the lifetime of the
// scope; nests. Without one (tests, windows opened before the main window) it does nothing.
class BusyScope {
public:
    explicit BusyScope(QWidget* context);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QPointer<TfrmPreloader> preloader_;
};

// Dimming window behind modal dialogs: borderless, maximised, black at alpha 100 of 255.
class TFormArkaplan final : public QWidget {
    Q_OBJECT
public:
    explicit TFormArkaplan(QWidget* parent = nullptr);
    static constexpr int alpha = 100;
};

// ModalBegin / ModalEnd: watches the application for modal dialogs being shown and hidden
// and keeps the dimming window up while any is open, when the setting allows it and the
// screen can show it dimmed rather than black (shell/window_compositing.h).
class ModalDimmer final : public QObject {
    Q_OBJECT
public:
    explicit ModalDimmer(TFormArkaplan* arkaplan, QObject* parent = nullptr);
    void setArkaplan(TFormArkaplan* arkaplan) { arkaplan_ = arkaplan; }
    // Setting EkrarKarartma.
    void setEkrarKarartma(bool on) { ekrarKarartma_ = on; }
    bool ekrarKarartma() const { return ekrarKarartma_; }
    // Whether the screen composites, asked at each modal dialog; empty: platformDimsWindows.
    void setCompositing(std::function<bool()> composites) { composites_ = std::move(composites); }
    // Starts watching the application (FormShow hooks the modal events late on purpose).
    void install();

    void ModalBegin(QWidget* dialog);
    void ModalEnd();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<TFormArkaplan> arkaplan_;
    std::function<bool()> composites_;
    bool ekrarKarartma_ = false;
    bool installed_ = false;
    int openModals_ = 0;
};

// Placeholder windows until their features fill them.
class TfrmUser final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUser(QWidget* parent = nullptr);
};
