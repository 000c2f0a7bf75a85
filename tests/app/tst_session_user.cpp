// The session's customer: loading a customer, the representative's first choice, the customer
// change for representatives and linked accounts (through the real lookup dialog), and the
// lock warnings.

#include "database/sqliteconnection.h"
#include "session/permissions.h"
#include "session/program_user.h"
#include "session/session_user.h"
#include "settings/properties.h"
#include "support/scripted_presenter.h"
#include "ui/base_rehber_form.h"
#include "ui/kv_grid.h"
#include "ui/rehber.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// A linked-account key that holds a quote and an always-true condition. C003 and C004 are seeded
// with exactly this key, so a lookup finds them only when the key is bound as a value.
const QString injectionKey = QStringLiteral("X' OR '1'='1");

// One recorded customer lookup: the lookup kind, the restriction strings and the bound parameters.
struct LookupCall {
    CustomerLookupKind kind;
    QStringList restriction;
    Params params;
};

} // namespace

// One SQLite database is filled once for the whole test case. The user, the properties and the
// recorders are reset before each test.
class TestSessionUser : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void musteriYukle_data();
    void musteriYukle();
    void representativeFirstChoice_data();
    void representativeFirstChoice();
    void customerWithLinkedAccountsGetsTheChange_data();
    void customerWithLinkedAccountsGetsTheChange();
    void ayniCariVarMi_data();
    void ayniCariVarMi();
    void linkedAccountLookupBindsKey_data();
    void linkedAccountLookupBindsKey();
    void representativeChange_data();
    void representativeChange();
    void lostConnectionKeepsCustomer();
    void lockMessages_data();
    void lockMessages();

private:
    // Builds a SessionUser over the fixture's user and properties, with hooks that record what
    // they are given. The default lookup records the call and chooses no customer.
    std::unique_ptr<SessionUser> session(CustomerLookup lookup = {});

    QTemporaryDir dir_;
    std::unique_ptr<SqliteConnection> db_;
    TProperties properties_;
    TProgramUser user_;
    // The last text passed to the customerName hook.
    QString nameBar_;
    // The five status panels by index, filled by the statusPanel hook.
    QStringList status_;
    // The order in which hooks and step subscribers were called.
    QStringList events_;
    QList<LookupCall> lookups_;
};

void TestSessionUser::initTestCase() {
    QVERIFY(dir_.isValid());
    // The database lives in the temporary directory for the whole test case. Rows are inserted
    // through named parameters.
    db_ = SqliteConnection::create(dir_.filePath(QStringLiteral("session.db")), QStringLiteral("TEST.t1.v1"));
    struct Row {
        const char *code, *name, *state, *link, *kosul, *tel, *rep;
    };
    // C001 and C002 share GRP1, and C003 and C004 share the quoted key. C005 and C006 have no key,
    // and C007 is the only account with TEK. State B marks C002, and state C marks C004 and C006.
    const Row rows[] = {
        {"C001", "ANKARA OTO", "", "GRP1", "K5", "0 312 111 22 33", "P1"},
        {"C002", "ANKARA OTO ŞUBE", "B", "GRP1", "K6", "0 312 444 55 66", "P1"},
        {"C003", "ÇORUM PARÇA", "", "X' OR '1'='1", "K1", "", "P2"},
        {"C004", "ÇORUM PARÇA 2", "C", "X' OR '1'='1", "K1", "", "P2"},
        {"C005", "BURSA YEDEK", "", "", "K1", "", "P1"},
        {"C006", "İZMİR OTO", "C", "", "K2", "", "P1"},
        {"C007", "TEK CARİ", "", "TEK", "K2", "", "P2"},
    };
    // Every row gets the same address, city and district, and IS_KARGOLIMIT 1.
    for (const Row& r : rows)
        db_->exec(QStringLiteral(
                      "insert into tb_carisabit (CARI_KOD, CARI_ISIM, ADRES1, IL, ILCE, TEL1, CARI_DURUMU, "
                      "AYNICARI, KOSUL_KODU, PLASIYER_KODU, IS_KARGOLIMIT) values (:KOD, :ISIM, :ADRES, "
                      "'Ankara', 'Ostim', :TEL, :DURUM, :AYNI, :KOSUL, :PLS, 1)"),
                  {{"KOD", r.code},
                   {"ISIM", QString::fromUtf8(r.name)},
                   {"ADRES", QStringLiteral("Sanayi Sitesi 4. Blok")},
                   {"TEL", r.tel},
                   {"DURUM", r.state},
                   {"AYNI", r.link},
                   {"KOSUL", r.kosul},
                   {"PLS", r.rep}});
}

