#include "database/statementrunner.h"

#include "database/connection.h"
#include "database/error_kinds.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

QStringList placeholderNames(const QString& sql) {
    QStringList names;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto skipTo = [&](QChar close) {
        ++i;
        while (i < n && sql.at(i) != close)
            ++i;
        ++i;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            skipTo(c);
        } else if (c == QLatin1Char('[')) {
            skipTo(QLatin1Char(']'));
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isNamePart(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            // Each spelling is bound on its own: drivers match placeholders by exact name.
            if (!names.contains(name))
                names << name;
            i = j;
        } else {
            ++i;
        }
    }
    return names;
}

QtStatementRunner::QtStatementRunner(QString connectionName, PreparedHook prepared, FailureHook failed,
                                     FinishedHook finished)
    : connectionName_(std::move(connectionName)), prepared_(std::move(prepared)), failed_(std::move(failed)),
      finished_(std::move(finished)) {}

static QString serverText(const QSqlError& e) {
    // The database text is the server's own message; the driver text only says which call failed.
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.driverText().trimmed() : db;
}

int errorKindOfSqlState(const QString& sqlStates) {
    DbError::Kind kind = DbError::Kind::Statement;
    for (const QString& part : sqlStates.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString state = part.trimmed().toUpper();
        if (state.startsWith(QLatin1String("08")))
            return int(DbError::Kind::ConnectionLost); // nothing else matters once the link is gone
        if (state == QLatin1String("HYT00") || state == QLatin1String("HYT01"))
            kind = DbError::Kind::Timeout;
        else if (state == QLatin1String("HY008") && kind == DbError::Kind::Statement)
            kind = DbError::Kind::Cancelled;
    }
    return int(kind);
}

void QtStatementRunner::fail(QSqlQuery& q) const {
    const QList<DriverDiagnostic> diagnostics = failed_ ? failed_(q) : QList<DriverDiagnostic>();
    const QString text = serverText(q.lastError());
    const DbError::Kind kind = odbcErrorKind(diagnostics, text);
    if (kind == DbError::Kind::Cancelled)
        throw DbError(cancelledStatementMessage(), kind);
    throw DbError(text, kind);
}

StatementOutcome QtStatementRunner::run(const QString& sql, const QList<Binding>& bindings,
                                        int timeoutSeconds) {
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (!db.isOpen())
        throw DbError(QStringLiteral("Veritabanı bağlantısı açık değil."), DbError::Kind::ConnectionLost);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Declared after the query, so it runs before the query frees its driver handle.
    struct Finished {
        const FinishedHook& hook;
        QSqlQuery& q;
        ~Finished() {
            if (hook)
                hook(q);
        }
    } finished{finished_, q};
    if (!q.prepare(sql))
        fail(q);
    for (const Binding& b : bindings)
        q.bindValue(QLatin1Char(':') + b.name, b.value, b.direction);
    if (prepared_)
        prepared_(q, timeoutSeconds);
    if (!q.exec())
        fail(q);

    StatementOutcome out;
    out.rowsAffected = q.numRowsAffected();
    // The rows are those of the first result set that has columns (row counts of statements
    // before it come as sets of their own); the sets after it are read to their end, so that
    // the statements behind them run, and the last of them is kept for a batch that answers
    // there.
    auto readSet = [&q](QStringList& columns, QList<QVariantList>& rows) {
        columns.clear();
        rows.clear();
        const QSqlRecord rec = q.record();
        const int n = rec.count();
        for (int i = 0; i < n; ++i)
            columns << rec.fieldName(i);
        while (q.next()) {
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row << q.value(i);
            rows << row;
        }
    };
    do {
        if (!q.isSelect())
            continue;
        readSet(out.resultSets == 0 ? out.columns : out.lastColumns,
                out.resultSets == 0 ? out.rows : out.lastRows);
        ++out.resultSets;
        if (q.lastError().isValid())
            fail(q);
    } while (q.nextResult());
    if (q.lastError().isValid())
        fail(q);
    for (const Binding& b : bindings)
        if (b.direction != QSql::In)
            out.outputs.insert(b.name, q.boundValue(QLatin1Char(':') + b.name));
    return out;
}
