#pragma once
// A connection in SQL Server's dialect that forwards to the embedded engine, recording what the
// client sends: whole flows of the client run against the demo database while their statements
// are those SQL Server would receive.
//
//   auto proxy = std::make_unique<SqlServerProxy>(*engine, {"ap_CariBakiyeSeyri"});
//   SqlServerProxy& sent = *proxy;
//   ContractConnection db(std::move(proxy));   // as the program opens SQL Server
//   ... run the flow on db ...; sent.sent()
//
// The server "has" the additions named at construction: the capability query is answered with
// them. A statement is found in the contract by its SQL Server text and run on the engine in the
// engine's text of the same row; a statement the contract does not list is refused.

#include "database/sqldialect.h"
#include "database/statement_contract.h"

#include <QHash>
#include <QSet>

class SqlServerProxy final : public Connection {
public:
    struct Sent {
        bool procedure = false;
        QString name; // the procedure, or the contract's name of the statement
        Params params;
    };

    SqlServerProxy(Connection& engine, const QStringList& declared) : engine_(engine) {
        for (const QString& d : declared)
            declared_.insert(d.toUpper());
    }

    // The embedded engine asks its staff procedures for the caller (an input the distributor's
    // form of some of them lacks); a call sent without it is forwarded with this one, as a server
    // that knows its user from the log-in would answer. What was sent is recorded as sent.
    void supplyToEngine(const QString& name, const QVariant& value) {
        supplied_.insert(name.toUpper(), value);
    }

    const QList<Sent>& sent() const { return sent_; }
    int capabilityQueries() const { return capabilityQueries_; }
    QList<Sent> callsOf(const QString& procedure) const {
        QList<Sent> out;
        for (const Sent& s : sent_)
            if (s.procedure && s.name.compare(procedure, Qt::CaseInsensitive) == 0)
                out << s;
        return out;
    }

    ResultSet query(const QString& sql, const Params& params, Timeout timeout) override {
        if (sql.contains(QLatin1String("sys.objects")) || sql.contains(QLatin1String("sys.parameters")) ||
            sql.contains(QLatin1String("COL_LENGTH"))) {
            ++capabilityQueries_;
            QList<QVariantList> rows;
            for (const QString& a : contractAdditionNames())
                if (declared_.contains(a.toUpper()))
                    rows.append({a});
            return ResultSet({QStringLiteral("NAME")}, rows);
        }
        return engine_.query(translated(sql, params), params, timeout);
    }
    int exec(const QString& sql, const Params& params, Timeout timeout) override {
        return engine_.exec(translated(sql, params), params, timeout);
    }
    ResultSet call(const QString& procedure, const Params& params, Timeout timeout) override {
        sent_.append({true, procedure, params});
        Params forwarded = params;
        for (const ContractEntry* row : contractProcedureRows(procedure))
            for (const QString& extra : row->extraInputs)
                if (!forwarded.find(extra) && supplied_.contains(extra.toUpper()))
                    forwarded.add(Param(extra, supplied_.value(extra.toUpper()).toString()));
        return engine_.call(procedure, forwarded, timeout);
    }
    void beginTransaction() override { engine_.beginTransaction(); }
    void commit() override { engine_.commit(); }
    void rollback() override { engine_.rollback(); }
    const SqlDialect& dialect() const override { return dialect_; }
    QString applicationName() const override { return engine_.applicationName(); }
    bool isOpen() const override { return engine_.isOpen(); }
    void close() override {}

private:
    QString translated(const QString& sql, const Params& params) {
        const ContractEntry* row = contractStatement(sql, dialect_);
        if (!row)
            throw DbError(QStringLiteral("not a statement of the contract: ") + sql);
        sent_.append({false, row->name, params});
        return row->text(engine_.dialect());
    }

    Connection& engine_;
    SqlServerDialect dialect_;
    QSet<QString> declared_;
    QHash<QString, QVariant> supplied_;
    QList<Sent> sent_;
    int capabilityQueries_ = 0;
};
