#pragma once
// A test database file on the server side: opened, brought to the current schema, and closed
// with the connection's kept statements released first.

#include "server/embedded_server.h"
#include "server/server_parts.h"

#include <QFile>
#include <sqlite3.h>

struct ServerDb {
    sqlite3* handle = nullptr;
    explicit ServerDb(const QString& path) {
        if (sqlite3_open(QFile::encodeName(path).constData(), &handle) != SQLITE_OK)
            throw kvserver::ServerError("cannot open");
        kvserver::createOrMigrate(handle);
    }
    ~ServerDb() {
        kvserver::releaseCachedStatements(handle);
        sqlite3_close(handle);
    }
    ServerDb(const ServerDb&) = delete;
    ServerDb& operator=(const ServerDb&) = delete;
};
