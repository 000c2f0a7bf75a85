#pragma once
// A subsystem's one object for the main window's life. The program's assembly creates each
// feature with the feature host (shell/feature_host.h), never the window class, and frees the
// features in the reverse order of their creation, before the window. A feature registers its
// pages with factories (made on first use), subscribes to the program's steps (creation, first
// showing, permissions, customer change, close) under its name, and owns its objects and
// actions. Features reach each other only through the small port interfaces declared at the
// lower level, which the assembly connects; widgets stay owned by their parent, and what a
// feature keeps of another's widgets it holds through QPointer.
//
// Connections a feature makes to the window's actions and signals use receiver() as their
// context, so that they end with the feature instead of calling into a freed one.

#include <QObject>
#include <QString>
#include <memory>
#include <utility>

class Feature {
public:
    explicit Feature(QString name) : name_(std::move(name)), receiver_(std::make_unique<QObject>()) {}
    virtual ~Feature() = default;
    Feature(const Feature&) = delete;
    Feature& operator=(const Feature&) = delete;

    // The subscriber name of the feature's steps and hooks.
    const QString& name() const { return name_; }
    // The context object of the feature's connections; destroyed with the feature.
    QObject* receiver() const { return receiver_.get(); }

private:
    QString name_;
    std::unique_ptr<QObject> receiver_;
};
