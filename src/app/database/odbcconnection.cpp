#include "database/odbcconnection.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#ifdef KORVENTA_HAVE_ODBC_HEADERS
#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>
#endif

namespace {

void setQueryTimeout(QSqlQuery& q, int seconds) {
#ifdef KORVENTA_HAVE_ODBC_HEADERS
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (h.isValid() && qstrcmp(h.typeName(), "SQLHANDLE") == 0) {
        SQLHANDLE stmt = *static_cast<const SQLHANDLE*>(h.constData());
        if (stmt)
            SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds)), 0);
    }
#else
    Q_UNUSED(q);
    Q_UNUSED(seconds);
#endif
}

// Splits "KEY=value;KEY={va;lue}" into its pairs, keeping braced values whole.
QList<QPair<QString, QString>> splitConnectionString(const QString& s) {
    QList<QPair<QString, QString>> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const qsizetype eq = s.indexOf(QLatin1Char('='), i);
        if (eq < 0) {
            const QString rest = s.mid(i).trimmed();
            if (!rest.isEmpty())
                out.append({rest, QString()});
            break;
        }
        const QString key = s.mid(i, eq - i).trimmed();
        qsizetype j = eq + 1;
        QString value;
        if (j < n && s.at(j) == QLatin1Char('{')) {
            ++j;
            while (j < n) {
                if (s.at(j) == QLatin1Char('}')) {
                    if (j + 1 < n && s.at(j + 1) == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += s.at(j++);
            }
            const qsizetype semi = s.indexOf(QLatin1Char(';'), j);
            i = semi < 0 ? n : semi + 1;
            value =
                QLatin1Char('{') + value.replace(QLatin1Char('}'), QLatin1String("}}")) + QLatin1Char('}');
        } else {
            const qsizetype semi = s.indexOf(QLatin1Char(';'), j);
            value = s.mid(j, (semi < 0 ? n : semi) - j);
            i = semi < 0 ? n : semi + 1;
        }
        if (!key.isEmpty())
            out.append({key, value});
    }
    return out;
}

bool isProcedureName(const QString& name) {
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(name).hasMatch();
}

} // namespace

OdbcConnection::OdbcConnection() : SqlConnectionBase(QStringLiteral("QODBC")) {
    setStatementRunner(std::make_unique<QtStatementRunner>(connectionName(), setQueryTimeout));
}

OdbcConnection::~OdbcConnection() {
    close();
}

QString OdbcConnection::withApplicationName(const QString& connectionString, const QString& applicationName) {
    QStringList parts;
    for (const auto& [key, value] : splitConnectionString(connectionString)) {
        if (key.compare(QLatin1String("APP"), Qt::CaseInsensitive) == 0 ||
            key.compare(QLatin1String("Application Name"), Qt::CaseInsensitive) == 0)
            continue;
        parts << key + QLatin1Char('=') + value;
    }
    QString app = applicationName;
    if (app.contains(QLatin1Char(';')) || app.contains(QLatin1Char('{')) || app.contains(QLatin1Char('}')) ||
        app != app.trimmed())
        app = QLatin1Char('{') + app.replace(QLatin1Char('}'), QLatin1String("}}")) + QLatin1Char('}');
    parts << QStringLiteral("APP=") + app;
    return parts.join(QLatin1Char(';'));
}

void OdbcConnection::open(const QString& connectionString, const QString& applicationName) {
    close();
    QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
    db.setDatabaseName(withApplicationName(connectionString, applicationName));
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1")
                             .arg(int(Timeout::Connection)));
    if (!db.open()) {
        const QSqlError e = db.lastError();
        const QString text = e.databaseText().isEmpty() ? e.driverText() : e.databaseText();
        db.close();
        throw DbError(text, DbError::Kind::Open);
    }
    connectionString_ = connectionString;
    setApplicationName(applicationName);
}

void OdbcConnection::close() {
    if (inTransaction() && isOpen()) {
        try {
            rollback();
        } catch (const DbError&) {
            // The link is gone; the server ends the transaction with the session.
        }
    }
    SqlConnectionBase::close();
}

void OdbcConnection::reopen() {
    const QString cs = connectionString_;
    const QString name = applicationName();
    open(cs, name);
}

QString OdbcConnection::callStatement(const QString& procedure, const Params& params) {
    if (!isProcedureName(procedure))
        throw DbError(QStringLiteral("Geçersiz yordam adı: %1").arg(procedure));
    QStringList args;
    for (const Param& p : params.list()) {
        if (!isProcedureName(p.name) || p.name.contains(QLatin1Char('.')))
            throw DbError(QStringLiteral("Geçersiz parametre adı: %1").arg(p.name));
        QString a = QLatin1Char('@') + p.name + QStringLiteral("=:") + p.name;
        if (p.direction != ParamDirection::In)
            a += QStringLiteral(" OUTPUT");
        args << a;
    }
    QString sql = QStringLiteral("EXEC ") + procedure;
    if (!args.isEmpty())
        sql += QLatin1Char(' ') + args.join(QStringLiteral(", "));
    return sql;
}

ResultSet OdbcConnection::call(const QString& procedure, const Params& params, Timeout timeout) {
    checkUsable();
    const QString sql = callStatement(procedure, params);
    try {
        StatementOutcome r = runStatement(sql, bindingsFor(sql, params), timeout);
        QVariantMap outputs;
        for (auto it = r.outputs.cbegin(); it != r.outputs.cend(); ++it) {
            QVariant v = it.value();
            const Param* p = params.find(it.key());
            // Text outputs come back in the padded buffer they were bound with.
            if (p && p->type == ParamType::Text && !v.isNull()) {
                QString t = v.toString();
                while (t.endsWith(QLatin1Char(' ')))
                    t.chop(1);
                v = t;
            }
            outputs.insert(it.key().toUpper(), v);
        }
        return ResultSet(std::move(r.columns), std::move(r.rows), std::move(outputs));
    } catch (const DbError&) {
        noteFailure();
        throw;
    }
}
