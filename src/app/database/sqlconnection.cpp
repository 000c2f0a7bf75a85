#include "database/sqlconnection.h"

namespace {

const QString kRolledBack = QStringLiteral("İşlem geri alındı; değişiklikler kaydedilmedi.");

} // namespace

SqlConnectionBase::~SqlConnectionBase() = default;

void SqlConnectionBase::close() {
    resetTransactionState();
}

int SqlConnectionBase::limitMs(Timeout t) const {
    return timeoutOverrideMs_ > 0 ? timeoutOverrideMs_ : int(t) * 1000;
}

void SqlConnectionBase::resetTransactionState() {
    depth_ = 0;
    rollbackOnly_ = false;
}

void SqlConnectionBase::checkUsable() const {
    // After an inner level rolled back, the outer level must not go on writing in autocommit.
    if (rollbackOnly_)
        throw DbError(kRolledBack);
}

QVariant SqlConnectionBase::bindValueOf(const Param& p) const {
    QVariant v = p.value;
    if (!v.isValid() || v.isNull())
        return Param::null(p.name, p.type).value;
    switch (p.type) {
    case ParamType::Text: {
        QString s = v.toString();
        // The ODBC driver sizes a text output's buffer from the value bound into it: an empty
        // initial value would cut the server's answer to nothing.
        if (p.direction == ParamDirection::Out && p.size > s.size())
            s = s.leftJustified(p.size, QLatin1Char(' '));
        return QVariant(s);
    }
    case ParamType::Integer:
        return QVariant(v.toLongLong());
    case ParamType::Bit:
        return QVariant(v.toBool());
    case ParamType::Float:
        return QVariant(v.toDouble());
    case ParamType::DateTime:
        return QVariant(v.toDateTime());
    }
    return v;
}

QList<Binding> SqlConnectionBase::bindingsFor(const QString& sql, const Params& params) const {
    QList<Binding> out;
    for (const QString& name : placeholderNames(sql)) {
        const Param* p = params.find(name);
        if (!p)
            throw DbError(QStringLiteral("'%1' parametresine değer verilmedi.").arg(name));
        QSql::ParamType dir = QSql::In;
        if (p->direction == ParamDirection::Out)
            dir = QSql::Out;
        else if (p->direction == ParamDirection::InOut)
            dir = QSql::InOut;
        out << Binding{name, bindValueOf(*p), dir};
    }
    return out;
}

void SqlConnectionBase::noteFailure() {
    if (depth_ > 0 && !serverInTransaction())
        rollbackOnly_ = true;
}

ResultSet SqlConnectionBase::query(const QString& sql, const Params& params, Timeout timeout) {
    checkUsable();
    if (gate_)
        gate_->statement(*this, sql, params);
    try {
        StatementOutcome r = runStatement(sql, bindingsFor(sql, params), timeout);
        return ResultSet(std::move(r.columns), std::move(r.rows), std::move(r.outputs));
    } catch (const DbError&) {
        noteFailure();
        throw;
    }
}

int SqlConnectionBase::exec(const QString& sql, const Params& params, Timeout timeout) {
    checkUsable();
    if (gate_)
        gate_->statement(*this, sql, params);
    try {
        return runStatement(sql, bindingsFor(sql, params), timeout).rowsAffected;
    } catch (const DbError&) {
        noteFailure();
        throw;
    }
}

void SqlConnectionBase::beginTransaction() {
    checkUsable();
    if (depth_ == 0)
        runStatement(beginStatement(), {}, Timeout::Connection);
    ++depth_;
}

void SqlConnectionBase::commit() {
    if (depth_ == 0)
        throw DbError(QStringLiteral("Kaydedilecek açık bir işlem yok."));
    // A failed commit leaves every level open: the guard that called it rolls its own level back
    // as it leaves, and the levels around it stay rollback-only until they are left too.
    if (rollbackOnly_)
        throw DbError(kRolledBack);
    if (depth_ > 1) {
        --depth_;
        return;
    }
    runStatement(QStringLiteral("COMMIT"), {},
                 Timeout::Connection); // a failure leaves depth 1 for the rollback
    depth_ = 0;
}

void SqlConnectionBase::rollback() {
    if (depth_ == 0)
        return;
    const bool wasRolledBack = rollbackOnly_;
    --depth_;
    rollbackOnly_ = depth_ > 0;
    if (!wasRolledBack && serverInTransaction())
        runStatement(QStringLiteral("ROLLBACK"), {}, Timeout::Connection);
}
