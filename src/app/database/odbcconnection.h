#pragma once
// A distributor's SQL Server through Qt's ODBC driver (FreeTDS or Microsoft's driver), on a
// QSqlDatabase connection of its own (unique name, removed on destruction).

#include "database/sqlconnection.h"
#include "database/sqldialect.h"

class OdbcConnection final : public SqlConnectionBase {
public:
    OdbcConnection();
    ~OdbcConnection() override;

    // Opens an ODBC connection string; the application name replaces any APP= keyword, so the
    // server lists the connection under it. Raises DbError(Kind::Open) with the driver's text.
    void open(const QString& connectionString, const QString& applicationName);

    // EXEC name @P=:P; with outputs one batch, DECLARE @OUT ...; EXEC name @P=:P, @OUT=@OUT
    // OUTPUT; SELECT @OUT AS OUT, whose last result set gives them.
    ResultSet call(const QString& procedure, const Params& params = {},
                   Timeout timeout = Timeout::DataSet) override;
    void reopen() override;
    void close() override;
    bool isOpen() const override;
    // SQLCancel on the handle of the statement being executed (ODBC allows it from another
    // thread than the one executing).
    void cancel() override;
    const SqlDialect& dialect() const override { return dialect_; }

    // The QSqlDatabase connection name this object owns.
    QString connectionName() const { return connectionName_; }
    // Replaces the driver path (tests record what would be sent).
    void setStatementRunner(std::unique_ptr<StatementRunner> runner);

    // The statement text a call sends.
    static QString callStatement(const QString& procedure, const Params& params);
    // The connection string with APP= set to the application name.
    static QString withApplicationName(const QString& connectionString, const QString& applicationName);

protected:
    QString beginStatement() const override { return QStringLiteral("BEGIN TRANSACTION"); }
    StatementOutcome runStatement(const QString& sql, const QList<Binding>& bindings,
                                  Timeout timeout) override;

private:
    struct RunningStatement; // the executing statement's handle as cancel() sees it

    SqlServerDialect dialect_;
    QString connectionName_;
    std::unique_ptr<StatementRunner> runner_;
    QString connectionString_;
    std::unique_ptr<RunningStatement> running_;
};
