#pragma once
// The part of a connection both engines share: a QSqlDatabase connection of its own (unique
// name, removed on destruction), typed named parameters, fully fetched results, time-outs and
// nested transactions.

#include "database/connection.h"
#include "database/statementrunner.h"

#include <memory>

class SqlConnectionBase : public Connection {
public:
    ~SqlConnectionBase() override;
    SqlConnectionBase(const SqlConnectionBase&) = delete;
    SqlConnectionBase& operator=(const SqlConnectionBase&) = delete;

    ResultSet query(const QString& sql, const Params& params = {},
                    Timeout timeout = Timeout::DataSet) override;
    int exec(const QString& sql, const Params& params = {}, Timeout timeout = Timeout::Connection) override;

    void beginTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const { return depth_ > 0; }

    QString applicationName() const override { return applicationName_; }
    bool isOpen() const override;
    void close() override;

    // The QSqlDatabase connection name this object owns.
    QString connectionName() const { return connectionName_; }

    // Replaces the driver path (tests record what would be sent).
    void setStatementRunner(std::unique_ptr<StatementRunner> runner);
    // Every limit becomes this many milliseconds; 0 restores the real limits. Tests only.
    void overrideTimeoutForTests(int milliseconds) { timeoutOverrideMs_ = milliseconds; }

    // The bindings a statement receives: one per :NAME placeholder, converted for this engine.
    // Raises DbError naming a placeholder that has no parameter.
    QList<Binding> bindingsFor(const QString& sql, const Params& params) const;

protected:
    explicit SqlConnectionBase(const QString& driver);

    // The limit of a statement in milliseconds, test override applied.
    int limitMs(Timeout t) const;
    // Runs one statement on this engine; the SQLite engine adds its own time-out watch.
    virtual StatementOutcome runStatement(const QString& sql, const QList<Binding>& bindings,
                                          Timeout timeout);
    // A parameter value as the engine's driver binds it.
    virtual QVariant bindValueOf(const Param& p) const;
    virtual QString beginStatement() const = 0;
    // False when the server has already ended the transaction (SQLite rolls back on some errors).
    virtual bool serverInTransaction() const { return true; }
    void checkUsable() const;
    StatementRunner& runner() { return *runner_; }
    void setApplicationName(const QString& name) { applicationName_ = name; }
    void resetTransactionState();
    // After a failed statement: when the server has ended the transaction on its own, the
    // levels still open may only roll back.
    void noteFailure();

private:
    QString connectionName_;
    QString applicationName_;
    std::unique_ptr<StatementRunner> runner_;
    int depth_ = 0;
    bool rollbackOnly_ = false;
    int timeoutOverrideMs_ = 0;
};
