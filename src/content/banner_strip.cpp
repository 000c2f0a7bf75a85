/*
 * Runs a strip's rotation and reload schedule. tick advances the cursor through next and counts
 * towards either the repeat count or the retry wait of a failed load. beginLoad, finishLoad and
 * loadFailed bracket each load and reset the cursor, the end marker and the failure count.
 * bannerClick turns a row's link fields into an action.
 */
#include "content/banner_strip.h"

#include <algorithm>

BannerStrip::TickResult BannerStrip::tick() {
    if (!open_)
        return Load;
    next();
    ++counter_;
    // After the first failure, retryAfter_ is 1 and beginLoad left counter_ at 1. The next tick
    // makes it 2, which is greater than 1, so the strip asks for a load.
    if (retryAfter_ > 0 && counter_ > retryAfter_)
        return Load;
    // The counter starts at 1, so with the default repeat count of 100 the 99th tick after a load
    // asks for the next load.
    return counter_ == repeat_ ? Load : Shown;
}

void BannerStrip::beginLoad() {
    // What a failed load left says nothing about how many pictures the server has.
    if (rows_.size() <= 4 && failures_ == 0)
        repeat_ = 1000;
    counter_ = 1;
    rows_.clear();
    current_ = -1;
    eof_ = false;
    open_ = false;
    loading_ = true;
}

void BannerStrip::finishLoad(QList<BannerRow> rows) {
    rows_ = std::move(rows);
    current_ = rows_.isEmpty() ? -1 : 0;
    eof_ = false;
    open_ = true;
    loading_ = false;
    failures_ = 0;
    retryAfter_ = 0;
}

void BannerStrip::loadFailed(QList<BannerRow> rows) {
    // The count is taken before finishLoad, because finishLoad resets failures_ to 0. Worked
    // waits: the 1st failure gives 1<<0 = 1 tick, the 3rd gives 4, and the 8th gives 1<<min(7,6) =
    // 64. With a repeat count of 3, the wait is never more than 2.
    const int failures = failures_ + 1;
    finishLoad(std::move(rows));
    failures_ = failures;
    retryAfter_ = std::min({1 << std::min(failures - 1, 6), maxRetryTicks, std::max(1, repeat_ - 1)});
}

void BannerStrip::next() {
    if (rows_.isEmpty())
        return;
    if (eof_) {
        current_ = 0;
        eof_ = false;
    } else if (current_ + 1 < rows_.size()) {
        ++current_;
    } else {
        eof_ = true;
    }
}

void BannerStrip::prior() {
    eof_ = false;
    if (current_ > 0)
        --current_;
}

const BannerRow* BannerStrip::current() const {
    return current_ >= 0 && current_ < rows_.size() ? &rows_[current_] : nullptr;
}

BannerClick bannerClick(const BannerRow* row) {
    BannerClick c;
    if (!row)
        return c;
    // "A" acts only with a search text or a brand. "W" acts only with a non-empty link, which is
    // cut to 300 characters.
    if (row->ISLINK == QLatin1String("A") && (!row->ARAMATEXT.isEmpty() || !row->MARKA.isEmpty())) {
        c.kind = BannerClick::Search;
        c.aramaText = row->ARAMATEXT;
        c.marka = row->MARKA;
    } else if (row->ISLINK == QLatin1String("W") && !row->LINK.isEmpty()) {
        c.kind = BannerClick::OpenPage;
        c.link = row->LINK.left(300);
    }
    return c;
}
