// The schema as the client's statements need it, and migrations that run once.

#include "database/sqldialect.h"
#include "database/statement_contract.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using namespace kvserver;

// Each test slot gets its own in-memory database from init, migrated to the current schema and
// with the scalar functions registered, and cleanup closes it afterwards. Tests that need an older
// schema open a second handle of their own, build it from part of the migration list, and close it
// themselves.
class SchemaTest : public QObject {
    Q_OBJECT

private:
    // Holds a handle only while a test slot runs: init sets it and cleanup closes it and sets it
    // back to null.
    sqlite3* db_ = nullptr;

    // Builds one line per schema object from sqlite_master, ordered by type and name, and adds
    // user_version as the last line. Two equal snapshots therefore mean that no table, index, view
    // or trigger was added, dropped or redefined and that the version number did not move.
    // COALESCE is needed because SQLite stores a NULL sql for the indexes it creates itself.
    QString schemaSnapshot() {
        Stmt st(db_,
                QStringLiteral("SELECT type || ' ' || name || ' ' || COALESCE(sql, '') FROM sqlite_master "
                               "ORDER BY type, name"));
        QStringList parts;
        while (st.step())
            parts << st.text(0);
        // Read with its own statement and appended, so a run that changes only the version still
        // yields a different snapshot.
        Stmt v(db_, QStringLiteral("PRAGMA user_version"));
        v.step();
        parts << QString::number(v.integer(0));
        return parts.join(QLatin1Char('\n'));
    }

    QStringList columnsOf(const QString& table) {
        Stmt st(db_, QStringLiteral("SELECT name FROM pragma_table_info(:T)"));
        st.bind(":T", table);
        QStringList cols;
        while (st.step())
            cols << st.text(0).toUpper();
        return cols;
    }

private slots:
    // QtTest runs this before every test slot. A failed open ends the slot here, before any
    // migration touches a null handle.
    void init() {
        QCOMPARE(sqlite3_open(":memory:", &db_), SQLITE_OK);
        createOrMigrate(db_);
        registerScalarFunctions(db_);
    }
    // Setting the handle back to null keeps the next init from meeting a closed handle.
    void cleanup() {
        sqlite3_close(db_);
        db_ = nullptr;
    }

    // The versions must read 1, 2, 3 … in list order, with no gap and no repeat. For example,
    // three migrations must carry 1, 2 and 3. The version the server reports must equal that of
    // the last migration.
    void migrationsAreNumberedWithoutGaps() {
        const QList<Migration>& list = migrations();
        QVERIFY(!list.isEmpty());
        for (int i = 0; i < list.size(); ++i)
            QCOMPARE(list.at(i).version, i + 1);
        QCOMPARE(schemaVersion(), list.last().version);
    }

    // A row is stored before migrating again, so a migration that rebuilt or emptied the table
    // would show as a count other than one. Running twice also covers a second pass that would act
    // only after a first repeated one.
    void migratingAgainChangesNothing() {
        execScript(db_, QStringLiteral("INSERT INTO TB_MARKA (MARKA) VALUES ('Korvane');"));
        const QString before = schemaSnapshot();
        createOrMigrate(db_);
        createOrMigrate(db_);
        QCOMPARE(schemaSnapshot(), before);
        Stmt st(db_, QStringLiteral("SELECT COUNT(*) FROM TB_MARKA"));
        QVERIFY(st.step());
        QCOMPARE(st.integer(0), 1);
    }

