// The configuration record: the settings row read into TProperties (against the embedded
// server's real tb_ayarlar), the company profile switches and the settings-only panels.

#include "database/connection.h"
#include "database/sqliteconnection.h"
#include "settings/company_profile.h"
#include "settings/properties.h"
#include "settings/settings_panels.h"
#include "settings/settings_reader.h"
#include "support/demo_database.h"

#include <QtTest>

class TestSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoDatabase> demo;
    std::unique_ptr<SqliteConnection> db;

    // Appends the assignment text to an UPDATE with no WHERE clause, so it changes every row of
    // tb_ayarlar; values can be bound through params, as gridColours binds :C to 0x0000FF.
    void setRow(const QString& assignments, const Params& params = {}) {
        db->exec(QStringLiteral("UPDATE tb_ayarlar SET ") + assignments, params);
    }

private slots:
    void initTestCase() {
        // The Turkish locale is set before any case runs, so numbers format with a decimal comma,
        // which currencyAndBranches relies on when it expects "1234,5679".
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        demo = std::make_unique<DemoDatabase>(50);
    }
    // Each case gets its own connection to the one demo database built in initTestCase, so row
    // changes can carry over into later cases unless a case undoes them.
    void init() { db = demo->open(); }
    // Dropping the connection after each case means no connection stays open past its case.
    void cleanup() { db.reset(); }

    // Every column the reader names exists on the server, and the demo row lands in the record.
    void readsTheDemoRow() {
        TProperties p;
        QStringList calls;
        SettingsHooks hooks;
        // All three hooks append to one list in the order they fire, so the checks below can test
        // both which hooks ran and in what order.
        hooks.statusInfoPanel.add("test", [&](const QString& t) { calls << QStringLiteral("info:") + t; });
        hooks.roleSteps.add("test", [&] { calls << QStringLiteral("roles"); });
        hooks.representativeContact.add("test", [&] { calls << QStringLiteral("contact"); });
        AyarlariOku(p, *db, hooks);
        ResultSet rs = db->query(QStringLiteral("SELECT PRG_BASLIK, VERSIYON, PRG_BILGI FROM tb_ayarlar"));
        QVERIFY(rs.next());
        QCOMPARE(p.Company, rs.text(QStringLiteral("PRG_BASLIK")));
        QVERIFY(!p.Company.isEmpty());
        QCOMPARE(p.Versiyon, rs.text(QStringLiteral("VERSIYON")));
        // The status info hook must be the first call, and it must receive the PRG_BILGI text from
        // the row.
        QCOMPARE(calls.first(), QStringLiteral("info:") + rs.text(QStringLiteral("PRG_BILGI")));
        // The role steps and then the contact hook must be the last two calls, in that order.
        QCOMPARE(calls.mid(calls.size() - 2),
                 (QStringList{QStringLiteral("roles"), QStringLiteral("contact")}));
    }

    // The quirks of the reader: repetition counters raised to 100 for all three, the later
    // aging column winning, E-text compared exactly.
    void rowQuirks_data() {
        QTest::addColumn<QString>("assignments");
        QTest::addColumn<int>("tekrar");
        QTest::addColumn<bool>("yaslandirma");
        QTest::addColumn<bool>("muhasebeOnay");
        // Values below 100 and NULL both read as 100, while 250 is kept; each row's expected value
        // is checked against all three repetition fields.
        QTest::newRow("tekrar below 100") << "BANNER_TEKRAR=7" << 100 << false << false;
        QTest::newRow("tekrar null") << "BANNER_TEKRAR=NULL" << 100 << false << false;
        QTest::newRow("tekrar above 100") << "BANNER_TEKRAR=250" << 250 << false << false;
        // When both aging columns are set, YASLANDIRMACIKSIN decides: 'H' turns aging off even
        // though YASLANDIRMA is 1.
        QTest::newRow("aging: later column off wins")
            << "YASLANDIRMA=1, YASLANDIRMACIKSIN='H'" << 100 << false << false;
        QTest::newRow("aging: later column on")
            << "YASLANDIRMA=0, YASLANDIRMACIKSIN='E'" << 100 << true << false;
        // Only the exact text 'E' turns the accounting approval on; 'e' and 'Evet' both leave it
        // off.
        QTest::newRow("E-text lower case is off") << "MUHASEBEONAY='e'" << 100 << false << false;
        QTest::newRow("E-text word is off") << "MUHASEBEONAY='Evet'" << 100 << false << false;
        QTest::newRow("E-text exact is on") << "MUHASEBEONAY='E'" << 100 << false << true;
    }
    void rowQuirks() {
        QFETCH(QString, assignments);
        QFETCH(int, tekrar);
        QFETCH(bool, yaslandirma);
        QFETCH(bool, muhasebeOnay);
        // The baseline is written first so that assignments left by earlier data rows cannot leak
        // into this one; the row's own assignments then overwrite it.
        setRow(QStringLiteral("BANNER_TEKRAR=100, YASLANDIRMA=0, YASLANDIRMACIKSIN='H', MUHASEBEONAY='H'"));
        setRow(assignments);
        TProperties p;
        // No hooks are registered here, so only the record's fields are checked.
        AyarlariOku(p, *db, {});
        QCOMPARE(p.BannerLeftTekrar, tekrar);
        QCOMPARE(p.BannerRightTekrar, tekrar);
        QCOMPARE(p.FootherTekrar, tekrar);
        QCOMPARE(p.Yaslandirma, yaslandirma);
        QCOMPARE(p.MuhasebeOnay, muhasebeOnay);
    }

    // A null colour column restores the default colour; 0 is black; others are 0x00BBGGRR.
    void gridColours() {
        // With the 0x00BBGGRR layout, 0x0000FF puts FF in the lowest (red) byte, so RENK3 should
        // come back as pure red, QColor(255, 0, 0).
        setRow(QStringLiteral("RENK1=NULL, RENK2=0, RENK3=:C"), {{QStringLiteral("C"), 0x0000FF}});
        QMap<int, std::optional<QColor>> colours;
        SettingsHooks hooks;
        // The hook receives each grid colour's index together with an optional colour; an empty
        // optional stands for restoring the default.
        hooks.gridStyleColour.add("test", [&](int i, std::optional<QColor> c) { colours[i] = c; });
        TProperties p;
        AyarlariOku(p, *db, hooks);
        QVERIFY(!colours.value(1).has_value());
        QCOMPARE(colours.value(2).value(), QColor(0, 0, 0));
        QCOMPARE(colours.value(3).value(), QColor(255, 0, 0));
    }

    // Without a settings row the record keeps its defaults, and the role steps still run.
    void missingRowKeepsDefaults() {
        // The guard rolls the DELETE back when the case ends, so later cases still find the
        // settings row.
        TransactionGuard undo(*db); // rolled back: the other cases keep the row
        db->exec(QStringLiteral("DELETE FROM tb_ayarlar"));
        TProperties p;
        bool roles = false;
        SettingsHooks hooks;
        hooks.roleSteps.add("test", [&] { roles = true; });
        AyarlariOku(p, *db, hooks);
        QVERIFY(roles);
        // These are the record's own defaults; BannerLeftTekrar stays 0 because the raise to 100
        // only happens when a row is read.
        QCOMPARE(p.MesajBaslik, QStringLiteral("Tervado Otomotiv"));
        QCOMPARE(p.FP_FormColor, QColor(247, 245, 241));
        QVERIFY(p.VexaHost);
        QCOMPARE(p.BannerLeftTekrar, 0);
        QCOMPARE(p.EuroID, 1);
        QCOMPARE(p.DolarID, 2);
    }

    void companyProfile_data() {
        QTest::addColumn<QString>("company");
        QTest::addColumn<int>("switchId");
        QTest::addColumn<bool>("on");
        // Switch ids are stored as int because they travel through a test data column;
        // companyProfile turns them back into ProfileSwitch.
        QTest::newRow("compact search panel") << "Tervado" << int(ProfileSwitch::CompactSearchPanel) << true;
        QTest::newRow("pack quantity") << "Tervado" << int(ProfileSwitch::PackQuantityColumn) << true;
        QTest::newRow("group code sets ALTGRUP2")
            << "Tervado" << int(ProfileSwitch::GroupCodeSetsAltGroup2) << true;
        QTest::newRow("spare box flag off")
            << "Tervado" << int(ProfileSwitch::SpareBoxAsSubGroup2Flag) << false;
        QTest::newRow("original code search off")
            << "Tervado" << int(ProfileSwitch::SearchByOriginalAndGroupCode) << false;
        // A company name the profile does not know turns every switch off; CompactSearchPanel is
        // checked as one example.
        QTest::newRow("unknown company: all off")
            << "Baska" << int(ProfileSwitch::CompactSearchPanel) << false;
    }
    void companyProfile() {
        QFETCH(QString, company);
        QFETCH(int, switchId);
        QFETCH(bool, on);
        QCOMPARE(CompanyProfile(company).on(ProfileSwitch(switchId)), on);
    }

    void currencyAndBranches() {
        // 1234.56789 has five decimals; currencyText must round it to four and use the Turkish
        // decimal comma, giving "1234,5679".
        db->exec(QStringLiteral("UPDATE TB_DOVIZ SET DOVIZ_DEGER=:V WHERE DOVIZ_ID=1"),
                 {{QStringLiteral("V"), 1234.56789}});
        QCOMPARE(currencyText(DovizKuru(*db, 1)), QStringLiteral("1234,5679"));
        // An id with no TB_DOVIZ row yields a rate of 0.0.
        QCOMPARE(DovizKuru(*db, 999), 0.0);

        // With false, the list holds exactly one place built from the settings row: its value is
        // SUBE_KODU followed by DEPO_KODU, and its tag is DEPO_KODU read as an integer.
        const QList<ShippingPlace> single = SubeListesiDoldur(*db, false);
        QCOMPARE(single.size(), 1);
        ResultSet rs = db->query(QStringLiteral("SELECT SUBE_KODU, DEPO_KODU FROM tb_ayarlar"));
        QVERIFY(rs.next());
        QCOMPARE(single.first().value,
                 rs.text(QStringLiteral("SUBE_KODU")) + rs.text(QStringLiteral("DEPO_KODU")));
        QCOMPARE(single.first().tag, rs.value(QStringLiteral("DEPO_KODU")).toInt());
        const QList<ShippingPlace> multi = SubeListesiDoldur(*db, true);
        // With true, the list has one entry for each row of TB_SUBELER.
        QCOMPARE(multi.size(), db->query(QStringLiteral("SELECT * FROM TB_SUBELER")).rowCount());
    }

    void salesContact() {
        ResultSet rs = db->query(QStringLiteral("SELECT PLASIYER_KODU, PLASIYER_ADI FROM tb_plasiyer"));
        QVERIFY(rs.next());
        // The code of the first salesperson row is looked up, and the contact's ACIKLAMA must
        // equal that salesperson's PLASIYER_ADI.
        const auto contact = TemsilciBilgisi(*db, rs.text(QStringLiteral("PLASIYER_KODU")));
        QVERIFY(contact.has_value());
        QCOMPARE(contact->ACIKLAMA, rs.text(QStringLiteral("PLASIYER_ADI")));
        // A code shaped like an SQL condition matches no salesperson, so no contact comes back.
        QVERIFY(!TemsilciBilgisi(*db, QStringLiteral("' OR 1=1 --")).has_value());
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
