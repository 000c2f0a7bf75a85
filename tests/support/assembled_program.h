#pragma once
// The program as the start-up wiring puts it together, on the installation in the program
// folder, for the tests that run it whole. Header only: the tests that include it link the
// start-up wiring; the support library itself stays free of widgets.

#include "session/data_module.h"
#include "session/program_objects.h"
#include "shell/feature.h"
#include "shell/shell_windows.h"
#include "shell/tfrmlistemain.h"
#include "startup/program_wiring.h"

#include <QApplication>
#include <memory>

struct AssembledProgram {
    ProgramObjects objects;
    TfrmListeMain main;
    ProgramFeatures features{main, objects, *qobject_cast<QApplication*>(QCoreApplication::instance())};
    TDataListeModul data;
    std::unique_ptr<TfrmPreloader> preloader;

    AssembledProgram() {
        main.FormCreate();
        features.attachDataModule(data);
        preloader = std::make_unique<TfrmPreloader>(&main);
    }

    // Shows the main window and runs its first showing to the end.
    void start() {
        main.showMaximized();
        QCoreApplication::sendPostedEvents(&main, QEvent::MetaCall);
    }

    // The feature of that class, or nullptr.
    template <typename T> T* feature() {
        for (const auto& f : features.features())
            if (auto* t = dynamic_cast<T*>(f.get()))
                return t;
        return nullptr;
    }
};
