// The libraries that only some users need live in shared modules loaded on first use: the
// program, put together as main() does, reaches its login window without mapping any of them
// and without drawing its main window behind it;
// each feature loads its module when it is used and works through it; and where a module is
// missing, the feature says so in Turkish instead of failing.
//
// The order of the functions matters: a module once loaded stays loaded for the process.

#include "finance/balance_chart.h"
#include "login/tfrmgirisekrani.h"
#include "orders/part_list_reader.h"
#include "server/demo_generator.h"
#include "session/login_vault.h"
#include "support/assembled_program.h"
#include "support/demo_installation.h"
#include "support/mail_send.h"
#include "support/process_seams.h"
#include "support/scripted_presenter.h"
#include "ui/excel_export.h"
#include "util/loadable_module.h"

#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QTcpServer>
#include <QtTest>
#include <optional>

namespace {

// What the features load, and the library each module brings.
const QStringList kOptionalLibraries = {
    QStringLiteral("libcurl"),          QStringLiteral("libxlsxwriter"),  QStringLiteral("libzip.so"),
    QStringLiteral("libQt6Charts"),     QStringLiteral("libqt6keychain"), QStringLiteral("korventa_mail"),
    QStringLiteral("korventa_xlsx"),    QStringLiteral("korventa_zip"),   QStringLiteral("korventa_chart"),
    QStringLiteral("korventa_keychain")};

// The files mapped into this process.
QStringList mappedFiles() {
    // When /proc/self/maps cannot be opened the list comes back empty. The first test turns that
    // into a failure instead of a vacuous pass.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // Each maps line carries its path from the first '/' onward. A library maps several
        // segments, so its path is added only once.
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && !files.contains(QString::fromUtf8(line.mid(slash))))
            files << QString::fromUtf8(line.mid(slash));
    }
    return files;
}

// Lists every mapped path that contains any of the given names. A path is listed once for each
// name it contains.
QStringList mappedOf(const QStringList& names) {
    QStringList found;
    for (const QString& file : mappedFiles())
        for (const QString& name : names)
            if (file.contains(name))
                found << file;
    return found;
}

// Selects the feature a data row exercises. The Q_DECLARE_METATYPE below lets QTest columns carry
// it.
enum class Use { Excel, PartList, Mail, Chart, Keychain };

ExcelTable smallTable() {
    ExcelTable table;
    // Values are stored column by column: STOK_KODU holds "ŞK-1" and "ŞK-2", and MIKTAR holds 3
    // and 5. Read back as a sheet this gives row 0 as the header, cell(1,0) "ŞK-1" and cell(2,1)
    // "5".
    table.columns = {
        {QStringLiteral("STOK_KODU"), QStringLiteral("Stok Kodu"), 100, KvFormat::Text, QString()},
        {QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), 60, KvFormat::Integer, QString()}};
    table.values = {{QStringLiteral("ŞK-1"), QStringLiteral("ŞK-2")}, {3, 5}};
    table.rowCount = 2;
    return table;
}

