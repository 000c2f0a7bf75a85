// The select statement of the lookup dialogs: its text on both engines, and what it finds on a
// real embedded database (Turkish letters, legacy letters, typed quotes, restrictions, order).

#include "database/sqldialect.h"
#include "database/sqliteconnection.h"
#include "ui/lookup_query.h"
#include "ui/rehber.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Builds the query that a lookup kind describes: its source, each listed field in order, its
// return field as the extra column, and its sort field. Filters and restriction are left for the
// caller to set.
LookupQuery queryFor(TRehberListType kind) {
    const RehberKind& k = rehberKind(kind);
    LookupQuery q(k.source);
    for (const RehberField& f : k.fields)
        q.addField(f.field);
    q.setExtraField(k.returnField);
    q.setSortField(k.sortField);
    return q;
}

// Renders each bound parameter as "name=value", so parameter lists can be compared as string
// lists, order included.
QStringList paramTexts(const Params& params) {
    QStringList out;
    for (const Param& p : params.list())
        out << p.name + QLatin1Char('=') + p.value.toString();
    return out;
}

// Reads one column by name across every row, in the order the query returned them.
QStringList column(const ResultSet& rs, const QString& name) {
    QStringList out;
    for (int r = 0; r < rs.rowCount(); ++r)
        out << rs.value(r, name).toString();
    return out;
}

} // namespace

class TestLookupQuery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void statementText_data();
    void statementText();
    void restrictionParameterMayNotTakeAFilterName();
    void namesInTheStatementText_data();
    void namesInTheStatementText();
    void everyLookupKindPassesTheNameCheck();

    void findsOnTheEmbeddedServer_data();
    void findsOnTheEmbeddedServer();
    void restrictionAndOrderWithoutFilter();

private:
    QTemporaryDir dir_;
    std::unique_ptr<SqliteConnection> db_;
};

void TestLookupQuery::initTestCase() {
    QVERIFY(dir_.isValid());
    // A fresh database file is made in the temporary directory, once for all tests of the class.
    // It goes away with dir_.
    db_ = SqliteConnection::create(dir_.filePath(QStringLiteral("lookup.db")), QStringLiteral("TEST.t1.v1"));
    struct Cari {
        const char* kod;
        const char* isim;
        const char* pls;
    };
    // Names as the distributor's data carries them: proper Turkish letters, the legacy
    // Windows-1252 stand-ins (Þ for Ş, Ý for İ), plain Latin spellings and a typed quote.
    const Cari cariler[] = {
        {"C003", "ŞAHİN OTO", "P1"},
        {"C001", "ÞAHÝN TÝCARET", "P1"},
        {"C002", "Sahin Ltd", "P2"},
        {"C004", "KAYA YEDEK PARÇA", "P1"},
        {"C005", "O'REILLY' OR '1'='1 OTO", "P2"},
        {"C006", "YÜZDE %50 İNDİRİM", "P1"},
    };
    // Every row gets the same IL, so a restriction on IL keeps rows by PLASIYER_KODU alone. C003
    // is inserted first, so any sorted result must come from ORDER BY rather than insertion order.
    for (const Cari& c : cariler)
        db_->exec(QStringLiteral("insert into tb_carisabit (CARI_KOD, CARI_ISIM, PLASIYER_KODU, IL) "
                                 "values (:KOD, :ISIM, :PLS, 'İSTANBUL')"),
                  {{"KOD", c.kod}, {"ISIM", QString::fromUtf8(c.isim)}, {"PLS", c.pls}});
}

