#pragma once
// The program's application object. An exception that leaves an event handler or a slot would
// end a Qt program; notify() is the one place that catches it and hands it to the error handler
// the main window's creation installed. Without a handler, and for errors of other threads, the
// exception is written to the error stream and the program goes on.

#include <QApplication>
#include <exception>
#include <functional>

class KorventaApplication final : public QApplication {
    Q_OBJECT
public:
    using UncaughtHandler = std::function<void(QObject* receiver, const std::exception* e)>;

    KorventaApplication(int& argc, char** argv);
    ~KorventaApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // `e` is null for an exception that is no std::exception.
    void setUncaughtHandler(UncaughtHandler handler) { handler_ = std::move(handler); }
    bool hasUncaughtHandler() const { return bool(handler_); }

private:
    void hand(QObject* receiver, const std::exception* e);

    UncaughtHandler handler_;
};
