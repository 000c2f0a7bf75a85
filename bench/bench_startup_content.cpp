// Start-up with the promotional content: the time from creating the main window to the login
// window, with the content feature (banners, footer, messages, ticker, campaign page, desktop
// alert) against the same program without it, measured alternately in the same run on the
// same demo installation. Nothing of the content may delay the first window: its pictures
// are fetched only after the log-in, on a thread of their own.
//
//   bench_startup_content [--runs R] [--tool PATH-TO-korventa-db]
//
// The demo installation is written by korventa-db (next to the program in bin/ by default).

#include "bench_options.h"
#include "bench_stats.h"
#include "login/login_modal.h"
#include "login/tfrmgirisekrani.h"
#include "session/data_module.h"
#include "session/program_objects.h"
#include "shell/shell_windows.h"
#include "shell/tfrmlistemain.h"
#include "startup/program_assembly.h"
#include "util/utilities.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = std::max(1, benchOption(app.arguments(), "--runs", QStringLiteral("15")).toInt());

    const QString tool = benchOption(
        app.arguments(), "--tool",
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/korventa-db")));
    QTemporaryDir folder;
    QProcess demo;
    demo.start(tool, {QStringLiteral("demo"), QDir(folder.path()).filePath(QStringLiteral("demo.db")),
                      QStringLiteral("--products"), QStringLiteral("200"), QStringLiteral("--install"),
                      folder.path()});
    if (!demo.waitForFinished(120000) || demo.exitCode() != 0) {
        std::fprintf(stderr, "cannot write the demo installation with %s\n", qPrintable(tool));
        return 1;
    }
    setProgramFolder(folder.path());

    QElapsedTimer clock;
    double loginShownMs = -1;
    setModalRunner([&](QDialog& d) {
        if (qobject_cast<TfrmGirisEkrani*>(&d) && loginShownMs < 0)
            loginShownMs = double(clock.nsecsElapsed()) / 1e6;
        return int(QDialog::Rejected); // no log-in: the program closes again
    });

    const auto startOnce = [&](bool withContent) {
        loginShownMs = -1;
        clock.start();
        {
            ProgramAssembly::Options options;
            options.withContent = withContent;
            ProgramAssembly program(app, options);
            program.show();
            QCoreApplication::sendPostedEvents(&program.main(), QEvent::MetaCall); // the first showing
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return loginShownMs;
    };

    startOnce(true); // warms fonts, icons and the file cache for both sides
    startOnce(false);
    std::vector<double> with, without;
    for (int i = 0; i < runs; ++i) {
        without.push_back(startOnce(false));
        with.push_back(startOnce(true));
    }
    if (*std::min_element(with.begin(), with.end()) < 0 ||
        *std::min_element(without.begin(), without.end()) < 0) {
        std::fprintf(stderr, "the login window was never shown\n");
        return 1;
    }
    const double a = median(without), b = median(with);
    std::printf("start to login window, median of %d runs: without content %.1f ms, with content %.1f ms, "
                "ratio %.3f (at most 1.1 allowed)\n",
                runs, a, b, b / a);
    return b / a <= 1.1 ? 0 : 2;
}
