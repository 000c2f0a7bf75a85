#pragma once
// The new-order sound of the approval list ("ses_wav"): a short two-tone chime made by the
// program itself as a WAV file, and its asynchronous playing through the platform's simplest
// player (aplay or paplay where found; the system beep otherwise). The chime is played from
// memory, handed to the player on its standard input: nothing is written to disk, so nothing
// planted in a shared folder (a link under the chime's name) can turn the writing elsewhere.

#include <QByteArray>
#include <QString>
#include <memory>

class QObject;

// 16-bit mono PCM WAV of the chime.
QByteArray alertChimeWav(int sampleRate = 22050);

class AlertSound {
public:
    // player: the program that plays a WAV from its standard input; empty: aplay or paplay
    // where found.
    explicit AlertSound(const QString& player = QString());
    // Players still running are stopped.
    ~AlertSound();
    // Starts playing and returns at once.
    void play();
    const QByteArray& chime() const { return chime_; }

private:
    QByteArray chime_;
    QString player_;
    std::unique_ptr<QObject> players_; // owns the players while they run
};
