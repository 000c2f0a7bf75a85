/*
 * Every query, exec and call goes through answer(), which records the statement before anything
 * else, so failing statements also appear in recorded() and calls(). A standing failWith error
 * comes first, then a failOnce entry for that exact text, which is used up when thrown; otherwise
 * the result queued for the text is returned, or an empty ResultSet.
 */
#include "support/fake_connection.h"

#include "database/sqldialect.h"

void FakeConnection::setResult(const QString& textOrProcedure, const ResultSet& result) {
    results_.insert(textOrProcedure, result);
}

void FakeConnection::failWith(const QString& message, DbError::Kind kind) {
    error_.emplace(message, kind);
}

void FakeConnection::failOnce(const QString& textOrProcedure, const QString& message, DbError::Kind kind) {
    once_.insert(textOrProcedure, DbError(message, kind));
}

QList<RecordedStatement> FakeConnection::calls(const QString& procedure) const {
    QList<RecordedStatement> out;
    for (const RecordedStatement& s : recorded_)
        if (s.kind == RecordedStatement::Call && s.text == procedure)
            out.append(s);
    return out;
}

ResultSet FakeConnection::answer(RecordedStatement::Kind kind, const QString& text, const Params& params) {
    recorded_.append({kind, text, params});
    if (error_)
        throw *error_;
    // While failWith's error is set this is never reached, so once-entries stay queued until
    // clearFailure().
    if (const auto once = once_.constFind(text); once != once_.constEnd()) {
        const DbError e = *once;
        once_.erase(once);
        throw e;
    }
    return results_.value(text);
}

ResultSet FakeConnection::query(const QString& sql, const Params& params, Timeout) {
    return answer(RecordedStatement::Query, sql, params);
}

int FakeConnection::exec(const QString& sql, const Params& params, Timeout) {
    answer(RecordedStatement::Exec, sql, params);
    return 0;
}

ResultSet FakeConnection::call(const QString& procedure, const Params& params, Timeout) {
    return answer(RecordedStatement::Call, procedure, params);
}

const SqlDialect& FakeConnection::dialect() const {
    static const SqliteDialect sqlite;
    return sqlite;
}
