#pragma once
// A scripted ERP for tests: it keeps saved documents in memory, numbers them per serial, and
// fails any call with a given message.
//
//   ScriptedErp erp;
//   erp.failWith(ScriptedErp::Save, "Stok kartı kilitli");
//   transfer.setKernelFactory(erp.factory());
//   erp.documents().size(), erp.calls()

#include "erp/erp_interface.h"

#include <QHash>
#include <QList>
#include <QStringList>

class ScriptedErp {
public:
    enum Call { Kernel, Company, Number, Line, Reader, Save, Print, PrintJob, Query, CloseCompany, Release };

    struct SavedDocument {
        int kind = 0;
        ErpHeader header;
        QList<ErpLine> lines;
        bool conditionPricing = false;
        int option = -1;
        int branch = 0;
    };

    // The next call of this kind, and every one after it, fails with the message (until cleared).
    void failWith(Call call, const QString& message) { failures_.insert(call, message); }
    void clearFailure(Call call) { failures_.remove(call); }
    // Condition pricing per branch (TBLSFATUPRM.C_YEDEK16).
    void setConditionPricing(int branch, bool on) { conditionBranches_.insert(branch, on); }
    // What the line reader gives back for every line.
    void setReader(const ErpLineReader& reader) { reader_ = reader; }

    ErpKernelFactory factory();

    const QList<SavedDocument>& documents() const { return documents_; }
    QList<SavedDocument>& documents() { return documents_; }
    // Every call in order, named "kernel", "company <branch>", "number <serial>", "save <no>",
    // "print <kind> <no> <customer>", "close", "release", "query <sql>".
    const QStringList& calls() const { return calls_; }
    const QList<ErpLogin>& logins() const { return logins_; }

    // Used by the scripted objects.
    void check(Call call);
    void record(const QString& call) { calls_ << call; }
    QString nextNumber(const QString& serial);
    bool conditionPricing(int branch) const { return conditionBranches_.value(branch, false); }
    const ErpLineReader& reader() const { return reader_; }
    void addLogin(const ErpLogin& login) { logins_ << login; }

private:
    QHash<int, QString> failures_;
    QHash<int, bool> conditionBranches_;
    QHash<QString, qint64> numbers_;
    ErpLineReader reader_{7, 10.0, 0, QDate()};
    QList<SavedDocument> documents_;
    QStringList calls_;
    QList<ErpLogin> logins_;
};