// Each row names an engine, a lookup kind, the text per filter box, a restriction, and the exact
// SQL and filter parameters expected. Empty boxes add no condition. A box's parameter is named
// after its index (F0, F1, F2), and its value is wrapped in % on both sides.
void TestLookupQuery::statementText_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("filters"); // text per filter box, in order
    QTest::addColumn<QString>("kisit");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("params");

    const QString musteri = QStringLiteral("select cari_kod,cari_isim,KOSUL_KODU from VW_CARI where 1=1");
    QTest::newRow("no filter: whole source, restriction, order")
        << "sqlite" << int(rbMusteri) << QStringList() << " and PLASIYER_KODU=:PLS"
        << musteri + " and PLASIYER_KODU=:PLS ORDER BY cari_kod" << QStringList();
    // Box 0 is empty and skipped, while box 1 filters cari_isim. On SQL Server the compare
    // function gets a dbo. prefix, and the bound value is the typed text after a letter mapping
    // rather than the text as typed.
    QTest::newRow("filter on SQL Server: dbo. prefix, text bound after the letter table")
        << "sqlserver" << int(rbMusteri) << QStringList{"", "şahin"} << QString()
        << musteri + " and dbo.af_EngChange(cari_isim, '') LIKE dbo.af_EngChange(:F1, '') ORDER BY cari_kod"
        << QStringList{QStringLiteral("F1=%þahin%")};
    // The restriction comes after every filter condition and before ORDER BY.
    QTest::newRow("two filters on the embedded engine, restriction after them")
        << "sqlite" << int(rbMusteri) << QStringList{"C0", "", "K1"} << " and IL=:IL"
        << musteri +
               " and af_EngChange(cari_kod, '') LIKE af_EngChange(:F0, '')"
               " and af_EngChange(KOSUL_KODU, '') LIKE af_EngChange(:F2, '') and IL=:IL ORDER BY cari_kod"
        << QStringList{"F0=%C0%", "F2=%K1%"};
    // The typed quote goes into the parameter value unchanged; the statement text only holds the
    // placeholder.
    QTest::newRow("a typed quote stays in the bound value")
        << "sqlserver" << int(rbMarka) << QStringList{"x' OR '1'='1"} << QString()
        << "select MARKA from VW_MARKA where 1=1 and dbo.af_EngChange(MARKA, '') LIKE dbo.af_EngChange(:F0, "
           "'')"
        << QStringList{"F0=%x' OR '1'='1%"};
    // rbMusteriSiparis sorts by TARIH DESC, taken from its kind.
    QTest::newRow("descending sort of the order lookups")
        << "sqlite" << int(rbMusteriSiparis) << QStringList() << QString()
        << "select FATIRS_NO,CARI_KOD,CARI_ISIM,TARIH from VW_MUSTERI_SIPARIS where 1=1 ORDER BY TARIH DESC"
        << QStringList();
}

void TestLookupQuery::statementText() {
    QFETCH(QString, engine);
    QFETCH(int, kind);
    QFETCH(QStringList, filters);
    QFETCH(QString, kisit);
    QFETCH(QString, sql);
    QFETCH(QStringList, params);

    const SqliteDialect sqlite;
    const SqlServerDialect sqlServer;
    // Any engine name other than "sqlite" selects the SQL Server dialect.
    const SqlDialect& dialect = engine == QLatin1String("sqlite") ? static_cast<const SqlDialect&>(sqlite)
                                                                  : static_cast<const SqlDialect&>(sqlServer);
    LookupQuery q = queryFor(TRehberListType(kind));
    for (int i = 0; i < filters.size(); ++i)
        q.setFilterText(i, filters.at(i));
    // A restriction holding a placeholder gets one parameter, X=y, of its own. It is removed
    // before the comparison, so only filter parameters are checked.
    q.setRestriction(kisit, kisit.contains(QLatin1Char(':')) ? Params{{"X", "y"}} : Params{});
    const LookupStatement st = q.statement(dialect);
    QCOMPARE(st.sql, sql);
    QStringList got = paramTexts(st.params);
    got.removeAll(QStringLiteral("X=y"));
    QCOMPARE(got, params);
}

// The restriction's parameter f1 clashes with the filter parameter name F1 regardless of case.
// statement() therefore throws std::invalid_argument even though no filter text is set.
void TestLookupQuery::restrictionParameterMayNotTakeAFilterName() {
    LookupQuery q = queryFor(rbMusteri);
    q.setRestriction(QStringLiteral(" and cari_kod=:f1"), {{"f1", "C001"}});
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, q.statement(SqliteDialect()));
}

