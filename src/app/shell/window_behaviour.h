#pragma once
// Window-wide behaviours of the main window that belong to no feature.

#include <QObject>

class QWidget;
class QWheelEvent;

// FormResize: keeps the banner and footer arrows at the right edge of their strips.
struct BannerArrows {
    QWidget* pnlBanner = nullptr;
    QWidget* btnNext = nullptr;
    QWidget* btnPrior = nullptr;
    QWidget* imgFooter = nullptr;
    QWidget* btnFooterPrior = nullptr;
    QWidget* btnFooterNext = nullptr;
};
void placeBannerArrows(const BannerArrows& arrows);

// FormMouseWheel: one wheel notch over a table grid inside `window` scrolls one line.
class WheelOneLine final : public QObject {
    Q_OBJECT
public:
    explicit WheelOneLine(QWidget* window);
    // Handles the event when it is over a table grid of the window; true when handled.
    bool FormMouseWheel(QObject* target, QWheelEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    int pending_ = 0; // part of a notch from high-resolution wheels
};
