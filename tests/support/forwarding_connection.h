#pragma once
// A connection over another that passes everything on, giving a test one place to step in
// before each statement or procedure call runs (the text of the statement, or the name of the
// procedure). The test connections of the support library build on it.

#include "database/connection.h"

class ForwardingConnection : public Connection {
public:
    explicit ForwardingConnection(Connection& inner) : inner_(inner) {}

    ResultSet query(const QString& sql, const Params& params, Timeout timeout) override {
        beforeStatement(sql);
        return inner_.query(sql, params, timeout);
    }
    int exec(const QString& sql, const Params& params, Timeout timeout) override {
        beforeStatement(sql);
        return inner_.exec(sql, params, timeout);
    }
    ResultSet call(const QString& procedure, const Params& params, Timeout timeout) override {
        beforeStatement(procedure);
        return inner_.call(procedure, params, timeout);
    }
    void beginTransaction() override { inner_.beginTransaction(); }
    void commit() override { inner_.commit(); }
    void rollback() override { inner_.rollback(); }
    const SqlDialect& dialect() const override { return inner_.dialect(); }
    QString applicationName() const override { return inner_.applicationName(); }
    bool isOpen() const override { return inner_.isOpen(); }
    void close() override { inner_.close(); }

protected:
    // Runs before the statement; what it raises is that statement's error.
    virtual void beforeStatement(const QString& text) = 0;

private:
    Connection& inner_;
};
