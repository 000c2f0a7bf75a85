/*
 * Builds the chime as a WAV file in memory and plays it by piping it into an external player
 * process, falling back to the system beep when no player is known. The constructor makes the
 * chime once and settles on a player; each call to play starts a new process parented to players_,
 * which deletes itself when it ends or fails to start.
 */
#include "orders/alert_sound.h"

#include <QApplication>
#include <QDataStream>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtMath>

QByteArray alertChimeWav(int sampleRate) {
    // Two tones of 120 ms each with a soft attack and decay.
    const double tones[] = {880.0, 1318.5};
    // A tenth of a second plus 20 ms: at 22050 Hz this is 2646 samples per tone.
    const int perTone = sampleRate * 12 / 100;
    QByteArray pcm;
    QDataStream out(&pcm, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (double f : tones)
        for (int i = 0; i < perTone; ++i) {
            const double t = double(i) / sampleRate;
            // The volume rises over the first 10 ms (220.5 samples at 22050 Hz), then falls
            // linearly to zero at the tone's end, peaking at 0.4 of full scale.
            const double envelope = std::min(1.0, i / (0.01 * sampleRate)) * (1.0 - double(i) / perTone);
            out << qint16(std::lround(0.4 * 32767 * envelope * std::sin(2 * M_PI * f * t)));
        }
    QByteArray wav;
    QDataStream w(&wav, QIODevice::WriteOnly);
    w.setByteOrder(QDataStream::LittleEndian);
    w.writeRawData("RIFF", 4);
    // The RIFF size counts the 36 header bytes after this field plus the data. Two tones of 2646
    // samples give 10584 data bytes, so the field is 10620.
    w << quint32(36 + pcm.size());
    w.writeRawData("WAVEfmt ", 8);
    // The fmt chunk: 16 bytes long, PCM format 1, one channel, a byte rate of twice the sample
    // rate, block alignment 2, and 16 bits per sample.
    w << quint32(16) << quint16(1) << quint16(1) << quint32(sampleRate) << quint32(sampleRate * 2)
      << quint16(2) << quint16(16);
    w.writeRawData("data", 4);
    w << quint32(pcm.size());
    wav.append(pcm);
    return wav;
}

AlertSound::AlertSound(const QString& player)
    : chime_(alertChimeWav()), player_(player), players_(std::make_unique<QObject>()) {
    for (const char* name : {"aplay", "paplay"}) {
        // A given player is kept, and the search stops at the first program found.
        if (!player_.isEmpty())
            break;
        player_ = QStandardPaths::findExecutable(QString::fromLatin1(name));
    }
}

AlertSound::~AlertSound() = default;

void AlertSound::play() {
    if (player_.isEmpty()) {
        QApplication::beep();
        return;
    }
    // Parented to players_, so destroying AlertSound also deletes players that are still running.
    auto* process = new QProcess(players_.get());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        // When a process fails to start, Qt never emits finished, so this is its only cleanup
        // path.
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    // Both players read the sound from their standard input when given no file.
    const QStringList args = QFileInfo(player_).fileName() == QLatin1String("aplay")
                                 ? QStringList{QStringLiteral("-q")}
                                 : QStringList();
    process->start(player_, args);
    process->write(chime_);
    // Closing the write channel gives the player end-of-file after the last byte of the chime.
    process->closeWriteChannel();
}
