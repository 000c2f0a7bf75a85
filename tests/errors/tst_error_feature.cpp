// The error feature in the main window's life: the creation installs HataYakala behind the
// application's notify(); an error leaving an event handler is logged beside the program and
// shown; a connection-loss text is logged and goes to the data module's connection check only; a crash record
// of the previous run is offered at the end of the first showing; the feature's end uninstalls.

#include "database/connection.h"
#include "session/data_module.h"
#include "session/first_showing.h"
#include "session/program_objects.h"
#include "session/shell_session.h"
#include "shell/tfrmlistemain.h"
#include "support/crash_record.h"
#include "support/error_application.h"
#include "support/error_feature.h"
#include "support/error_log.h"
#include "support/hata_yakala.h"
#include "support/scripted_presenter.h"
#include "support/tfrmhata.h"
#include "util/error_reporting.h"
#include "util/utilities.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace {

class Thrower final : public QObject {
    Q_OBJECT
public:
    explicit Thrower(QString message) : message_(std::move(message)) {}
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error(message_.toStdString());
        return QObject::event(e);
    }

private:
    QString message_;
};

void raiseFrom(const QString& message) {
    Thrower thrower(message);
    QEvent user(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &user);
}

KorventaApplication& korventaApp() {
    return *qobject_cast<KorventaApplication*>(QCoreApplication::instance());
}

// The main window, its error feature and the data module, as the program's assembly makes them.
struct Program {
    QTemporaryDir folder;
    ProgramObjects objects;
    TfrmListeMain main;
    ErrorFeature errors{main, objects, korventaApp()};
    TDataListeModul data;
    int windows = 0;
    QString shownClass;
    int answer = TfrmHata::Devam;

    Program() {
        setProgramFolder(folder.path());
        main.FormCreate();
        errors.attachDataModule(data);
        errors.handler()->runWindow = [this](TfrmHata& w) {
            ++windows;
            shownClass = w.fClassName;
            return answer;
        };
    }
    ~Program() { setProgramFolder(QString()); }
};

} // namespace

class TestErrorFeature : public QObject {
    Q_OBJECT
private slots:
    void creationInstallsTheHandlerAndItsEndRemovesIt() {
        {
            Program p;
            QVERIFY(p.errors.handler());
            QVERIFY(korventaApp().hasUncaughtHandler());
        }
        QVERIFY(!korventaApp().hasUncaughtHandler());
    }

    void anErrorIsLoggedBesideTheProgramAndShown() {
        Program p;
        raiseFrom(QStringLiteral("Kur bilgisi okunamadı"));
        QCOMPARE(p.windows, 1);
        QCOMPARE(p.shownClass, QStringLiteral("std::runtime_error"));
        QCOMPARE(p.errors.handler()->log().path(), errorLogPath());
        QVERIFY(errorLogPath().startsWith(p.folder.path()));
        QFile log(errorLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll())
                    .endsWith(QStringLiteral(" : std::runtime_error : Kur bilgisi okunamadı\n")));
    }

    // "Çıkış" ends the session and closes the main window without the closing question.
    void cikisEndsTheSessionAndClosesTheMainWindow() {
        ScriptedPresenter presenter;
        Program p;
        p.main.session().GirisBasarili = true;
        p.main.show();
        p.answer = TfrmHata::Cikis;
        raiseFrom(QStringLiteral("Beklenmeyen durum"));
        QCOMPARE(p.windows, 1);
        QVERIFY(!p.main.session().GirisBasarili);
        QVERIFY(!p.main.isVisible());
        QVERIFY(presenter.questions().isEmpty());
    }

    // A window's action whose database error has no handling of its own hands it on: the same
    // handler logs and shows it. Once the feature has ended, nothing of it is left installed.
    void anErrorHandedOnByAWindowIsLoggedAndShown() {
        {
            Program p;
            QPushButton page;
            reportError(&page, DbError(QStringLiteral("disk I/O error")));
            QCOMPARE(p.windows, 1);
            QCOMPARE(p.shownClass, QStringLiteral("DbError"));
            QFile log(errorLogPath());
            QVERIFY(log.open(QIODevice::ReadOnly));
            QVERIFY(
                QString::fromUtf8(log.readAll()).endsWith(QStringLiteral(" : DbError : disk I/O error\n")));
        }
        QVERIFY(!setProgramErrorHandler({}));
    }

    void connectionLossGoesToTheDataModulesCheck() {
        ScriptedPresenter presenter;
        Program p;
        int ended = 0;
        p.data.endSession = [&] { ++ended; };
        raiseFrom(QStringLiteral("[DBNETLIB][ConnectionWrite (send()).]General network error."));
        // No connection can be restored here: the check says so and ends the session.
        QCOMPARE(presenter.messages(),
                 QStringList{QStringLiteral("Ana Makina ile bağlantı koptu. Daha sonra tekrar deneyiniz")});
        QCOMPARE(ended, 1);
        QCOMPARE(p.windows, 0);
        // Not shown, but the log keeps it.
        QFile log(errorLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("General network error.")));
    }

    void aCrashRecordIsOfferedAtTheEndOfTheFirstShowing() {
        Program p;
        QFile record(crashRecordPath());
        QVERIFY(record.open(QIODevice::WriteOnly));
        record.write(
            "Korventa crash record\ntime: 2026-03-07 09:05:04 UTC\nversion: 1.0.0.1\nsignal: SIGSEGV (11)\n"
            "window: TfrmListeMain\nbacktrace:\nkorventa(+0x1234)[0x5555]\n");
        record.close();
        p.main.firstShowing().show().run(ShowStep::Timers);
        QCOMPARE(p.windows, 1);
        QCOMPARE(p.shownClass, QStringLiteral("SIGSEGV"));
        p.main.firstShowing().show().run(ShowStep::Timers);
        QCOMPARE(p.windows, 1);
    }
};

int main(int argc, char* argv[]) {
    KorventaApplication app(argc, argv);
    TestErrorFeature test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_error_feature.moc"
