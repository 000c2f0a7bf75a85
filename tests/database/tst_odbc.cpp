// The SQL Server path: what a call sends (recorded), the connection string, and binding
// through a real ODBC driver (SQLite's, as no SQL Server runs here).
#include "database/odbcconnection.h"
#include "seam_fixture.h"

#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QtTest>
#include <atomic>
#include <optional>
#include <thread>

namespace {

// One statement as the runner received it: the SQL text and the bindings, in the order they were
// passed.
struct Sent {
    QString sql;
    QList<Binding> bindings;
};

// One result set as the fake server returns it: column names and rows of values.
struct RowSet {
    QStringList columns;
    QList<QVariantList> rows;
};

// Records what would go to the server and answers with the result sets the server would send,
// in order. The outputs the driver copied when the statement was executed are stale: a call
// that took them would read the values it bound.
class RecordingRunner final : public StatementRunner {
public:
    // The default runner answers one set with a STOK_KODU column and the row "A-1". It is
    // unscripted, so a batch that ends in a SELECT also gets a set of NULLs appended.
    explicit RecordingRunner(QList<Sent>* log) : log_(log), sets_{{{"STOK_KODU"}, {{QVariant("A-1")}}}} {}
    // Answers exactly these sets.
    RecordingRunner(QList<Sent>* log, QList<RowSet> sets)
        : log_(log), sets_(std::move(sets)), scripted_(true) {}
    // Logs the call, then builds the outcome: the first set becomes columns and rows. With two or
    // more sets the last one also becomes lastColumns and lastRows, so a lone set is never
    // reported as the last set. resultSets gives the count, and the timeout argument is ignored.
    StatementOutcome run(const QString& sql, const QList<Binding>& bindings, int) override {
        log_->append({sql, bindings});
        QList<RowSet> sets = sets_;
        // Unless told otherwise, a batch's closing SELECT of its variables answers NULLs.
        const qsizetype select = sql.lastIndexOf(QLatin1String("; SELECT "));
        if (!scripted_ && select >= 0) {
            RowSet outputs;
            // For "...; SELECT @TOPLAM AS TOPLAM, @MESAJ AS MESAJ", mid(select + 9) skips the nine
            // characters of "; SELECT " and leaves "@TOPLAM AS TOPLAM, @MESAJ AS MESAJ". Splitting
            // on ", " and taking what follows " AS " gives the columns TOPLAM and MESAJ, with one
            // row of two null values.
            for (const QString& item : sql.mid(select + 9).split(QStringLiteral(", ")))
                outputs.columns << item.section(QStringLiteral(" AS "), 1);
            outputs.rows = {QVariantList(outputs.columns.size())};
            sets << outputs;
        }
        StatementOutcome out;
        out.resultSets = int(sets.size());
        if (!sets.isEmpty()) {
            out.columns = sets.first().columns;
            out.rows = sets.first().rows;
        }
        if (sets.size() > 1) {
            out.lastColumns = sets.last().columns;
            out.lastRows = sets.last().rows;
        }
        // Every non-input binding is echoed back with the value it was bound with, like a driver's
        // early copy of the outputs; a call that read its outputs from here, and not from the last
        // result set, would get those bound values.
        for (const Binding& b : bindings)
            if (b.direction != QSql::In)
                out.outputs.insert(b.name, b.value);
        return out;
    }

private:
    // Not owned; the test's log must outlive the runner.
    QList<Sent>* log_;
    QList<RowSet> sets_;
    // True only when the constructor was given explicit sets; those are then answered as given,
    // with no NULL set added.
    bool scripted_ = false;
};

// The result sets of one statement, as a driver hands them out one after the other.
class SetsResult final : public QSqlResult {
public:
    // Serves the two fixed sets in kSets one after the other, the way a driver with several result
    // sets does.
    explicit SetsResult(const QSqlDriver* d) : QSqlResult(d) {}

protected:
    bool prepare(const QString&) override { return true; }
    // Each execution starts again at the first set, before its first row.
    bool exec() override {
        set_ = 0;
        setAt(QSql::BeforeFirstRow);
        setSelect(true);
        setActive(true);
        return true;
    }
    // Moves to the next set while one remains. Past the last set it writes 1 into the :DAHA_FAZLA
    // output and returns false. A caller therefore sees that output only if it reads through to
    // the end; one that stops early still sees the 0 it bound.
    bool nextResult() override {
        if (++set_ < kSets.size()) {
            setAt(QSql::BeforeFirstRow);
            setSelect(true);
            return true;
        }
        // Past the last set: the server's outputs have arrived.
        bindValue(QStringLiteral(":DAHA_FAZLA"), qint64(1), QSql::Out);
        setSelect(false);
        return false;
    }
    // Values come from the current set at the current row, so at() must point at a row that a
    // successful fetch selected.
    QVariant data(int i) override { return kSets.at(set_).at(at()).at(i); }
    bool isNull(int i) override { return data(i).isNull(); }
    bool reset(const QString&) override { return false; }
    // Rejects an index outside the current set: fetch(2) on the first set, which has two rows,
    // fails and leaves the position where it was.
    bool fetch(int i) override {
        if (i < 0 || i >= kSets.at(set_).size())
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(int(kSets.at(set_).size()) - 1); }
    // -1 means the row count is not known in advance, so a reader has to fetch until a fetch
    // fails.
    int size() override { return -1; }
    int numRowsAffected() override { return -1; }
    // A single-column record named for the current set: STOK_KODU for the first, ADET for the
    // second.
    QSqlRecord record() const override {
        QSqlRecord r;
        r.append(QSqlField(set_ == 0 ? QStringLiteral("STOK_KODU") : QStringLiteral("ADET")));
        return r;
    }

private:
    // Two sets: two rows of STOK_KODU values, then one row holding 7.
    inline static const QList<QList<QVariantList>> kSets = {
        {{QVariant("A-1")}, {QVariant("A-2")}},
        {{QVariant(7)}},
    };
    int set_ = 0;
};

class SetsDriver final : public QSqlDriver {
public:
    // Only these three features are reported; any other feature check answers false.
    bool hasFeature(DriverFeature f) const override {
        return f == PreparedQueries || f == NamedPlaceholders || f == MultipleResultSets;
    }
    // Opening always succeeds without contacting anything.
    bool open(const QString&, const QString&, const QString&, const QString&, int, const QString&) override {
        setOpen(true);
        return true;
    }
    void close() override { setOpen(false); }
    // Each result this driver is asked for is a new SetsResult, starting at the first set.
    QSqlResult* createResult() const override { return new SetsResult(this); }
};

// Formats a binding as "name type direction value", for example "ADET qlonglong in 3"; a null
// value prints as NULL.
QString describe(const Binding& b) {
    const char* dir = b.direction == QSql::In ? "in" : b.direction == QSql::Out ? "out" : "inout";
    QString value = b.value.isNull() ? QStringLiteral("NULL") : b.value.toString();
    // A string output shows only its length: a five-character value prints as "[5 chars]".
    if (b.value.typeId() == QMetaType::QString && b.direction == QSql::Out)
        value = QStringLiteral("[%1 chars]").arg(b.value.toString().size());
    return QStringLiteral("%1 %2 %3 %4").arg(b.name, b.value.metaType().name(), dir, value);
}

} // namespace

