/*
 * Gives the ERP tests a shared fixture: a demo database opened over SQLite, a staff user and
 * transfer settings, plus helpers that read orders and ERP documents back through the same
 * connection. HookedErp wraps another ErpKernel, passes its calls through to that kernel and its
 * documents, and runs optional test callbacks when a document is asked for and after one is saved.
 * context() hands the transfer lambdas that capture the fixture by pointer, so the fixture must
 * outlive any transfer built from it. embedded() makes a factory whose connections open the demo
 * file itself, so the ERP side and the test's connection see the same rows.
 */
#pragma once
// A demo database, a staff user, the settings the transfer reads, and helpers to find and read
// orders, shared by the ERP tests.

#include "database/sqliteconnection.h"
#include "erp/embedded_erp.h"
#include "erp/order_transfer.h"
#include "session/program_user.h"
#include "settings/properties.h"
#include "support/demo_database.h"

#include <QTemporaryDir>

// An ERP that does what another does and calls the test at two points of a transfer: when a
// new document is asked for (the order passed its checks and has no document yet) and after a
// document was saved (before the write-back of the order).
class HookedErp final : public ErpKernel {
public:
    // Either callback may be left empty; each wrapper tests it before calling.
    struct Hooks {
        std::function<void()> newDocument;
        std::function<void(const QString& belgeNo)> afterSave;
    };
    HookedErp(std::unique_ptr<ErpKernel> inner, Hooks hooks)
        : inner_(std::move(inner)), hooks_(std::move(hooks)) {}
    // The returned factory builds a new HookedErp around a fresh kernel from inner on each call;
    // inner and hooks are copied into the lambda, so the caller's copies may go away.
    static ErpKernelFactory over(ErpKernelFactory inner, Hooks hooks) {
        return [inner, hooks]() -> std::unique_ptr<ErpKernel> {
            return std::make_unique<HookedErp>(inner(), hooks);
        };
    }
    void release() override { inner_->release(); }
    std::unique_ptr<ErpCompany> openCompany(const ErpLogin& login) override {
        return inner_->openCompany(login);
    }
    // The newDocument hook runs before the inner kernel is asked, so a hook that throws stops the
    // document from being made. The result is wrapped so that save can reach afterSave.
    std::unique_ptr<ErpDocument> newDocument(ErpCompany& company, int kind) override {
        if (hooks_.newDocument)
            hooks_.newDocument();
        return std::make_unique<Document>(inner_->newDocument(company, kind), hooks_);
    }
    std::unique_ptr<ErpQuery> newQuery(ErpCompany& company) override { return inner_->newQuery(company); }
    std::unique_ptr<ErpPrintJob> newPrintJob(ErpCompany& company) override {
        return inner_->newPrintJob(company);
    }

private:
    class Document final : public ErpDocument {
    public:
        Document(std::unique_ptr<ErpDocument> inner, const Hooks& hooks)
            : inner_(std::move(inner)), hooks_(hooks) {}
        void setOption(int value) override { inner_->setOption(value); }
        ErpHeader& header() override { return inner_->header(); }
        QString nextNumber(const QString& serial) override { return inner_->nextNumber(serial); }
        ErpLine& newLine(const QString& stokKodu) override { return inner_->newLine(stokKodu); }
        ErpLineReader lineAt(int index, bool conditionPriced) override {
            return inner_->lineAt(index, conditionPriced);
        }
        void useConditionPricing() override { inner_->useConditionPricing(); }
        void useNormalPricing() override { inner_->useNormalPricing(); }
        // afterSave runs only when the inner save returns without throwing, and receives the
        // number the header holds after that save.
        void save() override {
            inner_->save();
            if (hooks_.afterSave)
                hooks_.afterSave(inner_->header().belgeNo);
        }

    private:
        std::unique_ptr<ErpDocument> inner_;
        Hooks hooks_;
    };

    std::unique_ptr<ErpKernel> inner_;
    Hooks hooks_;
};

// Member order matters: db is initialised from demo.open(), so demo must stay declared before db.
struct ErpFixture {
    DemoDatabase demo{300};
    std::unique_ptr<SqliteConnection> db = demo.open();
    TProperties props;
    TProgramUser user;
    QTemporaryDir printDir;

