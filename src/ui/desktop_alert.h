#pragma once
// The program's one desktop alert: a small window that fades in at the bottom right of the
// screen, stays a while and fades out, without taking the focus. A new alert while one is on
// screen replaces its texts and starts its cycle again, so alerts never pile up. A click on it
// emits clicked() and hides it.
//
//   DesktopAlert alert(&mainWindow);                 // one for the whole program
//   connect(&alert, &DesktopAlert::clicked, ...);
//   alert.showAlert(QStringLiteral("Uyari (3)"), QStringLiteral("Onay bekleyen siparişler var"));
//
// Cycle: fade-in in 10 steps of 25 ms, 3000 ms on screen, fade-out in 10 steps of 50 ms. The
// cycle runs on one timer whose tick, step(), tests call directly.

#include <QPixmap>
#include <QWidget>

class QLabel;
class QTimer;

class DesktopAlert final : public QWidget {
    Q_OBJECT
public:
    enum class Phase { Hidden, FadingIn, Showing, FadingOut };

    static constexpr int fadeSteps = 10;
    static constexpr int fadeInStepMs = 25;
    static constexpr int displayMs = 3000;
    static constexpr int fadeOutStepMs = 50;

    // `owner` keeps the alert alive; the alert is a window of its own on the desktop.
    explicit DesktopAlert(QWidget* owner = nullptr);
    ~DesktopAlert() override;

    void showAlert(const QString& header, const QString& message, const QPixmap& picture = {});
    Phase phase() const { return phase_; }
    QString header() const;
    QString message() const;
    // Whether the cycle timer runs (tests tick it with step() instead).
    void setTimerRunning(bool running) { timerRunning_ = running; }

public slots:
    // One tick of the cycle.
    void step();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void enter(Phase phase, int intervalMs);
    void placeOnScreen();

    QLabel* header_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* picture_ = nullptr;
    QTimer* timer_ = nullptr;
    Phase phase_ = Phase::Hidden;
    int stepsDone_ = 0;
    bool timerRunning_ = true;
};
