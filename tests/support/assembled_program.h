#pragma once
// The program as main() puts it together (startup/program_assembly.h), on the installation in
// the program folder, for the tests that run it whole. Header only: the tests that include it
// link the start-up library; the support library itself stays free of widgets.

#include "session/data_module.h"
#include "session/program_objects.h"
#include "shell/feature.h"
#include "shell/shell_windows.h"
#include "shell/tfrmlistemain.h"
#include "startup/program_assembly.h"

#include <QApplication>

struct AssembledProgram {
    explicit AssembledProgram(ProgramAssembly::Options options = {})
        : assembly(*qobject_cast<QApplication*>(QCoreApplication::instance()), std::move(options)) {}

    ProgramAssembly assembly;
    TfrmListeMain& main = assembly.main();
    ProgramObjects& objects = assembly.objects();
    TDataListeModul& data = assembly.data();

    // Shows the main window and runs its first showing to the end.
    void start() {
        assembly.show();
        QCoreApplication::sendPostedEvents(&main, QEvent::MetaCall);
    }

    // The feature of that class, or nullptr.
    template <typename T> T* feature() { return assembly.feature<T>(); }
};
