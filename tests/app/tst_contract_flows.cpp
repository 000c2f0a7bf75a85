// The client's flows on a SQL Server that has only the distributor's contract, and on one with
// the program's additions: each flow runs through the connection the program opens on SQL Server
// (ContractConnection), over a proxy in SQL Server's dialect that forwards to the demo database.

#include "catalogue/equivalents.h"
#include "catalogue/search_criteria.h"
#include "catalogue/search_lookups.h"
#include "content/content_messages.h"
#include "database/contract_connection.h"
#include "database/sqliteconnection.h"
#include "database/statement_contract.h"
#include "finance/account_statement.h"
#include "finance/aging.h"
#include "finance/balance_chart.h"
#include "orders/basket_rows.h"
#include "orders/order_send.h"
#include "orders/order_tracking.h"
#include "orders/tfrmsiparisbilgi.h"
#include "session/program_user.h"
#include "support/demo_database.h"
#include "support/scripted_presenter.h"
#include "support/sqlserver_proxy.h"

#include <QTest>

namespace {

// Runs the client's flows through a ContractConnection whose backend is a SqlServerProxy
// forwarding to the demo SQLite engine, then checks what the proxy recorded. serve builds the
// proxy with a list of declared additions, hands ownership to the connection and keeps a raw
// pointer for inspection. runFlows drives every screen's calls, counts the additions refused by
// name, and leaves the order's lock flag in locked_ for the test to check. initTestCase opens the
// engine and picks a stock code once, and init picks a waiting order before each test, so every
// test's runFlows works on fresh data.
struct Served {
    std::unique_ptr<ContractConnection> db;
    SqlServerProxy* proxy = nullptr;
};

// Returns the first of the procedure's contract rows that is not an addition, or null when the
// contract lists the procedure only as an addition or not at all; a null result fails the first
// test for that call.
const ContractEntry* distributorRowOf(const QString& procedure) {
    for (const ContractEntry* r : contractProcedureRows(procedure))
        if (!r->isAddition())
            return r;
    return nullptr;
}

} // namespace

class TestContractFlows : public QObject {
    Q_OBJECT

    Served serve(const QStringList& declared) {
        // The proxy is given the names of the additions the server declares; the first test passes
        // an empty list and the second passes every addition name.
        auto proxy = std::make_unique<SqlServerProxy>(*engine_, declared);
        Served s;
        // Registers the demo support code as a KULLANICI value with the proxy on the engine's
        // side; whether the connection itself sends KULLANICI is checked separately on the
        // recorded calls.
        proxy->supplyToEngine(QStringLiteral("KULLANICI"), QString::fromLatin1(kvserver::kDemoSupportCode));
        // The raw pointer is taken before the move and stays valid only while s.db owns the proxy.
        s.proxy = proxy.get();
        s.db = std::make_unique<ContractConnection>(std::move(proxy));
        return s;
    }

