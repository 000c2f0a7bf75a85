/*
 * Implements the ERP interfaces in memory on top of ScriptedErp. Each call is recorded as a line
 * of text and then checked against failures registered for its call kind, and a registered failure
 * throws ErpError with the registered text. Kernels come from factory(), and every company,
 * document, query and print job a kernel makes points back to the same ScriptedErp. Saved
 * documents go into ScriptedErp's list, so a later TBLSIPAMAS query finds them and saving a second
 * document with the same number is refused.
 */
#include "erp/scripted_erp.h"

namespace {

class ScriptedCompany final : public ErpCompany {
public:
    ScriptedCompany(ScriptedErp& erp, int branch) : erp_(erp), branch_(branch) {}
    void close() override {
        erp_.record(QStringLiteral("close"));
        erp_.check(ScriptedErp::CloseCompany);
    }
    int branch() const { return branch_; }

private:
    ScriptedErp& erp_;
    int branch_;
};

class ScriptedDocument final : public ErpDocument {
public:
    // The kind comes from the caller and the branch from the company the document was made for.
    ScriptedDocument(ScriptedErp& erp, int kind, int branch) : erp_(erp) {
        doc_.kind = kind;
        doc_.branch = branch;
    }
    void setOption(int value) override { doc_.option = value; }
    ErpHeader& header() override { return doc_.header; }
    QString nextNumber(const QString& serial) override {
        erp_.record(QStringLiteral("number ") + serial);
        erp_.check(ScriptedErp::Number);
        return erp_.nextNumber(serial);
    }
    ErpLine& newLine(const QString& stokKodu) override {
        // The check comes before the append, so a Line failure adds no line. The returned
        // reference is to the list's last element, which a later append may move.
        erp_.check(ScriptedErp::Line);
        doc_.lines.append(ErpLine());
        doc_.lines.last().stokKodu = stokKodu;
        return doc_.lines.last();
    }
    ErpLineReader lineAt(int index, bool conditionPriced) override {
        erp_.record(QStringLiteral("reader %1 %2").arg(index).arg(conditionPriced ? "kosul" : "normal"));
        erp_.check(ScriptedErp::Reader);
        // Any index outside the lines added so far throws; every valid index gets the same
        // ScriptedErp::reader() value.
        if (index < 0 || index >= doc_.lines.size())
            throw ErpError(QStringLiteral("Kalem yok: %1").arg(index));
        return erp_.reader();
    }
    void useConditionPricing() override { doc_.conditionPricing = true; }
    void useNormalPricing() override { doc_.conditionPricing = false; }
    void save() override {
        erp_.record(QStringLiteral("save ") + doc_.header.belgeNo);
        erp_.check(ScriptedErp::Save);
        // A document whose number is already in the saved list is refused, so a second save with
        // the same number fails. A copy of the document is appended.
        for (const auto& d : erp_.documents())
            if (d.header.belgeNo == doc_.header.belgeNo)
                throw ErpError(
                    QStringLiteral("%1 numaralı belge daha önce kaydedilmiş.").arg(d.header.belgeNo));
        erp_.documents().append(doc_);
    }

private:
    ScriptedErp& erp_;
    ScriptedErp::SavedDocument doc_;
};

// Answers the two statements the program runs through the ERP: the branch's condition pricing
// and the customer order of a customer whose description is an order number.
class ScriptedQuery final : public ErpQuery {
public:
    ScriptedQuery(ScriptedErp& erp) : erp_(erp) {}
    void open(const QString& sql, const Params& params) override {
        erp_.record(QStringLiteral("query ") + sql);
        erp_.check(ScriptedErp::Query);
        // The row is cleared first, so a statement that matches neither table leaves eof() true.
        row_.clear();
        if (sql.contains(QLatin1String("TBLSFATUPRM"))) {
            const Param* p = params.find(QStringLiteral("SUBE"));
            // A missing SUBE parameter is treated as branch 0.
            const int branch = p ? p->value.toInt() : 0;
            row_.insert(QStringLiteral("C_YEDEK16"),
                        QString::fromLatin1(erp_.conditionPricing(branch) ? "E" : "H"));
        } else if (sql.contains(QLatin1String("TBLSIPAMAS"))) {
            const Param* p = params.find(QStringLiteral("ACIKLAMA"));
            const Param* customer = params.find(QStringLiteral("CARI_KODU"));
            // The first saved customer order whose description and customer both match gives
            // FATIRS_NO; if either parameter is missing, nothing matches.
            for (const auto& d : erp_.documents())
                if (p && customer && d.kind == erpMusteriSiparisi &&
                    d.header.aciklama == p->value.toString() &&
                    d.header.cariKod == customer->value.toString()) {
                    row_.insert(QStringLiteral("FATIRS_NO"), d.header.belgeNo);
                    break;
                }
        }
    }
    void execute(const QString& sql, const Params&) override {
        erp_.record(QStringLiteral("query ") + sql);
        erp_.check(ScriptedErp::Query);
    }
    bool eof() const override { return row_.isEmpty(); }
    // The lookup upper-cases the name, so keys in the row must be stored in upper case.
    QString fieldByName(const QString& name) const override { return row_.value(name.toUpper()); }

private:
    ScriptedErp& erp_;
    QHash<QString, QString> row_;
};

class ScriptedPrintJob final : public ErpPrintJob {
public:
    explicit ScriptedPrintJob(ScriptedErp& erp) : erp_(erp) {}
    int print(int kind, const QString& belgeNo, const QString& cariKod) override {
        erp_.record(QStringLiteral("print %1 %2 %3").arg(kind).arg(belgeNo, cariKod));
        erp_.check(ScriptedErp::Print);
        return 1;
    }

private:
    ScriptedErp& erp_;
};

class ScriptedKernel final : public ErpKernel {
public:
    explicit ScriptedKernel(ScriptedErp& erp) : erp_(erp) {}
    void release() override {
        erp_.record(QStringLiteral("release"));
        erp_.check(ScriptedErp::Release);
    }
    std::unique_ptr<ErpCompany> openCompany(const ErpLogin& login) override {
        erp_.record(QStringLiteral("company %1").arg(login.branch));
        // The login is stored before the check, so a failing company open is still recorded.
        erp_.addLogin(login);
        erp_.check(ScriptedErp::Company);
        return std::make_unique<ScriptedCompany>(erp_, login.branch);
    }
    std::unique_ptr<ErpDocument> newDocument(ErpCompany& company, int kind) override {
        // The static_cast requires that the company was opened by a ScriptedKernel.
        return std::make_unique<ScriptedDocument>(erp_, kind,
                                                  static_cast<ScriptedCompany&>(company).branch());
    }
    std::unique_ptr<ErpQuery> newQuery(ErpCompany&) override { return std::make_unique<ScriptedQuery>(erp_); }
    std::unique_ptr<ErpPrintJob> newPrintJob(ErpCompany&) override {
        erp_.check(ScriptedErp::PrintJob);
        return std::make_unique<ScriptedPrintJob>(erp_);
    }

private:
    ScriptedErp& erp_;
};

} // namespace

// A call kind with a registered message throws every time it is reached.
void ScriptedErp::check(Call call) {
    const auto it = failures_.constFind(call);
    if (it != failures_.constEnd())
        throw ErpError(*it);
}

QString ScriptedErp::nextNumber(const QString& serial) {
    // The serial's counter is increased first and padded to 14 digits, so the first number for
    // serial "A" is "A00000000000001", which is 15 characters long.
    return serial + QStringLiteral("%1").arg(++numbers_[serial], 14, 10, QLatin1Char('0'));
}

ErpKernelFactory ScriptedErp::factory() {
    // The factory captures this, so the ScriptedErp must outlive every kernel the factory makes.
    return [this]() -> std::unique_ptr<ErpKernel> {
        record(QStringLiteral("kernel"));
        check(Kernel);
        return std::make_unique<ScriptedKernel>(*this);
    };
}