    // Printing is on by default here; tests that must not print turn it off on props before
    // building the transfer.
    ErpFixture() {
        user.KullaniciKodu = QString::fromLatin1(kvserver::kDemoSupportCode);
        user.KullaniciTipi = 2;
        user.Plasiyermi = QStringLiteral("E");
        user.TicarisetUser = QStringLiteral("NETSIS");
        props.SeriNo = QStringLiteral("A");
        props.AktarimSirketi = QStringLiteral("TERVADO2026");
        props.NetsisAktarim_Yazdirma = true;
    }

    // Each accessor reads the fixture when called, so changes to props or user made after
    // context() still reach the transfer.
    OrderTransferContext context(ErpKernelFactory factory) {
        OrderTransferContext c;
        c.connection = [this] { return db.get(); };
        c.user = [this] { return &user; };
        c.properties = [this] { return &props; };
        c.kernelFactory = std::move(factory);
        return c;
    }

    // The path is copied into the lambda, and each connection the ERP opens is a new
    // SqliteConnection on the demo file under the ERP's application name. withPdf points
    // printFolder at the fixture's temporary folder.
    ErpKernelFactory embedded(bool withPdf = false) {
        EmbeddedErpOptions o;
        const QString path = demo.path();
        o.openConnection = [path](const ErpLogin&) -> std::unique_ptr<Connection> {
            auto c = std::make_unique<SqliteConnection>();
            c->open(path, QString::fromLatin1(kErpApplicationName));
            return c;
        };
        if (withPdf)
            o.printFolder = printDir.path();
        return embeddedErpFactory(o);
    }

    // Waiting, unlocked orders with lines, oldest first.
    QList<qint64> waitingOrders(int n) {
        // The loop stops once n orders are collected, so fewer come back when fewer match, and n
        // of zero gives an empty list.
        auto rs = db->query(
            QStringLiteral("SELECT siparis_no FROM tb_siparis s WHERE onaylanmis = 'H' AND kilitli = 'H' "
                           "AND EXISTS (SELECT 1 FROM tb_siparisdetay d WHERE d.siparis_no = "
                           "s.siparis_no) ORDER BY siparis_no"));
        QList<qint64> out;
        while (rs.next() && out.size() < n)
            out << rs.value(QStringLiteral("siparis_no")).toLongLong();
        return out;
    }

    // name must be one of the selected columns; an order that does not exist gives an empty
    // string.
    QString column(qint64 no, const QString& name) {
        auto rs = db->query(
            QStringLiteral("SELECT onaylanmis, entegre, entegre_no, aktaran, HATAACK, siparis_yanit, "
                           "kilitli FROM tb_siparis WHERE siparis_no = :N"),
            {{QStringLiteral("N"), no}});
        return rs.next() ? rs.text(name) : QString();
    }

    void set(qint64 no, const QString& assignment) {
        // Test set-up only: fixed assignments written here, never user text.
        db->exec(QStringLiteral("UPDATE tb_siparis SET ") + assignment +
                     QStringLiteral(" WHERE siparis_no = :N"),
                 {{QStringLiteral("N"), no}});
    }

    // The order's customer-order documents in the ERP: written for its customer, with its number
    // as the description.
    QStringList documentsOf(qint64 no) {
        // The description is matched against the order number in decimal, e.g. order 4711 matches
        // ACIKLAMA '4711'.
        auto rs = db->query(
            QStringLiteral("SELECT m.FATIRS_NO AS FATIRS_NO FROM TBLSIPAMAS m JOIN tb_siparis s ON "
                           "s.siparis_no = :N AND m.CARI_KODU = s.kayit_carikodu WHERE m.FTIRSIP = '6' "
                           "AND m.ACIKLAMA = :A ORDER BY m.FATIRS_NO"),
            {{QStringLiteral("N"), no}, {QStringLiteral("A"), QString::number(no)}});
        QStringList out;
        while (rs.next())
            out << rs.text(QStringLiteral("FATIRS_NO"));
        return out;
    }

    // Reads the first column of the first row as an int; -1 means the statement returned no row,
    // which keeps it apart from a count of zero.
    int count(const QString& sql, const Params& p = {}) {
        auto rs = db->query(sql, p);
        return rs.next() ? rs.value(rs.columns().first()).toInt() : -1;
    }
};