    // Log-in rights, search, basket, send, tracking, approval, finance, content and equivalents,
    // as the program runs them; what an addition refuses is caught and counted.
    int runFlows(Connection& db) {
        // Counts only refusals whose message names a missing addition; the first test expects 1
        // and the second 0.
        int refused = 0;
        const QString cari = kDemoCustomerCode;
        TProgramUser customer;
        customer.CariKodu = cari;
        // "H" makes this user a customer; the support user below uses "E".
        customer.Plasiyermi = QStringLiteral("H");
        customer.TerninalNo = 1;
        // rights
        reloadCustomerState(db, customer);
        // search
        supplierList(db);
        mainCategoryList(db);
        AramaKriterleri k;
        k.hizliArama = QStringLiteral("FILTRE");
        // Calls ap_Liste directly with the parameters searchParameters builds from a quick-search
        // text and a default profile.
        db.call(QStringLiteral("ap_Liste"), searchParameters(k, AramaProfili{}, cari, false));
        stockNoteText(db, stock_);
        // basket
        const BasketWriter writer = BasketWriter::of(customer);
        BasketLineValues line;
        line.stok_kodu = stock_;
        line.miktar = 2;
        insertBasketLine(db, writer, line);
        // Shows up on the proxy as the statement named "basket selection, whole basket".
        selectAllBasketLines(db, writer, BasketScope::TumSepet, true);
        const BasketView view = openBasket(db, writer, BasketScope::TumSepet);
        // send (the checks and the shipping window's list)
        loadShippingTypes(db, cari, false);
        // tracking and approval
        TrackingContext tc{[&db] { return &db; }, [&customer] { return &customer; }};
        CustomerOrderPages(tc).load(QStringLiteral("H"));
        ApprovalList::read(db, true, QString::fromLatin1(kvserver::kDemoSupportCode));
        // finance
        callStatement(db, cari);
        loadBalanceCourse(db, cari);
        dueTodayCheck(db, cari);
        loadAgingScreen(db, cari);
        // content
        ContentAddress a;
        a.CARIKOD = cari;
        a.TERMINALNO = 1;
        fetchTickerTexts(db, a);
        // equivalents
        loadEquivalents(db, customer, QStringLiteral("1"));
        // makeEquivalents reaches ap_MuadilYap only where that addition is declared; otherwise the
        // connection refuses it with the addition's message.
        try {
            makeEquivalents(db, 1, {stock_});
        } catch (const DbError& e) {
            // The engine refuses the demo's session; only the missing addition counts here.
            if (e.kind() != DbError::Kind::Refused)
                throw;
            // The message is compared whole against the text built for this addition, so a Refused
            // error raised for any other reason passes without being counted.
            if (e.message() == missingAdditionMessage(QStringLiteral("ap_MuadilYap")))
                ++refused;
        }
        // The same rule as above, for the complementary group's addition.
        try {
            saveComplementaryGroup(db, 1, 0, QStringLiteral("Deneme"));
        } catch (const DbError& e) {
            if (e.kind() != DbError::Kind::Refused)
                throw;
            if (e.message() == missingAdditionMessage(QStringLiteral("ap_TamamlayiciGrupKaydet")))
                ++refused;
        }
        // sales support: the approval list, a lock, the order window and its corrections
        TProgramUser support;
        // The support user's representative code equals its user code, and KullaniciTipi 2 with
        // Plasiyermi "E" makes it staff rather than a customer.
        support.KullaniciKodu = QString::fromLatin1(kvserver::kDemoSupportCode);
        support.KullaniciTipi = 2;
        support.Plasiyermi = QStringLiteral("E");
        support.PlasiyerKodu = support.KullaniciKodu;
        TrackingContext sc{[&db] { return &db; }, [&support] { return &support; }};
        ApprovalList list(sc);
        list.refresh(false);
        // Locks order_, which init chose as waiting and unlocked.
        list.kilitTamam(LockTarget{order_, QStringLiteral("H"), QString()}, QStringLiteral("gizli"),
                        QStringLiteral("deneme"));
        // Reads the flag straight from the engine, not through the proxy, so the check is not
        // recorded in sent(); both tests expect "E".
        ResultSet lockState =
            engine_->query(QStringLiteral("SELECT kilitli FROM tb_siparis WHERE siparis_no = :N"),
                           {{QStringLiteral("N"), order_}});
        lockState.next();
        locked_ = lockState.text(QStringLiteral("kilitli"));
        // Unlocks the order directly on the engine so that it still matches init's query in later
        // tests.
        engine_->exec(QStringLiteral("UPDATE tb_siparis SET kilitli = 'H' WHERE siparis_no = :N"),
                      {{QStringLiteral("N"), order_}});
        OrderDetail detail(sc, order_);
        // Corrections run only when the order opens with at least two lines, so deleting the last
        // line never empties the order; init only picks orders with three or more lines.
        if (detail.open() && detail.lines().rowCount() > 1) {
            LineCorrection change;
            change.inckeyno = detail.lineValue(0, QStringLiteral("inckeyno")).toLongLong();
            change.miktar = detail.lineValue(0, QStringLiteral("miktar")).toDouble() + 1;
            for (int i = 0; i < 6; ++i)
                change.isk[i] = detail.lineValue(0, QStringLiteral("isk%1").arg(i + 1)).toDouble();
            detail.updateLine(0, change);
            detail.satirSil(detail.lines().rowCount() - 1);
        }
        // Removes the basket line inserted above, so the next run starts from the same basket.
        deleteBasket(db, writer, BasketScope::TumSepet);
        Q_UNUSED(view);
        return refused;
    }

private slots:
    // Picks the highest-numbered order that is unapproved, unlocked and has at least three detail
    // lines; QVERIFY fails the test if the demo data has none.
    void init() {
        // A waiting, unlocked order with more than one line, for the staff's flows.
        ResultSet rs = engine_->query(QStringLiteral(
            "SELECT h.siparis_no FROM tb_siparis h WHERE h.onaylanmis = 'H' AND h.kilitli = 'H' AND "
            "(SELECT COUNT(*) FROM tb_siparisdetay d WHERE d.siparis_no = h.siparis_no) > 2 "
            "ORDER BY h.siparis_no DESC LIMIT 1"));
        QVERIFY(rs.next());
        order_ = rs.value(QStringLiteral("siparis_no")).toLongLong();
    }

