#pragma once
// A demo installation written by the korventa-db tool into a fresh temporary folder, made the
// program's folder, and a login window that logs in as the given user when the program shows it.
// For the tests that run the whole program from its installation.
//
//   installDemo(dir_, database_, previousRunner_, QStringLiteral("musteri"), "120.01.0001", "bayi1234");
//   ...
//   setModalRunner(previousRunner_);  // in cleanup()

#include "login/login_modal.h"
#include "login/tfrmgirisekrani.h"
#include "util/utilities.h"

#include <QDir>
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

inline void installDemo(std::unique_ptr<QTemporaryDir>& dir, QString& database, ModalRunner& previousRunner,
                        const QString& role, const char* code, const char* password) {
    dir = std::make_unique<QTemporaryDir>();
    const QString tool =
        QDir(qEnvironmentVariable("KORVENTA_TEST_BIN")).filePath(QStringLiteral("korventa-db"));
    QVERIFY2(QFile::exists(tool), qPrintable(tool));
    database = QDir(dir->path()).filePath(QStringLiteral("demo.db"));
    QProcess p;
    p.start(tool, {QStringLiteral("demo"), database, QStringLiteral("--products"), QStringLiteral("150"),
                   QStringLiteral("--install"), dir->path(), QStringLiteral("--role"), role});
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    setProgramFolder(dir->path());
    previousRunner = logInWhenAsked(code, password);
}
