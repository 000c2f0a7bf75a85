/*
 * Counts seconds of activity with a one-second timer and reports each new count as hh:mm:ss text
 * through changed. stop pauses the count without clearing it.
 */
#include "util/active_stopwatch.h"

#include <QTimer>

ActiveStopwatch::ActiveStopwatch(QObject* parent) : QObject(parent), tmrAktif_(new QTimer(this)) {
    tmrAktif_->setObjectName(QStringLiteral("tmrAktif"));
    tmrAktif_->setInterval(1000);
    connect(tmrAktif_, &QTimer::timeout, this, &ActiveStopwatch::tick);
}

void ActiveStopwatch::start() {
    // Starting a running QTimer again would restart its interval and lose the second in progress.
    if (!tmrAktif_->isActive())
        tmrAktif_->start();
}

void ActiveStopwatch::stop() {
    tmrAktif_->stop();
}

bool ActiveStopwatch::isRunning() const {
    return tmrAktif_->isActive();
}

void ActiveStopwatch::tick() {
    ++seconds_;
    emit changed(text());
}

QString ActiveStopwatch::text() const {
    return formatElapsed(seconds_);
}

QString ActiveStopwatch::formatElapsed(qint64 seconds) {
    // Hours are not wrapped: 3725 gives 01:02:05 and 360000 gives 100:00:00.
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