void TestSessionUser::init() {
    properties_ = TProperties();
    user_ = TProgramUser();
    nameBar_.clear();
    // Five empty strings, so that statusPanel can assign indexes 0 to 4 and the whole list can be
    // compared.
    status_ = QStringList(5);
    events_.clear();
    lookups_.clear();
    // Clears any dialog runner that an earlier test installed.
    TRehber::setDialogRunner({});
}

std::unique_ptr<SessionUser> TestSessionUser::session(CustomerLookup lookup) {
    // The connection is given as a function, so the session asks for it each time it needs it.
    auto s = std::make_unique<SessionUser>(user_, properties_, [this] { return db_.get(); });
    SessionHooks h;
    h.customerName = [this](const QString& t) { nameBar_ = t; };
    h.statusPanel = [this](int i, const QString& t) { status_[i] = t; };
    h.reconnect = [this] {
        events_ << QStringLiteral("reconnect");
        return true;
    };
    h.clearStatement = [this] { events_ << QStringLiteral("clearStatement"); };
    h.overdueChecks = [this] { events_ << QStringLiteral("overdue"); };
    h.agingCheck = [this] { events_ << QStringLiteral("aging"); };
    h.endSession = [this] { events_ << QStringLiteral("endSession"); };
    s->setHooks(h);
    // Both subscriptions use the name "test". customerChanged records "refresh" and
    // beforeCustomerChange records "clearSearch", in order with the hook events.
    s->customerChanged().add(QStringLiteral("test"), [this] { events_ << QStringLiteral("refresh"); });
    s->beforeCustomerChange().add(QStringLiteral("test"),
                                  [this] { events_ << QStringLiteral("clearSearch"); });
    // When the test gives no lookup, the default one records the call and returns an empty code.
    if (!lookup)
        lookup = [this](CustomerLookupKind kind, const QStringList& restriction, const Params& params) {
            lookups_.append({kind, restriction, params});
            return QString();
        };
    s->setLookup(lookup);
    return s;
}

void TestSessionUser::musteriYukle_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("kosul");
    QTest::addColumn<QString>("tel");
    QTest::addColumn<bool>("kargo");

    QTest::newRow("known") << "C002"
                           << "ANKARA OTO ŞUBE"
                           << "B"
                           << "GRP1"
                           << "K6"
                           << "0 312 444 55 66" << true;
    // The lowercase code still finds C001, while CariKodu keeps the code exactly as typed.
    QTest::newRow("case of the code") << "c001"
                                      << "ANKARA OTO"
                                      << ""
                                      << "GRP1"
                                      << "K5"
                                      << "0 312 111 22 33" << true;
    // An unknown code is still made current, with empty texts and no lock.
    QTest::newRow("unknown") << "C999"
                             << ""
                             << ""
                             << ""
                             << ""
                             << "" << false;
}

// TerninalNo 3 shows up in the third status panel. Durumu is preset to "C", which shows that
// loading replaces an earlier value; for an unknown code it becomes empty.
void TestSessionUser::musteriYukle() {
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, state);
    QFETCH(QString, link);
    QFETCH(QString, kosul);
    QFETCH(QString, tel);
    QFETCH(bool, kargo);

    properties_.EkBilgi = QStringLiteral(" - Tervado");
    user_.TerninalNo = 3;
    user_.Durumu = QStringLiteral("C"); // from an earlier customer
    auto s = session();
    s->MusteriYukle(code);

    QCOMPARE(user_.CariKodu, code);
    QCOMPARE(user_.Cariisim, name);
    QCOMPARE(user_.Durumu, state);
    QCOMPARE(user_.AyniCari, link);
    QCOMPARE(user_.KosulKodu, kosul);
    QCOMPARE(user_.CariTel, tel);
    QCOMPARE(user_.KargoLimitAktif, kargo);
    // Address, city and district come only from a found row; for an unknown code they stay empty.
    QCOMPARE(user_.CariAdres, name.isEmpty() ? QString() : QStringLiteral("Sanayi Sitesi 4. Blok"));
    QCOMPARE(user_.CariIl, name.isEmpty() ? QString() : QStringLiteral("Ankara"));
    QCOMPARE(user_.CariIlce, name.isEmpty() ? QString() : QStringLiteral("Ostim"));

    // The name bar shows the customer name followed by the EkBilgi suffix; for an unknown code,
    // only the suffix.
    QCOMPARE(nameBar_, name + QStringLiteral(" - Tervado"));
    // The panels in order: code, name, terminal, condition code and phone. Each has a fixed
    // prefix, even when its value is empty.
    QCOMPARE(status_, (QStringList{QStringLiteral("Kodu : ") + code, QStringLiteral("Ünvanı : ") + name,
                                   QStringLiteral("Terminal No: 3"), QStringLiteral("K1 : ") + kosul,
                                   QStringLiteral("Tel: ") + tel}));
    // Loading a customer fires only customerChanged. It triggers no beforeCustomerChange, no
    // reconnect and no checks.
    QCOMPARE(events_, QStringList{QStringLiteral("refresh")});
}

