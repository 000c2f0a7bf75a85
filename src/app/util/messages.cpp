/*
 * Routes every message and question to one presenter. A presenter installed by setMessagePresenter
 * wins, then the program's own presenter, then a presenter that writes to stderr. The environment
 * switch forces the stderr presenter over the program's own, but not over an installed one. Both
 * pointers are raw and not owned, so whoever installs a presenter must remove it before freeing
 * it.
 */
#include "util/messages.h"

#include <cstdio>

namespace {

// Unattended runs (KORVENTA_AUTOTEST_MESSAGES=stderr): every message is written to the
// error stream instead of waiting for a user; questions are answered "Hayır".
class StderrPresenter final : public MessagePresenter {
public:
    void showMessage(const QString& text, int icon) override {
        // Flushed after each line, so each message is out before the program goes on.
        std::fprintf(stderr, "MesajGoster[%d]: %s\n", icon, text.toUtf8().constData());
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
MessagePresenter* programDialogs = nullptr;

MessagePresenter& programPresenter() {
    // Read once, on the first lookup; changing the variable later has no effect.
    static const bool toStderr =
        qEnvironmentVariable("KORVENTA_AUTOTEST_MESSAGES") == QLatin1String("stderr");
    static StderrPresenter stream;
    if (toStderr || !programDialogs)
        return stream;
    return *programDialogs;
}

} // namespace

void setProgramPresenter(MessagePresenter* presenter) {
    programDialogs = presenter;
}

void clearProgramPresenter(const MessagePresenter* presenter) {
    // Only the presenter being freed is forgotten, so destroying an older presenter does not drop
    // a newer one.
    if (programDialogs == presenter)
        programDialogs = nullptr;
}

MessagePresenter* setMessagePresenter(MessagePresenter* presenter) {
    MessagePresenter* previous = installed;
    installed = presenter;
    return previous;
}

MessagePresenter& messagePresenter() {
    // An installed presenter takes precedence, even over the environment switch.
    return installed ? *installed : programPresenter();
}

void MesajGoster(const QString& text, int icon) {
    messagePresenter().showMessage(text, icon);
}

bool SorguOnay(const QString& text) {
    return messagePresenter().askConfirmation(text);
}
