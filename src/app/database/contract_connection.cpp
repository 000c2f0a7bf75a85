/*
 * Checks every statement and procedure call against the program's statement contract before an
 * inner Connection runs it. ContractConnection routes query and exec through
 * ContractGate::statement, and call through ContractGate::procedureCall, then forwards to inner_.
 * On SQL Server it reads once from the catalogue which of the program's additions exist, and keeps
 * their upper-case names. On other engines it asks the inner connection. The gate refuses unlisted
 * text unless told to send it, and refuses parameter sets that differ from the contract. It also
 * refuses additions the server lacks, except that a call may drop an addition's extra inputs to
 * fall back to the distributor's procedure.
 */
#include "database/contract_connection.h"

#include "database/sqldialect.h"
#include "database/statement_contract.h"

#include <QDebug>

namespace {

bool onSqlServer(const Connection& c) {
    // SQL Server is recognised by the exact engine name its dialect reports.
    return c.dialect().engineName() == QLatin1String("SQL Server");
}

// The distributor's row of a procedure that an addition extends.
const ContractEntry* distributorRow(const QList<const ContractEntry*>& rows) {
    // Returns the first row that is not an addition, or nullptr when every row is one.
    for (const ContractEntry* r : rows)
        if (!r->isAddition())
            return r;
    return nullptr;
}

Params without(const Params& sent, const QStringList& names) {
    Params out;
    // Names are compared case-insensitively; the remaining parameters keep their order.
    for (const Param& p : sent.list())
        if (!names.contains(p.name, Qt::CaseInsensitive))
            out.add(p);
    return out;
}

} // namespace

QString missingAdditionMessage(const QString& name) {
    return QStringLiteral("\"%1\" bu veritabanında tanımlı değil; bu işlem için sunucuya programın "
                          "eklerinin kurulması gerekir.")
        .arg(name);
}

// Builds one UNION ALL query that returns a NAME row for each addition present. "Proc@X@Y" is
// present when both parameters exist: :A0="dbo.Proc", :A1="@X", :A2="@Y", :A3="Proc@X@Y", and the
// count must be 2. "Table.Column" is tested with COL_LENGTH. Any other name is an object in the
// dbo schema. Every value is bound under a fresh name, never spliced.
QString contractCapabilitySql(const QStringList& additions, Params* params) {
    QStringList parts;
    QStringList objects;
    int n = 0;
    const auto bind = [&](const QString& value) {
        const QString name = QStringLiteral("A%1").arg(n++);
        params->add(Param(name, value));
        return QLatin1Char(':') + name;
    };
    for (const QString& a : additions) {
        if (a.contains(QLatin1Char('@'))) {
            const QStringList bits = a.split(QLatin1Char('@'));
            const QString object = bind(QStringLiteral("dbo.") + bits.first());
            QStringList names;
            for (qsizetype i = 1; i < bits.size(); ++i)
                names << bind(QLatin1Char('@') + bits.at(i));
            parts << QStringLiteral("SELECT %1 AS NAME WHERE (SELECT COUNT(*) FROM sys.parameters p WHERE "
                                    "p.object_id = OBJECT_ID(%2) AND p.name IN (%3)) = %4")
                         .arg(bind(a), object, names.join(QStringLiteral(", ")))
                         .arg(bits.size() - 1);
        } else if (a.contains(QLatin1Char('.'))) {
            const qsizetype dot = a.indexOf(QLatin1Char('.'));
            parts << QStringLiteral("SELECT %1 AS NAME WHERE COL_LENGTH(%2, %3) IS NOT NULL")
                         .arg(bind(a), bind(QStringLiteral("dbo.") + a.left(dot)), bind(a.mid(dot + 1)));
        } else {
            objects << bind(a);
        }
    }
    // All plain object names share one IN query, placed first. With no additions the result is an
    // empty string.
    if (!objects.isEmpty())
        parts.prepend(QStringLiteral("SELECT o.name AS NAME FROM sys.objects o WHERE o.schema_id = "
                                     "SCHEMA_ID(N'dbo') AND o.name IN (%1)")
                          .arg(objects.join(QStringLiteral(", "))));
    return parts.join(QStringLiteral("\nUNION ALL\n"));
}

ContractConnection::ContractConnection(std::unique_ptr<Connection> inner, Unlisted unlisted)
    : inner_(std::move(inner)), gate_(unlisted) {
    // Capabilities are read up front only for an open SQL Server connection; otherwise declares()
    // reads them on first use.
    if (onSqlServer(*inner_) && inner_->isOpen())
        readCapabilities();
}

