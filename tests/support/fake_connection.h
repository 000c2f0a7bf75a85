#pragma once
// A Connection that runs nothing: it records every statement and procedure call and
// answers from results queued by the test, or raises a queued error.

#include "database/connection.h"

#include <QHash>
#include <QList>
#include <optional>

struct RecordedStatement {
    enum Kind { Query, Exec, Call };
    Kind kind;
    QString text; // SQL text, or the procedure name of a call
    Params params;
};

class FakeConnection final : public Connection {
public:
    // Result for a statement text or procedure name (exact match); missing ones give an empty result.
    void setResult(const QString& textOrProcedure, const ResultSet& result);
    // Every later statement raises this error.
    void failWith(const QString& message, DbError::Kind kind = DbError::Kind::Statement);
    void clearFailure() { error_.reset(); }
    // The next statement or call of that text or procedure name raises this error, once.
    void failOnce(const QString& textOrProcedure, const QString& message,
                  DbError::Kind kind = DbError::Kind::Statement);
    // How often reopen() was asked for (a reconnection after a lost link).
    int reopens() const { return reopens_; }

    const QList<RecordedStatement>& recorded() const { return recorded_; }
    QList<RecordedStatement> calls(const QString& procedure) const;

    ResultSet query(const QString& sql, const Params& params = {},
                    Timeout timeout = Timeout::DataSet) override;
    int exec(const QString& sql, const Params& params = {}, Timeout timeout = Timeout::Connection) override;
    ResultSet call(const QString& procedure, const Params& params = {},
                   Timeout timeout = Timeout::DataSet) override;
    void beginTransaction() override {}
    void commit() override {}
    void rollback() override {}
    const SqlDialect& dialect() const override;
    QString applicationName() const override { return QStringLiteral("Korventa"); }
    bool isOpen() const override { return open_; }
    void close() override { open_ = false; }
    void reopen() override {
        ++reopens_;
        open_ = true;
    }
    // A server without one of the program's additions (statement_contract.h); it has all of them
    // until told otherwise.
    void lacks(const QString& addition) { lacking_ << addition.toUpper(); }
    bool declares(const QString& addition) const override { return !lacking_.contains(addition.toUpper()); }

private:
    ResultSet answer(RecordedStatement::Kind kind, const QString& text, const Params& params);

    QHash<QString, ResultSet> results_;
    QList<RecordedStatement> recorded_;
    std::optional<DbError> error_;
    QHash<QString, DbError> once_;
    bool open_ = true;
    int reopens_ = 0;
    QStringList lacking_;
};