void TestLookupQuery::namesInTheStatementText_data() {
    // Where the name goes, on the customer lookup (fields cari_kod, cari_isim, KOSUL_KODU).
    QTest::addColumn<QString>("place"); // "source", "field", "extra" or "sort"
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written"); // how it appears in the statement; empty: refused

    // A refused row expects an empty written text, which the test reads as "statement() must
    // throw".
    const auto refused = [](const char* tag, const char* place, const QString& name) {
        QTest::newRow(tag) << QString::fromLatin1(place) << name << QString();
    };
    refused("source with a second statement", "source", QStringLiteral("VW_CARI; DROP TABLE tb_carisabit"));
    refused("source with a line comment", "source", QStringLiteral("VW_CARI --"));
    refused("source with a block comment", "source", QStringLiteral("VW_CARI/**/"));
    refused("source as a sub-select", "source", QStringLiteral("(select * from tb_kullanici)"));
    refused("source in brackets", "source", QStringLiteral("[VW_CARI]"));
    refused("source with an empty owner part", "source", QStringLiteral("dbo..VW_CARI"));
    refused("source ending in a dot", "source", QStringLiteral("VW_CARI."));
    refused("no source", "source", QString());
    refused("field with a quote", "field", QStringLiteral("cari_isim'"));
    refused("field with a double quote", "field", QStringLiteral("\"cari_isim\""));
    refused("field with a space", "field", QStringLiteral("cari isim"));
    refused("field with a comma", "field", QStringLiteral("cari_isim,SIFRE"));
    refused("field starting with a digit", "field", QStringLiteral("1cari"));
    // The schema's names are ASCII: "İL" is a misspelt IL, not a column.
    refused("field with a Turkish letter", "field", QStringLiteral("İL"));
    // Rows are read back by column name, which carries no owner.
    refused("field with its table", "field", QStringLiteral("VW_CARI.cari_isim"));
    refused("extra field with a comment", "extra", QStringLiteral("cari_kod;--"));
    refused("sort with a second statement", "sort", QStringLiteral("cari_kod; DELETE FROM tb_carisabit"));
    refused("sort with a sub-select", "sort", QStringLiteral("cari_kod, (select 1)"));
    refused("sort with more after the direction", "sort", QStringLiteral("cari_kod DESC --"));
    // A sort field must be one the select reads: cari_kod, cari_isim, KOSUL_KODU or the extra
    // field. SIFRE is none of these.
    refused("sort by a field the select does not read", "sort", QStringLiteral("SIFRE"));
    refused("sort by a column number", "sort", QStringLiteral("1"));

    // For accepted names, the row gives the text that must appear. An owner joined by one dot is
    // kept on the source.
    QTest::newRow("source with its owner") << "source"
                                           << "dbo.VW_CARI"
                                           << " from dbo.VW_CARI where 1=1";
    // An added field comes after the kind's own fields and right before "from".
    QTest::newRow("field with underscores and digits") << "field"
                                                       << "_OZEL_KOD2"
                                                       << ",KOSUL_KODU,_OZEL_KOD2 from";
    QTest::newRow("extra field") << "extra"
                                 << "PLASIYER_KODU"
                                 << ",KOSUL_KODU,PLASIYER_KODU from";
    QTest::newRow("descending sort") << "sort"
                                     << "cari_isim DESC"
                                     << " ORDER BY cari_isim DESC";
    // The field is written as given, and the direction is put in capitals. The field passes the
    // select-field check in other capitals, so that check ignores case.
    QTest::newRow("sort field in other capitals, direction in small letters") << "sort"
                                                                              << "kosul_kodu asc"
                                                                              << " ORDER BY kosul_kodu ASC";
}

void TestLookupQuery::namesInTheStatementText() {
    QFETCH(QString, place);
    QFETCH(QString, name);
    QFETCH(QString, written);

    // Only the named part of the customer lookup changes; the rest stays as its kind defines it.
    LookupQuery q = queryFor(rbMusteri);
    if (place == QLatin1String("source"))
        q.setSource(name);
    else if (place == QLatin1String("field"))
        q.addField(name);
    else if (place == QLatin1String("extra"))
        q.setExtraField(name);
    else
        q.setSortField(name);
    if (written.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, q.statement(SqlServerDialect()));
        return;
    }
    const LookupStatement st = q.statement(SqlServerDialect());
    // On failure the whole statement is printed to show where the name went.
    QVERIFY2(st.sql.contains(written), qPrintable(st.sql));
}

