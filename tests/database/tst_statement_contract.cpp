// The statement contract against the embedded engine: the engine answers exactly the procedures
// the contract lists, each reading the inputs the contract gives it and no others, and returning
// the outputs the contract names; a row changed on one side only fails here.

#include "../support/server_db.h"
#include "database/statement_contract.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

QSet<QString> upper(const QStringList& names) {
    QSet<QString> out;
    for (const QString& n : names)
        out.insert(n.toUpper());
    return out;
}

QStringList sorted(const QSet<QString>& s) {
    QStringList l(s.begin(), s.end());
    l.sort();
    return l;
}

// The inputs and outputs of every row of a procedure, the forms the additions extend included.
struct Signature {
    QSet<QString> inputs;
    QSet<QString> outputs;
    QSet<QString> columns;
    QList<ContractParam> callWith; // the longest form
};

Signature signatureOf(const QString& procedure) {
    Signature s;
    for (const ContractEntry* r : contractProcedureRows(procedure)) {
        for (const ContractParam& p : r->params)
            (p.direction == ParamDirection::In ? s.inputs : s.outputs).insert(p.name.toUpper());
        s.columns.unite(upper(r->columns));
        if (r->params.size() > s.callWith.size())
            s.callWith = r->params;
    }
    return s;
}

// Inputs of the distributor's form that the embedded engine has no use for: it answers without
// them (the server decides what they change). Listed so that any other unread input fails.
const QHash<QString, QSet<QString>> kEngineIgnores{
    {QStringLiteral("AP_LOGINKONTROLNEW"), {QStringLiteral("ISKONTROL")}},
    {QStringLiteral("AP_LISTE"), {QStringLiteral("ISPLASIYER")}},
    {QStringLiteral("AP_LISTENEW"), {QStringLiteral("ISPLASIYER")}},
    {QStringLiteral("AP_TEDARIKCISTOKACIKLAMA"), {QStringLiteral("PLASIYERMI")}},
    {QStringLiteral("AP_MUADILSTOK"), {QStringLiteral("ISPLASIYER")}},
    {QStringLiteral("AP_ODEMEYEYONLENDIR"), {QStringLiteral("NAKLIYE")}},
};

// Procedures of the embedded engine the program does not send: the stock-status filter values,
// which the program keeps itself (common/stock_status_filters.h).
const QSet<QString> kEngineOnly{QStringLiteral("AP_STOKDURUMLARI")};

// What differs between the contract's inputs and outputs and what the engine read and returned;
// empty when they agree. Without a complete answer (the engine refused the sample values part
// way) only what it read is compared.
QString differences(const Signature& contract, const QSet<QString>& read, const QSet<QString>& returned,
                    bool complete = true, const QSet<QString>& ignored = {}) {
    QStringList out;
    if (const QSet<QString> d = read - contract.inputs; !d.isEmpty())
        out << QStringLiteral("engine reads inputs the contract lacks: ") + sorted(d).join(QLatin1Char(','));
    if (!complete)
        return out.join(QStringLiteral("; "));
    if (const QSet<QString> d = contract.inputs - read - ignored; !d.isEmpty())
        out << QStringLiteral("contract inputs the engine never reads: ") + sorted(d).join(QLatin1Char(','));
    if (const QSet<QString> d = returned - contract.outputs - contract.columns; !d.isEmpty())
        out << QStringLiteral("engine returns outputs the contract lacks: ") +
                   sorted(d).join(QLatin1Char(','));
    if (const QSet<QString> d = contract.outputs - returned; !d.isEmpty())
        out << QStringLiteral("contract outputs the engine does not return: ") +
                   sorted(d).join(QLatin1Char(','));
    return out.join(QStringLiteral("; "));
}

// Values of the demo database by parameter name, so that the staff procedures pass their checks
// and read all of their inputs: the sales-support user and an open session of his, a waiting
// order with one of its lines, a product of the catalogue.
QHash<QString, QVariant> gSamples;