// Registered so that a list of result sets can be a data column in outputsReadAfterRows.
Q_DECLARE_METATYPE(QList<RowSet>)

class TestOdbc final : public QObject {
    Q_OBJECT

private slots:
    void callSends_data();
    void callSends();
    void outputsReadAfterRows_data();
    void outputsReadAfterRows();
    void missingOutputsRefused();
    void badNamesRefused_data();
    void badNamesRefused();
    void applicationNameInConnectionString_data();
    void applicationNameInConnectionString();
    void bindsThroughOdbcDriver();
    void cancelThroughOdbcDriver();
    void laterResultSetsDrained();
    void errorKindFromSqlState_data();
    void errorKindFromSqlState();
};

// Rows give a procedure, its parameters, the exact SQL expected and the expected bindings, written
// the way describe() prints them.
void TestOdbc::callSends_data() {
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("bindings");

    // With no parameters the call is a bare EXEC and nothing is bound.
    QTest::newRow("no parameters") << "ap_Logout" << Params{} << "EXEC ap_Logout" << QStringList{};
    // Each input becomes @NAME=:NAME in the order given; the integer 3 is bound as qlonglong.
    QTest::newRow("each input type")
        << "ap_Ara"
        << Params{{"CARIKOD", "120.01"},
                  {"ADET", 3},
                  {"ISPLASIYER", false},
                  {"FIYAT", 1.5},
                  {"TARIH", QDateTime(QDate(2024, 5, 1), QTime(9, 0))}}
        << "EXEC ap_Ara @CARIKOD=:CARIKOD, @ADET=:ADET, @ISPLASIYER=:ISPLASIYER, @FIYAT=:FIYAT, @TARIH=:TARIH"
        << QStringList{"CARIKOD QString in 120.01", "ADET qlonglong in 3", "ISPLASIYER bool in false",
                       "FIYAT double in 1.5", "TARIH QDateTime in 2024-05-01T09:00:00.000"};
    // A typed null keeps its type in the binding, so a null Text parameter binds as a null
    // QString.
    QTest::newRow("typed NULLs") << "ap_Ara"
                                 << Params{Param::null("PLASIYERKOD", ParamType::Text),
                                           Param::null("TARIH", ParamType::DateTime)}
                                 << "EXEC ap_Ara @PLASIYERKOD=:PLASIYERKOD, @TARIH=:TARIH"
                                 << QStringList{"PLASIYERKOD QString in NULL", "TARIH QDateTime in NULL"};
    // Outputs are variables of one batch whose last result set selects them.
    QTest::newRow("outputs")
        << "ap_SiparisToplam"
        << Params{{"CARIKOD", "120.01"}, Param::outFloat("TOPLAM"), Param::outText("MESAJ", 100)}
        << "DECLARE @TOPLAM FLOAT, @MESAJ NVARCHAR(100); "
           "EXEC ap_SiparisToplam @CARIKOD=:CARIKOD, @TOPLAM=@TOPLAM OUTPUT, @MESAJ=@MESAJ OUTPUT; "
           "SELECT @TOPLAM AS TOPLAM, @MESAJ AS MESAJ"
        << QStringList{"CARIKOD QString in 120.01"};
    // An in-out parameter takes its value through DECLARE ... = :SAYAC and comes back through the
    // final SELECT. That DECLARE value is its only binding, and it is bound as input.
    Param inout("SAYAC", 5);
    inout.type = ParamType::Integer;
    inout.direction = ParamDirection::InOut;
    // A DateTime output made from a typed null switched to Out; it is declared as DATETIME with no
    // initial value.
    Param tarih = Param::null("SON", ParamType::DateTime);
    tarih.direction = ParamDirection::Out;
    // The type mapping shown here: Integer becomes BIGINT, DateTime becomes DATETIME, and text of
    // length 0 becomes NVARCHAR(MAX). The plain input VAR stays a placeholder after the outputs,
    // and only SAYAC and VAR are bound.
    QTest::newRow("input and output, every type")
        << "ap_Say"
        << Params{inout, Param::outInt("ADET"), tarih, Param::outText("UZUN", 0), Param{"VAR", true}}
        << "DECLARE @SAYAC BIGINT = :SAYAC, @ADET BIGINT, @SON DATETIME, @UZUN NVARCHAR(MAX); "
           "EXEC ap_Say @SAYAC=@SAYAC OUTPUT, @ADET=@ADET OUTPUT, @SON=@SON OUTPUT, @UZUN=@UZUN OUTPUT, "
           "@VAR=:VAR; SELECT @SAYAC AS SAYAC, @ADET AS ADET, @SON AS SON, @UZUN AS UZUN"
        << QStringList{"SAYAC qlonglong in 5", "VAR bool in true"};
}