void TestLookupQuery::everyLookupKindPassesTheNameCheck() {
    // Every defined lookup kind must yield a statement with no refused name. A throw becomes a
    // failure naming the kind's caption and the exception text.
    for (const RehberKind& kind : rehberKinds()) {
        const LookupQuery q = queryFor(kind.kind);
        try {
            QVERIFY(q.statement(SqlServerDialect()).sql.startsWith(QStringLiteral("select ")));
        } catch (const std::invalid_argument& e) {
            QFAIL(qPrintable(kind.caption + QStringLiteral(": ") + QString::fromUtf8(e.what())));
        }
    }
}

void TestLookupQuery::findsOnTheEmbeddedServer_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");

    // Each row gives the codes that the cari_isim filter must return, in cari_kod order. Typing
    // "şahin" is expected to find the proper Turkish, the legacy-letter and the plain Latin
    // spellings alike.
    QTest::newRow("Turkish letters find legacy and Latin spellings")
        << QStringLiteral("şahin") << QStringList{"C001", "C002", "C003"};
    QTest::newRow("capital Turkish letters")
        << QStringLiteral("ŞAHİN") << QStringList{"C001", "C002", "C003"};
    // "sahin tic" matches only the name that continues with a legacy-letter "TİCARET" spelling.
    QTest::newRow("Latin spelling finds the Turkish ones")
        << QStringLiteral("sahin tic") << QStringList{"C001"};
    // The quote text is matched literally and finds only the row whose name contains it.
    QTest::newRow("injection text is matched as plain text")
        << QStringLiteral("' OR '1'='1") << QStringList{"C005"};
    QTest::newRow("statement terminator typed")
        << QStringLiteral("'; DELETE FROM tb_carisabit; --") << QStringList();
    // A % typed inside the text stays a wildcard. "şa%oto" needs "şa" and later "oto", which only
    // C003 has.
    QTest::newRow("a typed percent sign keeps its wildcard meaning")
        << QStringLiteral("şa%oto") << QStringList{"C003"};
    QTest::newRow("nothing matches") << QStringLiteral("zzz") << QStringList();
}

void TestLookupQuery::findsOnTheEmbeddedServer() {
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);

    // The rbCari lookup runs against the embedded database through that database's own dialect.
    LookupQuery q = queryFor(rbCari);
    q.setFilterText(1, typed); // cari_isim
    const LookupStatement st = q.statement(db_->dialect());
    QCOMPARE(column(db_->query(st.sql, st.params), QStringLiteral("cari_kod")), codes);
    // The table must still hold all six rows after each query, so no typed text ever ran as a
    // statement.
    QCOMPARE(db_->query(QStringLiteral("select count(*) as N from tb_carisabit")).value(0, "N").toInt(), 6);
}

void TestLookupQuery::restrictionAndOrderWithoutFilter() {
    LookupQuery q = queryFor(rbCari);
    // The caller's restriction lines carry their values as parameters.
    q.setRestriction(QStringLiteral(" and PLASIYER_KODU=:PLS") + QStringLiteral(" and il=:IL"),
                     {{"PLS", "P1"}, {"IL", QStringLiteral("İSTANBUL")}});
    const LookupStatement st = q.statement(db_->dialect());
    // Restricting to P1 and İSTANBUL keeps C001, C003, C004 and C006. Since C003 was inserted
    // first, this order can only come from ORDER BY cari_kod.
    QCOMPARE(column(db_->query(st.sql, st.params), QStringLiteral("cari_kod")),
             (QStringList{"C001", "C003", "C004", "C006"}));
}

// No widgets are used here, so a non-GUI application is enough.
QTEST_GUILESS_MAIN(TestLookupQuery)
#include "tst_lookup_query.moc"
