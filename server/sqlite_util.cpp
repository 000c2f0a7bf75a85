/*
 * Wraps the sqlite3 C interface so every caller prepares, binds, steps and reads through one Stmt
 * class, and every failure becomes a ServerError carrying sqlite's message and extended code. A
 * Stmt either prepares its own handle or borrows one from a CachedStatement lease, then takes
 * bound values mapped from QVariant or typed binds. It is stepped row by row, with step, run or
 * fetchAll. reset clears both the position and the bindings, so each new execution needs its
 * parameters bound again. Column readers turn the current row's storage classes back into Qt
 * values.
 */
#include "server/sqlite_util.h"

#include <QDateTime>
#include <cstring>
#include <sqlite3.h>

namespace kvserver {

namespace {

// Reads the connection's last message and extended code, so it must run right after the failing
// call, before another call on the same connection replaces them.
ServerError errorOf(sqlite3* db) {
    return ServerError(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
}

bool onlyBlanksOrComments(const char* p) {
    while (p && *p) {
        if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ';') {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char* end = std::strstr(p + 2, "*/");
            p = end ? end + 2 : nullptr;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

QString storedDateTime(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

Stmt::Stmt(sqlite3* db, const QString& sql, Keep keep) : db_(db) {
    const QByteArray utf8 = sql.toUtf8();
    prepare(utf8.constData(), int(utf8.size()), keep);
}

Stmt::Stmt(sqlite3* db, const QByteArray& sql, Keep keep) : db_(db) {
    prepare(sql.constData(), int(sql.size()), keep);
}

Stmt::Stmt(sqlite3* db, const char* sql, Keep keep) : db_(db) {
    // Length -1 lets sqlite read up to the terminating NUL; the other constructors pass the exact
    // UTF-8 byte count.
    prepare(sql, -1, keep);
}

void Stmt::prepare(const char* sql, int bytes, Keep keep) {
    if (keep == Cached) {
        // The SQL is copied into a QByteArray for the cached statement; on this path moreText_
        // stays false.
        cached_.emplace(db_, bytes < 0 ? QByteArray(sql) : QByteArray(sql, bytes));
        stmt_ = cached_->get();
        return;
    }
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, sql, bytes, &stmt_, &tail) != SQLITE_OK)
        throw errorOf(db_);
    // sqlite prepares only the first statement, and tail points just past it. For "SELECT 1;
    // SELECT 2" this is true, and for "SELECT 1;" it is false.
    moreText_ = tail && !onlyBlanksOrComments(tail);
}

Stmt::~Stmt() {
    if (!cached_) // a kept statement goes back to the connection's cache with its lease
        sqlite3_finalize(stmt_);
}

void Stmt::check(int rc) const {
    if (rc != SQLITE_OK)
        throw errorOf(db_);
}

int Stmt::parameterIndex(const char* name) const {
    return sqlite3_bind_parameter_index(stmt_, name);
}

// The name must be written as it appears in the SQL, prefix included (":NAME"). Index 0 means no
// such parameter and raises a ServerError with the SQLITE_RANGE code.
Stmt& Stmt::bind(const char* name, const QVariant& value) {
    const int index = sqlite3_bind_parameter_index(stmt_, name);
    if (index == 0)
        throw ServerError(
            QStringLiteral("Bilinmeyen parametre: %1").arg(QString::fromUtf8(name)).toStdString(),
            SQLITE_RANGE);
    return bind(index, value);
}

Stmt& Stmt::bind(int index, const QVariant& value) {
    // Null is tested first, so a typed null such as QVariant(QMetaType of int) binds NULL rather
    // than 0.
    if (!value.isValid() || value.isNull())
        return bindNull(index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Every integer kind, bool included, is widened to qint64; true is stored as 1.
        return bindInteger(index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return bindReal(index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        // SQLITE_TRANSIENT makes sqlite copy the bytes, so the local QByteArray may be destroyed
        // when this returns.
        return bindText(index, std::string_view(b.constData(), size_t(b.size())));
    }
    case QMetaType::QDateTime: {
        const QByteArray t = storedDateTime(value.toDateTime()).toUtf8();
        return bindText(index, std::string_view(t.constData(), size_t(t.size())));
    }
    case QMetaType::QDate: {
        const QByteArray t = value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        return bindText(index, std::string_view(t.constData(), size_t(t.size())));
    }
    default:
        break;
    }
    // Blob is a user type with no fixed id among the cases above, so it is matched by its
    // QMetaType after the switch.
    if (value.metaType() == QMetaType::fromType<Blob>()) {
        const QByteArray& b = static_cast<const Blob*>(value.constData())->bytes;
        check(sqlite3_bind_blob(stmt_, index, b.constData(), int(b.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // QString and every other type not handled above bind as the UTF-8 text of toString().
    const QByteArray t = value.toString().toUtf8();
    return bindText(index, std::string_view(t.constData(), size_t(t.size())));
}

Stmt& Stmt::bindText(int index, std::string_view utf8) {
    check(sqlite3_bind_text(stmt_, index, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT));
    return *this;
}

Stmt& Stmt::bindInteger(int index, qint64 value) {
    check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

Stmt& Stmt::bindReal(int index, double value) {
    check(sqlite3_bind_double(stmt_, index, value));
    return *this;
}

Stmt& Stmt::bindNull(int index) {
    check(sqlite3_bind_null(stmt_, index));
    return *this;
}

bool Stmt::step() {
    // Only ROW and DONE are normal results; busy, constraint and every other code raises.
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw errorOf(db_);
}

void Stmt::run() {
    // The rows are drained and discarded, which suits statements run for their effect.
    while (step()) {
    }
    reset();
}

void Stmt::reset() {
    sqlite3_reset(stmt_);
    // Clearing the bindings makes every parameter NULL again, so a reused statement never carries
    // values over from an earlier row.
    sqlite3_clear_bindings(stmt_);
}

int Stmt::columnCount() const {
    return sqlite3_column_count(stmt_);
}

QString Stmt::columnName(int i) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}

QVariant Stmt::column(int i) const {
    // This is valid only after step() returned true; a NULL cell gives an invalid QVariant.
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, i));
    case SQLITE_TEXT:
        return QVariant(text(i));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)),
                                   sqlite3_column_bytes(stmt_, i)));
    default:
        return QVariant();
    }
}

qint64 Stmt::integer(int i) const {
    return sqlite3_column_int64(stmt_, i);
}

double Stmt::number(int i) const {
    return sqlite3_column_double(stmt_, i);
}

QString Stmt::text(int i) const {
    // The text is fetched before its byte count, so the count refers to the UTF-8 form, and the
    // explicit length keeps embedded NULs.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                             sqlite3_column_bytes(stmt_, i));
}

QByteArray Stmt::bytes(int i) const {
    return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                      sqlite3_column_bytes(stmt_, i));
}

bool Stmt::isNull(int i) const {
    return sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}

ProcResult Stmt::fetchAll() {
    ProcResult r;
    // Column names are available from the prepared statement, so an empty result still has its
    // columns.
    const int n = columnCount();
    for (int i = 0; i < n; ++i)
        r.columns << columnName(i);
    // The statement is left at its end and is not reset.
    while (step()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << column(i);
        r.rows << row;
    }
    return r;
}

void execScript(sqlite3* db, const QString& sql) {
    char* err = nullptr;
    // sqlite3_exec runs the statements in order and stops at the first failure; statements before
    // it stay applied. The message is copied before sqlite3_free releases it, and a missing
    // message gets generic text.
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "sqlite error";
        sqlite3_free(err);
        throw ServerError(msg, sqlite3_extended_errcode(db));
    }
}

} // namespace kvserver