void TestSessionUser::representativeFirstChoice_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("chosen") << "C002" << true << QStringList{"refresh"};
    QTest::newRow("no choice ends the session") << "" << false << QStringList{"endSession"};
}

// A representative starts with no customer. customerContext opens one Cari lookup restricted by
// PlasiyerCariKisit. A chosen code is loaded and fires refresh; an empty choice calls endSession
// and returns false. Either way, the change action and the move menu are shown and enabled.
void TestSessionUser::representativeFirstChoice() {
    QFETCH(QString, chosen);
    QFETCH(bool, goesOn);
    QFETCH(QStringList, events);

    user_.Plasiyermi = QStringLiteral("E");
    user_.KullaniciTipi = 1;
    user_.PlasiyerCariKisit = QStringList{QStringLiteral(" AND PLASIYER_KODU = 'P1'")};
    auto s = session([&](CustomerLookupKind kind, const QStringList& restriction, const Params& params) {
        lookups_.append({kind, restriction, params});
        return chosen;
    });
    UiTargetState targets;
    QCOMPARE(s->customerContext(targets), goesOn);

    QCOMPARE(lookups_.size(), 1);
    QCOMPARE(lookups_[0].kind, CustomerLookupKind::Cari);
    QCOMPARE(lookups_[0].restriction, user_.PlasiyerCariKisit);
    QCOMPARE(events_, events);
    QCOMPARE(user_.CariKodu, chosen);
    QCOMPARE(targets.enabled(QStringLiteral("ackCariSecim")), std::optional<bool>(true));
    QCOMPARE(targets.visible(QStringLiteral("ackCariSecim")), std::optional<bool>(true));
    QCOMPARE(targets.visible(QStringLiteral("mmSeciliurunleriFarkliCariyeaktar")), std::optional<bool>(true));
}

void TestSessionUser::customerWithLinkedAccountsGetsTheChange_data() {
    QTest::addColumn<bool>("cokluCari");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<bool>("offered");

    QTest::newRow("linked accounts") << true << "C001" << true;
    QTest::newRow("linked accounts, setting off") << false << "C001" << false;
    QTest::newRow("one account with its key") << true << "C007" << false;
    QTest::newRow("no key") << true << "C005" << false;
}

// For a customer, customerContext opens no lookup. The change action is offered only when
// CokluCari is on and the customer's AyniCari key is shared by another account: C001 is offered,
// while C007 (alone with its key) and C005 (no key) are not.
void TestSessionUser::customerWithLinkedAccountsGetsTheChange() {
    QFETCH(bool, cokluCari);
    QFETCH(QString, customer);
    QFETCH(bool, offered);

    properties_.CokluCari = cokluCari;
    auto s = session();
    s->MusteriYukle(customer);
    UiTargetState targets;
    QVERIFY(s->customerContext(targets));
    QVERIFY(lookups_.isEmpty());
    QCOMPARE(targets.visible(QStringLiteral("ackCariSecim")).value_or(false), offered);
    QCOMPARE(targets.enabled(QStringLiteral("ackCariSecim")).value_or(false), offered);
}

void TestSessionUser::ayniCariVarMi_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("expected");

    QTest::newRow("two accounts") << "GRP1" << true;
    QTest::newRow("one account") << "TEK" << false;
    QTest::newRow("empty key") << "" << false;
    QTest::newRow("quoted key is a plain value") << injectionKey << true;
    QTest::newRow("injection finds nothing") << "GRP1' OR ''='" << false;
}

