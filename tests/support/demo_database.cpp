/*
 * Builds a demo database file inside the temporary folder the object owns, then hands out
 * connections to it or writes settings that point at it. The constructor reserves the file, opens
 * its own SQLite handle, turns on WAL and foreign keys, creates or migrates the schema and fills
 * in demo data, closing the handle on success and on failure alike. open() and install() only read
 * path_, so they are usable for as long as the object, and with it the folder, lives.
 */
#include "support/demo_database.h"

#include "database/sqliteconnection.h"
#include "server/demo_generator.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"
#include "support/server_db.h"
#include "util/build_secrets.h"
#include "util/native_settings.h"
#include "util/utilities.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>
#include <stdexcept>

DemoDatabase::DemoDatabase(qint64 products) {
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    path_ = QDir(dir_.path()).filePath(QStringLiteral("demo.db"));
    // The file is made below the seam, as the database tool makes one: the demo generator is
    // server code working on a handle of its own.
    kvserver::reserveDatabaseFile(path_);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path_).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // A failed sqlite3_open_v2 can still hand back a handle, so it is closed before throwing;
        // closing a null one does nothing.
        sqlite3_close(db);
        throw std::runtime_error("demo database not created");
    }
    try {
        kvserver::execScript(db, QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;"));
        kvserver::createOrMigrate(db);
        kvserver::generateDemo(db, demoOptions(products, QDate(2026, 6, 15), programVersion()));
    } catch (...) {
        // sqlite3_close leaves the handle open while statements prepared on it are unfinalized, so
        // the cache is released first; the original error is then rethrown.
        kvserver::releaseCachedStatements(db);
        sqlite3_close(db);
        throw;
    }
    kvserver::releaseCachedStatements(db);
    sqlite3_close(db);
}

DemoDatabase::~DemoDatabase() = default;

std::unique_ptr<SqliteConnection> DemoDatabase::open(const QString& applicationName) const {
    auto db = std::make_unique<SqliteConnection>();
    db->open(path_, applicationName);
    return db;
}

void DemoDatabase::install(const QString& folder) const {
    IniDocument ini;
    const QString file = QDir(folder).filePath(QStringLiteral("Ayarlar.ini"));
    ini.load(file);
    ini.setValue(QStringLiteral("Connect"), QStringLiteral("Engine"), QStringLiteral("SQLite"));
    ini.setValue(QStringLiteral("Connect"), QStringLiteral("Veritabani"), path_);
    if (!ini.save(file) || !BuildSecrets::demo().save(folder))
        throw std::runtime_error("demo installation not written");
}
