#pragma once
// The permission tables' targets over the live main window.

#include "session/permissions.h"

#include <QPointer>
#include <functional>
#include <memory>

// The live adapter over the main window: QActions (toolbar buttons, shortcut actions, menu
// items) and widgets found by objectName under the root; a widget that is a page of a
// QTabWidget is shown or hidden as a tab. Grid columns and other parts that are no objects are
// registered by their page with a handler. Whatever is asked for a name that is not there yet
// is kept and applied when the part registers, or when an object of that name appears under the
// root later (a page created after the permission step): every child added under the root
// brings one pass, on the next turn of the event loop, over the names not found yet.
class WidgetTargets final : public UiTargetState {
public:
    explicit WidgetTargets(QObject* root = nullptr);
    ~WidgetTargets() override;
    WidgetTargets(const WidgetTargets&) = delete;
    WidgetTargets& operator=(const WidgetTargets&) = delete;
    void setRoot(QObject* root) { root_ = root; }

    // Applies the kept state to every object under the root that has appeared since its state
    // was given (also one destroyed and made again under the same name). The event-loop pass
    // does so for the objects added since the last pass; a page may call this at once after it
    // was created.
    void applyStored();

    struct Handler {
        std::function<void(bool)> visible;
        std::function<void(bool)> enabled;
        std::function<void(const QString&)> caption;
        std::function<void(const QDate&)> date;
        std::function<void(int)> imageIndex;
    };
    // Registers a part that is no object (a grid column); the state kept for it is applied now.
    void registerTarget(const QString& name, Handler handler);

    void setVisible(const QString& name, bool visible) override;
    void setEnabled(const QString& name, bool enabled) override;
    void setCaption(const QString& name, const QString& caption) override;
    void setDate(const QString& name, const QDate& date) override;
    void setCurrentTab(const QString& pageControl, const QString& tab) override;
    void setImageIndex(const QString& name, int index) override;

private:
    class Watcher;
    QObject* find(const QString& name) const;
    // applyStored within these objects and their children only.
    void applyStoredIn(const QList<QObject*>& scopes);
    // Applies the kept visible, enabled, caption and date states of `name` to its object.
    void applyStates(const QString& name, QObject* target);
    void showTab(QObject* control, QWidget* page);
    void remember(const QString& name, QObject* target);
    QPointer<QObject> root_;
    QHash<QString, Handler> handlers_;
    // The object each name with a state was last applied to.
    QHash<QString, QPointer<QObject>> applied_;
    std::unique_ptr<Watcher> watcher_;
};
