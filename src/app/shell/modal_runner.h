#pragma once
// How the program's modal windows run: the login and password windows, the message and
// question windows, the lookups and the log-in message. The program uses exec(), so each one
// waits for the user before the next step goes on; tests install a runner that shows the
// dialog, acts on it and returns without blocking.

#include <functional>

class QDialog;

using ModalRunner = std::function<int(QDialog&)>;

// Runs the dialog through the installed runner (exec() when none is installed).
int runModal(QDialog& dialog);
// Installs a runner and returns the previous one; an empty function restores exec().
ModalRunner setModalRunner(ModalRunner runner);
