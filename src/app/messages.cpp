/*
 * Routes every message and question to one presenter. An installed presenter is used when one is
 * set; otherwise the program uses its own, which is either modal dialogs on the dialog host or
 * lines on the error stream. The choice between the two built-in presenters is made on the first
 * call and holds for the rest of the run.
 */
#include "messages.h"

#include "message_dialogs.h"

#include <QMessageBox>
#include <cstdio>

namespace {

// The program's own dialogs.
class DialogPresenter final : public MessagePresenter {
public:
    void showMessage(const QString& text, int icon) override {
        TfrmUyari dialog(dialogHost());
        dialog.setMessage(text, icon);
        // Blocks until the user closes the dialog.
        dialog.exec();
    }
    bool askConfirmation(const QString& text) override {
        TfrmSorgu dialog(dialogHost());
        dialog.setMessage(text);
        return dialog.exec() == QDialog::Accepted;
    }
    void showSystemError(const QString& caption, const QString& text) override {
        QMessageBox::critical(dialogHost(), caption, text);
    }
};

// Unattended runs (KORVENTA_AUTOTEST_MESSAGES=stderr): every message is written to the
// error stream instead of waiting for a user; questions are answered "Hayır".
class StderrPresenter final : public MessagePresenter {
public:
    void showMessage(const QString& text, int icon) override {
        std::fprintf(stderr, "MesajGoster[%d]: %s\n", icon, text.toUtf8().constData());
        // Flushed after each line, so the output is complete even if the run stops right after it.
        std::fflush(stderr);
    }
    bool askConfirmation(const QString& text) override {
        std::fprintf(stderr, "SorguOnay: %s -> Hayır\n", text.toUtf8().constData());
        std::fflush(stderr);
        return false;
    }
    void showSystemError(const QString& caption, const QString& text) override {
        std::fprintf(stderr, "%s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stderr);
    }
};

MessagePresenter* installed = nullptr;

MessagePresenter& programPresenter() {
    // Read only once, so setting the variable after the first message has no effect.
    static const bool toStderr =
        qEnvironmentVariable("KORVENTA_AUTOTEST_MESSAGES") == QLatin1String("stderr");
    static DialogPresenter dialogs;
    static StderrPresenter stream;
    if (toStderr)
        return stream;
    return dialogs;
}

} // namespace

void setMessagePresenter(MessagePresenter* presenter) {
    installed = presenter;
}

MessagePresenter& messagePresenter() {
    // An installed presenter wins over both built-in ones. It is not owned, so it must stay alive
    // until it is removed with nullptr.
    return installed ? *installed : programPresenter();
}

void MesajGoster(const QString& text, int icon) {
    messagePresenter().showMessage(text, icon);
}

bool SorguOnay(const QString& text) {
    return messagePresenter().askConfirmation(text);
}
