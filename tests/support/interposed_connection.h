#pragma once
// A connection over another on which a test steps in just before a statement runs: to do what
// another user would have done in between, or to fail the statement as the server would.
//
//   InterposedConnection db(*demo);
//   db.before(QStringLiteral("insert into tb_sepet"), [] {
//       throw DbError(QStringLiteral("disk I/O error"));
//   });

#include "database/connection.h"

#include <QList>
#include <QPair>
#include <functional>

class InterposedConnection final : public Connection {
public:
    using Step = std::function<void()>;

    explicit InterposedConnection(Connection& inner) : inner_(inner) {}

    // `step` runs once, before the first statement (or procedure call) whose text (or name)
    // starts with `prefix`, case ignored; what it raises is that statement's error.
    void before(const QString& prefix, Step step) { steps_.append({prefix, std::move(step)}); }

    ResultSet query(const QString& sql, const Params& params, Timeout timeout) override {
        interpose(sql);
        return inner_.query(sql, params, timeout);
    }
    int exec(const QString& sql, const Params& params, Timeout timeout) override {
        interpose(sql);
        return inner_.exec(sql, params, timeout);
    }
    ResultSet call(const QString& procedure, const Params& params, Timeout timeout) override {
        interpose(procedure);
        return inner_.call(procedure, params, timeout);
    }
    void beginTransaction() override { inner_.beginTransaction(); }
    void commit() override { inner_.commit(); }
    void rollback() override { inner_.rollback(); }
    const SqlDialect& dialect() const override { return inner_.dialect(); }
    QString applicationName() const override { return inner_.applicationName(); }
    bool isOpen() const override { return inner_.isOpen(); }
    void close() override { inner_.close(); }

private:
    void interpose(const QString& text) {
        const QString t = text.trimmed();
        for (qsizetype i = 0; i < steps_.size(); ++i)
            if (t.startsWith(steps_[i].first, Qt::CaseInsensitive)) {
                const Step step = steps_.takeAt(i).second;
                step();
                return;
            }
    }

    Connection& inner_;
    QList<QPair<QString, Step>> steps_;
};