// Runs one call against the recording runner and compares the single statement sent and its
// bindings as describe() renders them. For rows with outputs, the unscripted runner supplies the
// closing set of NULLs, so the call does not fail.
void TestOdbc::callSends() {
    QFETCH(QString, procedure);
    QFETCH(Params, params);
    QFETCH(QString, sql);
    QFETCH(QStringList, bindings);
    QList<Sent> log;
    OdbcConnection c;
    c.setStatementRunner(std::make_unique<RecordingRunner>(&log));
    c.call(procedure, params);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).sql, sql);
    QStringList got;
    for (const Binding& b : log.at(0).bindings)
        got << describe(b);
    QCOMPARE(got, bindings);
}

// The outputs' set is always the last; any sets before it are the procedure's.
void TestOdbc::outputsReadAfterRows_data() {
    QTest::addColumn<QList<RowSet>>("sets"); // as the server sends them
    QTest::addColumn<QStringList>("rows");   // the call's STOK_KODU values
    const RowSet outputs{{"Toplam", "MESAJ"}, {{QVariant(42.5), QVariant("Tamam   ")}}};
    const RowSet products{{"STOK_KODU"}, {{QVariant("A-1")}, {QVariant("A-2")}}};
    const RowSet counts{{"ADET"}, {{QVariant(7)}}};
    // When the outputs' set comes alone, the call has no rows and no columns of its own.
    QTest::newRow("outputs only") << QList<RowSet>{outputs} << QStringList{};
    QTest::newRow("after the procedure's rows")
        << QList<RowSet>{products, outputs} << QStringList{"A-1", "A-2"};
    QTest::newRow("after several result sets")
        << QList<RowSet>{products, counts, outputs} << QStringList{"A-1", "A-2"};
}

