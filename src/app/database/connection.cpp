/*
 * Implements the concrete parts of the database seam. Param constructors tag each value with its
 * ParamType. Params keeps parameters in order with case-insensitive lookup. ResultSet serves fully
 * fetched rows through a cursor that starts before the first row, and holds the outputs under
 * upper-case names. TransactionGuard begins a transaction when it is built and rolls it back
 * unless commit() completed. The base Connection cannot reopen.
 */
#include "database/connection.h"

#include "database/sqldialect.h"

DbError::DbError(const QString& message, Kind kind)
    : std::runtime_error(message.toStdString()), kind_(kind) {}

Param::Param(QString n, const QString& v) : name(std::move(n)), value(v), type(ParamType::Text) {}
// The C string is read as UTF-8.
Param::Param(QString n, const char* v)
    : name(std::move(n)), value(QString::fromUtf8(v)), type(ParamType::Text) {}
// An int is widened so that Integer parameters always hold a qint64.
Param::Param(QString n, int v) : name(std::move(n)), value(qint64(v)), type(ParamType::Integer) {}
Param::Param(QString n, qint64 v) : name(std::move(n)), value(v), type(ParamType::Integer) {}
Param::Param(QString n, bool v) : name(std::move(n)), value(v), type(ParamType::Bit) {}
Param::Param(QString n, double v) : name(std::move(n)), value(v), type(ParamType::Float) {}
Param::Param(QString n, const QDateTime& v) : name(std::move(n)), value(v), type(ParamType::DateTime) {}

static QMetaType metaTypeOf(ParamType type) {
    switch (type) {
    case ParamType::Text:
        return QMetaType::fromType<QString>();
    case ParamType::Integer:
        return QMetaType::fromType<qint64>();
    case ParamType::Bit:
        return QMetaType::fromType<bool>();
    case ParamType::Float:
        return QMetaType::fromType<double>();
    case ParamType::DateTime:
        return QMetaType::fromType<QDateTime>();
    }
    // This is reached only for a value outside the five enumerators.
    return QMetaType::fromType<QString>();
}

Param Param::null(QString n, ParamType t) {
    Param p;
    p.name = std::move(n);
    p.type = t;
    p.value = QVariant(metaTypeOf(t)); // a typed null, so the driver binds the right kind
    return p;
}

Param Param::outFloat(QString n) {
    Param p(std::move(n), 0.0);
    p.direction = ParamDirection::Out;
    return p;
}

Param Param::outInt(QString n) {
    Param p(std::move(n), qint64(0));
    p.direction = ParamDirection::Out;
    return p;
}

Param Param::outText(QString n, int size) {
    Param p(std::move(n), QString());
    p.direction = ParamDirection::Out;
    p.size = size;
    return p;
}

Params& Params::add(const Param& p) {
    list_.append(p);
    return *this;
}

// The first parameter with a matching name wins. The pointer stays valid only while the list is
// unchanged.
const Param* Params::find(const QString& name) const {
    for (const Param& p : list_)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

ResultSet::ResultSet(QStringList columns, QList<QVariantList> rows, QVariantMap outputs)
    : columns_(std::move(columns)), rows_(std::move(rows)) {
    // Upper-casing the keys makes output() case-insensitive; two names that differ only in case
    // collapse into one entry.
    for (auto it = outputs.cbegin(); it != outputs.cend(); ++it)
        outputs_.insert(it.key().toUpper(), it.value());
}

bool ResultSet::next() {
    // The cursor stops at rowCount, so calls after the end keep returning false. With 2 rows: -1→0
    // true, 0→1 true, 1→2 false, then 2 stays 2, false.
    if (current_ < rowCount())
        ++current_;
    return current_ < rowCount();
}

void ResultSet::first() {
    current_ = -1;
}

int ResultSet::columnIndex(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ResultSet::value(const QString& column) const {
    return value(current_, column);
}

QVariant ResultSet::value(int row, const QString& column) const {
    // The column is checked before the row. Before the first next() the row is -1, so
    // value(column) raises.
    const int c = columnIndex(column);
    if (c < 0)
        throw DbError(QStringLiteral("Sonuçta '%1' adlı bir kolon yok.").arg(column));
    if (row < 0 || row >= rowCount())
        throw DbError(QStringLiteral("'%1' kolonu okunurken geçerli bir satır yok.").arg(column));
    const QVariantList& r = rows_.at(row);
    // A row shorter than the column list gives an invalid QVariant for its missing cells.
    return c < r.size() ? r.at(c) : QVariant();
}

QVariant ResultSet::output(const QString& name) const {
    const auto it = outputs_.constFind(name.toUpper());
    if (it == outputs_.cend())
        throw DbError(QStringLiteral("'%1' adlı bir çıkış parametresi yok.").arg(name));
    return it.value();
}

QString cancelledStatementMessage() {
    return QStringLiteral("Sorgu iptal edildi.");
}

void Connection::reopen() {
    throw DbError(QStringLiteral("Bu bağlantı yeniden açılamaz."), DbError::Kind::Open);
}

TransactionGuard::TransactionGuard(Connection& c) : c_(c) {
    // The transaction begins immediately. If beginTransaction raises, no guard exists, so nothing
    // rolls back.
    c_.beginTransaction();
}

TransactionGuard::~TransactionGuard() {
    if (done_)
        return;
    try {
        c_.rollback();
    } catch (...) {
        // A destructor may run while an exception unwinds; the rollback's own failure
        // (a lost connection) must not end the program. The server drops the transaction.
    }
}

void TransactionGuard::commit() {
    c_.commit(); // when the commit itself fails the transaction is still open: the destructor rolls back
    done_ = true;
}

QString userApplicationName(const QString& userCode, int terminalNo, const QString& version) {
    // For user code "ABC" on terminal 3 this gives "ABC.t3.v" followed by the version text.
    return userCode + QStringLiteral(".t") + QString::number(terminalNo) + QStringLiteral(".v") + version;
}
