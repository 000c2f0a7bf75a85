/*
 * Shows a modal progress dialog for a batch transfer: start builds a fresh dialog, step moves it
 * on and processes events so that İptal can be pressed, and finish closes and deletes it. The
 * destructor also calls finish, so no dialog outlives the window object.
 */
#include "erp/transfer_progress_window.h"

#include <QCoreApplication>
#include <QProgressDialog>

TransferProgressWindow::~TransferProgressWindow() {
    finish();
}

void TransferProgressWindow::start(int total) {
    // A second start drops the earlier dialog before building the new one.
    finish();
    dialog_ =
        new QProgressDialog(QStringLiteral("Lütfen Bekleyin..."), QStringLiteral("İptal"), 0, total, parent_);
    dialog_->setObjectName(QStringLiteral("TfrmPreloader"));
    dialog_->setWindowTitle(QStringLiteral("Netsis'e Aktarım"));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    dialog_->setMinimumWidth(360);
    dialog_->setValue(0);
}

bool TransferProgressWindow::step(int done, int total) {
    if (!dialog_)
        return true;
    dialog_->setMaximum(total);
    dialog_->setValue(done);
    // The label counts the order being worked on: done 2 of total 5 reads "3 / 5".
    dialog_->setLabelText(QStringLiteral("Lütfen Bekleyin... %1 / %2").arg(done + 1).arg(total));
    QCoreApplication::processEvents();
    // False once İptal was pressed, which tells the batch to stop before the next order.
    return !dialog_->wasCanceled();
}

void TransferProgressWindow::finish() {
    if (dialog_) {
        dialog_->close();
        // QPointer clears itself when the dialog is deleted, so a later finish or step finds no
        // dialog.
        delete dialog_;
    }
}
