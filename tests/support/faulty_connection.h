#pragma once
// A real connection whose statements and calls fail where a test says: every statement or call
// whose text holds a given part raises the error the engine would have raised, after the first
// `passing` of them went through. Everything else runs on the connection underneath.

#include "support/forwarding_connection.h"

#include <optional>

class FaultyConnection final : public ForwardingConnection {
public:
    explicit FaultyConnection(Connection& inner) : ForwardingConnection(inner) {}

    void fail(const QString& part, const QString& message, DbError::Kind kind = DbError::Kind::Statement,
              int passing = 0) {
        part_ = part;
        passing_ = passing;
        error_.emplace(message, kind);
    }
    void heal() { error_.reset(); }

    // The connection underneath stays open: the test closes it.
    void close() override {}

private:
    void beforeStatement(const QString& text) override {
        if (!error_ || !text.contains(part_, Qt::CaseInsensitive))
            return;
        if (passing_ > 0) {
            --passing_;
            return;
        }
        throw *error_;
    }

    QString part_;
    int passing_ = 0;
    std::optional<DbError> error_;
};