// Names are looked up without regard to case: STOK_KODU is read as "stok_kodu", and the Toplam
// column is read as TOPLAM.
void TestOdbc::outputsReadAfterRows() {
    QFETCH(QList<RowSet>, sets);
    QFETCH(QStringList, rows);
    QList<Sent> log;
    OdbcConnection c;
    c.setStatementRunner(std::make_unique<RecordingRunner>(&log, sets));
    ResultSet rs = c.call("ap_SiparisToplam", {Param::outFloat("Toplam"), Param::outText("MESAJ", 30)});
    // The rows are the procedure's own, never the outputs' set.
    QCOMPARE(rs.columns(), rows.isEmpty() ? QStringList() : QStringList{"STOK_KODU"});
    QStringList got;
    while (rs.next())
        got << rs.text("stok_kodu");
    QCOMPARE(got, rows);
    QCOMPARE(rs.output("TOPLAM").toDouble(), 42.5);
    // A CHAR output comes padded; the padding is not the answer.
    QCOMPARE(rs.output("mesaj").toString(), QStringLiteral("Tamam"));
}

void TestOdbc::missingOutputsRefused() {
    // A batch cut short (no final SELECT reached the client) gives no outputs rather than stale ones.
    for (const QList<RowSet>& sets : {QList<RowSet>{}, QList<RowSet>{{{"TOPLAM"}, {}}}}) {
        QList<Sent> log;
        OdbcConnection c;
        c.setStatementRunner(std::make_unique<RecordingRunner>(&log, sets));
        expectDbError([&] { c.call("ap_SiparisToplam", {Param::outFloat("TOPLAM")}); });
    }
}

void TestOdbc::badNamesRefused_data() {
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("param");
    // Names that would change the statement if pasted into EXEC: a second statement, a space, and
    // a quote in a parameter name.
    QTest::newRow("statement in the name") << "ap_X; DROP TABLE tb_sepet"
                                           << "A";
    QTest::newRow("space in the name") << "ap X"
                                       << "A";
    QTest::newRow("parameter with a quote") << "ap_X"
                                            << "A'B";
}

