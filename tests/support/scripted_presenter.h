#pragma once
// A message presenter for tests: records every message and question, answers questions
// from a queue ("Hayır" once the queue is empty), and is installed for its lifetime.

#include "util/messages.h"

#include <QList>
#include <QString>
#include <functional>

struct ShownMessage {
    enum Kind { Message, Question, SystemError };
    Kind kind;
    QString text;
    int icon = -1;   // messages
    QString caption; // system errors
};

class ScriptedPresenter final : public MessagePresenter {
public:
    explicit ScriptedPresenter(QList<bool> answers = {});
    ~ScriptedPresenter() override;
    ScriptedPresenter(const ScriptedPresenter&) = delete;
    ScriptedPresenter& operator=(const ScriptedPresenter&) = delete;

    void answer(bool yes) { answers_.append(yes); }
    // Runs as each message, question or error is shown (what else is on screen then).
    std::function<void(const ShownMessage&)> onShown;

    void showMessage(const QString& text, int icon) override;
    bool askConfirmation(const QString& text) override;
    void showSystemError(const QString& caption, const QString& text) override;

    const QList<ShownMessage>& shown() const { return shown_; }
    // Texts of everything shown, in order.
    QStringList texts() const;
    QStringList questions() const;
    QStringList messages() const;

private:
    QList<bool> answers_;
    QList<ShownMessage> shown_;
};
