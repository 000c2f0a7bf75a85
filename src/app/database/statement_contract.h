#pragma once
// The contract between the client and the company database: every stored procedure and
// statement the client sends, with its parameters in order, the result columns it reads and who
// sends it.
//
// The distributor's database answers the procedures, statements and columns of the
// distributor's contract. The additions are this program's own procedures and forms on top of it
// (server/sqlserver/ holds them for SQL Server); a server declares which of them it has, and on a
// server without one the client keeps to the distributor's form (ContractConnection).

#include "database/connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class SqlDialect;

// Who sends a statement (a set of these).
enum Caller : unsigned {
    CallerCustomer = 1u << 0,
    CallerRepresentative = 1u << 1,
    CallerSalesSupport = 1u << 2,
    CallerLoader = 1u << 3, // the banner and footer loaders' own connections
    CallerErp = 1u << 4,    // the ERP transfer
};
inline constexpr unsigned kEveryUser = CallerCustomer | CallerRepresentative | CallerSalesSupport;
inline constexpr unsigned kStaff = CallerRepresentative | CallerSalesSupport;

enum class ContractOrigin {
    Distributor, // part of what the distributor's database answers
    Addition     // this program's own; used only where the server declares it
};

struct ContractParam {
    QString name; // without '@' or ':'
    ParamType type = ParamType::Text;
    ParamDirection direction = ParamDirection::In;
    int size = 0; // text outputs: 12, 30, 50 or 100
};

struct ContractEntry {
    enum class Kind { Procedure, Statement };
    Kind kind = Kind::Procedure;
    // A procedure's name; for a statement a short English name that tells it apart.
    QString name;
    // A statement's text as the client sends it on a connection of the given dialect.
    std::function<QString(const SqlDialect&)> text;
    QList<ContractParam> params;
    QStringList columns; // the result columns the client reads
    unsigned callers = kEveryUser;
    ContractOrigin origin = ContractOrigin::Distributor;
    // For an addition: the name a server declares it by (the procedure's name, or
    // "procedure@PARAMETER" for a parameter the program adds to a distributor's procedure).
    QString addition;
    // For an addition that extends a distributor's procedure with more parameters: on a
    // server without it, these inputs are left out and the distributor's form is sent.
    QStringList extraInputs;

    bool isProcedure() const { return kind == Kind::Procedure; }
    bool isAddition() const { return origin == ContractOrigin::Addition; }
    QStringList paramNames() const;
};

// Every row of the contract.
const QList<ContractEntry>& statementContract();

// The rows for one procedure name (case-insensitive; a "dbo." prefix is ignored).
QList<const ContractEntry*> contractProcedureRows(const QString& procedure);
// The statement row whose text, on the given dialect, is exactly sql; null when none.
const ContractEntry* contractStatement(const QString& sql, const SqlDialect& dialect);
// The statement row of that name; throws std::out_of_range when there is none.
const ContractEntry& contractStatementNamed(const QString& name);
// A statement's text on a dialect, by the statement's name.
QString contractText(const QString& name, const SqlDialect& dialect);

// The names servers declare the additions by, each once.
QStringList contractAdditionNames();

// Whether the parameters sent match the row: the same names in the same order (case-insensitive),
// with the same directions. Empty when they do; otherwise what differs, in words.
QString contractParamMismatch(const ContractEntry& row, const Params& sent);