void TestOdbc::badNamesRefused() {
    QFETCH(QString, procedure);
    QFETCH(QString, param);
    QList<Sent> log;
    OdbcConnection c;
    c.setStatementRunner(std::make_unique<RecordingRunner>(&log));
    expectDbError([&] { c.call(procedure, {{param, 1}}); });
    // The empty log shows the call was refused before anything reached the runner.
    QVERIFY(log.isEmpty());
}

void TestOdbc::applicationNameInConnectionString_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("expected");
    // APP is appended at the end after a semicolon.
    QTest::newRow("appended")
        << "DRIVER={FreeTDS};SERVER=10.0.0.5;PORT=2500;DATABASE=SIRKET"
        << "120.01.t2.v1.0.0.1"
        << "DRIVER={FreeTDS};SERVER=10.0.0.5;PORT=2500;DATABASE=SIRKET;APP=120.01.t2.v1.0.0.1";
    // Both APP and Application Name are dropped wherever they stand, and a single APP with the new
    // name goes last.
    QTest::newRow("replaces an earlier name") << "DRIVER={FreeTDS};APP=eski;Application Name=eski2;UID=sa"
                                              << "banner"
                                              << "DRIVER={FreeTDS};UID=sa;APP=banner";
    // Inside braces a semicolon does not end the value and "}}" stands for one closing brace, so
    // {a;b}}c} is one value and comes through unchanged.
    QTest::newRow("braced password kept whole") << "UID=sa;PWD={a;b}}c};DATABASE=X"
                                                << "B2B"
                                                << "UID=sa;PWD={a;b}}c};DATABASE=X;APP=B2B";
    // A name containing a semicolon is wrapped in braces so it stays one value.
    QTest::newRow("name with a semicolon is braced") << "DSN=x"
                                                     << "a;b"
                                                     << "DSN=x;APP={a;b}";
}

void TestOdbc::applicationNameInConnectionString() {
    QFETCH(QString, given);
    QFETCH(QString, app);
    QFETCH(QString, expected);
    QCOMPARE(OdbcConnection::withApplicationName(given, app), expected);
}

// SQLite's ODBC driver stands in for the server; the test is skipped if Qt's ODBC plugin or that
// driver is missing.
void TestOdbc::bindsThroughOdbcDriver() {
    if (!QSqlDatabase::isDriverAvailable("QODBC"))
        QSKIP("Qt's ODBC driver is not installed");
    QTemporaryDir dir;
    const QString file = dir.filePath("odbc.db");
    OdbcConnection c;
    try {
        // The second argument is the application name, read back below through applicationName().
        c.open(QStringLiteral("DRIVER=SQLite3;Database=%1").arg(file), "120.01.t1.v1.0.0.1");
    } catch (const DbError& e) {
        QSKIP(qPrintable("the SQLite3 ODBC driver is not registered: " + e.message()));
    }
    QCOMPARE(c.applicationName(), QStringLiteral("120.01.t1.v1.0.0.1"));
    // The driver reports a column by its declared type: BIGINT, as on SQL Server, reads 64 bits.
    c.exec("CREATE TABLE T (METIN TEXT, SAYI BIGINT, BIT INTEGER, ONDALIK REAL)");
    // 1 << 40 does not fit in 32 bits, so reading it back intact shows the BIGINT column travels
    // as 64 bits.
    const Params values{{"METIN", QStringLiteral("Şaft keçesi")},
                        {"SAYI", qint64(1) << 40},
                        {"BIT", true},
                        {"ONDALIK", 2.25}};
    QCOMPARE(c.exec("INSERT INTO T VALUES (:METIN, :SAYI, :BIT, :ONDALIK)", values), 1);
    // Typed nulls of every type insert a row of all NULLs.
    c.exec("INSERT INTO T VALUES (:METIN, :SAYI, :BIT, :ONDALIK)",
           {Param::null("METIN", ParamType::Text), Param::null("SAYI", ParamType::Integer),
            Param::null("BIT", ParamType::Bit), Param::null("ONDALIK", ParamType::Float)});
    // Column names are matched without regard to case (metin is selected, METIN is read). SQLite
    // orders NULL below every value, so DESC returns the full row first and the NULL row second.
    ResultSet rs = c.query(
        "SELECT metin, SAYI, BIT, ONDALIK FROM T WHERE SAYI = :SAYI OR SAYI IS NULL ORDER BY SAYI DESC",
        {{"SAYI", qint64(1) << 40}});
    QCOMPARE(rs.rowCount(), 2);
    QVERIFY(rs.next());
    QCOMPARE(rs.text("METIN"), QStringLiteral("Şaft keçesi"));
    QCOMPARE(rs.value("sayi").toLongLong(), qint64(1) << 40);
    QCOMPARE(rs.value("BIT").toInt(), 1);
    QCOMPARE(rs.value("ONDALIK").toDouble(), 2.25);
    QVERIFY(rs.next());
    for (const char* col : {"METIN", "SAYI", "BIT", "ONDALIK"})
        QVERIFY2(rs.value(col).isNull(), col);
    // Errors carry the driver's text.
    const DbError e = expectDbError([&] { c.query("SELECT * FROM YOK_TABLO"); });
    QVERIFY2(e.message().contains("YOK_TABLO"), qPrintable(e.message()));
}