    // The engine is opened once for all tests, and stock_ is the smallest stock code in
    // TB_STOKSABIT.
    void initTestCase() {
        engine_ = demo_.open();
        ResultSet rs =
            engine_->query(QStringLiteral("SELECT STOK_KODU FROM TB_STOKSABIT ORDER BY STOK_KODU LIMIT 1"));
        QVERIFY(rs.next());
        stock_ = rs.text(QStringLiteral("STOK_KODU"));
    }

    // A server built to the distributor's contract receives only its procedures and statements,
    // each with the parameters it takes; the approval list goes without the program's user
    // parameter, the balance course is not asked for, and an addition's action is refused with
    // the message that names it.
    void distributorsServerReceivesOnlyItsContract() {
        ScriptedPresenter presenter({true, true, true, true});
        // No additions are declared, so the connection must keep to the distributor's contract.
        Served s = serve({});
        // Exactly one addition is refused with its own message.
        QCOMPARE(runFlows(*s.db), 1);
        // The server's capabilities are asked for once over the whole run, not once per call.
        QCOMPARE(s.proxy->capabilityQueries(), 1);
        QVERIFY(!s.proxy->sent().isEmpty());
        for (const SqlServerProxy::Sent& sent : s.proxy->sent()) {
            if (sent.procedure) {
                const ContractEntry* row = distributorRowOf(sent.name);
                QVERIFY2(row, qPrintable(sent.name + QStringLiteral(" is not the distributor's")));
                // An empty mismatch text means the sent parameters fit the distributor's row for
                // that procedure.
                QCOMPARE(contractParamMismatch(*row, sent.params), QString());
            } else {
                // Calls that are not procedures are statements, checked by name to be none of the
                // additions.
                QVERIFY2(!contractStatementNamed(sent.name).isAddition(), qPrintable(sent.name));
            }
        }
        // Every flow reached the server.
        QStringList names;
        for (const SqlServerProxy::Sent& sent : s.proxy->sent())
            names << sent.name;
        // Each name must appear at least once among the recorded procedures and named statements.
        for (const char* expected : {"ap_CariYetkiGetir",
                                     "ap_Marka",
                                     "ap_Liste",
                                     "basket line insert",
                                     "basket selection, whole basket",
                                     "ap_Sepet",
                                     "ap_CariSepetSevkTipiGetir",
                                     "ap_Siparis",
                                     "ap_CariHareket",
                                     "ap_GetYaslandirmaRNK",
                                     "ap_GetYuruyenYazi",
                                     "ap_MuadilStok",
                                     "customer state for sending",
                                     "product note",
                                     "order lock",
                                     "order header",
                                     "customer's ERP balance",
                                     "order margin totals",
                                     "order line correction",
                                     "order line deletion",
                                     "order totals",
                                     "order totals write",
                                     "new equivalence number",
                                     "join equivalence"})
            QVERIFY2(names.contains(QLatin1String(expected)), expected);
        // The approval list's procedure must go out without the KULLANICI parameter.
        const QList<SqlServerProxy::Sent> approval = s.proxy->callsOf(QStringLiteral("ap_BekleyenSiparis"));
        QVERIFY(!approval.isEmpty());
        for (const SqlServerProxy::Sent& a : approval)
            QVERIFY(!a.params.find(QStringLiteral("KULLANICI")));
        // The balance course is not requested, and ap_MuadilYap never reaches the server because
        // the connection refuses it first.
        QVERIFY(s.proxy->callsOf(QStringLiteral("ap_CariBakiyeSeyri")).isEmpty());
        QVERIFY(s.proxy->callsOf(QStringLiteral("ap_MuadilYap")).isEmpty());
        // The lock still takes effect through the distributor's "order lock" statement.
        QCOMPARE(locked_, QStringLiteral("E"));
    }

