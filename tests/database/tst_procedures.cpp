// Stored procedures reached through call(): outputs, the server's errors, atomicity.
#include "seam_fixture.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <QtTest>

namespace {

// Totals a customer's lines the way the order procedures report their sums: a result set
// with the lines, then float, integer and text outputs.
kvserver::ProcResult tstToplam(sqlite3* db, const kvserver::ProcArgs& args) {
    // The procedure reads "onek" in lower case while callers pass ONEK. outputsAfterTheLastRow
    // only finds its two rows if the argument lookup ignores case.
    kvserver::Stmt s(db, "SELECT NO, AD, TUTAR FROM T_DENEME WHERE AD LIKE :ONEK || '%' ORDER BY NO");
    s.bind(":ONEK", args.value("onek"));
    kvserver::ProcResult r = s.fetchAll();
    double sum = 0;
    // Column 2 is TUTAR. For prefix "Filtre" the sum is 10.25 + 4.75 = 15.0.
    for (const QVariantList& row : r.rows)
        sum += row.at(2).toDouble();
    r.outputs.insert("TOPLAM", sum);
    r.outputs.insert("ADET", qint64(r.rows.size()));
    r.outputs.insert("MESAJ", QStringLiteral("%1 satır bulundu").arg(r.rows.size()));
    return r;
}

// Writes one row, then fails the way a server refusal does.
kvserver::ProcResult tstYarimKalan(sqlite3* db, const kvserver::ProcArgs& args) {
    kvserver::Stmt s(db, "INSERT INTO T_DENEME (AD, TUTAR) VALUES (:AD, 1)");
    // The insert runs before the throw, so the tests can see whether call() undoes a write made
    // before a refusal.
    s.bind(":AD", args.value("AD")).run();
    throw kvserver::ServerError("Sipariş limiti aşıldı.");
}

} // namespace

class TestProcedures final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void outputsAfterTheLastRow();
    void outputNotSetKeepsInitialValue();
    void namesIgnoreCase_data();
    void namesIgnoreCase();
    void unknownProcedure();
    void secondRegistrationIsRefused();
    void failingProcedureWritesNothing();
    void failingProcedureInsideTransactionKeepsEarlierWork();

private:
    int rowCount();
    // db_ is destroyed before dir_, closing the database before its folder is removed.
    QTemporaryDir dir_;
    std::unique_ptr<SqliteConnection> db_;
};

void TestProcedures::initTestCase() {
    // Registration happens once per process. A second registration of the same name throws, as
    // secondRegistrationIsRefused checks.
    kvserver::registerProcedure("tst_Toplam", tstToplam);
    kvserver::registerProcedure("tst_YarimKalan", tstYarimKalan);
    db_ = freshDatabase(dir_);
}

void TestProcedures::init() {
    // Runs before every slot, so each slot starts with exactly three rows, and rowCount() has 3 as
    // its baseline.
    db_->exec("DELETE FROM T_DENEME");
    // Two rows share the prefix "Filtre" with TUTAR summing to 15.0. "Conta" is the only row
    // matching its own name.
    for (auto [ad, tutar] : {std::pair{"Filtre A", 10.25}, {"Filtre B", 4.75}, {"Conta", 99.0}})
        db_->exec("INSERT INTO T_DENEME (AD, TUTAR) VALUES (:AD, :TUTAR)", {{"AD", ad}, {"TUTAR", tutar}});
}

int TestProcedures::rowCount() {
    ResultSet rs = db_->query("SELECT count(*) AS N FROM T_DENEME");
    // count(*) always yields one row, so next() is not checked.
    rs.next();
    return rs.value("N").toInt();
}

