/*
 * Implements the helper windows that sit beside the main window. The busy window keeps a nesting
 * counter that BusyScope raises and lowers for the lifetime of a scope. It is found by walking up
 * from any widget to the ancestor that owns it. ModalDimmer is an application-wide event filter:
 * it counts modal top-level windows as they are shown and hidden, and keeps the translucent black
 * backdrop up from the first to the last. TfrmUser is only a named empty dialog.
 */
#include "shell/shell_windows.h"

#include "shell/message_dialogs.h"
#include "shell/window_compositing.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

// A frameless tool window that stays on top. WA_ShowWithoutActivating leaves keyboard focus in the
// window the user is working in.
TfrmPreloader::TfrmPreloader(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setObjectName(QStringLiteral("TfrmPreloader"));
    setFixedSize(179, 42);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* label = new QLabel(QStringLiteral("Lütfen Bekleyin..."), this);
    label->setFrameShape(QFrame::Box);
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("QLabel { background: #ffffff; border: 1px solid #808080; }"));
    label->setObjectName(QStringLiteral("lblBekleyin"));
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Calibri"));
    font.setPointSize(11);
    font.setBold(true);
    label->setFont(font);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
}

TfrmPreloader::~TfrmPreloader() = default;

// Checks each ancestor's direct children in turn, so the preloader must be a direct child of some
// ancestor of the widget. A null widget gives nullptr.
TfrmPreloader* TfrmPreloader::of(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* preloader = w->findChild<TfrmPreloader*>(QString(), Qt::FindDirectChildrenOnly))
            return preloader;
    return nullptr;
}

void TfrmPreloader::showBusy() {
    // depth_ counts nested callers, and only the first one shows and paints. With two BusyScopes,
    // for example, depth reaches 2 and the window hides only when the outer one ends.
    if (depth_++ > 0)
        return;
    centreOnHost(this);
    show();
    raise();
    // Paint it now: the caller is about to keep the event loop busy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmPreloader::hideBusy() {
    // A hide at depth 0 is ignored, so unmatched calls never drive the counter negative.
    if (depth_ == 0)
        return;
    if (--depth_ == 0)
        hide();
}

// QPointer becomes null if the preloader is deleted during the scope, so the destructor then does
// nothing.
BusyScope::BusyScope(QWidget* context) : preloader_(TfrmPreloader::of(context)) {
    if (preloader_)
        preloader_->showBusy();
}

BusyScope::~BusyScope() {
    if (preloader_)
        preloader_->hideBusy();
}

TFormArkaplan::TFormArkaplan(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("TFormArkaplan"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // An alpha of 100 gives a window opacity of 100 / 255, about 0.39.
    setWindowOpacity(alpha / 255.0);
}

ModalDimmer::ModalDimmer(TFormArkaplan* arkaplan, QObject* parent) : QObject(parent), arkaplan_(arkaplan) {}

void ModalDimmer::install() {
    // Installs at most once, and never before a QApplication exists.
    if (installed_ || !qApp)
        return;
    qApp->installEventFilter(this);
    installed_ = true;
}

void ModalDimmer::ModalBegin(QWidget* dialog) {
    // The count rises before the checks, so a dialog shown while dimming is off or the backdrop is
    // already up still balances its later ModalEnd.
    ++openModals_;
    if (!ekrarKarartma_ || !arkaplan_ || arkaplan_->isVisible())
        return;
    // Without compositing the window would be solid black over the whole screen.
    if (!(composites_ ? composites_() : platformDimsWindows()))
        return;
    // Covers the screen of the backdrop's parent, or the primary screen when there is no parent.
    // The dialog is raised afterwards so it stays above the backdrop.
    QWidget* host = arkaplan_->parentWidget();
    QScreen* screen = host ? host->screen() : QGuiApplication::primaryScreen();
    if (screen)
        arkaplan_->setGeometry(screen->geometry());
    arkaplan_->showMaximized();
    if (dialog) {
        dialog->raise();
        dialog->activateWindow();
    }
}

void ModalDimmer::ModalEnd() {
    // The count floors at zero, so a Hide without a matching Show cannot leave the backdrop up.
    if (openModals_ > 0)
        --openModals_;
    if (openModals_ == 0 && arkaplan_)
        arkaplan_->hide();
}

bool ModalDimmer::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Only modal top-level windows count. The backdrop itself is excluded, because its own
        // Show and Hide would otherwise be counted. Every event is passed on unchanged.
        if (widget->isWindow() && widget->isModal() && widget != arkaplan_.data()) {
            if (type == QEvent::Show)
                ModalBegin(widget);
            else
                ModalEnd();
        }
    }
    return QObject::eventFilter(watched, event);
}

TfrmUser::TfrmUser(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmUser"));
}