    // With the additions declared they are used, in their own forms.
    void additionsAreUsedWhereDeclared() {
        ScriptedPresenter presenter({true, true, true, true});
        // Every addition is declared.
        Served s = serve(contractAdditionNames());
        // Nothing is refused once every addition is declared.
        QCOMPARE(runFlows(*s.db), 0);
        const QList<SqlServerProxy::Sent> approval = s.proxy->callsOf(QStringLiteral("ap_BekleyenSiparis"));
        QVERIFY(!approval.isEmpty());
        for (const SqlServerProxy::Sent& a : approval)
            QVERIFY(a.params.find(QStringLiteral("KULLANICI")));
        // Each addition is called exactly once: the balance course and the equivalents action.
        QCOMPARE(s.proxy->callsOf(QStringLiteral("ap_CariBakiyeSeyri")).size(), 1);
        QCOMPARE(s.proxy->callsOf(QStringLiteral("ap_MuadilYap")).size(), 1);
        // With additions declared, the order window's lock, header, correction and deletion go
        // through their own procedures.
        for (const char* p :
             {"ap_SiparisKilit", "ap_SiparisBaslik", "ap_SiparisSatirGuncelle", "ap_SiparisSatirSil"})
            QVERIFY2(!s.proxy->callsOf(QLatin1String(p)).isEmpty(), p);
        QCOMPARE(locked_, QStringLiteral("E"));
        // A procedure may have several contract rows, the distributor's and an addition's; a call
        // passes when any one of them accepts its parameters.
        for (const SqlServerProxy::Sent& sent : s.proxy->sent())
            if (sent.procedure) {
                bool matches = false;
                for (const ContractEntry* row : contractProcedureRows(sent.name))
                    matches = matches || contractParamMismatch(*row, sent.params).isEmpty();
                QVERIFY2(matches, qPrintable(sent.name));
            }
    }

    // A procedure the contract does not list, or a listed one with other parameters, is refused
    // before anything reaches the server.
    void unlistedCallsAreRefused() {
        Served s = serve({});
        // Each lambda returns the thrown error or, when nothing is thrown, an error with an empty
        // message, which fails the check that follows.
        const DbError unknown = [&] {
            try {
                s.db->call(QStringLiteral("ap_Yok"), {});
            } catch (const DbError& e) {
                return e;
            }
            return DbError(QString());
        }();
        QVERIFY(unknown.message().contains(QLatin1String("ap_Yok")));
        const DbError extra = [&] {
            try {
                // ap_CekSenet is in the contract; the extra EK parameter is what takes the call
                // outside it.
                s.db->call(QStringLiteral("ap_CekSenet"),
                           {{QStringLiteral("CARIKOD"), kDemoCustomerCode}, {QStringLiteral("EK"), 1}});
            } catch (const DbError& e) {
                return e;
            }
            return DbError(QString());
        }();
        QVERIFY(extra.message().contains(QLatin1String("ap_CekSenet")));
        const DbError statement = [&] {
            try {
                // Free statement text not named in the contract is refused as well.
                s.db->query(QStringLiteral("SELECT 1"), {});
            } catch (const DbError& e) {
                return e;
            }
            return DbError(QString());
        }();
        QVERIFY(!statement.message().isEmpty());
        // Nothing was recorded: all three refusals happen in the connection, before the proxy.
        QVERIFY(s.proxy->sent().isEmpty());
    }

private:
    DemoDatabase demo_{200};
    // Direct connection to the demo engine that the proxy forwards to; the tests use it to read
    // and reset state without going through the contract.
    std::unique_ptr<SqliteConnection> engine_;
    QString stock_;
    // Set by init before each test.
    qint64 order_ = 0;
    // Written by runFlows and checked by each test after it.
    QString locked_;
};

QTEST_MAIN(TestContractFlows)
#include "tst_contract_flows.moc"
