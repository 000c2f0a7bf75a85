// The new-order chime is played from memory: a link planted under the name the chime once had
// in the shared temporary folder is never followed, and no file is written there at all.

#include "orders/alert_sound.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class AlertSoundTest : public QObject {
    Q_OBJECT

private slots:
    void playedFromMemoryPastAPlantedLink() {
        QTemporaryDir shared, home;
        QVERIFY(shared.isValid() && home.isValid());
        qputenv("TMPDIR", QFile::encodeName(shared.path()));
        QCOMPARE(QDir::tempPath(), QDir(shared.path()).canonicalPath());
        // Another user's file, and a link to it under the name a chime file would take.
        const QString victim = home.filePath(QStringLiteral("başkasının-dosyası"));
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("önemli veri");
        f.close();
        QVERIFY(QFile::link(victim, QDir(shared.path()).filePath(QStringLiteral("korventa-ses.wav"))));

        // A player that keeps what it was given on its standard input.
        const QString heard = home.filePath(QStringLiteral("duyulan.wav"));
        const QString player = home.filePath(QStringLiteral("çalar.sh"));
        QFile script(player);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ncat > \"$0.tmp\" && mv \"$0.tmp\" \"" + QFile::encodeName(heard) + "\"\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        {
            AlertSound sound(player);
            sound.play();
            QTRY_VERIFY(QFile::exists(heard));
            QFile got(heard);
            QVERIFY(got.open(QIODevice::ReadOnly));
            QCOMPARE(got.readAll(), alertChimeWav());
        }
        QFile kept(victim);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("önemli veri"));
        QCOMPARE(QDir(shared.path()).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{"korventa-ses.wav"});
        qunsetenv("TMPDIR");
    }
};

QTEST_MAIN(AlertSoundTest)
#include "tst_alert_sound.moc"
