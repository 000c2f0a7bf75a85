/*
 * Returns the connection the given function yields, and raises a ConnectionLost DbError when the
 * function is empty or yields null.
 */
#include "database/required_connection.h"

#include "database/connection.h"

const char kNoDatabaseConnection[] = "Veritabanı bağlantısı yok";

Connection& requireConnection(const std::function<Connection*()>& connection) {
    Connection* c = connection ? connection() : nullptr;
    if (!c)
        throw DbError(QString::fromUtf8(kNoDatabaseConnection), DbError::Kind::ConnectionLost);
    return *c;
}