QVariant sampleValue(const ContractParam& p) {
    if (p.direction == ParamDirection::In && gSamples.contains(p.name.toUpper()))
        return gSamples.value(p.name.toUpper());
    if (p.direction != ParamDirection::In)
        return p.type == ParamType::Text ? QVariant(QString()) : QVariant(0);
    switch (p.type) {
    case ParamType::Text:
        return QString(kDemoCustomerCode);
    case ParamType::Integer:
        return 1;
    case ParamType::Bit:
        return false;
    case ParamType::Float:
        return 1.0;
    case ParamType::DateTime:
        return QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    }
    return {};
}

// The procedures of the T-SQL files for SQL Server: name -> parameters in order, as the contract
// writes them ("name:type" with '>' for an output).
QHash<QString, QStringList> sqlServerProcedures(const QString& folder) {
    QHash<QString, QStringList> out;
    static const QRegularExpression proc(QStringLiteral(R"(ALTER\s+PROCEDURE\s+dbo\.(\w+)(.*?)\n\s*AS\s*\n)"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression param(
        QStringLiteral(R"(@(\w+)\s+(\w+)(?:\s*\((\w+)\))?(?:\s*=\s*[^,]*?)?(\s+OUTPUT)?\s*(?:,|$))"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& file : QDir(folder).entryList({QStringLiteral("*.sql")})) {
        QFile f(QDir(folder).filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = proc.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch pm = m.next();
            QStringList params;
            const QString list = pm.captured(2).simplified();
            for (auto it = param.globalMatch(list); it.hasNext();) {
                const QRegularExpressionMatch a = it.next();
                const QString type = a.captured(2).toUpper();
                QString t = type.contains(QLatin1String("CHAR")) ? QStringLiteral("s")
                            : type == QLatin1String("INT") || type == QLatin1String("BIGINT")
                                ? QStringLiteral("i")
                            : type == QLatin1String("BIT")         ? QStringLiteral("b")
                            : type.contains(QLatin1String("DATE")) ? QStringLiteral("d")
                                                                   : QStringLiteral("f");
                const bool output = !a.captured(4).isEmpty();
                if (output && t == QLatin1String("s"))
                    t += a.captured(3);
                params << a.captured(1).toUpper() + QLatin1Char(':') + t +
                              (output ? QStringLiteral(">") : QString());
            }
            out.insert(pm.captured(1).toUpper(), params);
        }
    }
    return out;
}

QStringList contractForm(const ContractEntry& row) {
    QStringList out;
    for (const ContractParam& p : row.params) {
        static const char* const kinds[] = {"s", "i", "b", "f", "d"};
        QString t = QString::fromLatin1(kinds[int(p.type)]);
        const bool output = p.direction != ParamDirection::In;
        if (output && p.type == ParamType::Text)
            t += QString::number(p.size);
        out << p.name.toUpper() + QLatin1Char(':') + t + (output ? QStringLiteral(">") : QString());
    }
    return out;
}

} // namespace

class TestStatementContract : public QObject {
    Q_OBJECT

private slots:
    // Every procedure of the engine is in the contract and every procedure of the contract is in
    // the engine.
    void engineHasExactlyTheContractsProcedures() {
        QSet<QString> contract;
        for (const ContractEntry& e : statementContract())
            if (e.isProcedure())
                contract.insert(e.name.toUpper());
        const QSet<QString> engine = upper(kvserver::procedureNames()) - kEngineOnly;
        QCOMPARE(sorted(engine - contract).join(QLatin1Char(',')), QString()); // in the engine only
        QCOMPARE(sorted(contract - engine).join(QLatin1Char(',')), QString()); // in the contract only
    }

    void engineProcedureTakesTheContractsParameters_data() {
        QTest::addColumn<QString>("procedure");
        QSet<QString> seen;
        for (const ContractEntry& e : statementContract())
            if (e.isProcedure() && !seen.contains(e.name.toUpper())) {
                seen.insert(e.name.toUpper());
                QTest::newRow(qPrintable(e.name)) << e.name;
            }
    }
    // Called with the contract's parameters on a demo database, the procedure reads exactly the
    // contract's inputs and returns exactly its outputs.
    void engineProcedureTakesTheContractsParameters() {
        QFETCH(QString, procedure);
        const Signature contract = signatureOf(procedure);
        QList<kvserver::ProcParam> params;
        for (const ContractParam& p : contract.callWith)
            params.append({p.name, sampleValue(p),
                           p.direction == ParamDirection::In ? kvserver::ParamDirection::In
                                                             : kvserver::ParamDirection::Out});
        kvserver::ParameterLookupRecorder recorder;
        QSet<QString> returned;
        bool complete = true;
        // Each procedure on the demo as it was made: what one changes is undone before the next.
        db_->exec(QStringLiteral("BEGIN"));
        const auto undo = qScopeGuard([this] { db_->exec(QStringLiteral("ROLLBACK")); });
        try {
            const kvserver::ProcResult r = kvserver::callProcedure(db_->handle, procedure, params);
            for (auto it = r.outputs.begin(); it != r.outputs.end(); ++it)
                returned.insert(it.key().toUpper());
        } catch (const kvserver::ServerError&) {
            // A refusal of the sample values (a basket with nothing to send, an order line no
            // longer as given) still shows what the procedure read before it.
            complete = false;
        }
        const QSet<QString> read = upper(recorder.names());
        QCOMPARE(differences(contract, read, returned, complete, kEngineIgnores.value(procedure.toUpper())),
                 QString());
    }

    // The comparison fails on either side's change: a parameter the engine reads that the row
    // lost, and one the row gained that the engine never reads.
    void aRowChangedOnOneSideFails() {
        Signature s = signatureOf(QStringLiteral("ap_CariYetkiGetir"));
        const QSet<QString> read{QStringLiteral("CARIKOD"), QStringLiteral("TERMINALNO")};
        QCOMPARE(differences(s, read, {}), QString());
        Signature lost = s;
        lost.inputs.remove(QStringLiteral("TERMINALNO"));
        QVERIFY(differences(lost, read, {}).contains(QLatin1String("TERMINALNO")));
        Signature gained = s;
        gained.inputs.insert(QStringLiteral("KULLANICI"));
        QVERIFY(differences(gained, read, {}).contains(QLatin1String("KULLANICI")));
        QVERIFY(differences(s, read, {QStringLiteral("SONUC")}).contains(QLatin1String("SONUC")));
    }

    // The table itself: parameter names unique within a row, text outputs sized, statements
    // named once, additions named.
    void contractRowsAreWellFormed() {
        QSet<QString> statementNames;
        for (const ContractEntry& e : statementContract()) {
            QSet<QString> names;
            for (const ContractParam& p : e.params) {
                QVERIFY2(!names.contains(p.name.toUpper()), qPrintable(e.name + QLatin1Char(' ') + p.name));
                names.insert(p.name.toUpper());
                if (p.direction != ParamDirection::In && p.type == ParamType::Text)
                    QVERIFY2(p.size > 0, qPrintable(e.name + QLatin1Char(' ') + p.name));
            }
            QVERIFY(e.callers != 0);
            QCOMPARE(e.isAddition(), !e.addition.isEmpty());
            if (!e.isProcedure()) {
                QVERIFY2(!statementNames.contains(e.name), qPrintable(e.name));
                statementNames.insert(e.name);
                QVERIFY(e.text);
            }
            for (const QString& extra : e.extraInputs)
                QVERIFY2(names.contains(extra.toUpper()), qPrintable(e.name + QLatin1Char(' ') + extra));
        }
    }

    // Each procedure the T-SQL for SQL Server makes takes the contract's parameters, in order, with
    // their types and directions; each procedure the contract counts as an addition has its T-SQL.
    // (kv_ procedures are the T-SQL's own helpers, which the program never calls.)
    void sqlServerProceduresTakeTheContractsParameters() {
        const QHash<QString, QStringList> tsql = sqlServerProcedures(QStringLiteral(KORVENTA_SQLSERVER_DIR));
        QVERIFY(!tsql.isEmpty());
        for (auto it = tsql.begin(); it != tsql.end(); ++it) {
            if (it.key().startsWith(QLatin1String("KV_")))
                continue;
            const QList<const ContractEntry*> rows = contractProcedureRows(it.key());
            QVERIFY2(!rows.isEmpty(), qPrintable(it.key() + QStringLiteral(" is not in the contract")));
            bool same = false;
            for (const ContractEntry* r : rows)
                same = same || contractForm(*r) == it.value();
            QVERIFY2(same,
                     qPrintable(it.key() + QStringLiteral(": ") + it.value().join(QLatin1Char(',')) +
                                QStringLiteral(" / ") + contractForm(*rows.first()).join(QLatin1Char(','))));
        }
        for (const ContractEntry& e : statementContract())
            if (e.isProcedure() && e.isAddition() && e.extraInputs.isEmpty())
                QVERIFY2(tsql.contains(e.name.toUpper()),
                         qPrintable(e.name + QStringLiteral(" has no T-SQL")));
    }

    // The parser itself, on a procedure written every way the files write one.
    void sqlServerParameterListsAreRead() {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("x.sql")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ALTER PROCEDURE dbo.ap_X\n    @A VARCHAR(35),\n    @B INT = 0,\n    @C FLOAT OUTPUT,\n"
                "    @D NVARCHAR(100) OUTPUT, @E DATETIME, @F BIT\nAS\nBEGIN\nEND;\nGO\n"
                "ALTER PROCEDURE dbo.ap_Y\nAS\nBEGIN\nEND;\n");
        f.close();
        const QHash<QString, QStringList> p = sqlServerProcedures(dir.path());
        QCOMPARE(p.value(QStringLiteral("AP_X")),
                 (QStringList{QStringLiteral("A:s"), QStringLiteral("B:i"), QStringLiteral("C:f>"),
                              QStringLiteral("D:s100>"), QStringLiteral("E:d"), QStringLiteral("F:b")}));
        QVERIFY(p.contains(QStringLiteral("AP_Y")));
        QVERIFY(p.value(QStringLiteral("AP_Y")).isEmpty());
    }

    void initTestCase() {
        QVERIFY(dir_.isValid());
        db_ = std::make_unique<ServerDb>(dir_.filePath(QStringLiteral("contract.db")));
        kvserver::generateDemo(db_->handle, demoOptions(60));
        const QString support = QString::fromLatin1(kvserver::kDemoSupportCode);
        db_->exec(
            QStringLiteral(
                "INSERT INTO TB_LOGIN (KULLANICI_KODU, ISPLASIYER, SONUC) SELECT plasiyer_giris_kodu, 1, 0 "
                "FROM tb_plasiyer WHERE PLASIYER_KODU = ?1 OR plasiyer_giris_kodu = ?1"),
            {support});
        const QVariantList order =
            db_->column(QStringLiteral("SELECT siparis_no FROM tb_siparis WHERE onaylanmis = 'H' AND kilitli "
                                       "= 'H' ORDER BY siparis_no LIMIT 1"));
        QVERIFY(!order.isEmpty());
        const QVariantList line = db_->column(
            QStringLiteral(
                "SELECT inckeyno FROM tb_siparisdetay WHERE siparis_no = ?1 ORDER BY inckeyno LIMIT 1"),
            {order.first()});
        const QVariantList stock =
            db_->column(QStringLiteral("SELECT STOK_KODU FROM TB_STOKSABIT ORDER BY STOK_KODU LIMIT 2"));
        QCOMPARE(stock.size(), 2);
        gSamples = {
            {QStringLiteral("KULLANICI"), support},
            {QStringLiteral("BAGLANTIID"),
             db_->column(QStringLiteral("SELECT MAX(BAGLANTIID) FROM TB_LOGIN")).first()},
            {QStringLiteral("SIPARIS_NO"), order.first()},
            {QStringLiteral("INCKEYNO"), line.value(0)},
            {QStringLiteral("STOKKODU"), stock.first()},
            {QStringLiteral("STOK_KODU"), stock.first()},
            {QStringLiteral("STOKKODLARI"),
             QStringLiteral("[\"%1\",\"%2\"]").arg(stock.at(0).toString(), stock.at(1).toString())},
            {QStringLiteral("ACIKLAMA"), QStringLiteral("deneme")},
            {QStringLiteral("SIFRE"), QStringLiteral("gizli")},
            {QStringLiteral("KILITLI"), QStringLiteral("H")},
            {QStringLiteral("ISLEM"), QStringLiteral("MUHASEBE")},
            {QStringLiteral("MIKTAR"), 1.0},
            {QStringLiteral("TAMAMLAYICI_ID"), 0},
        };
    }
    void cleanupTestCase() { db_.reset(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<ServerDb> db_;
};

QTEST_GUILESS_MAIN(TestStatementContract)
#include "tst_statement_contract.moc"
