#pragma once
// How the login and password windows are run modally. The program uses exec(); tests install
// a runner that shows the dialog, acts on it and returns without blocking.

#include <functional>

class QDialog;

using ModalRunner = std::function<int(QDialog&)>;

// Runs the dialog through the installed runner (exec() when none is installed).
int runModal(QDialog& dialog);
// Installs a runner and returns the previous one; an empty function restores exec().
ModalRunner setModalRunner(ModalRunner runner);
