/*
 * Installs itself as the message presenter for its lifetime and records every message, question
 * and system error in shown_ in the order shown, calling onShown, if set, after each is recorded.
 * Questions are answered from the queued answers, front first; texts() returns everything shown,
 * while questions() and messages() keep one kind.
 */
#include "support/scripted_presenter.h"

ScriptedPresenter::ScriptedPresenter(QList<bool> answers) : answers_(std::move(answers)) {
    setMessagePresenter(this);
}

ScriptedPresenter::~ScriptedPresenter() {
    setMessagePresenter(nullptr);
}

void ScriptedPresenter::showMessage(const QString& text, int icon) {
    shown_.append({ShownMessage::Message, text, icon, {}});
    if (onShown)
        onShown(shown_.last());
}

bool ScriptedPresenter::askConfirmation(const QString& text) {
    shown_.append({ShownMessage::Question, text, -1, {}});
    if (onShown)
        onShown(shown_.last());
    // Once the queued answers run out, every further question is answered false.
    return answers_.isEmpty() ? false : answers_.takeFirst();
}

void ScriptedPresenter::showSystemError(const QString& caption, const QString& text) {
    shown_.append({ShownMessage::SystemError, text, -1, caption});
    if (onShown)
        onShown(shown_.last());
}

QStringList ScriptedPresenter::texts() const {
    QStringList out;
    for (const ShownMessage& m : shown_)
        out << m.text;
    return out;
}

QStringList ScriptedPresenter::questions() const {
    QStringList out;
    for (const ShownMessage& m : shown_)
        if (m.kind == ShownMessage::Question)
            out << m.text;
    return out;
}

QStringList ScriptedPresenter::messages() const {
    QStringList out;
    for (const ShownMessage& m : shown_)
        if (m.kind == ShownMessage::Message)
            out << m.text;
    return out;
}
