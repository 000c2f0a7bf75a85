// The child process of the crash test: shows a window named as asked, installs the crash
// recorder and dies of the signal it is given.
//
//   error_crash_helper RECORD_PATH SIGNAL_NAME WINDOW_NAME

#include "support/crash_record.h"

#include <QApplication>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void die(const QByteArray& signalName) {
    if (signalName == "SIGABRT")
        std::abort();
    const int sig = signalName == "SIGFPE"   ? SIGFPE
                    : signalName == "SIGBUS" ? SIGBUS
                    : signalName == "SIGILL" ? SIGILL
                                             : SIGSEGV;
    std::raise(sig);
    std::_Exit(3); // not reached: the recorder re-raises with the default action
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: error_crash_helper RECORD_PATH SIGNAL_NAME WINDOW_NAME\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    trackActiveWindow(app);
    if (!installCrashRecorder(QString::fromLocal8Bit(argv[1]), QStringLiteral("9.8.7.6")))
        return 4;
    QWidget window;
    window.setObjectName(QString::fromLocal8Bit(argv[3]));
    window.show();
    window.activateWindow();
    for (int i = 0; i < 20 && QApplication::activeWindow() != &window; ++i)
        QApplication::processEvents();
    QApplication::processEvents();
    die(QByteArray(argv[2]));
}
