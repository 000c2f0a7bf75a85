// Start-up: the time from starting the program to its login window on the screen, against a
// bare Qt program that shows a window with one button, both started as processes alternately
// in the same run (offscreen). The program is run with --quit-at-login from a demo
// installation of its own, with its shared modules beside it as an installation has them.
//
//   bench_startup [--runs R] [--tool PATH-TO-korventa-db] [--program PATH-TO-korventa]
//
// Prints every pair of runs, the medians, p95 and the ratio of the medians (21 pairs unless
// told). Goal: the program's median at most 3x the bare window's.

#include "bench_options.h"
#include "bench_stats.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The baseline: a window with one button, shown, then the program ends.
int bareWindow(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QPushButton(QStringLiteral("Tamam"), &window));
    window.show();
    QCoreApplication::processEvents();
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}

// Milliseconds from start to end of a process, or -1 when it failed or did not say `mark`.
double timedRun(const QString& program, const QStringList& args, const QByteArray& mark) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    return mark.isEmpty() || p.readAllStandardError().contains(mark) ? ms : -1;
}

} // namespace

int main(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--bare") == 0)
            return bareWindow(argc, argv);

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = std::max(1, benchOption(args, "--runs", QStringLiteral("21")).toInt());
    const QString bin = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin"));
    const QString tool = benchOption(args, "--tool", QDir(bin).filePath(QStringLiteral("korventa-db")));
    const QString program = benchOption(args, "--program", QDir(bin).filePath(QStringLiteral("korventa")));

    // The program reads its installation next to itself: a copy of it goes into the demo's folder.
    QTemporaryDir folder;
    QProcess demo;
    demo.start(tool,
               {QStringLiteral("demo"), QDir(folder.path()).filePath(QStringLiteral("korventa-demo.db")),
                QStringLiteral("--products"), QStringLiteral("200"), QStringLiteral("--install"),
                folder.path()});
    const QString copy = QDir(folder.path()).filePath(QStringLiteral("korventa"));
    if (!demo.waitForFinished(120000) || demo.exitCode() != 0 || !QFile::copy(program, copy)) {
        std::fprintf(stderr, "cannot write the demo installation with %s and %s\n", qPrintable(tool),
                     qPrintable(program));
        return 1;
    }
    // The modules the program loads on first use lie beside it; none is loaded on the way to the
    // login window, but an installation has them.
    const QDir programDir = QFileInfo(program).dir();
    for (const QFileInfo& module : programDir.entryInfoList(QDir::Files))
        if (module.fileName().contains(QLatin1String("korventa_")) && QLibrary::isLibrary(module.fileName()))
            QFile::copy(module.filePath(), QDir(folder.path()).filePath(module.fileName()));

    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> bare, full;
    for (int i = 0; i < runs + 1; ++i) { // the first pair warms the file cache and is dropped
        const double b = timedRun(self, {QStringLiteral("--bare")}, QByteArray());
        const double f = timedRun(copy, {QStringLiteral("--quit-at-login")}, "login window shown");
        if (b < 0 || f < 0) {
            std::fprintf(stderr, "a run failed (bare %.1f ms, program %.1f ms)\n", b, f);
            return 1;
        }
        if (i > 0) {
            bare.push_back(b);
            full.push_back(f);
        }
    }
    std::printf("bench_startup: %d alternated runs, processes started offscreen (ms)\n", runs);
    std::printf("  run     bare   program\n");
    for (size_t i = 0; i < bare.size(); ++i)
        std::printf("  %3zu  %7.1f  %8.1f\n", i + 1, bare[i], full[i]);
    const double b50 = median(bare), f50 = median(full);
    const double b95 = p95(bare), f95 = p95(full);
    std::printf("  bare window with one button  median %8.1f ms   p95 %8.1f ms\n", b50, b95);
    std::printf("  program to its login window  median %8.1f ms   p95 %8.1f ms\n", f50, f95);
    std::printf("  program / bare window        median %6.2fx   (goal <= 3x: %s)\n", f50 / b50,
                f50 / b50 <= 3 ? "met" : "missed");
    return 0;
}
