#pragma once
// A demo installation written by the korventa-db tool, copied into a fresh temporary folder and
// made the program's folder, and a login window that logs in as the given user when the program
// shows it. For the tests that run the whole program from its installation. Each role's
// installation is written once per test program and copied for every test.
//
//   installDemo(dir_, database_, previousRunner_, QStringLiteral("musteri"), "120.01.0001", "bayi1234");
//   ...
//   setModalRunner(previousRunner_);  // in cleanup()

#include "login/login_modal.h"
#include "login/tfrmgirisekrani.h"
#include "util/utilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Makes the login window, when the program shows it, log in as this user; returns the modal
// runner it replaced (put back in cleanup()).
inline ModalRunner logInWhenAsked(const char* code, const char* password) {
    return setModalRunner([code, password](QDialog& d) {
        auto* login = qobject_cast<TfrmGirisEkrani*>(&d);
        if (!login)
            return int(QDialog::Rejected);
        login->show();
        login->findChild<QLineEdit*>(QStringLiteral("edtKullaniciKodu"))->setText(QString::fromUtf8(code));
        login->findChild<QLineEdit*>(QStringLiteral("edtKullaniciSifre"))
            ->setText(QString::fromUtf8(password));
        login->findChild<QPushButton*>(QStringLiteral("btnGiris"))->click();
        return login->result();
    });
}

// The folder of a role's installation as korventa-db wrote it, written on the first call of
// the test program.
inline QString demoTemplate(const QString& role) {
    static QHash<QString, std::shared_ptr<QTemporaryDir>> written;
    if (const auto dir = written.value(role))
        return dir->path();
    auto dir = std::make_shared<QTemporaryDir>();
    const QString tool =
        QDir(qEnvironmentVariable("KORVENTA_TEST_BIN")).filePath(QStringLiteral("korventa-db"));
    if (!QFile::exists(tool))
        return {};
    QProcess p;
    p.start(tool, {QStringLiteral("demo"), QDir(dir->path()).filePath(QStringLiteral("demo.db")),
                   QStringLiteral("--products"), QStringLiteral("150"), QStringLiteral("--install"),
                   dir->path(), QStringLiteral("--role"), role});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning("korventa-db demo: %s", p.readAllStandardError().constData());
        return {};
    }
    written.insert(role, dir);
    return dir->path();
}

// Copies the files of `from` (the installation is one flat folder but for its content folder)
// into `to`, keeping their modes.
inline bool copyFolder(const QString& from, const QString& to) {
    QDir source(from);
    QDir().mkpath(to);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir()) {
            if (!copyFolder(entry.filePath(), target))
                return false;
        } else if (!QFile::copy(entry.filePath(), target)) {
            return false;
        }
    }
    return true;
}

inline void installDemo(std::unique_ptr<QTemporaryDir>& dir, QString& database, ModalRunner& previousRunner,
                        const QString& role, const char* code, const char* password) {
    const QString written = demoTemplate(role);
    QVERIFY2(!written.isEmpty(), "korventa-db could not write the demo installation");
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(copyFolder(written, dir->path()));
    database = QDir(dir->path()).filePath(QStringLiteral("demo.db"));
    setProgramFolder(dir->path());
    // The copy's settings point at the copy's database, not the written one.
    IniYaz(QStringLiteral("Ayarlar.ini"), QStringLiteral("Connect"), QStringLiteral("Veritabani"), database);
    QCOMPARE(IniOku(QStringLiteral("Ayarlar.ini"), QStringLiteral("Connect"), QStringLiteral("Veritabani"),
                    QString()),
             database);
    previousRunner = logInWhenAsked(code, password);
}
