#pragma once
// tmrAktif: how long Korventa has been the active application, counting up while it is
// active and pausing while another application is.

#include <QObject>
#include <QString>

class QTimer;

class ActiveStopwatch final : public QObject {
    Q_OBJECT
public:
    explicit ActiveStopwatch(QObject* parent = nullptr);

    // ActivePrg / DeactivePrg.
    void start();
    void stop();
    bool isRunning() const;

    qint64 seconds() const { return seconds_; }
    // "hh:nn:ss"; hours keep counting past 99.
    QString text() const;
    // Whole minutes (hours × 60 + minutes), as reported with a search.
    int activeMinutes() const { return int(seconds_ / 60); }

    static QString formatElapsed(qint64 seconds);

public slots:
    // One second of activity.
    void tick();

signals:
    void changed(const QString& text);

private:
    QTimer* tmrAktif_ = nullptr;
    qint64 seconds_ = 0;
};
