#pragma once
// Hooks of the program that features fill.
//
// A hook more than one feature may fill is a Subscribers list: each subscribes under its own
// name, all run in the order they subscribed, and a second subscription under a name already
// there is a mistake (it would hide or double the first) that throws std::logic_error.
//
//   hooks.banners.add("content", [this](int ms) { startBanners(ms); });
//   hooks.banners(30000);
//
// A hook with exactly one owner is a SingleOwnerHook: it is given once, by its owner, and a
// second owner throws instead of silently replacing the first.
//
//   closer.sepetDoluMu.set("basket", [this] { return page()->SepetDoluMu(); });
//   if (closer.sepetDoluMu) full = closer.sepetDoluMu();

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <utility>

template <typename... Args> class Subscribers {
public:
    using Hook = std::function<void(Args...)>;

    void add(const QString& subscriber, Hook hook) {
        for (const auto& entry : hooks_)
            if (entry.first == subscriber)
                throw std::logic_error("'" + subscriber.toStdString() + "' subscribed twice to one hook");
        hooks_.append({subscriber, std::move(hook)});
    }
    // Takes a subscriber out (its owner is going away); unknown names are ignored.
    void remove(const QString& subscriber) {
        for (qsizetype i = 0; i < hooks_.size(); ++i)
            if (hooks_.at(i).first == subscriber) {
                hooks_.removeAt(i);
                return;
            }
    }
    // Runs every subscriber in order. A copy: a subscriber may add or remove another.
    void operator()(Args... args) const {
        const auto hooks = hooks_;
        for (const auto& entry : hooks)
            if (entry.second)
                entry.second(args...);
    }
    bool isEmpty() const { return hooks_.isEmpty(); }
    explicit operator bool() const { return !hooks_.isEmpty(); }
    QStringList subscribers() const {
        QStringList names;
        for (const auto& entry : hooks_)
            names << entry.first;
        return names;
    }

private:
    QList<std::pair<QString, Hook>> hooks_;
};

template <typename Signature> class SingleOwnerHook;

template <typename R, typename... Args> class SingleOwnerHook<R(Args...)> {
public:
    using Hook = std::function<R(Args...)>;

    // Gives the hook its one owner; the same owner may give it again (a page made anew).
    void set(const QString& owner, Hook hook) {
        if (hook_ && owner_ != owner)
            throw std::logic_error("hook owned by '" + owner_.toStdString() + "' given again by '" +
                                   owner.toStdString() + "'");
        owner_ = owner;
        hook_ = std::move(hook);
    }
    // Takes the hook back when its owner goes away; another owner's hook stays.
    void reset(const QString& owner) {
        if (owner_ == owner) {
            hook_ = nullptr;
            owner_.clear();
        }
    }
    explicit operator bool() const { return bool(hook_); }
    R operator()(Args... args) const { return hook_(std::forward<Args>(args)...); }
    const QString& owner() const { return owner_; }

private:
    QString owner_;
    Hook hook_;
};
