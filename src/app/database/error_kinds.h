#pragma once
// What kind of failure a database error is, told where the error arises: the rest of the program
// reads DbError::kind() and never the message text. Only a link that is really gone is a lost
// connection, which the error handler answers with a silent reconnection; a disk that fails, a
// file that cannot be written or a statement the server rejects is shown and logged as what it
// is, so the action that failed is never dropped without a word.

#include "database/connection.h"

#include <QList>
#include <QString>
#include <exception>

// One diagnostic record of a failed ODBC call: its SQLSTATE and the server's native error number.
struct DriverDiagnostic {
    QString state;
    int nativeError = 0;
};

// SQL Server through ODBC: a lost link is a class-08 SQLSTATE, or the client library's own
// connection-loss text when the driver gave no state; HYT00/HYT01 a time-out; HY008 a cancel; a
// message a procedure raised for the user (error number 50000 and above, RAISERROR or THROW) a
// refusal; anything else the statement's own fault.
DbError::Kind odbcErrorKind(const QList<DriverDiagnostic>& diagnostics, const QString& serverText);

// The embedded engine, from SQLite's extended result code. The database file is on the local
// disk, so a lost connection is only a file that was moved or deleted under the connection:
// SQLITE_READONLY_DBMOVED, or an I/O or open failure while the file is no longer at its path.
// SQLITE_BUSY is a time-out (another connection holds the write lock); everything else,
// "disk I/O error" and "attempt to write a readonly database" included, is an error to show.
DbError::Kind sqliteErrorKind(int extendedCode, bool databaseFileThere);

// Whether an exception means the link to the database is gone: a DbError by its kind, any other
// exception by the connection-loss texts of the SQL Server client (util/connection_loss.h).
bool isConnectionLoss(const std::exception& e);