    // Orders written before their lines kept amounts get them from their stored quantities and
    // prices; an order still open gets its totals as the sums of them, a transferred one keeps
    // the totals it was transferred with.
    void orderLinesGetTheirAmounts() {
        // A second handle that is migrated only up to the step before line amounts, so rows can be
        // written in the old shape.
        sqlite3* old = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &old), SQLITE_OK);
        // Collects every migration before the first one whose name begins with "Order lines keep".
        // The size check below fails if no such step exists, because then the list would hold
        // every migration.
        QList<Migration> before;
        for (const Migration& m : migrations()) {
            if (QLatin1String(m.name).startsWith(QLatin1String("Order lines keep")))
                break;
            before << m;
        }
        QVERIFY(before.size() < migrations().size());
        // Passing an explicit list applies just those migrations. The call without a list further
        // down runs the rest over the rows already stored.
        createOrMigrate(old, before);
        // Totals as they were written: VAT from the VAT-included unit price (7 x 41.47 - 241.92).
        execScript(
            old, QStringLiteral(
                     "INSERT INTO tb_siparis (siparis_no, cari_kodu, onaylanmis, brut_toplam, iskonto, kdv, "
                     "genel_toplam) VALUES (1, 'C1', 'H', 291.69, 49.77, 48.37, 290.29), "
                     "(2, 'C1', 'E', 291.69, 49.77, 48.37, 290.29);"
                     "INSERT INTO tb_siparisdetay (siparis_no, cari_kodu, stok_kodu, miktar, brutfiyat, "
                     "netfiyat, kdv_orani) VALUES (1, 'C1', 'P', 7, 41.67, 34.56, 20), "
                     "(2, 'C1', 'P', 7, 41.67, 34.56, 20);"));
        // Worked numbers for each line: gross is 7 × 41.67 = 291.69 and net is 7 × 34.56 = 241.92.
        // VAT is 241.92 × 20 % = 48.384, which rounds to 48.38. The order marked 'H' has its VAT
        // and grand total worked out again (291.69 − 49.77 + 48.38 = 290.30). The one marked 'E'
        // keeps 48.37 and 290.29.
        createOrMigrate(old);
        Stmt lines(old, QStringLiteral("SELECT tutar, iskonto_yapilmis_tutar, kdv_tutar FROM tb_siparisdetay "
                                       "ORDER BY siparis_no"));
        for (int i = 0; i < 2; ++i) {
            QVERIFY(lines.step());
            QCOMPARE(lines.number(0), 291.69);
            QCOMPARE(lines.number(1), 241.92);
            QCOMPARE(lines.number(2), 48.38);
        }
        // Reset ends the stepping, so the statements no longer read from the database when it is
        // closed.
        lines.reset();
        Stmt orders(old, QStringLiteral("SELECT kdv, genel_toplam FROM tb_siparis ORDER BY siparis_no"));
        QVERIFY(orders.step());
        QCOMPARE(orders.number(0), 48.38);
        QCOMPARE(orders.number(1), 290.30);
        QVERIFY(orders.step());
        QCOMPARE(orders.number(0), 48.37);
        QCOMPARE(orders.number(1), 290.29);
        orders.reset();
        sqlite3_close(old);
    }

    // Selecting from each view makes SQLite resolve the tables and columns the view names, so a
    // view left pointing at a renamed or removed column fails here. The failure message names the
    // view and gives the engine's message.
    void everyViewCompiles() {
        Stmt views(db_, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name"));
        int n = 0;
        while (views.step()) {
            const QString name = views.text(0);
            try {
                // The name is double-quoted so it is read as an identifier whatever characters it
                // holds.
                Stmt probe(db_, QStringLiteral("SELECT * FROM \"%1\"").arg(name));
                probe.run();
            } catch (const ServerError& e) {
                QFAIL(qPrintable(name + QStringLiteral(": ") + QString::fromUtf8(e.what())));
            }
            ++n;
        }
        QVERIFY(n >= 7); // guards against a query that silently lists nothing
    }

    // The column names are written in mixed case on purpose. Both sides are upper-cased before
    // comparing, so a column matches in any case, and the failure message lists every missing
    // column at once.
    void settingsRowHasEveryColumnTheReaderReads() {
        static const char* const needed[] = {
            "teccat_adres",
            "ISKATALOG",
            "KATALOG_NAME",
            "VTSUNUCU_ADRES",
            "VTSUNUCU_USER",
            "VTSUNUCU_PASSWORD",
            "vtsunucu_dbase",
            "WEBADRESI",
            "SERINO",
            "VERSIYON",
            "YAZIHIZI",
            "ISK1NAME",
            "ISK2NAME",
            "ISK3NAME",
            "ISK4NAME",
            "ISK5NAME",
            "ISK6NAME",
            "ISK7NAME",
            "KMPISKONTOSU",
            "CEPISKNAME",
            "SANALPOS_ISACTIVE",
            "SANALPOS_WEB_ADRESYENI",
            "DOVIZ_ISVISIBLE",
            "MUADILGELSIN",
            "ISMINSIPARIS",
            "ISPLSCHANGE",
            "IS_SIPARISLIMIT",
            "SIPARIS_LIMITTUTAR",
            "SIPARIS_LIMITMESAJ",
            "IS_KARGOLIMIT",
            "KARGO_LIMITTUTAR",
            "KARGO_LIMITMESAJ",
            "STOKBAKIYECOLON",
            "STOKBAKIYECAPTION1",
            "STOKBAKIYECAPTION2",
            "STOKBAKIYECAPTION3",
            "STOKBAKIYECAPTION4",
            "FATURA_KILIT",
            "FATURA_MESAJ",
            "TUM_KILIT",
            "TUM_MESAJ",
            "VADE_UYARI",
            "VADE_ALTLIMIT",
            "VADE_GECMISGUN",
            "VADE_MESAJ",
            "HDOKUM_ISPASSWORD",
            "ISIRSALIYE",
            "ISSEPETSORGU",
            "ISPRINTCHECK",
            "PRG_BASLIK",
            "PRG_BILGI",
            "ISBAKIYETAKIBI",
            "ISKALEMNOT",
            "PROJE_KODU",
            "IS_PROJE",
            "COKLUCARI",
            "AKTARIM_TIPI",
            "DEK_SERINO",
            "IS_AKTARIM",
            "MUADILVARYOK",
            "EKRAN_KARARTMA",
            "MUADIL_AYRIEKRAN",
            "IRSALIYE_OZELDIZAYN",
            "YASLANDIRMA",
            "YASLANDIRMACIKSIN",
            "IS_COKLUSUBE",
            "PUAN_AKTIF",
            "PUAN_URUN",
            "MUADILCOKLUEKLEME",
            "SIPARIS_DEGISIM",
            "SIPARIS_ISKONTODEGISTIREMESIN",
            "SANALPOS_EXTERNAL",
            "IADE_AKTIF",
            "IADEURL",
            "KDVDAHIL",
            "CEKSENET_BUGUN_UYARI",
            "SERIOTOGELSIN",
            "MUHASEBEONAY",
            "SIPARIS_UYARISI",
            "WEBOEM",
            "BANNER_SURE",
            "BANNER_TEKRAR",
            "ALTBANNER",
            "USTBANNER",
            "YAZI_TEKRAR",
            "ISSIPARISBAKIYE",
            "SEPET_HIZLICARI",
            "AYLIKBORC_GOSTER",
            "ISKAMPANYA",
            "KAMPANYA_ADRES",
            "DUYURU_ADRES",
            "SEPET_KARSILANABILIR",
            "IS_YOLDASIPMIKTARI",
            "YOKSA_MUADILGOSTER",
            "NETSISAKTARIM_YAZDIRMA",
            "NETSISAKTARIM_HATAGEC",
            "KATALOG_GORUNUM",
            "RENK1",
            "RENK2",
            "RENK3",
            "MUSTERIISIM",
            "YURUYENYAZI",
            "POS_IMAGE",
            "FIYATSEKMESI",
            "SUBE_KODU",
            "DEPO_KODU",
            "SUBE_ADI",
        };
        // A missing table gives an empty list here, so every name would be reported as missing.
        const QStringList have = columnsOf(QStringLiteral("tb_ayarlar"));
        QStringList missing;
        for (const char* c : needed)
            if (!have.contains(QString::fromLatin1(c).toUpper()))
                missing << QString::fromLatin1(c);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    // Statements the client sends, exactly as it sends them: each must compile here.
    // Every statement of the client's contract, as the client sends it to the embedded engine.
    void clientStatementsCompile_data() {
        // One data row per contract entry, named after the entry, with its text rendered for the
        // SQLite dialect. Procedures are left out.
        QTest::addColumn<QString>("sql");
        const SqliteDialect dialect;
        for (const ContractEntry& e : statementContract())
            if (!e.isProcedure())
                QTest::newRow(qPrintable(e.name)) << e.text(dialect);
    }
    // Constructing the statement prepares it, and that is enough to check tables, columns and
    // syntax. It is never stepped, so statements that write change nothing.
    void clientStatementsCompile() {
        QFETCH(QString, sql);
        try {
            Stmt st(db_, sql);
        } catch (const ServerError& e) {
            QFAIL(e.what());
        }
    }

    // ID and ZAMANI are not given, so the table must fill them in: the first row's ID is 1, and
    // ZAMANI must be text that parses with millisecond precision. Each bind returns the statement,
    // which is what allows the calls to be chained.
    void searchLogStampsKeyAndTime() {
        Stmt ins(db_, QStringLiteral("INSERT INTO TB_ARAMA(KULLID,TERMINALNO,KISIT1,SONUC,AKTIFSURE,LOGINID) "
                                     "VALUES(:KULLID,:TERMINALNO,:KISIT1,:SONUC,:AKTIFSURE,:LOGINID)"));
        ins.bind(":KULLID", QStringLiteral("120.01.0001"))
            .bind(":TERMINALNO", 1)
            .bind(":KISIT1", QStringLiteral("x"));
        ins.bind(":SONUC", 0).bind(":AKTIFSURE", 3.0).bind(":LOGINID", 7);
        ins.run();
        Stmt st(db_, QStringLiteral("SELECT ID, ZAMANI FROM TB_ARAMA"));
        QVERIFY(st.step());
        QCOMPARE(st.integer(0), 1);
        QVERIFY(QDateTime::fromString(st.text(1), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).isValid());
    }

    // The stored code is upper case and the bound one lower case. A count of one shows that
    // equality on STOK_KODU ignores case.
    void codesCompareWithoutCase() {
        execScript(
            db_,
            QStringLiteral("INSERT INTO TB_STOKSABIT (STOK_KODU, STOK_ADI) VALUES ('6178-4B40-40B2', 'x');"));
        Stmt st(db_, QStringLiteral("SELECT COUNT(*) FROM TB_STOKSABIT WHERE STOK_KODU = :K"));
        st.bind(":K", QStringLiteral("6178-4b40-40b2"));
        QVERIFY(st.step());
        QCOMPARE(st.integer(0), 1);
    }

    // A file of the schema before basket lines were selected by default: the step keeps every
    // line with its own selection, the table's indexes and triggers, its key counter and the
    // views over it; a line the order-line insert writes (no sp_onay named) is selected.
    void basketDefaultStepOnAnOlderFile() {
        // The database is a real file in a temporary directory, because the test closes it and
        // opens it again, and an in-memory database is gone once it is closed.
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("eski.db")));
        sqlite3* old = nullptr;
        QCOMPARE(sqlite3_open(path.constData(), &old), SQLITE_OK);
        // Turns every row into its cells joined by '|'. NULL is written out as the word NULL, so
        // that a NULL and an empty text compare as different.
        const auto all = [](sqlite3* db, const char* sql) {
            Stmt st(db, sql);
            QStringList rows;
            while (st.step()) {
                QStringList cells;
                for (int i = 0; i < st.columnCount(); ++i)
                    cells << (st.isNull(i) ? QStringLiteral("NULL") : st.text(i));
                rows << cells.join(QLatin1Char('|'));
            }
            return rows;
        };
        // Ordered by key so the rows compare in the same order before and after the step.
        const char* const lines = "SELECT * FROM tb_sepet ORDER BY inckeyno";
        // The indexes and triggers on the basket table, with their SQL. Comparing them before and
        // after requires the step to leave each one exactly as it was defined.
        const char* const dependants =
            "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = 'tb_sepet' "
            "AND type IN ('index', 'trigger') ORDER BY type, name";
        // The column list leaves out sp_onay, so the new line's selection comes from the column
        // default alone.
        const char* const orderLineInsert =
            "insert into tb_sepet (cari_kodu,stok_kodu,miktar,plasiyermi,plasiyer_kodu,terminal_no,cep_isk,"
            "kayit_id,sp_not,OZELFIYAT) values ('C1','MG-1',2,'H','',1,0,'C1','',0)";
        QStringList before, shapeBefore;
        {
            execScript(old, QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;"));
            const QList<Migration>& list = migrations();
            // Requires at least a thirteenth migration, so that stopping after the first twelve
            // really leaves the default step to run.
            QVERIFY(list.size() > 12);
            createOrMigrate(old, list.mid(0, 12));
            // C2's line is stored and then deleted, so key 3 has been used and freed. The two
            // lines of C1 stay, one selected and one not.
            execScript(
                old,
                QStringLiteral(
                    "INSERT INTO TB_STOKSABIT (STOK_KODU, STOK_ADI, LISTE_FIAT) VALUES ('MG-1', 'a', 10), "
                    "('MG-2', 'b', 20), ('MG-3', 'c', 30);"
                    "INSERT INTO tb_sepet (cari_kodu, stok_kodu, miktar, sp_onay) VALUES ('C1', 'MG-2', 1, "
                    "1), "
                    "('C1', 'MG-3', 4, 0), ('C2', 'MG-2', 5, 1);"
                    "DELETE FROM tb_sepet WHERE cari_kodu = 'C2';"));
            before = all(old, lines);
            shapeBefore = all(old, dependants);
            QCOMPARE(before.size(), 2);
            QVERIFY(shapeBefore.size() >= 4); // the unique line index and the summary's triggers
        }
        // Closed before reopening, so the second connection sees only what was written to the
        // file.
        sqlite3_close(old);

        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path.constData(), &db), SQLITE_OK);
        // foreign_keys is set per connection in SQLite, so the new handle needs it again.
        execScript(db, QStringLiteral("PRAGMA foreign_keys=ON;"));
        // Runs every migration from the thirteenth on, the basket default step among them.
        createOrMigrate(db);
        QCOMPARE(all(db, lines), before);
        QCOMPARE(all(db, dependants), shapeBefore);
        // The default of sp_onay is now 1, while every stored line keeps its own value.
        QCOMPARE(all(db, "SELECT dflt_value FROM pragma_table_info('tb_sepet') WHERE name = 'sp_onay'"),
                 QStringList{"1"});

        execScript(db, QString::fromLatin1(orderLineInsert));
        // The key of the line that went away is not handed out again; the line is selected; the
        // product summary's trigger counted it; the views over the table still read it.
        QCOMPARE(all(db, "SELECT inckeyno, sp_onay FROM tb_sepet WHERE stok_kodu = 'MG-1'"),
                 QStringList{"4|1"});
        QCOMPARE(all(db, "SELECT SEPET_SAYISI FROM TB_STOKOZET WHERE STOK_KODU = 'MG-1'"), QStringList{"1"});
        // Three products have basket lines: MG-1 from the new insert, and MG-2 and MG-3 from C1's
        // lines. MG-3 counts although its line is not selected.
        QCOMPARE(all(db, "SELECT COUNT(*) FROM vw_stokozet_hesap WHERE SEPET_SAYISI > 0"), QStringList{"3"});
        QCOMPARE(all(db, "PRAGMA integrity_check"), QStringList{"ok"});
        QCOMPARE(all(db, "PRAGMA foreign_key_check"), QStringList{});
        // C1 already has a line for MG-2. The lower-case code must be rejected as a second line
        // for the same customer and product.
        QVERIFY_THROWS_EXCEPTION(ServerError,
                                 execScript(db, QStringLiteral("INSERT INTO tb_sepet (cari_kodu, stok_kodu) "
                                                               "VALUES ('C1', 'mg-2')")));
        sqlite3_close(db);
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(SchemaTest)
#include "tst_schema.moc"
