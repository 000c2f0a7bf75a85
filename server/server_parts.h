#pragma once
// The pieces the embedded server is assembled from: ordered schema migrations,
// scalar functions and the procedure registry. Server code only.

#include "embedded_server.h"

#include <functional>

namespace kvserver {

// One forward migration; versions run 1, 2, 3 ... without gaps.
struct Migration {
    int version;
    const char* name;
    std::function<void(sqlite3*)> apply; // raises ServerError
};

// Every migration of this build, in order (schema.cpp).
const QList<Migration>& migrations();

// The version a list of migrations brings a file to (0 for none).
int schemaVersionOf(const QList<Migration>& list);
// inspectFile and createOrMigrate against a given list of migrations rather than this build's
// (tools and tests that work with an older or a made-up schema).
FileState inspectFile(const QString& path, int expectedVersion, QString* message);
void createOrMigrate(sqlite3* db, const QList<Migration>& list);

// Registers the af_ scalar functions on a connection (functions.cpp).
void registerScalarFunctions(sqlite3* db);

// The arguments of one procedure call, looked up by name without regard to case.
class ProcArgs {
public:
    explicit ProcArgs(const QList<ProcParam>& params) : params_(params) {}
    bool has(const QString& name) const;
    // Input value; an absent parameter reads as a null QVariant.
    QVariant value(const QString& name) const;
    QString text(const QString& name) const { return value(name).toString(); }
    qint64 integer(const QString& name) const { return value(name).toLongLong(); }
    double number(const QString& name) const { return value(name).toDouble(); }
    const QList<ProcParam>& params() const { return params_; }

private:
    QList<ProcParam> params_;
};

using ProcedureFn = std::function<ProcResult(sqlite3* db, const ProcArgs& args)>;

// Registers a procedure under its name (case-insensitive, as the server's are); a second
// registration under the same name replaces the first.
void registerProcedure(const QString& name, ProcedureFn fn);
// The procedure registered under a name; empty when there is none.
ProcedureFn findProcedure(const QString& name);

// Registers every procedure of this build (procedures.cpp: one line per feature).
void registerAllProcedures();

} // namespace kvserver