// A statement cancelled from another thread ends as cancelled, and the connection goes on. The
// connection is opened and used on a thread of its own (Qt's database connections belong to the
// thread that opened them); only the cancel comes from this one.
void TestOdbc::cancelThroughOdbcDriver() {
    if (!QSqlDatabase::isDriverAvailable("QODBC"))
        QSKIP("Qt's ODBC driver is not installed");
    QTemporaryDir dir;
    const QString file = dir.filePath("odbc.db");
    // The worker publishes this pointer while its statements may be cancelled; the main thread
    // reads it atomically on each try.
    std::atomic<OdbcConnection*> shared{nullptr};
    // Released once by the worker when it finishes, on either path, so the main loop stops asking.
    QSemaphore ended;
    std::optional<DbError> error;
    QString openFailure;
    int afterwards = 0, beforehand = 0;
    // No test macro runs on this thread; results go back through the captured variables and are
    // checked after join.
    std::thread running([&] {
        OdbcConnection c;
        try {
            c.open(QStringLiteral("DRIVER=SQLite3;Database=%1").arg(file), "iptal");
        } catch (const DbError& e) {
            openFailure = e.message();
            ended.release();
            return;
        }
        // Published only after open succeeded, so a cancel never reaches a connection that is
        // still opening.
        shared = &c;
        try {
            c.cancel(); // nothing runs: not kept for the next statement
            // Getting 1 here shows the earlier cancel did not carry over to this query.
            beforehand = c.query("SELECT 1 AS BIR").value(0, "BIR").toInt();
            // Counts far beyond what a run reaches before the cancel.
            c.query("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 2000000000) "
                    "SELECT max(I) AS M FROM N",
                    {}, Timeout::VeryLong);
        } catch (const DbError& e) {
            error = e;
        }
        // Cleared before the follow-up query, which is meant to run with no cancel aimed at it.
        shared = nullptr;
        // Getting 2 here shows the connection goes on working after the cancel.
        afterwards = c.query("SELECT 2 AS IKI").value(0, "IKI").toInt();
        ended.release();
    });
    // The statement may not have started at the first request; asked until it ends.
    for (int requests = 0; !ended.tryAcquire(1, 20) && requests < 3000; ++requests)
        if (OdbcConnection* c = shared.load())
            c->cancel();
    running.join();
    // The skip happens here, on the test's own thread, once the worker has been joined.
    if (!openFailure.isEmpty())
        QSKIP(qPrintable("the SQLite3 ODBC driver is not registered: " + openFailure));
    QCOMPARE(beforehand, 1);
    QVERIFY(error.has_value());
    QCOMPARE(error->kind(), DbError::Kind::Cancelled);
    QCOMPARE(error->message(), cancelledStatementMessage());
    QCOMPARE(afterwards, 2);
}

