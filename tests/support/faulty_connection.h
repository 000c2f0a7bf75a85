#pragma once
// A real connection whose statements and calls fail where a test says: every statement or call
// whose text holds a given part raises the error the engine would have raised, after the first
// `passing` of them went through. Everything else runs on the connection underneath.

#include "database/connection.h"

#include <optional>

class FaultyConnection final : public Connection {
public:
    explicit FaultyConnection(Connection& inner) : inner_(inner) {}

    void fail(const QString& part, const QString& message, DbError::Kind kind = DbError::Kind::Statement,
              int passing = 0) {
        part_ = part;
        passing_ = passing;
        error_.emplace(message, kind);
    }
    void heal() { error_.reset(); }

    ResultSet query(const QString& sql, const Params& params, Timeout timeout) override {
        check(sql);
        return inner_.query(sql, params, timeout);
    }
    int exec(const QString& sql, const Params& params, Timeout timeout) override {
        check(sql);
        return inner_.exec(sql, params, timeout);
    }
    ResultSet call(const QString& procedure, const Params& params, Timeout timeout) override {
        check(procedure);
        return inner_.call(procedure, params, timeout);
    }
    void beginTransaction() override { inner_.beginTransaction(); }
    void commit() override { inner_.commit(); }
    void rollback() override { inner_.rollback(); }
    const SqlDialect& dialect() const override { return inner_.dialect(); }
    QString applicationName() const override { return inner_.applicationName(); }
    bool isOpen() const override { return inner_.isOpen(); }
    void close() override {}

private:
    void check(const QString& text) {
        if (!error_ || !text.contains(part_, Qt::CaseInsensitive))
            return;
        if (passing_ > 0) {
            --passing_;
            return;
        }
        throw *error_;
    }

    Connection& inner_;
    QString part_;
    int passing_ = 0;
    std::optional<DbError> error_;
};
