/*
 * Builds the SQL fragments whose form differs between SQLite and SQL Server as plain text for
 * callers to splice into their statements. Each method pastes its argument expressions into a
 * fixed template without quoting. The shared functionCall gets the engine's naming from the
 * virtual function(). Both limitRows overrides first pass the statement through trimmedSelect.
 */
#include "database/sqldialect.h"

#include <QRegularExpression>
#include <stdexcept>

namespace {

// The select without trailing blanks and semicolon, so a limit can follow it.
QString trimmedSelect(const QString& select) {
    QString s = select.trimmed();
    // The loop removes any number of trailing semicolons with blanks between them, so "SELECT 1 ;
    // ;" becomes "SELECT 1".
    while (s.endsWith(QLatin1Char(';')))
        s = s.chopped(1).trimmed();
    // The test is on the text only: a statement that opens with a comment or a WITH clause is
    // refused here.
    if (!s.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
        throw std::invalid_argument("a row limit applies to a SELECT statement");
    return s;
}

} // namespace

QString SqlDialect::functionCall(const QString& name, const QStringList& arguments) const {
    // On SQL Server, functionCall("af_EngChange", {"a", "b"}) gives "dbo.af_EngChange(a, b)". An
    // empty argument list gives "name()".
    return function(name) + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString SqliteDialect::limitRows(const QString& select, int n) const {
    // For example, "SELECT x FROM t;" with n = 5 gives "SELECT x FROM t LIMIT 5".
    return trimmedSelect(select) + QStringLiteral(" LIMIT ") + QString::number(n);
}

QString SqliteDialect::addDays(const QString& dateExpr, const QString& daysExpr) const {
    // The parentheses keep an expression such as a - b whole before " days" is appended. A
    // negative count yields a modifier like "-2 days", which moves back.
    return QStringLiteral("datetime(%1, (%2) || ' days')").arg(dateExpr, daysExpr);
}

QString SqliteDialect::addMonths(const QString& dateExpr, const QString& monthsExpr) const {
    // SQLite rolls 31 January + 1 month over into March; SQL Server stops at the month's last
    // day. The smaller of the plain result and the target month's last day (same time of day)
    // gives SQL Server's answer.
    return QStringLiteral(
               "min(datetime(%1, (%2) || ' months'), "
               "datetime(%1, 'start of month', ((%2) + 1) || ' months', '-1 day', '+' || time(%1)))")
        .arg(dateExpr, monthsExpr);
}

QString SqliteDialect::currentDateTime() const {
    return QStringLiteral("datetime('now', 'localtime')");
}

QString SqliteDialect::currentDate() const {
    // "start of day" cuts the local time to midnight, so this compares equal to dateOnly of any
    // moment today.
    return QStringLiteral("datetime('now', 'localtime', 'start of day')");
}

QString SqliteDialect::dateOnly(const QString& expr) const {
    return QStringLiteral("datetime(%1, 'start of day')").arg(expr);
}

QString SqlServerDialect::function(const QString& name) const {
    // The prefix is added unless already there in any case, so "DBO.f" stays as it is and "f"
    // becomes "dbo.f".
    return name.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive) ? name : QStringLiteral("dbo.") + name;
}

QString SqlServerDialect::limitRows(const QString& select, int n) const {
    // DISTINCT is kept in the head because TOP must follow it, not precede it.
    static const QRegularExpression head(QStringLiteral("^SELECT(\\s+DISTINCT)?\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString s = trimmedSelect(select);
    const QRegularExpressionMatch m = head.match(s);
    if (!m.hasMatch())
        throw std::invalid_argument("a row limit applies to a SELECT statement");
    // For example, "SELECT DISTINCT a FROM t" with 10 gives "SELECT DISTINCT TOP 10 a FROM t".
    return s.left(m.capturedLength()) + QStringLiteral("TOP %1 ").arg(n) + s.mid(m.capturedLength());
}

QString SqlServerDialect::addDays(const QString& dateExpr, const QString& daysExpr) const {
    return QStringLiteral("DATEADD(day, %2, %1)").arg(dateExpr, daysExpr);
}

QString SqlServerDialect::addMonths(const QString& dateExpr, const QString& monthsExpr) const {
    return QStringLiteral("DATEADD(month, %2, %1)").arg(dateExpr, monthsExpr);
}

QString SqlServerDialect::currentDateTime() const {
    return QStringLiteral("GETDATE()");
}

QString SqlServerDialect::currentDate() const {
    // The inner cast drops the time. The outer cast turns the result back into datetime so it
    // compares with date-time columns as the SQLite form does.
    return QStringLiteral("CAST(CAST(GETDATE() AS date) AS datetime)");
}

QString SqlServerDialect::dateOnly(const QString& expr) const {
    return QStringLiteral("CAST(CAST(%1 AS date) AS datetime)").arg(expr);
}

QString SqliteDialect::concat(const QStringList& parts) const {
    // An empty list gives an empty string, and a single part comes back unchanged. The same holds
    // for the SQL Server form.
    return parts.join(QStringLiteral(" || "));
}

QString SqlServerDialect::concat(const QStringList& parts) const {
    return parts.join(QStringLiteral(" + "));
}

QString SqliteDialect::connectedCustomerCodes() const {
    // A code matches when the connection's program name begins with the code followed by ".t",
    // compared without regard to case.
    return QStringLiteral("SELECT c.CARI_KOD FROM TB_BAGLANTI b\n"
                          "INNER JOIN TB_CARISABIT c ON (substr(b.PROGRAM_ADI, 1, length(c.CARI_KOD) + 2) = "
                          "c.CARI_KOD || '.t' COLLATE NOCASE)");
}

QString SqlServerDialect::connectedCustomerCodes() const {
    // The LIKE filter and the database id narrow the session list before the prefix join. The name
    // for DB_ID comes from the bound :DBFILTER.
    return QStringLiteral(
        "SELECT TB_CARISABIT.CARI_KOD FROM sys.dm_exec_sessions s\n"
        "INNER JOIN TB_CARISABIT ON (LEFT(s.program_name, LEN(TB_CARISABIT.CARI_KOD) + 2) = "
        "TB_CARISABIT.CARI_KOD + '.t')\n"
        "WHERE s.database_id = DB_ID(:DBFILTER) AND s.program_name LIKE '%.t%'");
}
