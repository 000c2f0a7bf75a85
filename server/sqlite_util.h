#pragma once
// The one statement wrapper over the sqlite3 C interface: the server, the demo generator and
// the client's embedded connection all prepare, bind and read through it, so a value is stored
// the same way whichever of them wrote it.
//
// Binding (bind with a QVariant):
//   NULL or invalid          NULL
//   bool and the integers    INTEGER
//   double, float            REAL
//   QString, QByteArray      TEXT (a QByteArray is taken as UTF-8 text, as the search's folded
//                            keys and JSON lists are)
//   QDateTime                TEXT "yyyy-MM-dd HH:mm:ss.zzz", as the schema's own time stamps
//                            (strftime '%Y-%m-%d %H:%M:%f') are written, so stored and bound
//                            times compare and sort as text
//   QDate                    TEXT "yyyy-MM-dd"
//   Blob                     BLOB (pictures and documents)
//   anything else            TEXT of QVariant::toString()
// The typed binds (bindText, bindInteger, ...) follow the same rule without a QVariant, for the
// loops that write many rows.

#include "server/server_parts.h"

#include <QByteArray>
#include <QMetaType>
#include <QVariant>
#include <optional>
#include <string_view>

struct sqlite3_stmt;

namespace kvserver {

// Bytes to be stored as a BLOB; a plain QByteArray binds as text.
struct Blob {
    QByteArray bytes;
};

// The text SQLite stores for a bound date-time.
QString storedDateTime(const QDateTime& t);

class Stmt {
public:
    // Once: prepared here and finalized with the object. Cached: taken from the statements kept
    // on the connection (CachedStatement), for statements a procedure runs on every call.
    enum Keep { Once, Cached };

    Stmt(sqlite3* db, const QString& sql, Keep keep = Once); // raises ServerError with sqlite's message
    Stmt(sqlite3* db, const QByteArray& sql, Keep keep = Once);
    Stmt(sqlite3* db, const char* sql, Keep keep = Once);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // Binds by name (":NAME"); raises when the statement has no such parameter.
    Stmt& bind(const char* name, const QVariant& value);
    Stmt& bind(int index, const QVariant& value); // 1-based
    // The index of a named parameter, 0 when the statement has none of that name.
    int parameterIndex(const char* name) const;

    Stmt& bindText(int index, std::string_view utf8);
    Stmt& bindInteger(int index, qint64 value);
    Stmt& bindReal(int index, double value);
    Stmt& bindNull(int index);
    Stmt& bindTextOrNull(int index, std::string_view utf8) {
        return utf8.empty() ? bindNull(index) : bindText(index, utf8);
    }

    bool step();  // true while a row is available; raises ServerError on failure
    void run();   // steps to the end, then resets and clears the bindings for the next row
    void reset(); // resets and clears the bindings

    int columnCount() const;
    QString columnName(int i) const;
    QVariant column(int i) const; // INTEGER qint64, REAL double, TEXT QString, BLOB QByteArray
    qint64 integer(int i) const;
    double number(int i) const;
    QString text(int i) const;
    QByteArray bytes(int i) const; // the column's UTF-8 text as stored
    bool isNull(int i) const;

    // True when the SQL text went on past the statement prepared (a second statement).
    bool hasMoreText() const { return moreText_; }
    sqlite3_stmt* get() const { return stmt_; }

    // Steps through every row into a result set.
    ProcResult fetchAll();

private:
    void prepare(const char* sql, int bytes, Keep keep);
    void check(int rc) const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::optional<CachedStatement> cached_;
    bool moreText_ = false;
};

// Runs one or more statements without parameters (schema scripts).
void execScript(sqlite3* db, const QString& sql);

} // namespace kvserver
