// af_EngChange and af_KodSade as clients call them: through SQL on a registered connection.

#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <QtTest>
#include <sqlite3.h>

using namespace kvserver;

class TextFoldTest : public QObject {
    Q_OBJECT

private:
    sqlite3* db_ = nullptr;

    // The value is bound to :A, and the result is the first column of the first row. With no row,
    // the result is the text "<no row>", so the comparison fails visibly.
    QVariant eval(const QString& sql, const QVariant& arg) {
        Stmt st(db_, sql);
        st.bind(":A", arg);
        if (!st.step())
            return QStringLiteral("<no row>");
        return st.column(0);
    }

private slots:
    // Qt runs this before each test function and each data row. Every case therefore starts from a
    // fresh in-memory database, with the functions registered before any statement uses them.
    void init() {
        QCOMPARE(sqlite3_open(":memory:", &db_), SQLITE_OK);
        registerScalarFunctions(db_);
    }
    void cleanup() {
        sqlite3_close(db_);
        db_ = nullptr;
    }

    void engChange_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("folded");
        QTest::newRow("plain lower") << "fren balatasi"
                                     << "FREN BALATASI";
        QTest::newRow("dotted capital I") << "İSTANBUL"
                                          << "ISTANBUL";
        QTest::newRow("dotless small i") << "ılık"
                                         << "ILIK";
        QTest::newRow("small i goes to plain I, not İ") << "istanbul"
                                                        << "ISTANBUL";
        QTest::newRow("ş Ş") << "Şimşek"
                             << "SIMSEK";
        QTest::newRow("ğ Ğ") << "Ğağa"
                             << "GAGA";
        QTest::newRow("ç Ç") << "Çiçek"
                             << "CICEK";
        QTest::newRow("ö Ö") << "Özgür Ötücü"
                             << "OZGUR OTUCU";
        QTest::newRow("ü Ü") << "Ürün Ütü"
                             << "URUN UTU";
        QTest::newRow("legacy Ý ý (İ ı)") << "ÝzmÝr ýlýk"
                                          << "IZMIR ILIK";
        QTest::newRow("legacy Þ þ (Ş ş)") << "Þahin þiþ"
                                          << "SAHIN SIS";
        QTest::newRow("legacy Ð ð (Ğ ğ)") << "DOÐAN daðý"
                                          << "DOGAN DAGI";
        QTest::newRow("digits and punctuation kept") << "6178-4b40/40.B2 %_"
                                                     << "6178-4B40/40.B2 %_";
        // Letters outside the Turkish set are upper-cased and keep their accents.
        QTest::newRow("other letters upper-cased") << "éa"
                                                   << "ÉA";
        QTest::newRow("empty") << ""
                               << "";
    }
    void engChange() {
        QFETCH(QString, input);
        QFETCH(QString, folded);
        QCOMPARE(eval(QStringLiteral("SELECT af_EngChange(:A)"), input).toString(), folded);
        // The clients' two-argument form gives the same answer.
        QCOMPARE(eval(QStringLiteral("SELECT af_EngChange(:A, '')"), input).toString(), folded);
    }

    void foldedSpellingsMatchEachOther() {
        // A filter typed with Turkish letters finds a name stored with the legacy letters, and
        // the plain Latin spelling finds both.
        execScript(db_, QStringLiteral("CREATE TABLE c (n TEXT); INSERT INTO c VALUES ('ÞÝMÞEK OTO'), "
                                       "('Şimşek Oto'), ('Simsek Oto'), ('Sarı Oto');"));
        // Three of the four names fold to text containing SIMSEK. "Sarı Oto" folds to "SARI OTO"
        // and does not match.
        for (const QString& typed :
             {QStringLiteral("şimşek"), QStringLiteral("SIMSEK"), QStringLiteral("şİmŞek")}) {
            Stmt st(db_, QStringLiteral("SELECT COUNT(*) FROM c WHERE af_EngChange(n, '') LIKE "
                                        "af_EngChange(:A, '')"));
            // The % wildcards are added before folding, and the fold passes them through
            // unchanged.
            st.bind(":A", QStringLiteral("%") + typed + QStringLiteral("%"));
            QVERIFY(st.step());
            QCOMPARE(st.integer(0), 3);
        }
    }

    void nullInNullOut() {
        QVERIFY(eval(QStringLiteral("SELECT af_EngChange(:A)"), QVariant()).isNull());
        QVERIFY(eval(QStringLiteral("SELECT af_EngChange(:A, '')"), QVariant()).isNull());
        QVERIFY(eval(QStringLiteral("SELECT af_KodSade(:A)"), QVariant()).isNull());
    }

    void malformedUtf8IsKept() {
        // A stray byte from a legacy import stays in place instead of cutting the text.
        Stmt st(db_, QStringLiteral("SELECT hex(af_EngChange(CAST(x'61FF62' AS TEXT)))"));
        QVERIFY(st.step());
        QCOMPARE(st.text(0), QStringLiteral("41FF42"));
    }

    void kodSade_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("folded");
        QTest::newRow("dashes") << "6178-4b40-40b2"
                                << "61784B4040B2";
        QTest::newRow("blanks dots slashes") << "0 986 452.041/A"
                                             << "0986452041A";
        QTest::newRow("turkish letters") << "ÇŞ-ığ 1"
                                         << "CSIG1";
        // A code made only of separators folds to an empty string, not NULL.
        QTest::newRow("only separators") << " -./"
                                         << "";
        QTest::newRow("other punctuation kept") << "AB_12+3"
                                                << "AB_12+3";
    }
    void kodSade() {
        QFETCH(QString, input);
        QFETCH(QString, folded);
        QCOMPARE(eval(QStringLiteral("SELECT af_KodSade(:A)"), input).toString(), folded);
    }

    // SQLite accepts only deterministic functions in an index expression. CREATE INDEX succeeding
    // therefore shows that af_KodSade is registered as deterministic.
    void usableInAnIndex() {
        // Deterministic functions may back an expression index, and the planner uses it.
        execScript(db_, QStringLiteral("CREATE TABLE s (kod TEXT); "
                                       "CREATE INDEX ix_s ON s (af_KodSade(kod)); "
                                       "INSERT INTO s VALUES ('6178-4B40-40B2'), ('1111-2222-3333');"));
        Stmt plan(db_, QStringLiteral(
                           "EXPLAIN QUERY PLAN SELECT kod FROM s WHERE af_KodSade(kod) = af_KodSade(:A)"));
        plan.bind(":A", QStringLiteral("x"));
        QString detail;
        // Column 3 of each EXPLAIN QUERY PLAN row is its detail text. The texts of all rows are
        // joined before searching for the index name.
        while (plan.step())
            detail += plan.text(3);
        QVERIFY2(detail.contains(QLatin1String("ix_s")), qPrintable(detail));
        // A differently spelled code finds the stored one through the folded comparison.
        QCOMPARE(eval(QStringLiteral("SELECT kod FROM s WHERE af_KodSade(kod) = af_KodSade(:A)"),
                      QStringLiteral("61784b40 40b2"))
                     .toString(),
                 QStringLiteral("6178-4B40-40B2"));
    }
};

QTEST_GUILESS_MAIN(TextFoldTest)
#include "tst_text_fold.moc"