// The result is true only when at least two accounts share the key, and an empty key gives false.
// The quoted key matches C003 and C004 literally, and the key with an added condition matches no
// account.
void TestSessionUser::ayniCariVarMi() {
    QFETCH(QString, key);
    QFETCH(bool, expected);
    QCOMPARE(session()->AyniCariVarMi(key), expected);
}

void TestSessionUser::linkedAccountLookupBindsKey_data() {
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("firm GRP1") << "C002" << QStringList{"C001", "C002"};
    QTest::newRow("quoted key stays a value") << "C003" << QStringList{"C003", "C004"};
    QTest::newRow("no key lists nobody") << "C005" << QStringList();
}

// Runs the real TRehber dialog through a runner. The runner reads the form's restriction, calls
// Bul, collects cari_kod from every grid row, and accepts the first row when there is one.
void TestSessionUser::linkedAccountLookupBindsKey() {
    QFETCH(QString, customer);
    QFETCH(QStringList, listed);

    properties_.CokluCari = true;
    // The real lookup dialog on the real database: what it lists is what the restriction selects.
    QStringList seen;
    QString restrictionText;
    TRehber::setDialogRunner([&](TBaseRehberForm& form) {
        restrictionText = form.fKisit;
        form.Bul();
        const KvGridModel* model = form.grid()->gridModel();
        for (int r = 0; r < model->totalRows(); ++r)
            seen << model->value(r, QStringLiteral("cari_kod")).toString();
        if (!seen.isEmpty())
            form.Tamam(); // the first row
    });
    auto s = session([this](CustomerLookupKind kind, const QStringList& restriction, const Params& params) {
        QString result;
        // The Cari kind opens rbCari and any other kind opens rbMusteri. result stays empty when
        // the dialog is not accepted.
        TRehber::RehberCreate(*db_, kind == CustomerLookupKind::Cari ? rbCari : rbMusteri, result,
                              restriction, params);
        return result;
    });
    s->MusteriYukle(customer);
    const QString key = user_.AyniCari;
    events_.clear();
    s->ackCariSecimExecute();

    QCOMPARE(seen, listed);
    // The key's own text never appears in the restriction; the restriction refers to the :AYNIKOD
    // parameter instead.
    QVERIFY(!key.isEmpty() ? !restrictionText.contains(key) : true);
    QVERIFY(restrictionText.contains(QStringLiteral(":AYNIKOD")));
    // The first listed account becomes current; without one the customer stays.
    QCOMPARE(user_.CariKodu, listed.isEmpty() ? customer : listed.first());
    // beforeCustomerChange runs before anything else in the change.
    QCOMPARE(events_.first(), QStringLiteral("clearSearch"));
    QVERIFY(!events_.contains(QStringLiteral("clearStatement"))); // representatives' extras only
}

void TestSessionUser::representativeChange_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("ozelYaslandirma");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("events");

    // Every change, even a cancelled one, starts with clearSearch and then reconnect, and ends
    // with clearStatement and overdue. refresh comes only when a customer is chosen, and aging
    // only with OzelYaslandirma.
    const QStringList base = {"clearSearch", "reconnect"};
    const QStringList after = {"clearStatement", "overdue"};
    QTest::newRow("to a locked customer")
        << "C001"
        << "C002" << false << "C002" << QStringList{"Müşteri Fatura işlemlerine kilitli"}
        << (base + QStringList{"refresh"} + after);
    QTest::newRow("to a customer locked for everything")
        << "C001"
        << "C006" << true << "C006" << QStringList{"Müşteri Tüm işlemlere Kilitli"}
        << (base + QStringList{"refresh"} + after + QStringList{"aging"});
    // Cancelling keeps the customer and still clears the statement and repeats its warning.
    QTest::newRow("cancelled") << "C002"
                               << "" << false << "C002" << QStringList{"Müşteri Fatura işlemlerine kilitli"}
                               << (base + after);
    QTest::newRow("open customer") << "C002"
                                   << "C005" << false << "C005" << QStringList()
                                   << (base + QStringList{"refresh"} + after);
}

