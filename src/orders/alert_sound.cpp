#include "orders/alert_sound.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtMath>

QByteArray alertChimeWav(int sampleRate) {
    // Two tones of 120 ms each with a soft attack and decay.
    const double tones[] = {880.0, 1318.5};
    const int perTone = sampleRate * 12 / 100;
    QByteArray pcm;
    QDataStream out(&pcm, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (double f : tones)
        for (int i = 0; i < perTone; ++i) {
            const double t = double(i) / sampleRate;
            const double envelope = std::min(1.0, i / (0.01 * sampleRate)) * (1.0 - double(i) / perTone);
            out << qint16(std::lround(0.4 * 32767 * envelope * std::sin(2 * M_PI * f * t)));
        }
    QByteArray wav;
    QDataStream w(&wav, QIODevice::WriteOnly);
    w.setByteOrder(QDataStream::LittleEndian);
    w.writeRawData("RIFF", 4);
    w << quint32(36 + pcm.size());
    w.writeRawData("WAVEfmt ", 8);
    w << quint32(16) << quint16(1) << quint16(1) << quint32(sampleRate) << quint32(sampleRate * 2)
      << quint16(2) << quint16(16);
    w.writeRawData("data", 4);
    w << quint32(pcm.size());
    wav.append(pcm);
    return wav;
}

AlertSound::AlertSound() {
    file_ = QDir(QDir::tempPath()).filePath(QStringLiteral("korventa-ses.wav"));
    QFile f(file_);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(alertChimeWav());
    for (const char* name : {"aplay", "paplay"}) {
        player_ = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!player_.isEmpty())
            break;
    }
}

void AlertSound::play() const {
    if (player_.isEmpty() || !QFile::exists(file_)) {
        QApplication::beep();
        return;
    }
    QStringList args;
    if (player_.endsWith(QLatin1String("aplay")))
        args << QStringLiteral("-q");
    args << file_;
    QProcess::startDetached(player_, args);
}
