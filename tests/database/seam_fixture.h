#pragma once
// Small fixtures shared by the database seam's tests.

#include "database/sqliteconnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A new database file with the current schema and a scratch table T_DENEME.
inline std::unique_ptr<SqliteConnection> freshDatabase(const QTemporaryDir& dir,
                                                       const QString& file = "seam.db") {
    auto c = SqliteConnection::create(dir.filePath(file), QStringLiteral("TEST.t1.v1.0.0.1"));
    c->exec(QStringLiteral("CREATE TABLE T_DENEME (NO INTEGER PRIMARY KEY, AD TEXT NOT NULL, TUTAR REAL)"));
    return c;
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs fn and returns the DbError it raises; fails the test when it raises none.
template <typename Fn> DbError expectDbError(Fn&& fn) {
    try {
        fn();
    } catch (const DbError& e) {
        return e;
    }
    QTest::qFail("no DbError was raised", __FILE__, __LINE__);
    return DbError(QString());
}
