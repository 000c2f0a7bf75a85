#pragma once
// The few SQL forms in which the embedded engine and SQL Server differ. Client statements are
// written once in SQL both engines run and take these pieces from the connection's dialect.
//
// Arguments are SQL expressions written by the program (column names, :NAME parameters,
// literals of its own); user text never reaches them, it is bound as a parameter.

#include <QString>
#include <QStringList>

class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    virtual QString engineName() const = 0;
    // A server scalar function by name: af_EngChange -> dbo.af_EngChange on SQL Server.
    virtual QString function(const QString& name) const = 0;
    // The call of a scalar function with its argument expressions.
    QString functionCall(const QString& name, const QStringList& arguments) const;
    // A SELECT statement limited to its first n rows (TOP n / LIMIT n).
    virtual QString limitRows(const QString& select, int n) const = 0;
    // The date-time expression moved by a number of days or months (negative moves back).
    // Adding months keeps the day of month, or the month's last day when it is shorter.
    virtual QString addDays(const QString& dateExpr, const QString& daysExpr) const = 0;
    virtual QString addMonths(const QString& dateExpr, const QString& monthsExpr) const = 0;
    // The server's current local date and time, and its date at midnight.
    virtual QString currentDateTime() const = 0;
    virtual QString currentDate() const = 0;
    // The date part of a date-time expression.
    virtual QString dateOnly(const QString& expr) const = 0;
    // Text expressions joined end to end (a + b / a || b).
    virtual QString concat(const QStringList& parts) const = 0;
    // A subselect of the customer codes that have a program session open on this database
    // (their application names start with the code and ".t"). SQL Server reads its own session
    // list and needs the database's name bound as :DBFILTER; the embedded engine reads the
    // server's connection list.
    virtual QString connectedCustomerCodes() const = 0;
};

class SqliteDialect final : public SqlDialect {
public:
    QString engineName() const override { return QStringLiteral("SQLite"); }
    QString function(const QString& name) const override { return name; }
    QString limitRows(const QString& select, int n) const override;
    QString addDays(const QString& dateExpr, const QString& daysExpr) const override;
    QString addMonths(const QString& dateExpr, const QString& monthsExpr) const override;
    QString currentDateTime() const override;
    QString currentDate() const override;
    QString dateOnly(const QString& expr) const override;
    QString concat(const QStringList& parts) const override;
    QString connectedCustomerCodes() const override;
};

class SqlServerDialect final : public SqlDialect {
public:
    QString engineName() const override { return QStringLiteral("SQL Server"); }
    QString function(const QString& name) const override;
    QString limitRows(const QString& select, int n) const override;
    QString addDays(const QString& dateExpr, const QString& daysExpr) const override;
    QString addMonths(const QString& dateExpr, const QString& monthsExpr) const override;
    QString currentDateTime() const override;
    QString currentDate() const override;
    QString dateOnly(const QString& expr) const override;
    QString concat(const QStringList& parts) const override;
    QString connectedCustomerCodes() const override;
};
