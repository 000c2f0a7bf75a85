#pragma once
// The embedded distributor database, seen from a client connection.
//
// The server side lives in the database file and in this library: the schema and its
// migrations, the scalar functions (af_...) and the stored procedures (ap_...). A client
// connection opens the file itself and hands its sqlite3 handle to these functions; it
// never reaches into the tables of the procedures it calls.
//
// Server code: nothing here includes a client header.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <stdexcept>

struct sqlite3;

namespace kvserver {

// An error raised by the server side; what() is the message a client shows.
class ServerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ServerError(const std::string& message, int sqliteCode)
        : std::runtime_error(message), code_(sqliteCode) {}
    // SQLite's extended result code when the engine refused; 0 for the server's own refusals.
    int sqliteCode() const { return code_; }

private:
    int code_ = 0;
};

enum class ParamDirection { In, Out, InOut };

// One argument of a procedure call. The name carries no ':' or '@' and is compared
// without regard to case. Outputs arrive with their initial value (0, empty text).
struct ProcParam {
    QString name;
    QVariant value;
    ParamDirection direction = ParamDirection::In;
};

// What a procedure returns: one result set (possibly without columns) and its outputs.
struct ProcResult {
    QStringList columns;
    QList<QVariantList> rows;
    QVariantMap outputs; // upper-case parameter name -> value
};

// State of a database file before a client opens it.
enum class FileState {
    Ready,        // current schema
    NeedsUpgrade, // an older schema that the forward migrations bring up to date
    Missing,
    Unreadable,
    NotDatabase,
    Newer, // written by a newer program: never touched
};

// The schema version this build creates and migrates to.
int schemaVersion();

// Looks at a file without changing it. For every state but Ready and NeedsUpgrade,
// message receives the one clear sentence to show.
FileState inspectFile(const QString& path, QString* message = nullptr);

// Makes the empty file a new database is then created in by SQLite, readable and writable by
// its owner alone; SQLite gives the database's -wal and -shm files the same mode. Made before
// SQLite has the file open, and never over an existing file. Raises ServerError (the file
// exists, or cannot be made).
void reserveDatabaseFile(const QString& path);

// Creates the schema on an empty database or applies the missing forward migrations,
// each in its own transaction. Raises ServerError.
void createOrMigrate(sqlite3* db);

// Prepares a freshly opened client connection: registers the scalar functions and
// records the connection's application name where the server lists who is connected.
void attachConnection(sqlite3* db, const QString& applicationName);
// Removes the connection from the list of who is connected.
void detachConnection(sqlite3* db);

bool hasProcedure(const QString& name);
QStringList procedureNames();

// Runs a stored procedure on the given connection. Raises ServerError with the
// server's message when the procedure fails or does not exist.
ProcResult callProcedure(sqlite3* db, const QString& name, const QList<ProcParam>& params);

} // namespace kvserver
