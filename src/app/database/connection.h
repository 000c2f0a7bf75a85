#pragma once
// The database seam: one connection API for the embedded engine and SQL Server.
//
//   auto rs = db.query("SELECT ... WHERE CARI_KOD = :CARIKOD", {{"CARIKOD", code}});
//   while (rs.next()) rs.value("CARI_ISIM") ...
//   db.exec("UPDATE ...", params);
//   auto r = db.call("ap_Logout", {{"ID", id}});
//
// Statements always carry named :NAME parameters; values are bound, never spliced.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <stdexcept>

class SqlDialect;

// An error raised by the server or the engine; what() carries the server's message text.
class DbError : public std::runtime_error {
public:
    // DatabaseFile: the embedded database file is missing, damaged, foreign, newer than the
    // program or could not be brought up to date; the server cannot help with it.
    // Encryption: the server could not be reached over the encrypted link the program requires.
    // Cancelled: the statement was stopped by Connection::cancel() from another thread; the
    // connection stays usable.
    // ConnectionLost: the link to the server is gone (database/error_kinds.h tells it where the
    // error arises); the error handler reconnects.
    // Refused: a procedure refused the change by a check of its own (the order changed meanwhile,
    // a value out of range); the message is written for the user and nothing was written.
    enum class Kind {
        Statement,
        Timeout,
        ConnectionLost,
        Open,
        DatabaseFile,
        Encryption,
        Cancelled,
        Refused
    };
    DbError(const QString& message, Kind kind = Kind::Statement);
    Kind kind() const { return kind_; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind kind_;
};

// The five parameter types of the distributor database.
enum class ParamType { Text, Integer, Bit, Float, DateTime };
enum class ParamDirection { In, Out, InOut };

struct Param {
    QString name; // without ':' or '@'
    QVariant value;
    ParamType type = ParamType::Text;
    ParamDirection direction = ParamDirection::In;
    int size = 0; // for text outputs: 12, 30, 50 or 100 characters

    Param() = default;
    Param(QString n, const QString& v);
    Param(QString n, const char* v);
    Param(QString n, int v);
    Param(QString n, qint64 v);
    Param(QString n, bool v);
    Param(QString n, double v);
    Param(QString n, const QDateTime& v);
    // A NULL of the given type.
    static Param null(QString n, ParamType t);
    // Output parameters, created by name with their initial value (0 / empty text).
    static Param outFloat(QString n);
    static Param outInt(QString n);
    static Param outText(QString n, int size);
};

class Params {
public:
    Params() = default;
    Params(std::initializer_list<Param> list) : list_(list) {}
    Params& add(const Param& p);
    const QList<Param>& list() const { return list_; }
    const Param* find(const QString& name) const; // case-insensitive
    bool isEmpty() const { return list_.isEmpty(); }

private:
    QList<Param> list_;
};

// A fully fetched result set, read row by row and column by name (case-insensitive),
// with the output parameters of a procedure call readable after the last row.
class ResultSet {
public:
    ResultSet() = default;
    ResultSet(QStringList columns, QList<QVariantList> rows, QVariantMap outputs = {});

    bool next();  // moves to the next row; false after the last
    void first(); // back to before the first row
    bool isEmpty() const { return rows_.isEmpty(); }
    int rowCount() const { return int(rows_.size()); }
    int columnCount() const { return int(columns_.size()); }
    const QStringList& columns() const { return columns_; }
    int columnIndex(const QString& name) const; // -1 when missing

    // Value of the current row; raises DbError naming the column when it does not exist.
    QVariant value(const QString& column) const;
    QVariant value(int row, const QString& column) const;
    QString text(const QString& column) const { return value(column).toString(); }
    const QList<QVariantList>& rows() const { return rows_; }

    // Output parameter by name (case-insensitive); raises DbError when missing.
    QVariant output(const QString& name) const;
    const QVariantMap& outputs() const { return outputs_; }

private:
    QStringList columns_;
    QList<QVariantList> rows_;
    QVariantMap outputs_; // upper-case name -> value
    int current_ = -1;
};

// Time-outs: statements run on the connection itself 5 s; data sets 30 s unless the caller
// asks for 60 or 90.
enum class Timeout { Connection = 5, DataSet = 30, Long = 60, VeryLong = 90 };

class Connection {
public:
    virtual ~Connection() = default;

    virtual ResultSet query(const QString& sql, const Params& params = {},
                            Timeout timeout = Timeout::DataSet) = 0;
    // Runs a statement without a result set; returns the number of rows affected.
    virtual int exec(const QString& sql, const Params& params = {},
                     Timeout timeout = Timeout::Connection) = 0;
    // Runs a stored procedure (EXEC name :params on SQL Server).
    virtual ResultSet call(const QString& procedure, const Params& params = {},
                           Timeout timeout = Timeout::DataSet) = 0;

    virtual void beginTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    virtual const SqlDialect& dialect() const = 0;
    virtual QString applicationName() const = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Closes and opens the connection again with what it was opened with (reconnection after
    // a lost link). Raises DbError(Kind::Open) when the server cannot be reached.
    virtual void reopen();

    // Stops the statement (or procedure call) running on this connection from another thread;
    // safe to call from any thread for as long as the connection object lives. The statement
    // then raises DbError(Kind::Cancelled) on its own thread and the connection stays usable. A
    // request while nothing runs is not kept: the caller tells a result it no longer wants by
    // its own means. A connection with nothing to interrupt ignores it.
    virtual void cancel() {}

    // Whether the server has one of this program's additions to the distributor's database, by
    // the name the statement contract gives it (statement_contract.h). A connection that does not
    // ask its server (the embedded engine, which has them all) answers yes.
    virtual bool declares(const QString& addition) const {
        (void)addition;
        return true;
    }
};

// The text of a cancelled statement's error (DbError::Kind::Cancelled).
QString cancelledStatementMessage();

// The application name by which the server recognises a user's connection:
// user code + ".t" + terminal number + ".v" + program version.
QString userApplicationName(const QString& userCode, int terminalNo, const QString& version);
// The fixed application names of the banner loaders' and of the ERP connection.
inline constexpr const char* kBannerApplicationName = "banner";
inline constexpr const char* kErpApplicationName = "B2B";

// Rolls back unless commit() was called before the guard leaves its scope.
//
// Guards nest by joining: an inner guard takes part in the transaction already open on the
// connection, and its commit only closes its own level. A rollback at any level (an inner guard
// left by an exception) undoes the whole transaction, and the outer commit then raises DbError,
// so an order is never written half.
class TransactionGuard {
public:
    explicit TransactionGuard(Connection& c);
    ~TransactionGuard();
    void commit();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

private:
    Connection& c_;
    bool done_ = false;
};
