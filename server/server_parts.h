#pragma once
// The pieces the embedded server is assembled from: ordered schema migrations,
// scalar functions and the procedure registry. Server code only.

#include "server/embedded_server.h"

#include <QByteArray>
#include <functional>

struct sqlite3_stmt;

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

// Notes, on the thread that makes it, the names of the inputs procedures look up (ProcArgs::has
// and value) for as long as it lives: the parameters a procedure really reads, to check them
// against the list the client sends. Recorders nest; the innermost one notes.
class ParameterLookupRecorder {
public:
    ParameterLookupRecorder();
    ~ParameterLookupRecorder();
    ParameterLookupRecorder(const ParameterLookupRecorder&) = delete;
    ParameterLookupRecorder& operator=(const ParameterLookupRecorder&) = delete;
    // Each name once, upper-case, in the order first looked up.
    const QStringList& names() const { return names_; }
    void clear() { names_.clear(); }
    static void note(const QString& name);

private:
    QStringList names_;
    ParameterLookupRecorder* previous_;
};

using ProcedureFn = std::function<ProcResult(sqlite3* db, const ProcArgs& args)>;

// What a procedure does to the database. A writing procedure runs under the write lock and
// writes all of its rows or none; a read-only one runs in a deferred transaction (a consistent
// snapshot) without the write lock, so that searches of several clients do not queue behind
// each other or behind a writer. A read-only procedure that tries to write fails.
enum class ProcedureAccess { Writes, ReadsOnly };

// Upkeep a read-only procedure needs before it reads (an index to bring up to date, say):
// pending() looks, cheaply and without writing; when it says yes, run() does the work in a
// short write transaction of its own, before the procedure's snapshot is taken.
struct ProcedureUpkeep {
    std::function<bool(sqlite3*)> pending;
    std::function<void(sqlite3*)> run;
};

struct RegisteredProcedure {
    ProcedureFn fn; // empty when there is no such procedure
    ProcedureAccess access = ProcedureAccess::Writes;
    ProcedureUpkeep upkeep;
};

// Registers a procedure under its name (case-insensitive, as the server's are); a second
// registration under the same name is a mistake and throws std::logic_error.
void registerProcedure(const QString& name, ProcedureFn fn, ProcedureAccess access = ProcedureAccess::Writes,
                       ProcedureUpkeep upkeep = {});
// The procedure registered under a name; empty when there is none.
ProcedureFn findProcedure(const QString& name);
RegisteredProcedure findRegisteredProcedure(const QString& name);

// Statements a procedure runs on every call, prepared once per connection and kept until the
// connection is detached (detachConnection) or released (releaseCachedStatements). The lease
// hands the statement out reset and without bindings, and resets it again when it ends, so a
// kept statement never holds a read transaction open between calls.
class CachedStatement {
public:
    CachedStatement(sqlite3* db, const QByteArray& sql); // raises ServerError with sqlite's message
    ~CachedStatement();
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    operator sqlite3_stmt*() const { return stmt_; }

private:
    sqlite3* db_;
    QByteArray sql_;
    sqlite3_stmt* stmt_ = nullptr;
    bool kept_ = false;
};

// Finalizes the statements kept for a connection; a connection closed with sqlite3_close
// without detachConnection must be released first, or the close finds them still open.
void releaseCachedStatements(sqlite3* db);

// Registers every procedure of this build (procedures.cpp: one line per feature).
void registerAllProcedures();

} // namespace kvserver