void TestOdbc::laterResultSetsDrained() {
    // A driver that answers as SQL Server does: the procedure's rows, then a second result set,
    // and the output only once the last set has been read.
    const QString name = QStringLiteral("korventa-test-sets");
    {
        // The database handle lives in this block so that it is gone before removeDatabase is
        // called; Qt warns when a connection is removed while a handle to it is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(new SetsDriver, name);
        QVERIFY(db.open());
        // The runner under test, working on the connection registered under this name.
        QtStatementRunner runner(name);
        const StatementOutcome out = runner.run(
            "EXEC ap_Liste @METIN=:METIN, @DAHA_FAZLA=:DAHA_FAZLA OUTPUT",
            {{"METIN", QVariant(QStringLiteral("balata"))}, {"DAHA_FAZLA", QVariant(qint64(0)), QSql::Out}},
            30);
        // The first set gives the procedure's columns and both of its rows.
        QCOMPARE(out.columns, QStringList{"STOK_KODU"});
        QCOMPARE(out.rows.size(), 2);
        QCOMPARE(out.rows.at(1).at(0).toString(), QStringLiteral("A-2"));
        // 1 is written only once nextResult has gone past the last set, so this shows the runner
        // read every set before it took the outputs.
        QCOMPARE(out.outputs.value("DAHA_FAZLA").toLongLong(), qint64(1));
        // The last set is kept: a batch's closing SELECT answers there.
        QCOMPARE(out.resultSets, 2);
        QCOMPARE(out.lastColumns, QStringList{"ADET"});
        QCOMPARE(out.lastRows, QList<QVariantList>{{QVariant(7)}});
    }
    QSqlDatabase::removeDatabase(name);
}

// Rows give the SQL states as one string, split on semicolons with optional spaces and matched
// regardless of case. A lost link outranks a cancel or a time-out, and a cancel or time-out
// outranks warnings such as 01000. An empty string, or any other state, gives Statement.
void TestOdbc::errorKindFromSqlState_data() {
    QTest::addColumn<QString>("states");
    QTest::addColumn<int>("kind");
    const int statement = int(DbError::Kind::Statement), timeout = int(DbError::Kind::Timeout),
              lost = int(DbError::Kind::ConnectionLost), cancelled = int(DbError::Kind::Cancelled);
    QTest::newRow("query time-out") << "HYT00" << timeout;
    QTest::newRow("cancelled by SQLCancel") << "HY008" << cancelled;
    QTest::newRow("cancelled among warnings") << "01000;HY008" << cancelled;
    QTest::newRow("lost link outweighs a cancel") << "HY008;08S01" << lost;
    QTest::newRow("connection time-out") << "HYT01" << timeout;
    QTest::newRow("communication link failure") << "08S01" << lost;
    QTest::newRow("connection does not exist") << "08003" << lost;
    QTest::newRow("lower case") << "hyt00" << timeout;
    QTest::newRow("unknown table") << "42S02" << statement;
    QTest::newRow("constraint") << "23000" << statement;
    QTest::newRow("general error") << "HY000" << statement;
    QTest::newRow("none") << "" << statement;
    QTest::newRow("warning before a lost link") << "01000;08S01" << lost;
    QTest::newRow("time-out among others") << "01000; HYT00" << timeout;
    QTest::newRow("lost link outweighs time-out") << "HYT00;08S01" << lost;
}

void TestOdbc::errorKindFromSqlState() {
    QFETCH(QString, states);
    QFETCH(int, kind);
    QCOMPARE(errorKindOfSqlState(states), kind);
}

// Runs without a GUI application object; the .moc include supplies the meta-object code for the
// test class declared in this .cpp.
QTEST_GUILESS_MAIN(TestOdbc)
#include "tst_odbc.moc"
