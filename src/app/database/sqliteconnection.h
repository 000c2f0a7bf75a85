#pragma once
// The embedded engine: a SQLite database file shared by several client processes, whose
// server side (schema, functions, procedures) runs in this process on the same handle. The
// connection opens the file itself through SQLite's C interface, the same library the server
// code links, and runs its statements through the server's statement wrapper.

#include "database/sqlconnection.h"
#include "database/sqldialect.h"

struct sqlite3;

class SqliteConnection final : public SqlConnectionBase {
public:
    SqliteConnection();
    ~SqliteConnection() override;

    // Opens an existing database file, bringing an older schema up to date. A missing,
    // unreadable, foreign or newer file raises DbError(Kind::Open) and is left untouched.
    void open(const QString& path, const QString& applicationName);
    // Makes a new database file with the current schema; refuses a path that exists.
    static std::unique_ptr<SqliteConnection> create(const QString& path, const QString& applicationName);

    ResultSet call(const QString& procedure, const Params& params = {},
                   Timeout timeout = Timeout::DataSet) override;
    void reopen() override;
    void close() override;
    bool isOpen() const override { return handle_ != nullptr; }
    // sqlite3_interrupt on the running statement (the engine allows it from any thread).
    void cancel() override;

    const SqlDialect& dialect() const override { return dialect_; }
    QString path() const { return path_; }

    struct StatementWatch; // the deadline of the running statement (defined with the engine)

protected:
    StatementOutcome runStatement(const QString& sql, const QList<Binding>& bindings,
                                  Timeout timeout) override;
    QString beginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    bool serverInTransaction() const override;

private:
    void openFile(const QString& path, const QString& applicationName, bool create);
    template <typename Fn> auto watched(Timeout timeout, Fn&& fn);

    SqliteDialect dialect_;
    QString path_;
    sqlite3* handle_ = nullptr;
    std::unique_ptr<StatementWatch> watch_; // the progress handler's view of the running statement
};
