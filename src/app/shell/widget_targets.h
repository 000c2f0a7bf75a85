#pragma once
// The permission tables' targets over the live main window.

#include "session/permissions.h"

#include <QPointer>
#include <functional>

// The live adapter over the main window: QActions (toolbar buttons, shortcut actions, menu
// items) and widgets found by objectName under the root; a widget that is a page of a
// QTabWidget is shown or hidden as a tab. Grid columns and other parts that are no objects are
// registered by their page with a handler. Whatever is asked for a name that is not there yet
// is kept and applied when the part registers.
class WidgetTargets final : public UiTargetState {
public:
    explicit WidgetTargets(QObject* root = nullptr) : root_(root) {}
    void setRoot(QObject* root) { root_ = root; }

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
    QObject* find(const QString& name) const;
    QPointer<QObject> root_;
    QHash<QString, Handler> handlers_;
};
