// The SQL forms that differ between the engines, and that SQLite's forms compute what SQL
// Server's do.
#include "database/sqldialect.h"
#include "seam_fixture.h"

#include <QtTest>

class TestDialect final : public QObject {
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void sqliteComputes_data();
    void sqliteComputes();
    void limitNeedsSelect();
};

namespace {

// Any engine name other than "sqlite" gets the SQL Server dialect. Both dialects are function
// statics, built once and shared by every data row.
const SqlDialect& dialectFor(const QString& engine) {
    static const SqliteDialect sqlite;
    static const SqlServerDialect server;
    return engine == "sqlite" ? static_cast<const SqlDialect&>(sqlite) : server;
}

// Maps a row's form name to one dialect call with fixed arguments. An unknown form returns an
// empty string, which fails the comparison instead of passing silently.
QString build(const SqlDialect& d, const QString& form) {
    if (form == "function")
        return d.functionCall("af_EngChange", {"S.STOK_ADI", ":ARA"});
    if (form == "function with schema")
        return d.function("dbo.af_EngChange");
    // The input ends in a semicolon that neither expected output has, so limitRows drops it before
    // adding TOP or LIMIT.
    if (form == "limit")
        return d.limitRows("SELECT STOK_KODU FROM TBLSTSABIT ORDER BY STOK_KODU;", 50);
    if (form == "limit distinct")
        return d.limitRows("select distinct MARKA from TBLSTSABIT", 10);
    if (form == "add days")
        return d.addDays("F.VADE_TARIHI", ":GUN");
    if (form == "add months")
        return d.addMonths(":TARIH", "-3");
    if (form == "now")
        return d.currentDateTime();
    if (form == "today")
        return d.currentDate();
    if (form == "date only")
        return d.dateOnly("S.KAYIT_TARIHI");
    if (form == "concat")
        return d.concat({"CARI_KOD", "CARI_ISIM"});
    return {};
}

} // namespace

void TestDialect::text_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("expected");
    // Names each row "engine: form", for example "sqlite: limit".
    auto row = [](const char* engine, const char* form, const char* expected) {
        QTest::addRow("%s: %s", engine, form) << engine << form << expected;
    };
    row("sqlserver", "function", "dbo.af_EngChange(S.STOK_ADI, :ARA)");
    row("sqlite", "function", "af_EngChange(S.STOK_ADI, :ARA)");
    row("sqlserver", "function with schema", "dbo.af_EngChange");
    row("sqlserver", "limit", "SELECT TOP 50 STOK_KODU FROM TBLSTSABIT ORDER BY STOK_KODU");
    row("sqlite", "limit", "SELECT STOK_KODU FROM TBLSTSABIT ORDER BY STOK_KODU LIMIT 50");
    // For SQL Server, TOP goes after DISTINCT, and the lowercase keywords stay as written.
    row("sqlserver", "limit distinct", "select distinct TOP 10 MARKA from TBLSTSABIT");
    row("sqlite", "limit distinct", "select distinct MARKA from TBLSTSABIT LIMIT 10");
    row("sqlserver", "add days", "DATEADD(day, :GUN, F.VADE_TARIHI)");
    row("sqlserver", "add months", "DATEADD(month, -3, :TARIH)");
    row("sqlserver", "now", "GETDATE()");
    // Casting to date drops the time, and casting back to datetime keeps the column type: midnight
    // of today as a datetime.
    row("sqlserver", "today", "CAST(CAST(GETDATE() AS date) AS datetime)");
    row("sqlserver", "date only", "CAST(CAST(S.KAYIT_TARIHI AS date) AS datetime)");
    row("sqlite", "date only", "datetime(S.KAYIT_TARIHI, 'start of day')");
    row("sqlserver", "concat", "CARI_KOD + CARI_ISIM");
    row("sqlite", "concat", "CARI_KOD || CARI_ISIM");
}

void TestDialect::text() {
    QFETCH(QString, engine);
    QFETCH(QString, form);
    QFETCH(QString, expected);
    QCOMPARE(build(dialectFor(engine), form), expected);
}

void TestDialect::sqliteComputes_data() {
    QTest::addColumn<QString>("form"); // days | months | dateonly
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("amount");
    // These are SQL Server's DATEADD answers; the SQLite forms must match them. Month steps clamp
    // to the last day of the month: 2024-01-31 plus 1 gives 2024-02-29, and 2024-02-29 plus 12
    // gives 2025-02-28. None of the expected texts carries the input's milliseconds.
    QTest::addColumn<QString>("expected"); // SQL Server's answer
    QTest::newRow("30 days over a month end") << "days"
                                              << "2024-01-15 08:30:00.000" << 30 << "2024-02-14 08:30:00";
    QTest::newRow("days back over a leap day") << "days"
                                               << "2024-03-01 00:00:00.000" << -1 << "2024-02-29 00:00:00";
    QTest::newRow("month into a shorter month") << "months"
                                                << "2024-01-31 10:20:30.000" << 1 << "2024-02-29 10:20:30";
    QTest::newRow("month back into a shorter month")
        << "months"
        << "2023-03-31 00:00:00.000" << -1 << "2023-02-28 00:00:00";
    QTest::newRow("plain month") << "months"
                                 << "2024-05-15 23:59:59.000" << 2 << "2024-07-15 23:59:59";
    QTest::newRow("twelve months") << "months"
                                   << "2024-02-29 12:00:00.000" << 12 << "2025-02-28 12:00:00";
    QTest::newRow("date only") << "dateonly"
                               << "2024-05-15 23:59:59.000" << 0 << "2024-05-15 00:00:00";
}

// Runs each dialect expression on a real SQLite database, so SQLite computes the result rather
// than the test comparing SQL text. :TARIH is bound as a QDateTime, and :N as the amount.
void TestDialect::sqliteComputes() {
    QFETCH(QString, form);
    QFETCH(QString, from);
    QFETCH(int, amount);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    auto db = freshDatabase(dir);
    const SqlDialect& d = db->dialect();
    const QString expr = form == "days"     ? d.addDays(":TARIH", ":N")
                         : form == "months" ? d.addMonths(":TARIH", ":N")
                                            : d.dateOnly(":TARIH");
    const QDateTime when = QDateTime::fromString(from, "yyyy-MM-dd HH:mm:ss.zzz");
    Params p{{"TARIH", when}};
    // The date-only form has no :N placeholder, so no amount is bound for it.
    if (form != "dateonly")
        p.add({"N", amount});
    ResultSet rs = db->query("SELECT " + expr + " AS SONUC", p);
    QVERIFY(rs.next());
    QCOMPARE(rs.text("SONUC"), expected);
}

// limitRows accepts only SELECT statements. In both dialects, DELETE and UPDATE raise
// std::invalid_argument instead of being rewritten.
void TestDialect::limitNeedsSelect() {
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SqliteDialect().limitRows("DELETE FROM T", 1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SqlServerDialect().limitRows("UPDATE T SET A = 1", 1));
}

QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
