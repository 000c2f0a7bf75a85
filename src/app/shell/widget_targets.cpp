/*
 * Keeps named UI states (visibility, enabled, caption, date, current tab, image index) and pushes
 * them onto the actions and widgets under a root object, or onto handlers registered for a name.
 * Each setter first records the state through UiTargetState, then either calls that name's handler
 * or finds the object by objectName under the root, applies the state and remembers the object.
 * Objects made later are caught by the Watcher, whose queued pass applies stored states to names
 * not yet tied to a live object and puts page controls on their stored page.
 */
#include "shell/widget_targets.h"

#include <QAbstractButton>
#include <QAction>
#include <QChildEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include <utility>

namespace {

// A page of a QTabWidget sits in the tab widget's inner stack.
QTabWidget* tabWidgetOf(QWidget* page) {
    // A widget outside a QStackedWidget, or a stack outside a QTabWidget, gives null, so callers
    // set the widget's own visibility instead of its tab's.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

} // namespace

// Hears of every child added anywhere in the program and keeps those that land under the root;
// one pass on the next turn of the event loop (their names are set by then) looks for the
// objects still waiting for their state among them.
class WidgetTargets::Watcher final : public QObject {
public:
    explicit Watcher(WidgetTargets& owner) : owner_(owner) {
        // Without an application instance no filter is installed, so objects made later get their
        // states only through an explicit applyStored().
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning false everywhere means the filter only watches and never swallows an event.
        if (event->type() != QEvent::ChildAdded || !owner_.root_ || !under(watched))
            return false;
        // QPointer lets a child deleted before the pass drop out as null.
        added_ << QPointer<QObject>(static_cast<QChildEvent*>(event)->child());
        // Folds every ChildAdded of one event-loop turn into one pass: a page built with 30
        // children gives a single applyStoredIn call.
        if (!scheduled_) {
            scheduled_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    scheduled_ = false;
                    QList<QObject*> scopes;
                    // Emptying added_ before the pass sends children added during it into a new
                    // batch; duplicates and deleted children are dropped.
                    for (const QPointer<QObject>& o : std::exchange(added_, {}))
                        if (o && !scopes.contains(o.data()))
                            scopes << o.data();
                    owner_.applyStoredIn(scopes);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    // Walks the parent chain starting at the object itself, so the root's own children count.
    bool under(QObject* object) const {
        for (QObject* o = object; o; o = o->parent())
            if (o == owner_.root_)
                return true;
        return false;
    }
    WidgetTargets& owner_;
    QList<QPointer<QObject>> added_;
    bool scheduled_ = false;
};

WidgetTargets::WidgetTargets(QObject* root) : root_(root), watcher_(std::make_unique<Watcher>(*this)) {}

WidgetTargets::~WidgetTargets() = default;

// A null target is not stored, so a name not found yet stays open for a later pass.
void WidgetTargets::remember(const QString& name, QObject* target) {
    if (target)
        applied_.insert(name, target);
}

// Each stored kind is applied only if set and only to object types that take it; image indexes
// reach handlers only.
void WidgetTargets::applyStates(const QString& name, QObject* target) {
    if (auto v = visible(name)) {
        if (auto* action = qobject_cast<QAction*>(target)) {
            action->setVisible(*v);
        } else if (auto* widget = qobject_cast<QWidget*>(target)) {
            if (QTabWidget* tabs = tabWidgetOf(widget))
                tabs->setTabVisible(tabs->indexOf(widget), *v);
            else
                widget->setVisible(*v);
        }
    }
    if (auto e = enabled(name)) {
        if (auto* action = qobject_cast<QAction*>(target))
            action->setEnabled(*e);
        else if (auto* widget = qobject_cast<QWidget*>(target))
            widget->setEnabled(*e);
    }
    if (auto c = caption(name)) {
        if (auto* action = qobject_cast<QAction*>(target))
            action->setText(*c);
        else if (auto* label = qobject_cast<QLabel*>(target))
            label->setText(*c);
        else if (auto* button = qobject_cast<QAbstractButton*>(target))
            button->setText(*c);
        else if (auto* group = qobject_cast<QGroupBox*>(target))
            group->setTitle(*c);
    }
    if (auto d = date(name))
        if (auto* edit = qobject_cast<QDateEdit*>(target))
            edit->setDate(*d);
}

// A control that is neither a tab widget nor a stack, or null, is left alone.
void WidgetTargets::showTab(QObject* control, QWidget* page) {
    if (auto* tabs = qobject_cast<QTabWidget*>(control))
        tabs->setCurrentWidget(page);
    else if (auto* stack = qobject_cast<QStackedWidget*>(control))
        stack->setCurrentWidget(page);
}

void WidgetTargets::applyStored() {
    if (root_)
        applyStoredIn({root_.data()});
}

void WidgetTargets::applyStoredIn(const QList<QObject*>& scopes) {
    if (!root_ || scopes.isEmpty())
        return;
    // An action or widget of that name within one of the scopes (the scope itself included).
    const auto findIn = [&scopes](const QString& name) -> QObject* {
        for (QObject* scope : scopes) {
            // The scope itself matches only if it is a widget or an action; scopes are tried in
            // order and actions before widgets, first match wins.
            if (scope->objectName() == name && (scope->isWidgetType() || qobject_cast<QAction*>(scope)))
                return scope;
            if (auto* action = scope->findChild<QAction*>(name))
                return action;
            if (auto* widget = scope->findChild<QWidget*>(name))
                return widget;
        }
        return nullptr;
    };
    QSet<QString> fresh;
    const QStringList all = names();
    for (const QString& name : all) {
        // Names with a handler got their state when the handler was registered.
        if (handlers_.contains(name))
            continue;
        // Null both when never found and when the found object was deleted, so a recreated object
        // of that name gets its state again.
        const QPointer<QObject> last = applied_.value(name);
        if (last)
            continue; // still there: its state was applied when it was given
        QObject* target = findIn(name);
        if (!target)
            continue;
        applyStates(name, target);
        remember(name, target);
        fresh.insert(name);
    }
    // A page control or a page that appeared takes its starting page now.
    for (const QString& name : all) {
        const auto tab = currentTab(name);
        // Only when the control or its page was found in this pass, so a control already in place
        // is not switched back by every later pass; with control pgc stored on page tab1, a pass
        // that finds neither skips it.
        if (!tab || (!fresh.contains(name) && !fresh.contains(*tab)))
            continue;
        // The page is looked up under the whole root, since the control may be new while its page
        // existed before.
        if (auto* page = root_->findChild<QWidget*>(*tab))
            showTab(find(name), page);
    }
}

QObject* WidgetTargets::find(const QString& name) const {
    // An empty name or a gone root finds nothing.
    if (!root_ || name.isEmpty())
        return nullptr;
    if (root_->objectName() == name)
        return root_;
    if (auto* action = root_->findChild<QAction*>(name))
        return action;
    return root_->findChild<QWidget*>(name);
}

void WidgetTargets::registerTarget(const QString& name, Handler handler) {
    handlers_.insert(name, std::move(handler));
    // The stored copy is used, so a second registration under the same name replaces the first.
    const Handler& h = handlers_[name];
    // States set before registration are delivered now, each only if the handler has a callback
    // for it.
    if (auto v = visible(name); v && h.visible)
        h.visible(*v);
    if (auto e = enabled(name); e && h.enabled)
        h.enabled(*e);
    if (auto c = caption(name); c && h.caption)
        h.caption(*c);
    if (auto d = date(name); d && h.date)
        h.date(*d);
    if (auto i = imageIndex(name); i && h.imageIndex)
        h.imageIndex(*i);
}

void WidgetTargets::setVisible(const QString& name, bool visible) {
    UiTargetState::setVisible(name, visible);
    // A handler with this callback takes over and no object lookup happens; one without it falls
    // through to the object.
    if (auto it = handlers_.constFind(name); it != handlers_.constEnd() && it->visible) {
        it->visible(visible);
        return;
    }
    QObject* target = find(name);
    remember(name, target);
    if (auto* action = qobject_cast<QAction*>(target)) {
        action->setVisible(visible);
    } else if (auto* widget = qobject_cast<QWidget*>(target)) {
        if (QTabWidget* tabs = tabWidgetOf(widget))
            tabs->setTabVisible(tabs->indexOf(widget), visible);
        else
            widget->setVisible(visible);
    }
}

void WidgetTargets::setEnabled(const QString& name, bool enabled) {
    UiTargetState::setEnabled(name, enabled);
    if (auto it = handlers_.constFind(name); it != handlers_.constEnd() && it->enabled) {
        it->enabled(enabled);
        return;
    }
    QObject* target = find(name);
    remember(name, target);
    if (auto* action = qobject_cast<QAction*>(target))
        action->setEnabled(enabled);
    else if (auto* widget = qobject_cast<QWidget*>(target))
        widget->setEnabled(enabled);
}

void WidgetTargets::setCaption(const QString& name, const QString& caption) {
    UiTargetState::setCaption(name, caption);
    if (auto it = handlers_.constFind(name); it != handlers_.constEnd() && it->caption) {
        it->caption(caption);
        return;
    }
    QObject* target = find(name);
    remember(name, target);
    if (auto* action = qobject_cast<QAction*>(target))
        action->setText(caption);
    else if (auto* label = qobject_cast<QLabel*>(target))
        label->setText(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(target))
        group->setTitle(caption);
}

void WidgetTargets::setDate(const QString& name, const QDate& date) {
    UiTargetState::setDate(name, date);
    if (auto it = handlers_.constFind(name); it != handlers_.constEnd() && it->date) {
        it->date(date);
        return;
    }
    QObject* target = find(name);
    remember(name, target);
    if (auto* edit = qobject_cast<QDateEdit*>(target))
        edit->setDate(date);
}

void WidgetTargets::setCurrentTab(const QString& pageControl, const QString& tab) {
    // The tab is recorded even if the page is missing, so a later applyStoredIn can show it once
    // the page appears.
    UiTargetState::setCurrentTab(pageControl, tab);
    QObject* control = find(pageControl);
    remember(pageControl, control);
    auto* page = root_ ? root_->findChild<QWidget*>(tab) : nullptr;
    if (!page)
        return;
    showTab(control, page);
}

void WidgetTargets::setImageIndex(const QString& name, int index) {
    UiTargetState::setImageIndex(name, index);
    // Image indexes reach handlers only; no object is looked up for them.
    if (auto it = handlers_.constFind(name); it != handlers_.constEnd() && it->imageIndex)
        it->imageIndex(index);
}
