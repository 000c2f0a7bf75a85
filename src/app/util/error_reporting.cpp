#include "util/error_reporting.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

namespace {

ProgramErrorHandler& installed() {
    static ProgramErrorHandler handler;
    return handler;
}

} // namespace

ProgramErrorHandler setProgramErrorHandler(ProgramErrorHandler handler) {
    ProgramErrorHandler previous = std::move(installed());
    installed() = std::move(handler);
    return previous;
}

void reportError(QObject* sender, const std::exception& e) {
    const ProgramErrorHandler handler = installed(); // a copy: the handler may be replaced meanwhile
    const QCoreApplication* app = QCoreApplication::instance();
    // The handler shows a window: only errors of the main thread reach it.
    if (handler && app && QThread::currentThread() == app->thread()) {
        try {
            handler(sender, e);
            return;
        } catch (...) {
            // A failure inside the handler must not end the program; the error stream keeps it.
        }
    }
    std::fprintf(stderr, "korventa: error: %s\n", e.what());
    std::fflush(stderr);
}