// A loopback port that refuses connections: one just let go.
quint16 closedPort() {
    QTcpServer server;
    // With no port given, listen picks a free one. After close() nothing listens there, so a
    // connection is refused unless another process takes the port in between.
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

Q_DECLARE_METATYPE(Use)

class LoadableModulesTest : public QObject {
    Q_OBJECT

private:
    // Filled by installDemo in the first test and released in cleanup, so the demo installation
    // lives only for that test.
    std::unique_ptr<QTemporaryDir> dir_;
    ModalRunner previousRunner_;
    // Emplaced in init and reset in cleanup, so every test function runs with a fresh
    // ProcessSeams.
    std::optional<ProcessSeams> seams_;

private slots:
    void init() { seams_.emplace(); }

    void cleanup() {
        seams_.reset();
        dir_.reset();
    }

    // This must run first: a module loaded by a later test stays mapped and would show up here.
    void nothingOptionalIsMappedAtTheLoginWindow() {
        // Without the maps file the emptiness check below would pass for any program, so that case
        // fails instead.
        QVERIFY2(!mappedFiles().isEmpty(), "this system has no /proc/self/maps");
        QString database;
        installDemo(dir_, database, previousRunner_, QStringLiteral("musteri"), kvserver::kDemoCustomer.code,
                    kvserver::kDemoCustomer.password);
        QStringList atLogin;
        bool loginShown = false;
        // Starts true, so the check after start() only passes if the login window was actually
        // reached and measured.
        bool mainShownAtLogin = true;
        const TfrmListeMain* mainWindow = nullptr;
        ScriptedPresenter presenter;
        ProgramAssembly::Options options;
        options.presenter = &presenter;
        // Every modal dialog goes through this runner. For the login window it shows the dialog
        // and processes events so the window really appears. It then records what is visible and
        // mapped at that moment. Returning Rejected cancels the login for every dialog.
        options.modalRunner = [&](QDialog& d) {
            if (qobject_cast<TfrmGirisEkrani*>(&d)) {
                d.show();
                QCoreApplication::processEvents();
                loginShown = d.isVisible();
                mainShownAtLogin = mainWindow && mainWindow->isVisible();
                atLogin = mappedOf(kOptionalLibraries);
            }
            return int(QDialog::Rejected);
        };
        {
            // The program lives in this scope so it is destroyed before its deferred deletions are
            // flushed below.
            AssembledProgram program(options);
            mainWindow = &program.main;
            program.start();
            QVERIFY(loginShown);
            QVERIFY2(atLogin.isEmpty(), qPrintable(atLogin.join(QStringLiteral(", "))));
            // The login window comes first; a cancelled login never shows the main window.
            QVERIFY(!mainShownAtLogin);
            QVERIFY(!program.main.isVisible());
            program.main.close();
        }
        // Flushes deleteLater requests left by the program's widgets, so nothing of it survives
        // into the next test function.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Where no module can be found, each feature tells the user why, naming the module.
    void missingModuleIsToldWhereItIsUsed_data() {
        QTest::addColumn<Use>("use");
        QTest::addColumn<QString>("module");
        QTest::newRow("Excel'e Aktar") << Use::Excel << "korventa_xlsx";
        QTest::newRow("part list from XLSX") << Use::PartList << "korventa_zip";
        QTest::newRow("error mail") << Use::Mail << "korventa_mail";
        QTest::newRow("balance chart") << Use::Chart << "korventa_chart";
        QTest::newRow("Şifremi Hatırla") << Use::Keychain << "korventa_keychain";
    }

    void missingModuleIsToldWhereItIsUsed() {
        QFETCH(Use, use);
        QFETCH(QString, module);
        // Neither Qt's library paths nor the test's own folder hold the modules.
        const QStringList paths = QCoreApplication::libraryPaths();
        // With Qt's library paths empty, the loader has nowhere left to find the modules. The
        // scope guard restores the paths on every exit, including the early return of a failed
        // QVERIFY.
        QCoreApplication::setLibraryPaths({});
        const auto restore = qScopeGuard([&paths] { QCoreApplication::setLibraryPaths(paths); });
        QTemporaryDir dir;
        ScriptedPresenter presenter;
        QString told;
        switch (use) {
        case Use::Excel: {
            KvGrid grid;
            grid.addColumn(
                {QStringLiteral("STOK_KODU"), QStringLiteral("Stok Kodu"), 100, KvFormat::Text, {}});
            grid.setRows({"STOK_KODU"}, {{QStringLiteral("ŞK-1")}});
            bool asked = false;
            // The chooser only records that it was asked. The test demands it is never asked,
            // because the missing module is noticed before a file name is needed.
            setExcelFileChooser([&asked, &dir](QWidget*) {
                asked = true;
                return dir.filePath(QStringLiteral("liste.xlsx"));
            });
            // The export gives an empty result and leaves exactly one message with the presenter,
            // which becomes the text checked at the end.
            QVERIFY(SaveToExcelReportingErrors(&grid).isEmpty());
            QVERIFY2(!asked, "the file name is asked for although nothing can be written");
            QCOMPARE(presenter.messages().size(), 1);
            told = presenter.messages().constFirst();
            // Calling the writer directly throws ExcelExportError and must not leave a partly
            // written file behind.
            QVERIFY_THROWS_EXCEPTION(ExcelExportError,
                                     writeXlsx(smallTable(), dir.filePath(QStringLiteral("b.xlsx"))));
            QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("b.xlsx"))));
            break;
        }
        case Use::PartList: {
            // The bytes start with the ZIP local-header signature, so only the missing zip module
            // can stop the read. The reader reports an error instead of rows.
            const PartListTable table = readPartListXlsx(QByteArray("PK\x03\x04 not read"));
            QVERIFY(table.rows.isEmpty());
            told = table.error;
            break;
        }
        case Use::Mail: {
            TMailSend mail(QStringLiteral("127.0.0.1"), QStringLiteral("Tervado - Korventa"),
                           QStringLiteral("pw"), QStringLiteral("destek@example.com"));
            QVERIFY(!mail.SendMesaj(QStringLiteral("hata@example.com"), QStringLiteral("Hata Kaydı"),
                                    QStringLiteral("<p>rapor</p>")));
            told = mail.lastError();
            QString problem;
            // The error text from the failed send must match what mailModuleAvailable reports, so
            // both paths give the user the same reason.
            QVERIFY(!mailModuleAvailable(&problem));
            QCOMPARE(problem, told);
            break;
        }
        case Use::Chart: {
            BalanceChart chart;
            chart.setCourse({{QStringLiteral("2025-01"), 1000}, {QStringLiteral("2025-02"), 2500}});
            // The figures are kept whether drawn or not.
            QCOMPARE(chart.points().size(), 2);
            // Without the chart module the widget shows a label named lblGrafikYok instead of a
            // chart.
            QVERIFY(chart.findChild<QLabel*>(QStringLiteral("lblGrafikYok")));
            told = chart.problem();
            break;
        }
        case Use::Keychain: {
            std::unique_ptr<PasswordVault> vault = systemKeychain();
            QVERIFY(!vault->available());
            QVERIFY(!vault->write(QStringLiteral("korventa-test"), QStringLiteral("x")));
            told = vault->unavailableText();
            break;
        }
        }
        // Every feature's message must name the module and say "bulunamadı". The failed attempt
        // must also leave that module unmapped.
        QVERIFY2(told.contains(module) && told.contains(QStringLiteral("bulunamadı")), qPrintable(told));
        QVERIFY2(mappedOf({module}).isEmpty(), qPrintable(module));
    }

    // With the modules beside the program, each feature loads its own on first use and works.
    void eachFeatureLoadsItsModuleWhenUsed_data() {
        QTest::addColumn<Use>("use");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("library");
        QTest::newRow("Excel'e Aktar") << Use::Excel << "korventa_xlsx"
                                       << "libxlsxwriter";
        QTest::newRow("part list from XLSX") << Use::PartList << "korventa_zip"
                                             << "libzip.so";
        QTest::newRow("error mail") << Use::Mail << "korventa_mail"
                                    << "libcurl";
        QTest::newRow("balance chart") << Use::Chart << "korventa_chart"
                                       << "libQt6Charts";
        QTest::newRow("Şifremi Hatırla") << Use::Keychain << "korventa_keychain"
                                         << "libqt6keychain";
    }

    void eachFeatureLoadsItsModuleWhenUsed() {
        QFETCH(Use, use);
        QFETCH(QString, module);
        QFETCH(QString, library);
        // Neither the module nor its library may be mapped yet. This relies on no earlier test
        // function having used the feature.
        QVERIFY(mappedOf({module, library}).isEmpty());
        QTemporaryDir dir;
        ScriptedPresenter presenter;
        switch (use) {
        case Use::Excel: {
            const QString path = dir.filePath(QStringLiteral("liste.xlsx"));
            QVERIFY(writeXlsx(smallTable(), path));
            QVERIFY(QFile(path).size() > 0);
            break;
        }
        case Use::PartList: {
            // A workbook of the XLSX module, read back through the zip module.
            const QString path = dir.filePath(QStringLiteral("parca.xlsx"));
            // The sheet written through the XLSX module is read back through the zip module. Its
            // three rows are the header plus smallTable's two rows, and the number 5 comes back as
            // the text "5".
            QVERIFY(writeXlsx(smallTable(), path));
            const PartListTable table = readPartListFile(path);
            QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
            QCOMPARE(table.rows.size(), 3);
            QCOMPARE(table.cell(1, 0), QStringLiteral("ŞK-1"));
            QCOMPARE(table.cell(2, 1), QStringLiteral("5"));
            break;
        }
        case Use::Mail: {
            // No server listens: the module answers with the client's own reason.
            TMailSend mail(QStringLiteral("127.0.0.1"), QStringLiteral("Tervado - Korventa"),
                           QStringLiteral("pw"), QStringLiteral("destek@example.com"));
            // The closed port and the short timeout make the send fail quickly. The error must be
            // the mail client's own reason, not the missing-module text, so it must not name the
            // module.
            mail.setPort(closedPort());
            mail.setTimeout(10);
            QVERIFY(!mail.SendMesaj(QStringLiteral("hata@example.com"), QStringLiteral("Hata Kaydı"),
                                    QStringLiteral("<p>rapor</p>")));
            QVERIFY(!mail.lastError().isEmpty());
            QVERIFY2(!mail.lastError().contains(module), qPrintable(mail.lastError()));
            break;
        }
        case Use::Chart: {
            BalanceChart chart;
            chart.setCourse({{QStringLiteral("2025-01"), 1000}, {QStringLiteral("2025-02"), -2500}});
            QVERIFY(chart.problem().isEmpty());
            QVERIFY(!chart.findChild<QLabel*>(QStringLiteral("lblGrafikYok")));
            // Points take the month's index as x and keep the sign of y: (0, 1000) and (1, -2500).
            QCOMPARE(chart.points(), (QList<QPointF>{{0, 1000}, {1, -2500}}));
            break;
        }
        case Use::Keychain: {
            // Whether a keychain service runs here or not, the module answers.
            std::unique_ptr<PasswordVault> vault = systemKeychain();
            // The text is only compared when the keychain is unavailable; an available keychain
            // needs no message.
            if (!vault->available())
                QCOMPARE(vault->unavailableText(), keychainMissingText());
            break;
        }
        }
        const QStringList loaded = mappedOf({module, library});
        // At least one mapped path is expected for each name, the module and the library it
        // brings.
        QVERIFY2(loaded.size() >= 2, qPrintable(loaded.join(QStringLiteral(", "))));
        // A feature that works must not have shown anything to the user through the presenter.
        QVERIFY(presenter.shown().isEmpty());
    }
};

QTEST_MAIN(LoadableModulesTest)
#include "tst_loadable_modules.moc"
