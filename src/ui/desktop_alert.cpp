/*
 * Shows a frameless, always-on-top tool window near the bottom-right corner of the screen, with a
 * header, a message and an optional picture, and fades it in and out. showAlert fills the labels,
 * sizes and places the window, and starts it at opacity 0. A single-shot timer then drives step(),
 * which moves through FadingIn, Showing, FadingOut and Hidden by way of enter(); each fade takes
 * fadeSteps ticks. A click hides it at once and emits clicked().
 */
#include "ui/desktop_alert.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

DesktopAlert::DesktopAlert(QWidget* owner)
    : QWidget(owner,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("DesktopAlert"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("#DesktopAlert { background: #fdfdf8; border: 1px solid #8a8a80; }"
                                 "#lblAlertHeader { font-weight: bold; color: #202020; }"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(10, 8, 12, 10);
    outer->setSpacing(10);
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("imgAlert"));
    picture_->setAlignment(Qt::AlignTop);
    picture_->hide();
    outer->addWidget(picture_);
    auto* texts = new QVBoxLayout;
    header_ = new QLabel(this);
    header_->setObjectName(QStringLiteral("lblAlertHeader"));
    header_->setTextFormat(Qt::PlainText);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("lblAlertMessage"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    texts->addWidget(header_);
    texts->addWidget(message_, 1);
    outer->addLayout(texts, 1);
    setFixedWidth(320);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &DesktopAlert::step);
}

DesktopAlert::~DesktopAlert() = default;

QString DesktopAlert::header() const {
    return header_->text();
}

QString DesktopAlert::message() const {
    return message_->text();
}

void DesktopAlert::showAlert(const QString& header, const QString& message, const QPixmap& picture) {
    header_->setText(header);
    message_->setText(message);
    picture_->setPixmap(picture);
    picture_->setVisible(!picture.isNull());
    // The size is recomputed from the new text before placeOnScreen reads sizeHint.
    adjustSize();
    placeOnScreen();
    setWindowOpacity(0.0);
    show();
    enter(Phase::FadingIn, fadeInStepMs);
}

// Each phase restarts its tick count and stops any pending tick. The timer is restarted only while
// timerRunning_ is set; otherwise the alert advances only when step() is called from outside.
// Hidden hides the window immediately.
void DesktopAlert::enter(Phase phase, int intervalMs) {
    phase_ = phase;
    stepsDone_ = 0;
    timer_->stop();
    if (phase == Phase::Hidden) {
        hide();
        return;
    }
    if (timerRunning_)
        timer_->start(intervalMs);
}

void DesktopAlert::step() {
    switch (phase_) {
    case Phase::Hidden:
        return;
    case Phase::FadingIn:
        // After k ticks of fadeSteps, the opacity is k / fadeSteps, reaching 1.0 exactly when the
        // fade-in ends.
        setWindowOpacity(double(++stepsDone_) / fadeSteps);
        if (stepsDone_ >= fadeSteps)
            enter(Phase::Showing, displayMs);
        else if (timerRunning_)
            timer_->start(fadeInStepMs);
        return;
    // The single Showing tick arrives displayMs after the fade-in finished and starts the
    // fade-out.
    case Phase::Showing:
        enter(Phase::FadingOut, fadeOutStepMs);
        return;
    case Phase::FadingOut:
        setWindowOpacity(1.0 - double(++stepsDone_) / fadeSteps);
        if (stepsDone_ >= fadeSteps)
            enter(Phase::Hidden, 0);
        else if (timerRunning_)
            timer_->start(fadeOutStepMs);
        return;
    }
}

// A click hides the alert in any phase and stops the pending tick before clicked() is emitted.
void DesktopAlert::mousePressEvent(QMouseEvent* event) {
    event->accept();
    enter(Phase::Hidden, 0);
    emit clicked();
}

// Uses the owner's screen, or the primary screen when there is no owner. The height is at least 90
// pixels, and the window is placed 12 pixels in from the right and bottom edges of the screen's
// available area.
void DesktopAlert::placeOnScreen() {
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = sizeHint().expandedTo(QSize(width(), 90));
    resize(size);
    move(area.right() - size.width() - 12, area.bottom() - size.height() - 12);
}
