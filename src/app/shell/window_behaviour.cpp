/*
 * Keeps the banner and footer arrows against the right edges of their strips, and turns wheel
 * scrolling over the window's table grids into whole-line steps. WheelOneLine is an event filter:
 * eventFilter hands wheel events to FormMouseWheel, which keeps the unspent part of a notch in
 * pending_ from one event to the next.
 */
#include "shell/window_behaviour.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>
#include <QWidget>

void placeBannerArrows(const BannerArrows& a) {
    // A banner under 250 pixels or a footer under 900 pixels wide leaves its arrows alone. At 300
    // pixels, Next goes to x 260 and Prior to 236, and each keeps its own y.
    if (a.pnlBanner && a.pnlBanner->width() >= 250) {
        const int w = a.pnlBanner->width();
        if (a.btnNext)
            a.btnNext->move(w - 40, a.btnNext->y());
        if (a.btnPrior)
            a.btnPrior->move(w - 64, a.btnPrior->y());
    }
    if (a.imgFooter && a.imgFooter->width() >= 900) {
        const int w = a.imgFooter->width();
        if (a.btnFooterPrior)
            a.btnFooterPrior->move(w - 64, a.btnFooterPrior->y());
        if (a.btnFooterNext)
            a.btnFooterNext->move(w - 40, a.btnFooterNext->y());
    }
}

WheelOneLine::WheelOneLine(QWidget* window) : QObject(window), window_(window) {}

bool WheelOneLine::FormMouseWheel(QObject* target, QWheelEvent* event) {
    auto* viewport = qobject_cast<QWidget*>(target);
    if (!viewport || viewport->window() != window_)
        return false;
    auto* view = qobject_cast<QTableView*>(viewport->parentWidget());
    if (!view || view->viewport() != viewport)
        return false;
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return false; // sideways scrolling is left to the view
    pending_ += delta;
    // Two 60-unit events make one 120-unit notch, and the first is swallowed without scrolling. A
    // delta of -150 gives -1 notch and leaves -30 pending, because the division truncates toward
    // zero.
    int notches = pending_ / QWheelEvent::DefaultDeltasPerStep;
    if (notches == 0)
        return true;
    pending_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    QScrollBar* bar = view->verticalScrollBar();
    // In per-item mode the bar counts rows, and in per-pixel mode it counts pixels, so one line is
    // either 1 or the default row height.
    const int line = view->verticalScrollMode() == QAbstractItemView::ScrollPerItem
                         ? 1
                         : view->verticalHeader()->defaultSectionSize();
    // Wheel away from the user (positive delta) scrolls up.
    bar->setValue(bar->value() - notches * line);
    return true;
}

bool WheelOneLine::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && FormMouseWheel(watched, static_cast<QWheelEvent*>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}
