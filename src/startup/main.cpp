// Program entry: the single-instance guard, the program's assembly (program_assembly.h) and
// the message loop.

#include "login/login_modal.h"
#include "login/tfrmgirisekrani.h"
#include "shell/message_dialogs.h"
#include "shell/screenshot_tour.h"
#include "shell/tfrmlistemain.h"
#include "startup/program_assembly.h"
#include "support/error_application.h"
#include "util/messages.h"
#include "util/single_instance.h"

#include <QApplication>
#include <QLocale>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

bool autotest() {
    return qEnvironmentVariable("KORVENTA_AUTOTEST_MESSAGES") == QLatin1String("stderr");
}

void note(const char* text) {
    std::fprintf(stderr, "korventa: %s\n", text);
    std::fflush(stderr);
}

// The main window, or while the first showing runs before it appears, the login window (or
// whichever dialog the first showing has open).
void bringToFront(QWidget& window) {
    QWidget* front = window.isVisible() ? &window : QApplication::activeModalWidget();
    if (!front)
        return;
    if (front->isMinimized()) {
        if (front == &window)
            front->showMaximized();
        else
            front->showNormal();
    }
    front->raise();
    front->activateWindow();
}

} // namespace

int main(int argc, char* argv[]) {
    // Exceptions that leave an event handler end in the error handler, not the program.
    KorventaApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korventa"));
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Messages before the main window exists (the single-instance guard) have no host.
    DialogPresenter dialogs;
    setProgramPresenter(&dialogs);

    // --quit-at-login: the program ends as soon as its login window is on the screen (start-up
    // time measurements).
    if (QCoreApplication::arguments().contains(QStringLiteral("--quit-at-login")))
        setModalRunner([](QDialog& d) {
            if (!qobject_cast<TfrmGirisEkrani*>(&d))
                return int(QDialog::Rejected);
            d.show();
            QCoreApplication::processEvents();
            note("login window shown");
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            return int(QDialog::Rejected);
        });

    SingleInstanceGuard guard(SingleInstanceGuard::keyForExecutable(QCoreApplication::applicationFilePath()));
    try {
        if (guard.CheckPrevious()) {
            MesajGoster(QStringLiteral("Program zaten çalışıyor"), ikonDikkat);
            return 0;
        }
    } catch (const std::exception& e) {
        messagePresenter().showSystemError(QStringLiteral("Hata"), QString::fromUtf8(e.what()));
        return 1;
    }

    ProgramAssembly program(app);
    TfrmListeMain& frmListeMain = program.main();

    guard.listenForActivation([&frmListeMain] {
        if (autotest())
            note("activation request");
        bringToFront(frmListeMain);
    });

    // Unattended runs end cleanly when their input closes, so the instance count is
    // taken back exactly as at a normal exit.
    std::unique_ptr<QSocketNotifier> input;
    bool quitRequested = false;
#ifdef Q_OS_UNIX
    if (autotest()) {
        input = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(input.get(), &QSocketNotifier::activated, &app, [&input, &quitRequested] {
            char buffer[64];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                input->setEnabled(false);
                quitRequested = true;
                QCoreApplication::exit(0); // also ends a modal window's loop, e.g. the login
            }
        });
    }
#endif

    // Unattended runs are ready once the instance is registered: the login window that the
    // first showing opens waits for a user.
    if (autotest())
        note("ready");
    program.show();
    if (quitRequested)
        return 0;
    if (const QString shots = qEnvironmentVariable("KORVENTA_SCREENSHOTS"); !shots.isEmpty())
        runScreenshotTour(frmListeMain, shots);
    return app.exec();
}
