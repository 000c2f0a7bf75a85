/*
 * Keeps one process-wide ModalRunner; runModal uses it when set, exec() otherwise, and
 * setModalRunner swaps it and returns the old one.
 */
#include "shell/modal_runner.h"

#include <QDialog>

namespace {
ModalRunner& runnerSlot() {
    static ModalRunner runner;
    return runner;
}
} // namespace

int runModal(QDialog& dialog) {
    if (const ModalRunner& runner = runnerSlot())
        return runner(dialog);
    return dialog.exec();
}

ModalRunner setModalRunner(ModalRunner runner) {
    ModalRunner previous = std::move(runnerSlot());
    runnerSlot() = std::move(runner);
    return previous;
}
