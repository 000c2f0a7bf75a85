#include "support/error_application.h"

#include <QThread>
#include <cstdio>

KorventaApplication::KorventaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

KorventaApplication::~KorventaApplication() = default;

bool KorventaApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        hand(receiver, &e);
    } catch (...) {
        hand(receiver, nullptr);
    }
    return false;
}

void KorventaApplication::hand(QObject* receiver, const std::exception* e) {
    // The handler shows windows: only errors of the main thread reach it.
    if (handler_ && QThread::currentThread() == thread()) {
        // The handler shows a window: a failure inside it must not end the program either.
        try {
            handler_(receiver, e);
            return;
        } catch (...) {
        }
    }
    std::fprintf(stderr, "korventa: uncaught error: %s\n", e ? e->what() : "unknown exception");
    std::fflush(stderr);
}
