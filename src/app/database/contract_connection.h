#pragma once
// The one way the client's statements reach a server: every procedure call and statement is
// checked against the statement contract (statement_contract.h) before it is sent.
//
//   auto db = std::make_unique<ContractConnection>(std::move(opened));
//
// A procedure or statement the contract does not list, or one sent with other parameters, is
// refused with a DbError naming it, and nothing is sent. On SQL Server the connection asks the
// server once which of the program's additions it has (contractCapabilitySql) and keeps the
// answer for the session: a call in an addition's form goes to a server without it in the
// distributor's form where there is one (the additional inputs left out), and is refused
// otherwise, with a message that says the server lacks it.

#include "database/connection.h"

#include <QSet>
#include <memory>
#include <optional>

// What to do with a plain statement the contract does not list: refuse it, or send it as it is
// (procedures are always checked).
enum class UnlistedStatements { Refuse, Send };

// The check itself, for a connection that holds it (the embedded engine's, which the program's
// ERP and transfer code recognise by its type) or for ContractConnection.
class ContractGate {
public:
    explicit ContractGate(UnlistedStatements unlisted) : unlisted_(unlisted) {}
    // The parameters to send a procedure call with on c; raises DbError when the call is refused.
    Params procedureCall(const Connection& c, const QString& procedure, const Params& params) const;
    // Raises DbError when the statement is refused on c.
    void statement(const Connection& c, const QString& sql, const Params& params) const;

private:
    UnlistedStatements unlisted_;
};

class ContractConnection final : public Connection {
public:
    using Unlisted = UnlistedStatements;

    explicit ContractConnection(std::unique_ptr<Connection> inner, Unlisted unlisted = Unlisted::Refuse);

    ResultSet query(const QString& sql, const Params& params = {},
                    Timeout timeout = Timeout::DataSet) override;
    int exec(const QString& sql, const Params& params = {}, Timeout timeout = Timeout::Connection) override;
    ResultSet call(const QString& procedure, const Params& params = {},
                   Timeout timeout = Timeout::DataSet) override;
    void beginTransaction() override { inner_->beginTransaction(); }
    void commit() override { inner_->commit(); }
    void rollback() override { inner_->rollback(); }
    const SqlDialect& dialect() const override { return inner_->dialect(); }
    QString applicationName() const override { return inner_->applicationName(); }
    bool isOpen() const override { return inner_->isOpen(); }
    void close() override { inner_->close(); }
    void reopen() override { inner_->reopen(); }
    void cancel() override { inner_->cancel(); }
    bool declares(const QString& addition) const override;

    Connection& inner() { return *inner_; }

private:
    void readCapabilities() const;

    std::unique_ptr<Connection> inner_;
    ContractGate gate_;
    mutable std::optional<QSet<QString>> declared_; // upper-case names; read once per session
};

// The capability query for SQL Server: one row (column NAME) for each of the given additions the
// server has. Names are "procedure", "procedure@PARAMETER" or "table.column"; each is bound as
// a parameter (:A0, :A1 ...), the query only compares them.
QString contractCapabilitySql(const QStringList& additions, Params* params);

// The message of a call to an addition the server does not have.
QString missingAdditionMessage(const QString& name);
