#include "support/demo_database.h"

#include "database/sqliteconnection.h"
#include "server/demo_generator.h"
#include "support/server_db.h"
#include "util/build_secrets.h"
#include "util/native_settings.h"
#include "util/utilities.h"

#include <QDir>
#include <stdexcept>

DemoDatabase::DemoDatabase(qint64 products) {
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    path_ = QDir(dir_.path()).filePath(QStringLiteral("demo.db"));
    auto db = SqliteConnection::create(path_, QStringLiteral("test"));
    kvserver::generateDemo(db->handle(), demoOptions(products, QDate(2026, 6, 15), programVersion()));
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
