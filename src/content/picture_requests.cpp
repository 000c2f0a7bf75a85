/*
 * Tracks which addresses are being fetched and how often each has failed, and decides per tick
 * whether a new fetch may start. shouldFetch marks an address pending, and arrived or failed must
 * follow to clear it.
 */
#include "content/picture_requests.h"

#include <algorithm>

int PictureRequests::waitAfter(int failures) {
    // The wait doubles per failure starting from 1, capped at 64 and at maxWaitTicks. One failure
    // waits 1 tick, three wait 4, and seven or more wait at most 64.
    return failures <= 0 ? 0 : std::min(maxWaitTicks, 1 << std::min(failures - 1, 6));
}

bool PictureRequests::shouldFetch(const QString& address, qint64 tick) {
    if (address.isEmpty() || pending_.contains(address))
        return false;
    if (const auto f = failures_.constFind(address);
        f != failures_.cend() && tick - f->at < waitAfter(f->count))
        return false;
    pending_.insert(address);
    return true;
}

void PictureRequests::arrived(const QString& address) {
    pending_.remove(address);
    failures_.remove(address);
}

void PictureRequests::failed(const QString& address, qint64 tick) {
    pending_.remove(address);
    Failure& f = failures_[address];
    ++f.count;
    f.at = tick;
}

void PictureRequests::forgetFailures() {
    failures_.clear();
}

int PictureRequests::waitOf(const QString& address) const {
    const auto f = failures_.constFind(address);
    return f == failures_.cend() ? 0 : waitAfter(f->count);
}