void TestSessionUser::representativeChange() {
    QFETCH(QString, before);
    QFETCH(QString, chosen);
    QFETCH(bool, ozelYaslandirma);
    QFETCH(QString, current);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, events);

    properties_.OzelYaslandirma = ozelYaslandirma;
    user_.Plasiyermi = QStringLiteral("E");
    user_.KullaniciTipi = 1;
    user_.PlasiyerCariKisit = QStringList{QStringLiteral(" AND PLASIYER_KODU = 'P1'")};
    auto s = session([&](CustomerLookupKind kind, const QStringList& restriction, const Params&) {
        lookups_.append({kind, restriction, {}});
        return chosen;
    });
    s->MusteriYukle(before);
    events_.clear();
    // The test reads the warnings shown during the change from presenter afterwards.
    ScriptedPresenter presenter;
    s->ackCariSecimExecute();

    QCOMPARE(lookups_.size(), 1);
    QCOMPARE(lookups_[0].kind, CustomerLookupKind::Cari);
    QCOMPARE(lookups_[0].restriction, user_.PlasiyerCariKisit);
    QCOMPARE(user_.CariKodu, current);
    QCOMPARE(presenter.messages(), messages);
    // Every warning uses the ikonDikkat icon.
    for (const ShownMessage& m : presenter.shown())
        QCOMPARE(m.icon, int(ikonDikkat));
    QCOMPARE(events_, events);
}

// When reconnect fails, the change stops before any lookup. The customer stays C002 and no message
// is shown.
void TestSessionUser::lostConnectionKeepsCustomer() {
    user_.Plasiyermi = QStringLiteral("E");
    auto s = session();
    s->MusteriYukle(QStringLiteral("C002"));
    s->hooks().reconnect = [] { return false; };
    ScriptedPresenter presenter;
    s->ackCariSecimExecute();
    QVERIFY(lookups_.isEmpty());
    QCOMPARE(user_.CariKodu, QStringLiteral("C002"));
    QVERIFY(presenter.shown().isEmpty());
}

void TestSessionUser::lockMessages_data() {
    QTest::addColumn<bool>("representative");
    QTest::addColumn<bool>("faturaKilit");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QStringList>("messages");

    // A customer gets only the FaturaMesaj text, and only for state B with FaturaKilit on; state C
    // and an open account show nothing. A representative gets a warning by state whether
    // FaturaKilit is on or off.
    const QString fatura = QStringLiteral("Faturalarınız kilitlidir, muhasebeyi arayınız.");
    QTest::newRow("customer, invoicing locked") << false << true << "C002" << QStringList{fatura};
    QTest::newRow("customer, invoicing lock off") << false << false << "C002" << QStringList();
    QTest::newRow("customer, locked for everything") << false << true << "C006" << QStringList();
    QTest::newRow("customer, open") << false << true << "C001" << QStringList();
    QTest::newRow("representative, B")
        << true << false << "C002" << QStringList{"Müşteri Fatura işlemlerine kilitli"};
    QTest::newRow("representative, C")
        << true << true << "C006" << QStringList{"Müşteri Tüm işlemlere Kilitli"};
    QTest::newRow("representative, open") << true << true << "C001" << QStringList();
}

void TestSessionUser::lockMessages() {
    QFETCH(bool, representative);
    QFETCH(bool, faturaKilit);
    QFETCH(QString, customer);
    QFETCH(QStringList, messages);

    properties_.FaturaKilit = faturaKilit;
    properties_.FaturaMesaj = QStringLiteral("Faturalarınız kilitlidir, muhasebeyi arayınız.");
    properties_.SepetRehber_HizliCari = true;
    user_.Plasiyermi = representative ? QStringLiteral("E") : QStringLiteral("H");
    user_.KullaniciTipi = representative ? 1 : 0;
    user_.TerninalNo = 1;
    auto s = session();
    s->MusteriYukle(customer);
    ScriptedPresenter presenter;
    UiTargetState targets;
    s->customerPermissions(targets);

    QCOMPARE(presenter.messages(), messages);
    for (const ShownMessage& m : presenter.shown())
        QCOMPARE(m.icon, int(ikonDikkat));
    // The representative's panel and basket-product menu; a customer's own rights are untouched
    // here without a permission row.
    QCOMPARE(targets.visible(QStringLiteral("pnlCari")).has_value(), representative);
    QCOMPARE(targets.visible(QStringLiteral("mnUrunSepetMusteri")).has_value(), representative);
    // With no permission row, the customer's two rights stay granted, as in
    // yetkiYukleWithoutRowKeepsDesign.
    if (!representative) {
        QVERIFY(user_.SiparisGecebilme);
        QVERIFY(user_.Aramayapsin);
    }
}

QTEST_MAIN(TestSessionUser)
#include "tst_session_user.moc"
