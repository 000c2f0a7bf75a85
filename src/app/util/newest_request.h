#pragma once
// NewestRequest: whether the answer of a background read may still be shown. Each request takes
// the next number of a counter; a newer request, or dropping every request (a cancel, a strip
// started again), makes the earlier numbers stale. An answer that arrives late, whatever the
// order in which the threads end, is shown only while its number is the newest one, and only
// once: rows of an older request never replace a newer one's.
//
//   const quint64 ticket = requests_.start();   // the owner's thread, when the read starts
//   ... the read runs elsewhere; its answer comes back with the ticket ...
//   if (requests_.finish(ticket)) show(rows);   // false: a newer request has the screen
//
// Used on the owner's thread only; a worker that must skip stale jobs keeps its own copy of the
// newest number (latest()) under its own lock.

#include <QtGlobal>

class NewestRequest {
public:
    // A new request: answers its number; every number given before is stale from now on.
    quint64 start() {
        awaited_ = ++latest_;
        return awaited_;
    }
    // No request started so far counts any more (the answer in flight is dropped when it comes).
    void dropAll() {
        ++latest_;
        awaited_ = 0;
    }
    // The answer to `ticket` arrived: true, once, when it belongs to the newest request.
    bool finish(quint64 ticket) {
        if (ticket == 0 || ticket != awaited_)
            return false;
        awaited_ = 0;
        return true;
    }
    // Whether `ticket` is still the newest request, its answer not yet taken.
    bool isCurrent(quint64 ticket) const { return ticket != 0 && ticket == awaited_; }
    // The newest request's answer has not arrived yet.
    bool isAwaited() const { return awaited_ != 0; }
    // The newest number handed out or made stale; a job of any other number is stale.
    quint64 latest() const { return latest_; }

private:
    quint64 latest_ = 0;
    quint64 awaited_ = 0; // the number whose answer is awaited, 0 when none
};
