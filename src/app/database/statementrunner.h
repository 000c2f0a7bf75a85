#pragma once
// What a connection hands to the driver: the statement text and its bound values. Kept behind
// an interface so that the exact text and bindings sent to SQL Server can be recorded in tests.

#include <QList>
#include <QSql>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QSqlQuery;
struct DriverDiagnostic;

// One bound value as the driver receives it: the placeholder name (without ':'), a typed
// value (a typed null for NULLs) and its direction.
struct Binding {
    QString name;
    QVariant value;
    QSql::ParamType direction = QSql::In;
};

struct StatementOutcome {
    QStringList columns;
    QList<QVariantList> rows;
    QVariantMap outputs; // placeholder name as bound -> value read after the last row
    int rowsAffected = -1;
    // How many result sets with columns the statement gave, and the last of them when there was
    // more than one (a batch that ends in a SELECT of its variables answers there).
    int resultSets = 0;
    QStringList lastColumns;
    QList<QVariantList> lastRows;
};

class StatementRunner {
public:
    virtual ~StatementRunner() = default;
    // Runs one statement; raises DbError with the server's message when it fails.
    virtual StatementOutcome run(const QString& sql, const QList<Binding>& bindings, int timeoutSeconds) = 0;
};

// Runs statements through QSqlQuery on a named QSqlDatabase connection: forward-only, the first
// result set's rows fetched, every later result set read to its end (the last one kept), and only
// then the driver's outputs read.
class QtStatementRunner final : public StatementRunner {
public:
    // prepared is called between prepare and exec (the ODBC statement time-out is set there).
    using PreparedHook = std::function<void(QSqlQuery&, int timeoutSeconds)>;
    // failed gives the driver's diagnostic records of a failed statement, from which the error's
    // kind is told (database/error_kinds.h).
    using FailureHook = std::function<QList<DriverDiagnostic>(QSqlQuery&)>;
    // finished is called once the statement is done with, whether it succeeded or failed, while
    // its driver handle still exists (the handle kept for a cancel is let go there).
    using FinishedHook = std::function<void(QSqlQuery&)>;
    explicit QtStatementRunner(QString connectionName, PreparedHook prepared = {}, FailureHook failed = {},
                               FinishedHook finished = {});
    StatementOutcome run(const QString& sql, const QList<Binding>& bindings, int timeoutSeconds) override;

private:
    [[noreturn]] void fail(QSqlQuery& q) const;

    QString connectionName_;
    PreparedHook prepared_;
    FailureHook failed_;
    FinishedHook finished_;
};

// The kind of error an ODBC failure is, from its SQLSTATEs (';' between several): HYT00 and HYT01
// are time-outs, HY008 a statement cancelled by SQLCancel, class 08 a lost link, anything else
// the statement's own fault.
int errorKindOfSqlState(const QString& sqlStates); // a DbError::Kind

// The distinct :NAME placeholders of a statement (each spelling once) in order of first
// appearance, ignoring quoted text, bracketed names and comments.
QStringList placeholderNames(const QString& sql);
