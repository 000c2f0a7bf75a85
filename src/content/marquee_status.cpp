/*
 * Draws one line of text scrolling from right to left across a dark strip, moved by its own timer
 * one pixel per tick. setText resets the scroll so the text comes in again from the right edge.
 * setDelay sets the tick interval, and startScroll and stopScroll run the timer whose ticks call
 * scrollStep.
 */
#include "content/marquee_status.h"

#include <QPainter>
#include <QTimer>

MarqueeStatus::MarqueeStatus(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("MarqueeStatus"));
    QFont f(QStringLiteral("Arial Narrow"));
    f.setBold(true);
    f.setPixelSize(21);
    setFont(f);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35)); // 3487029
    p.setColor(QPalette::WindowText, Qt::yellow);
    setPalette(p);
    setDelay(50);
    connect(timer_, &QTimer::timeout, this, &MarqueeStatus::scrollStep);
}

void MarqueeStatus::setText(const QString& text) {
    text_ = text;
    setToolTip(text);
    offset_ = 0;
    update();
}

void MarqueeStatus::setDelay(int ms) {
    // Intervals under 10 ms are raised to 10, so setDelay(0) ticks every 10 ms.
    timer_->setInterval(std::max(10, ms));
}

void MarqueeStatus::startScroll() {
    timer_->start();
}

void MarqueeStatus::stopScroll() {
    timer_->stop();
}

bool MarqueeStatus::isScrolling() const {
    return timer_->isActive();
}

void MarqueeStatus::scrollStep() {
    const int textWidth = fontMetrics().horizontalAdvance(text_);
    // The text has fully left once the offset passes width plus text width. For example, a 300 px
    // strip with 120 px of text wraps at offset 421 back to 0, which is just past the right edge.
    if (++offset_ > width() + textWidth)
        offset_ = 0; // off the left edge: in again from the right
    update();
}

void MarqueeStatus::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    // Offset 0 puts the text's left edge at the strip's right edge, where it is not yet visible.
    const int x = width() - offset_;
    painter.drawText(QRect(x, 0, fontMetrics().horizontalAdvance(text_) + 4, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text_);
}
