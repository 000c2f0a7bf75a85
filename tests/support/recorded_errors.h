#pragma once
// The program's error handling as the tests see it: installed for its lifetime in place of the
// error window, it records every error a window hands on (util/error_reporting.h).

#include "util/error_reporting.h"

#include <QObject>
#include <QString>
#include <QStringList>

class RecordedErrors {
public:
    RecordedErrors() {
        previous_ = setProgramErrorHandler([this](QObject* sender, const std::exception& e) {
            messages_ << QString::fromUtf8(e.what());
            senders_ << (sender ? QString::fromLatin1(sender->metaObject()->className()) : QString());
        });
    }
    ~RecordedErrors() { setProgramErrorHandler(std::move(previous_)); }
    RecordedErrors(const RecordedErrors&) = delete;
    RecordedErrors& operator=(const RecordedErrors&) = delete;

    // The messages of the errors handed on, in order.
    const QStringList& messages() const { return messages_; }
    // The class names of the objects that handed them on.
    const QStringList& senders() const { return senders_; }

private:
    ProgramErrorHandler previous_;
    QStringList messages_;
    QStringList senders_;
};
