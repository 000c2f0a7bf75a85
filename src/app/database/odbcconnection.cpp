#include "database/odbcconnection.h"

#include "database/error_kinds.h"

#include <QAtomicInteger>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <mutex>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

namespace {

QString uniqueConnectionName() {
    // QSqlDatabase keeps connections in a process-wide registry by name; every object
    // (loader threads included) needs a name of its own.
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("korventa-odbc-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

SQLHANDLE statementHandle(QSqlQuery& q) {
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    // Qt 6 names the handle's type by what SQLHANDLE stands for (void*), Qt 5 by "SQLHANDLE".
    if (h.isValid() && (qstrcmp(h.typeName(), "SQLHANDLE") == 0 || qstrcmp(h.typeName(), "void*") == 0))
        return *static_cast<const SQLHANDLE*>(h.constData());
    return nullptr;
}

void setQueryTimeout(QSqlQuery& q, int seconds) {
    if (SQLHANDLE stmt = statementHandle(q))
        SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds)), 0);
}

// The SQLSTATEs and native error numbers the driver recorded on the statement for its last
// failure. Qt's error carries the server's text but not (in every Qt version) the state, which
// tells a time-out or a lost link from a rejected statement, nor every record's number, which
// tells a procedure's own message for the user.
QList<DriverDiagnostic> diagnosticsOf(QSqlQuery& q) {
    SQLHANDLE stmt = statementHandle(q);
    if (!stmt)
        return {};
    QList<DriverDiagnostic> records;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        const SQLRETURN r = SQLGetDiagRecA(SQL_HANDLE_STMT, stmt, i, state, &native, nullptr, 0, &length);
        if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO)
            break;
        records << DriverDiagnostic{QString::fromLatin1(reinterpret_cast<const char*>(state)), int(native)};
    }
    return records;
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

// The handle of the statement being executed, from just before SQLExecute until the statement
// is freed: cancel() on another thread hands it to SQLCancel only while it is valid.
struct OdbcConnection::RunningStatement {
    std::mutex mutex;
    SQLHANDLE handle = nullptr;
    // cancel() reached this statement: its failure is the cancel, whatever SQLSTATE the driver
    // gives it (SQL Server's drivers say HY008; others report an interrupted statement their way).
    bool cancelled = false;
};

OdbcConnection::OdbcConnection()
    : connectionName_(uniqueConnectionName()), running_(std::make_unique<RunningStatement>()) {
    QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName_);
    RunningStatement* running = running_.get();
    runner_ = std::make_unique<QtStatementRunner>(
        connectionName_,
        [running](QSqlQuery& q, int timeoutSeconds) {
            setQueryTimeout(q, timeoutSeconds);
            const std::lock_guard lock(running->mutex);
            running->handle = statementHandle(q);
            running->cancelled = false;
        },
        diagnosticsOf,
        [running](QSqlQuery&) {
            const std::lock_guard lock(running->mutex);
            running->handle = nullptr;
        });
}

void OdbcConnection::cancel() {
    const std::lock_guard lock(running_->mutex);
    // The driver answers the executing statement with SQLSTATE HY008, which the runner reports
    // as DbError::Kind::Cancelled.
    if (running_->handle) {
        running_->cancelled = true;
        SQLCancel(running_->handle);
    }
}

OdbcConnection::~OdbcConnection() {
    close();
    // Releasing the registry entry requires that no QSqlDatabase copy is alive.
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

bool OdbcConnection::isOpen() const {
    return QSqlDatabase::database(connectionName_, false).isOpen();
}

void OdbcConnection::setStatementRunner(std::unique_ptr<StatementRunner> runner) {
    runner_ = std::move(runner);
}

StatementOutcome OdbcConnection::runStatement(const QString& sql, const QList<Binding>& bindings,
                                              Timeout timeout) {
    try {
        return runner_->run(sql, bindings, (limitMs(timeout) + 999) / 1000);
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::Cancelled || e.kind() == DbError::Kind::ConnectionLost)
            throw;
        bool cancelled = false;
        {
            const std::lock_guard lock(running_->mutex);
            cancelled = std::exchange(running_->cancelled, false);
        }
        if (cancelled)
            throw DbError(cancelledStatementMessage(), DbError::Kind::Cancelled);
        throw;
    }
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
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    db.close();
}

void OdbcConnection::reopen() {
    const QString cs = connectionString_;
    const QString name = applicationName();
    open(cs, name);
}

