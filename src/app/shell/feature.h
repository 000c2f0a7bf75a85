#pragma once
// A subsystem's one object for the main window's life. The start-up wiring creates each
// feature for the main window and frees it with the window; the feature owns its page, its
// objects and its actions, and subscribes to the program's steps (creation, first showing,
// permissions, customer change, close) under its name. Features reach each other only through
// signals or the small interfaces that the start-up wiring connects; widgets stay owned by their
// parent, and what a feature keeps of another's widgets it holds through QPointer.

#include <QString>
#include <utility>

class Feature {
public:
    explicit Feature(QString name) : name_(std::move(name)) {}
    virtual ~Feature() = default;
    Feature(const Feature&) = delete;
    Feature& operator=(const Feature&) = delete;

    // The subscriber name of the feature's steps.
    const QString& name() const { return name_; }

private:
    QString name_;
};
