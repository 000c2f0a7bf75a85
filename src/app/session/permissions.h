#pragma once
// What role, settings and a customer's permission row do to the main window: show or hide,
// enable or disable, caption and date its pages, buttons, menu items and grid columns. The
// effects are data tables applied through UiTargets, which names every part by objectName,
// so the tables are checked without a display and parts of features that arrive later take
// their state when they register.

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Connection;
class TProgramUser;
class TProperties;

// The parts of the main window by objectName.
class UiTargets {
public:
    virtual ~UiTargets() = default;
    virtual void setVisible(const QString& name, bool visible) = 0;
    virtual void setEnabled(const QString& name, bool enabled) = 0;
    virtual void setCaption(const QString& name, const QString& caption) = 0;
    virtual void setDate(const QString& name, const QDate& date) = 0;
    // Makes `tab` the current page of the inner page control `pageControl`.
    virtual void setCurrentTab(const QString& pageControl, const QString& tab) = 0;
    // Index into the toolbar's classic image set.
    virtual void setImageIndex(const QString& name, int index) = 0;
};

// Remembers the last state asked for every name. Tests read it; the widget adapter keeps it
// for parts that do not exist yet.
class UiTargetState : public UiTargets {
public:
    void setVisible(const QString& name, bool visible) override { visible_.insert(name, visible); }
    void setEnabled(const QString& name, bool enabled) override { enabled_.insert(name, enabled); }
    void setCaption(const QString& name, const QString& caption) override { caption_.insert(name, caption); }
    void setDate(const QString& name, const QDate& date) override { date_.insert(name, date); }
    void setCurrentTab(const QString& pageControl, const QString& tab) override {
        currentTab_.insert(pageControl, tab);
    }
    void setImageIndex(const QString& name, int index) override { imageIndex_.insert(name, index); }

    std::optional<bool> visible(const QString& name) const { return lookup(visible_, name); }
    std::optional<bool> enabled(const QString& name) const { return lookup(enabled_, name); }
    std::optional<QString> caption(const QString& name) const { return lookup(caption_, name); }
    std::optional<QDate> date(const QString& name) const { return lookup(date_, name); }
    std::optional<QString> currentTab(const QString& pageControl) const {
        return lookup(currentTab_, pageControl);
    }
    std::optional<int> imageIndex(const QString& name) const { return lookup(imageIndex_, name); }
    // Every name that was given any state.
    QStringList names() const;

private:
    template <typename T> static std::optional<T> lookup(const QHash<QString, T>& hash, const QString& name) {
        auto it = hash.constFind(name);
        return it == hash.constEnd() ? std::nullopt : std::optional<T>(*it);
    }

    QHash<QString, bool> visible_, enabled_;
    QHash<QString, QString> caption_, currentTab_;
    QHash<QString, QDate> date_;
    QHash<QString, int> imageIndex_;
};

// ---- permission row (YetkiYukle) ----

// One bit column of the permission row and what it governs.
struct PermissionEffect {
    QString column;
    QStringList shown;     // shown when the column allows it, hidden otherwise
    QStringList enabled;   // enabled when the column allows it, disabled otherwise
    bool inverted = false; // the column forbids when true (MIKTAR_GOSTERME)
};

// Every column of ap_CariYetkiGetir that acts on the window, in the row's order.
const QList<PermissionEffect>& permissionEffects();

// Loads the customer's permission row and applies it. The order and search rights start
// allowed; without a row nothing else changes. The virtual-POS button is only ever shown
// where the settings offer virtual POS at all (`sanalPos`). Returns whether a row came.
// Errors of the call propagate.
bool YetkiYukle(Connection& db, TProgramUser& user, UiTargets& targets, const QString& aCariKod,
                int aTerminalNo, bool sanalPos);

// ---- pages by role and settings ----

// SayfalariHazirla: captions, default dates, starting tabs, columns and panels by settings and role.
// `today` is the date the default ranges are laid out around.
void SayfalariHazirla(const TProperties& properties, const TProgramUser& user, UiTargets& targets,
                      const QDate& today);

// The timers the role steps start; an unset one is skipped.
struct RoleTimers {
    std::function<void()> startOrderApproval; // tmrSiparisOnay, 60,000 ms
    std::function<void()> startPaymentAlerts; // TimerPos, 65,000 ms
};

// The role steps that end the settings reader: what privileged users and representatives see.
void applyRoleSteps(const TProgramUser& user, UiTargets& targets, const RoleTimers& timers = {});
