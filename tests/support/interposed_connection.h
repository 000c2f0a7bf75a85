#pragma once
// A connection over another on which a test steps in just before a statement runs: to do what
// another user would have done in between, or to fail the statement as the server would.
//
//   InterposedConnection db(*demo);
//   db.before(QStringLiteral("insert into tb_sepet"), [] {
//       throw DbError(QStringLiteral("disk I/O error"));
//   });

#include "support/forwarding_connection.h"

#include <QList>
#include <QPair>
#include <functional>

class InterposedConnection final : public ForwardingConnection {
public:
    using Step = std::function<void()>;

    explicit InterposedConnection(Connection& inner) : ForwardingConnection(inner) {}

    // `step` runs once, before the first statement (or procedure call) whose text (or name)
    // starts with `prefix`, case ignored; what it raises is that statement's error.
    void before(const QString& prefix, Step step) { steps_.append({prefix, std::move(step)}); }

private:
    void beforeStatement(const QString& text) override {
        const QString t = text.trimmed();
        for (qsizetype i = 0; i < steps_.size(); ++i)
            if (t.startsWith(steps_[i].first, Qt::CaseInsensitive)) {
                const Step step = steps_.takeAt(i).second;
                step();
                return;
            }
    }

    QList<QPair<QString, Step>> steps_;
};
