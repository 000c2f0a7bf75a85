#pragma once
// The new-order sound of the approval list ("ses_wav"): a short two-tone chime made by the
// program itself as a WAV file, and its asynchronous playing through the platform's simplest
// player (aplay or paplay where found; the system beep otherwise).

#include <QByteArray>
#include <QString>

// 16-bit mono PCM WAV of the chime.
QByteArray alertChimeWav(int sampleRate = 22050);

class AlertSound {
public:
    // Writes the chime into the program's temporary folder once.
    AlertSound();
    // Starts playing and returns at once.
    void play() const;
    const QString& file() const { return file_; }

private:
    QString file_;
    QString player_;
};
