#include "database/error_kinds.h"

#include "database/statementrunner.h"
#include "util/connection_loss.h"

#include <sqlite3.h>

namespace {

// The lowest error number SQL Server gives a message raised by a procedure's own check.
constexpr int kFirstUserMessage = 50000;

} // namespace

DbError::Kind odbcErrorKind(const QList<DriverDiagnostic>& diagnostics, const QString& serverText) {
    QStringList states;
    for (const DriverDiagnostic& d : diagnostics)
        states << d.state;
    const auto byState = DbError::Kind(errorKindOfSqlState(states.join(QLatin1Char(';'))));
    if (byState != DbError::Kind::Statement)
        return byState;
    // Some drivers report a broken link under a general state; the client's text tells it.
    if (isConnectionLossMessage(serverText))
        return DbError::Kind::ConnectionLost;
    for (const DriverDiagnostic& d : diagnostics)
        if (d.nativeError >= kFirstUserMessage)
            return DbError::Kind::Refused;
    return DbError::Kind::Statement;
}

DbError::Kind sqliteErrorKind(int extendedCode, bool databaseFileThere) {
    if (extendedCode == SQLITE_READONLY_DBMOVED)
        return DbError::Kind::ConnectionLost;
    switch (extendedCode & 0xff) {
    case SQLITE_BUSY:
        return DbError::Kind::Timeout;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return databaseFileThere ? DbError::Kind::Statement : DbError::Kind::ConnectionLost;
    default:
        return DbError::Kind::Statement;
    }
}

bool isConnectionLoss(const std::exception& e) {
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->kind() == DbError::Kind::ConnectionLost;
    return isConnectionLossMessage(QString::fromUtf8(e.what()));
}
