#pragma once
// A small statement wrapper over the sqlite3 C interface for server code.

#include "server/embedded_server.h"

#include <QVariant>

struct sqlite3_stmt;

namespace kvserver {

class Stmt {
public:
    Stmt(sqlite3* db, const QString& sql); // raises ServerError with sqlite's message
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // Binds by name (":NAME"); raises when the statement has no such parameter.
    Stmt& bind(const char* name, const QVariant& value);
    Stmt& bind(int index, const QVariant& value); // 1-based
    bool step(); // true while a row is available; raises ServerError on failure
    void run();  // steps to the end
    void reset();
    int columnCount() const;
    QString columnName(int i) const;
    QVariant column(int i) const;
    qint64 integer(int i) const;
    QString text(int i) const;
    double number(int i) const;

    // Steps through every row into a result set.
    ProcResult fetchAll();

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs one or more statements without parameters (schema scripts).
void execScript(sqlite3* db, const QString& sql);

} // namespace kvserver