void ContractConnection::readCapabilities() const {
    // The set is created before the query, so a failed read leaves it empty: no additions are
    // declared and the catalogue is not asked again.
    declared_.emplace();
    Params p;
    const QString sql = contractCapabilitySql(contractAdditionNames(), &p);
    try {
        ResultSet rs = inner_->query(sql, p, Timeout::Connection);
        while (rs.next())
            declared_->insert(rs.text(QStringLiteral("NAME")).toUpper());
    } catch (const DbError& e) {
        // A server that does not let the user read its catalogue is taken to have none of the
        // additions: the program keeps to the distributor's contract there.
        qWarning("The server's additions could not be read: %s", e.what());
    }
}

bool ContractConnection::declares(const QString& addition) const {
    if (!onSqlServer(*inner_))
        return inner_->declares(addition);
    if (!declared_)
        readCapabilities();
    // Object rows return the catalogue's own name, so both sides are upper-cased before comparing.
    return declared_->contains(addition.toUpper());
}

void ContractGate::statement(const Connection& c, const QString& sql, const Params& params) const {
    const ContractEntry* row = contractStatement(sql, c.dialect());
    if (!row) {
        if (unlisted_ == UnlistedStatements::Send)
            return;
        throw DbError(QStringLiteral("Programın veritabanı sözleşmesinde olmayan bir sorgu gönderilmedi:\n") +
                      sql);
    }
    QStringList want, got;
    for (const ContractParam& p : row->params)
        want << p.name.toUpper();
    for (const Param& p : params.list())
        got << p.name.toUpper();
    want.sort();
    got.sort();
    // Parameter names are compared as sorted upper-case lists, so order and case do not matter but
    // a missing, extra or repeated name does. A contract of {CARIKOD} accepts {carikod} and
    // refuses {CARIKOD, X}.
    if (want != got)
        throw DbError(QStringLiteral("\"%1\" sorgusu sözleşmedekinden başka parametrelerle gönderilmedi (%2; "
                                     "beklenen %3).")
                          .arg(row->name, got.join(QStringLiteral(", ")), want.join(QStringLiteral(", "))));
    // A statement that matches its contract row is still refused when its addition is absent on
    // the server.
    if (row->isAddition() && !c.declares(row->addition))
        throw DbError(missingAdditionMessage(row->addition), DbError::Kind::Refused);
}

Params ContractGate::procedureCall(const Connection& c, const QString& procedure,
                                   const Params& params) const {
    const QList<const ContractEntry*> rows = contractProcedureRows(procedure);
    if (rows.isEmpty())
        throw DbError(
            QStringLiteral("\"%1\" programın veritabanı sözleşmesinde olmayan bir yordam; çağrılmadı.")
                .arg(procedure));
    const ContractEntry* matched = nullptr;
    QString mismatch;
    // Rows are tried in contract order and the first exact match wins. When none matches, the
    // error reports the first row's mismatch.
    for (const ContractEntry* r : rows) {
        const QString m = contractParamMismatch(*r, params);
        if (m.isEmpty()) {
            matched = r;
            break;
        }
        if (mismatch.isEmpty())
            mismatch = m;
    }
    if (!matched)
        throw DbError(QStringLiteral("\"%1\" sözleşmedekinden başka parametrelerle çağrılmadı: %2")
                          .arg(procedure, mismatch));
    if (matched->isAddition() && !c.declares(matched->addition)) {
        // The fallback applies only when the addition differs by extra inputs alone and the
        // distributor's own row exists. The call then goes out without those inputs.
        const ContractEntry* plain = matched->extraInputs.isEmpty() ? nullptr : distributorRow(rows);
        if (!plain)
            throw DbError(missingAdditionMessage(matched->addition), DbError::Kind::Refused);
        return without(params, matched->extraInputs);
    }
    return params;
}

ResultSet ContractConnection::query(const QString& sql, const Params& params, Timeout timeout) {
    // The check runs before forwarding, so a refused statement never reaches the inner connection;
    // passing *this routes declares() through the cached capabilities.
    gate_.statement(*this, sql, params);
    return inner_->query(sql, params, timeout);
}

int ContractConnection::exec(const QString& sql, const Params& params, Timeout timeout) {
    gate_.statement(*this, sql, params);
    return inner_->exec(sql, params, timeout);
}

ResultSet ContractConnection::call(const QString& procedure, const Params& params, Timeout timeout) {
    // The parameters forwarded are the ones procedureCall returns, which may have the addition's
    // extra inputs removed.
    return inner_->call(procedure, gate_.procedureCall(*this, procedure, params), timeout);
}
