#pragma once
// A fresh demo database in a temporary folder, made with the demo generator: the fixture of
// tests that need real tables, views and procedures.
//
//   DemoDatabase demo(300);
//   auto db = demo.open();          // SqliteConnection on the file
//   demo.install(dir);              // Ayarlar.ini + Program.ini pointing at it

#include "support/server_db.h" // kDemoCustomerCode, demoOptions

#include <QString>
#include <QTemporaryDir>
#include <memory>

class SqliteConnection;

class DemoDatabase {
public:
    explicit DemoDatabase(qint64 products = 300);
    ~DemoDatabase();
    const QString& path() const { return path_; }
    QString folder() const { return dir_.path(); }
    std::unique_ptr<SqliteConnection> open(const QString& applicationName = QStringLiteral("test")) const;
    // Writes the demo installation (Ayarlar.ini [Connect], Program.ini) into a folder.
    void install(const QString& folder) const;

private:
    QTemporaryDir dir_;
    QString path_;
};
