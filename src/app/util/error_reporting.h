#pragma once
// The program's handling of an error that the place it happened in leaves to it: the error
// window, the error log and the report. The error feature installs it when the main window is
// created, the same handler that takes the exceptions leaving an event handler. A window's action
// whose failure has no handling of its own hands the error here instead of showing a box:
//
//   connect(yenile, &QPushButton::clicked, this, [this] { reportingErrors(this, [&] { Yenile(); }); });
//
// Without a handler (programs and tests without the main window), and for errors of threads other
// than the main thread, the error is written to the error stream.

#include <exception>
#include <functional>

class QObject;

using ProgramErrorHandler = std::function<void(QObject* sender, const std::exception& e)>;

// Installs the handler and returns the one installed before (empty: none).
ProgramErrorHandler setProgramErrorHandler(ProgramErrorHandler handler);

// Hands the error to the program's handler; `sender` is the object whose action failed.
void reportError(QObject* sender, const std::exception& e);

// Runs `work`; an exception leaving it is handed to the program's handler and goes no further.
template <typename Fn> void reportingErrors(QObject* sender, Fn&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        reportError(sender, e);
    }
}