void TestProcedures::outputsAfterTheLastRow() {
    ResultSet rs = db_->call(
        "tst_Toplam",
        {{"ONEK", "Filtre"}, Param::outFloat("TOPLAM"), Param::outInt("ADET"), Param::outText("MESAJ", 100)});
    QStringList names;
    // The rows are read to the end first. Outputs are read afterwards, by names in any case.
    while (rs.next())
        names << rs.text("ad");
    QCOMPARE(names, QStringList({"Filtre A", "Filtre B"}));
    QCOMPARE(rs.output("toplam").toDouble(), 15.0);
    QCOMPARE(rs.output("ADET").toLongLong(), 2);
    QCOMPARE(rs.output("Mesaj").toString(), QStringLiteral("2 satır bulundu"));
    // An output not requested in the call throws, and the message names it.
    const DbError e = expectDbError([&] { rs.output("YOK"); });
    QVERIFY(e.message().contains("YOK"));
}

void TestProcedures::outputNotSetKeepsInitialValue() {
    // tst_Toplam never sets ISKONTO, so the value is the 0.0 that outFloat starts with.
    ResultSet rs = db_->call("tst_Toplam", {{"ONEK", "Conta"}, Param::outFloat("ISKONTO")});
    QCOMPARE(rs.output("ISKONTO").toDouble(), 0.0);
}

void TestProcedures::namesIgnoreCase_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("as registered") << "tst_Toplam";
    QTest::newRow("upper case") << "TST_TOPLAM";
    // A "dbo." prefix is accepted along with any case.
    QTest::newRow("with schema") << "dbo.tst_toplam";
}

void TestProcedures::namesIgnoreCase() {
    QFETCH(QString, name);
    QCOMPARE(db_->call(name, {{"ONEK", "Conta"}}).rowCount(), 1);
}

void TestProcedures::unknownProcedure() {
    const DbError e = expectDbError([&] { db_->call("ap_Olmayan"); });
    QCOMPARE(e.message(), QStringLiteral("Could not find stored procedure 'ap_Olmayan'."));
    QCOMPARE(e.kind(), DbError::Kind::Statement);
}

void TestProcedures::failingProcedureWritesNothing() {
    // The procedure's insert is undone when it throws, so the three rows from init() remain.
    const DbError e = expectDbError([&] { db_->call("tst_YarimKalan", {{"AD", "Yarım"}}); });
    QCOMPARE(e.message(), QStringLiteral("Sipariş limiti aşıldı."));
    QCOMPARE(rowCount(), 3);
}

void TestProcedures::failingProcedureInsideTransactionKeepsEarlierWork() {
    // Inside an open transaction, the failed call undoes only its own insert. The row inserted
    // before it survives the commit: 3 + 1 = 4.
    TransactionGuard tx(*db_);
    db_->exec("INSERT INTO T_DENEME (AD) VALUES ('Önce')");
    expectDbError([&] { db_->call("tst_YarimKalan", {{"AD", "Yarım"}}); });
    tx.commit();
    QCOMPARE(rowCount(), 4);
    QCOMPARE(db_->query("SELECT 1 FROM T_DENEME WHERE AD = 'Yarım'").rowCount(), 0);
}

// A procedure of the same name, in any spelling, never replaces one already registered: the
// first keeps answering.
void TestProcedures::secondRegistrationIsRefused() {
    // The prefix "yok" matches no row, so MESAJ reports 0, and that text identifies the first
    // registered function.
    const auto answer = [this] {
        return db_->call("tst_Toplam", {{"ONEK", "yok"}, Param::outText("MESAJ", 100)})
            .output("MESAJ")
            .toString();
    };
    QCOMPARE(answer(), QStringLiteral("0 satır bulundu")); // the build's procedures are registered by now
    const auto other = [](sqlite3*, const kvserver::ProcArgs&) { return kvserver::ProcResult{}; };
    QVERIFY_THROWS_EXCEPTION(std::logic_error, kvserver::registerProcedure("TST_TOPLAM", other));
    // The name only has to be taken already; here it is one registered by the build, not by this
    // test.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, kvserver::registerProcedure("ap_Liste", other));
    QCOMPARE(answer(), QStringLiteral("0 satır bulundu"));
}

QTEST_GUILESS_MAIN(TestProcedures)
#include "tst_procedures.moc"
