// The content in the program as the program's assembly puts it together, on a demo installation
// written by korventa-db whose picture and page addresses are moved to the test's loopback
// server: after the log-in the log-in message is on screen, the strips are loaded and show
// their pictures, the ticker runs, the campaign page shows its page and a periodic message is
// logged when it is closed.

#include "catalogue/catalogue_feature.h"
#include "catalogue/search_page.h"
#include "content/banner_strip.h"
#include "content/campaign_page.h"
#include "content/content_feature.h"
#include "content/marquee_status.h"
#include "content/tfrmbildirim.h"
#include "database/sqliteconnection.h"
#include "login/login_modal.h"
#include "login/tfrmgirisekrani.h"
#include "server/demo_content.h"
#include "server/demo_generator.h"
#include "session/shell_session.h"
#include "support/assembled_program.h"
#include "support/demo_installation.h"
#include "support/loopback_http_server.h"
#include "support/scripted_presenter.h"
#include "util/utilities.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

class ContentWiringTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString database_;
    LoopbackHttpServer http_;
    ModalRunner previousRunner_;

    int logRows() {
        SqliteConnection db;
        db.open(database_, QStringLiteral("check"));
        return db.query(QStringLiteral("select count(*) as N from tb_reklamdetay"))
            .value(0, QStringLiteral("N"))
            .toInt();
    }

    static TfrmBildirim* messageWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<TfrmBildirim*>(w); m && m->isVisible())
                return m;
        return nullptr;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        const QString tool =
            QDir(qEnvironmentVariable("KORVENTA_TEST_BIN")).filePath(QStringLiteral("korventa-db"));
        QVERIFY2(QFile::exists(tool), qPrintable(tool));
        database_ = QDir(dir_.path()).filePath(QStringLiteral("demo.db"));
        QProcess p;
        p.start(tool, {QStringLiteral("demo"), database_, QStringLiteral("--products"), QStringLiteral("150"),
                       QStringLiteral("--install"), dir_.path()});
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());

        // The drawn pictures and pages, served by the test's own server instead of korventa-db serve.
        const QDir content(QDir(dir_.path()).filePath(QStringLiteral("content")));
        for (const QString& name : content.entryList(QDir::Files)) {
            QFile f(content.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            LoopbackHttpServer::Response r;
            r.body = f.readAll();
            r.contentType = name.endsWith(QLatin1String(".html")) ? "text/html" : "image/png";
            r.etag = "\"" + name.toUtf8() + "\"";
            http_.set(QLatin1Char('/') + name, r);
        }
        SqliteConnection db;
        db.open(database_, QStringLiteral("setup"));
        const Params base{{QStringLiteral("OLD"), kvserver::demoContentBase()},
                          {QStringLiteral("NEW"), http_.url(QStringLiteral("/"))}};
        db.exec(QStringLiteral("update TB_BANNER set RESIM_ADRES = replace(RESIM_ADRES, :OLD, :NEW)"), base);
        db.exec(QStringLiteral("update TB_FOOTER set RESIM_ADRES = replace(RESIM_ADRES, :OLD, :NEW)"), base);
        db.exec(QStringLiteral("update tb_ayarlar set KAMPANYA_ADRES = replace(KAMPANYA_ADRES, :OLD, :NEW)"),
                base);

        setProgramFolder(dir_.path());
        previousRunner_ = logInWhenAsked(kvserver::kDemoCustomer.code, kvserver::kDemoCustomer.password);
    }

    void cleanupTestCase() {
        setModalRunner(previousRunner_);
        setProgramFolder({});
    }

    void afterTheLogIn() {
        ScriptedPresenter presenter{{true, true, true}};
        // The log-in message is a modal window of the log-in: read, then closed by a click.
        QString helloText;
        bool helloClosedByClick = false;
        ModalRunner login;
        login = setModalRunner([&](QDialog& d) {
            auto* hello = qobject_cast<TfrmBildirim*>(&d);
            if (!hello)
                return login(d);
            hello->show();
            auto* text = hello->findChild<QLabel*>(QStringLiteral("lblMesaj"));
            helloText = text->text();
            QTest::mouseClick(text, Qt::LeftButton);
            helloClosedByClick = !hello->isVisible();
            return hello->result();
        });
        AssembledProgram program;
        program.start();
        setModalRunner(login);
        QVERIFY(program.main.session().GirisBasarili);
        ContentFeature* content = program.feature<ContentFeature>();
        QVERIFY(content);

        // The log-in message, shown once and never logged.
        QVERIFY2(helloText.contains(QStringLiteral("hoş geldiniz")), qPrintable(helloText));
        QVERIFY(helloClosedByClick);
        QVERIFY(!messageWindow());
        QCOMPARE(logRows(), 0);

        // The strips are loaded on their threads and show the served pictures.
        content->waitForLoaders();
        QTRY_VERIFY(content->strip(ContentFeature::Strip::Left).isOpen());
        QVERIFY(content->strip(ContentFeature::Strip::Left).rows().size() >= 2);
        QVERIFY(!content->strip(ContentFeature::Strip::Right).rows().isEmpty());
        QVERIFY(!content->strip(ContentFeature::Strip::Footer).rows().isEmpty());
        QVERIFY(content->timer(ContentFeature::Strip::Left).isActive());
        for (const char* name : {"imgLeftBanner", "imgRightBanner", "imgFooter"}) {
            auto* picture = program.main.findChild<QLabel*>(QString::fromLatin1(name));
            QVERIFY(picture);
            QTRY_VERIFY2(!picture->pixmap().isNull(), name);
        }
        QVERIFY(http_.hits(QStringLiteral("/banner-sol-1.png")) >= 1);

        // The ticker.
        content->tmrYuruyenYaziTimer();
        QVERIFY(!content->marquee()->text().isEmpty());
        QVERIFY(content->marquee()->isScrolling());
        QVERIFY(program.main.findChild<QWidget*>(QStringLiteral("ledHaber"))->isVisible());

        // The campaign page from the settings' address.
        program.main.showPage(QStringLiteral("tabKampanya"));
        QTRY_VERIFY(
            content->campaignPage()->wbKampanya()->toPlainText().contains(QStringLiteral("Kampanyalar")));

        // A periodic message: its close writes the display log.
        QVERIFY(content->tmrReklam().isActive());
        content->tmrReklamTimer();
        TfrmBildirim* periodic = messageWindow();
        QVERIFY(periodic);
        QVERIFY(!content->tmrReklam().isActive()); // off while its message is on screen
        QTest::mouseClick(periodic, Qt::LeftButton);
        QTRY_VERIFY(!messageWindow());
        QCOMPARE(logRows(), 1);
        QTRY_VERIFY(content->tmrReklam().isActive());

        // A search banner: the search page shown, searched for its text and brand; the banner
        // leaves the quick-search box empty.
        BannerRow search;
        search.ISLINK = QStringLiteral("A");
        search.ARAMATEXT = QStringLiteral("BALATA");
        content->strip(ContentFeature::Strip::Left).finishLoad({search});
        content->imgLeftBannerDblClick();
        TAramaSayfasi* arama = program.feature<CatalogueFeature>()->searchPage();
        QVERIFY(arama);
        QCOMPARE(program.main.currentPage(), static_cast<QWidget*>(arama));
        QVERIFY(arama->resultCount() > 0);
        QVERIFY(arama->panelCriteria().hizliArama.isEmpty());
    }
};

QTEST_MAIN(ContentWiringTest)
#include "tst_content_wiring.moc"
