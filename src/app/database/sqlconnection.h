#pragma once
// The part of a connection both engines share: typed named parameters, fully fetched results,
// time-outs and nested transactions. Each engine runs the statements its own way: the embedded
// engine on its own SQLite handle, SQL Server through Qt's ODBC driver.

#include "database/connection.h"
#include "database/contract_connection.h"
#include "database/statementrunner.h"

#include <memory>
#include <optional>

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
    void close() override;

    // Every limit becomes this many milliseconds; 0 restores the real limits. Tests only.
    void overrideTimeoutForTests(int milliseconds) { timeoutOverrideMs_ = milliseconds; }

    // The bindings a statement receives: one per :NAME placeholder, converted for this engine.
    // Raises DbError naming a placeholder that has no parameter.
    QList<Binding> bindingsFor(const QString& sql, const Params& params) const;

    // Checks every statement and procedure call against the statement contract before it runs
    // (contract_connection.h); the program's connections are opened with it.
    void keepToContract(UnlistedStatements unlisted) { gate_.emplace(unlisted); }

protected:
    SqlConnectionBase() = default;

    // The limit of a statement in milliseconds, test override applied.
    int limitMs(Timeout t) const;
    // Runs one statement on this engine within the statement's limit.
    virtual StatementOutcome runStatement(const QString& sql, const QList<Binding>& bindings,
                                          Timeout timeout) = 0;
    // A parameter value as the engine's driver binds it.
    virtual QVariant bindValueOf(const Param& p) const;
    virtual QString beginStatement() const = 0;
    // False when the server has already ended the transaction (SQLite rolls back on some errors).
    virtual bool serverInTransaction() const { return true; }
    void checkUsable() const;
    void setApplicationName(const QString& name) { applicationName_ = name; }
    void resetTransactionState();
    // After a failed statement: when the server has ended the transaction on its own, the
    // levels still open may only roll back.
    void noteFailure();
    // The parameters a procedure call is sent with, after the contract's check when one is kept.
    Params contractCall(const QString& procedure, const Params& params) const {
        return gate_ ? gate_->procedureCall(*this, procedure, params) : params;
    }

private:
    std::optional<ContractGate> gate_;
    QString applicationName_;
    int depth_ = 0;
    bool rollbackOnly_ = false;
    int timeoutOverrideMs_ = 0;
};