namespace {

// The T-SQL type of the variable that receives an output.
QString variableType(const Param& p) {
    switch (p.type) {
    case ParamType::Text:
        return p.size > 0 && p.size <= 4000 ? QStringLiteral("NVARCHAR(%1)").arg(p.size)
                                            : QStringLiteral("NVARCHAR(MAX)");
    case ParamType::Integer:
        return QStringLiteral("BIGINT");
    case ParamType::Bit:
        return QStringLiteral("BIT");
    case ParamType::Float:
        return QStringLiteral("FLOAT");
    case ParamType::DateTime:
        return QStringLiteral("DATETIME");
    }
    return QStringLiteral("SQL_VARIANT");
}

} // namespace

QString OdbcConnection::callStatement(const QString& procedure, const Params& params) {
    if (!isProcedureName(procedure))
        throw DbError(QStringLiteral("Geçersiz yordam adı: %1").arg(procedure));
    QStringList args, declared, selected;
    for (const Param& p : params.list()) {
        if (!isProcedureName(p.name) || p.name.contains(QLatin1Char('.')))
            throw DbError(QStringLiteral("Geçersiz parametre adı: %1").arg(p.name));
        if (p.direction == ParamDirection::In) {
            args << QLatin1Char('@') + p.name + QStringLiteral("=:") + p.name;
            continue;
        }
        // The output goes to a variable of the batch; an input-output one starts with its value.
        QString d = QLatin1Char('@') + p.name + QLatin1Char(' ') + variableType(p);
        if (p.direction == ParamDirection::InOut)
            d += QStringLiteral(" = :") + p.name;
        declared << d;
        args << QLatin1Char('@') + p.name + QStringLiteral("=@") + p.name + QStringLiteral(" OUTPUT");
        selected << QLatin1Char('@') + p.name + QStringLiteral(" AS ") + p.name;
    }
    QString sql = QStringLiteral("EXEC ") + procedure;
    if (!args.isEmpty())
        sql += QLatin1Char(' ') + args.join(QStringLiteral(", "));
    if (declared.isEmpty())
        return sql;
    // Qt's ODBC driver copies bound outputs when the statement is executed, before the server
    // has sent them behind the procedure's result sets: the outputs are asked for as the
    // batch's last result set instead, where they arrive in order.
    return QStringLiteral("DECLARE ") + declared.join(QStringLiteral(", ")) + QStringLiteral("; ") + sql +
           QStringLiteral("; SELECT ") + selected.join(QStringLiteral(", "));
}

ResultSet OdbcConnection::call(const QString& procedure, const Params& params, Timeout timeout) {
    checkUsable();
    const QString sql = callStatement(procedure, params);
    QStringList outputNames;
    for (const Param& p : params.list())
        if (p.direction != ParamDirection::In)
            outputNames << p.name;
    try {
        QList<Binding> bindings = bindingsFor(sql, params);
        // Every placeholder of the batch is an input, the start value of an input-output too.
        for (Binding& b : bindings)
            b.direction = QSql::In;
        StatementOutcome r = runStatement(sql, bindings, timeout);
        if (outputNames.isEmpty())
            return ResultSet(std::move(r.columns), std::move(r.rows));
        // The outputs are the last result set; the procedure's own rows, when it gave any, the
        // first.
        if (r.resultSets == 0)
            throw DbError(QStringLiteral("%1 yordamının çıkış değerleri okunamadı.").arg(procedure));
        const bool ownRows = r.resultSets > 1;
        const ResultSet answer(ownRows ? r.lastColumns : r.columns, ownRows ? r.lastRows : r.rows);
        if (answer.rowCount() != 1)
            throw DbError(QStringLiteral("%1 yordamının çıkış değerleri okunamadı.").arg(procedure));
        QVariantMap outputs;
        for (const QString& name : outputNames) {
            QVariant v = answer.value(0, name);
            const Param* p = params.find(name);
            // A procedure's CHAR output reaches the variable padded with blanks.
            if (p && p->type == ParamType::Text && !v.isNull()) {
                QString t = v.toString();
                while (t.endsWith(QLatin1Char(' ')))
                    t.chop(1);
                v = t;
            }
            outputs.insert(name.toUpper(), v);
        }
        if (!ownRows)
            return ResultSet({}, {}, std::move(outputs));
        return ResultSet(std::move(r.columns), std::move(r.rows), std::move(outputs));
    } catch (const DbError&) {
        noteFailure();
        throw;
    }
}
