#pragma once
// Test databases on the server side, shared by the server tests (which link only the server)
// and the client tests' demo databases (demo_database.h):
//
//   ServerDb db(dir.filePath("x.db"));                 // opened, at the current schema
//   generateDemo(db.handle, demoOptions(300));         // filled by the demo generator
//   kDemoCustomerCode                                  // "120.01.0001", the demo customer
//   db.exec(sql, {values}); db.scalar(sql, {values})    // a statement, a single value

#include "server/demo_generator.h"
#include "server/embedded_server.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <QDate>
#include <QFile>
#include <sqlite3.h>

// The demo customer's code, as the demo generator writes it and the customer logs in with.
inline const QString kDemoCustomerCode = QString::fromUtf8(kvserver::kDemoCustomer.code);

// The demo generator's options for a test: the given product count, the fixed seed, the given
// version text and a day the dates are laid out around (invalid = the current date).
inline kvserver::DemoOptions demoOptions(qint64 products, const QDate& today = QDate(),
                                         const QString& version = QStringLiteral("test")) {
    kvserver::DemoOptions o;
    o.products = products;
    o.version = version;
    o.today = today;
    return o;
}

// A database file (or ":memory:") opened and brought to the current schema; closed with the
// connection's kept statements released first.
struct ServerDb {
    sqlite3* handle = nullptr;
    explicit ServerDb(const QString& path) {
        if (sqlite3_open(QFile::encodeName(path).constData(), &handle) != SQLITE_OK) {
            sqlite3_close(handle);
            throw kvserver::ServerError("cannot open");
        }
        kvserver::createOrMigrate(handle);
    }
    ~ServerDb() {
        kvserver::releaseCachedStatements(handle);
        sqlite3_close(handle);
    }
    ServerDb(const ServerDb&) = delete;
    ServerDb& operator=(const ServerDb&) = delete;

    // One statement with its values bound by position (?1, ?2 ...).
    void exec(const QString& sql, const QVariantList& binds = {}) {
        kvserver::Stmt st(handle, sql);
        bind(st, binds);
        st.run();
    }
    // The first column of every row of a query.
    QVariantList column(const QString& sql, const QVariantList& binds = {}) {
        kvserver::Stmt st(handle, sql);
        bind(st, binds);
        QVariantList out;
        while (st.step())
            out << st.column(0);
        return out;
    }
    // The first column of the first row; invalid without rows.
    QVariant scalar(const QString& sql, const QVariantList& binds = {}) {
        const QVariantList c = column(sql, binds);
        return c.isEmpty() ? QVariant() : c.first();
    }

private:
    static void bind(kvserver::Stmt& st, const QVariantList& binds) {
        for (int i = 0; i < binds.size(); ++i)
            st.bind(i + 1, binds[i]);
    }
};
