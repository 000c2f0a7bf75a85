#pragma once
// Which strip pictures to ask the fetcher for, and when to ask again. A picture is asked for once
// while its answer is awaited; one that could not be had (the web server down, a broken file)
// is asked again after a back-off of strip ticks: 1, 2, 4, ... up to 64. So the strips recover
// by themselves once the server answers again, without asking a dead server at every tick.
//
//   if (requests.shouldFetch(address, ticks)) fetcher.fetchPicture(address);
//   ... pictureReady: requests.arrived(address);  pictureFailed: requests.failed(address, ticks);

#include <QHash>
#include <QSet>
#include <QString>

class PictureRequests {
public:
    static constexpr int maxWaitTicks = 64;

    // Whether the address is to be asked for at this tick: not being fetched and not waiting
    // out a back-off. Counts it as being fetched when it is.
    bool shouldFetch(const QString& address, qint64 tick);
    // The fetcher answered with a picture: the address is done with, its failures forgotten.
    void arrived(const QString& address);
    // The fetcher gave up: asked again once the address's back-off has passed.
    void failed(const QString& address, qint64 tick);
    // A fresh load of a strip asks for every picture again.
    void forgetFailures();

    bool isPending(const QString& address) const { return pending_.contains(address); }
    // Ticks the address waits after its last failure; 0 when it has none.
    int waitOf(const QString& address) const;

private:
    struct Failure {
        qint64 at = 0; // the tick of the last failure
        int count = 0; // failures in a row
    };
    static int waitAfter(int failures);
    QSet<QString> pending_;
    QHash<QString, Failure> failures_;
};
