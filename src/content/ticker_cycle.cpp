/*
 * Decides which ticker text to show at each tick. The first block moves through the loaded texts.
 * The second counts passes and reloads the texts when the count reaches the repeat value. A loader
 * that throws leaves the cycle closed with no texts, so the next tick reloads again.
 */
#include "content/ticker_cycle.h"

#include <QtGlobal>

std::optional<TickerText> TickerCycle::tick() {
    try {
        if (open_ && !texts_.isEmpty()) {
            if (eof_) {
                current_ = 0;
                eof_ = false;
            } else if (current_ + 1 < texts_.size()) {
                ++current_;
            } else {
                eof_ = true;
            }
        }
        // Example with repeat 2 and texts A, B, C: the ticks show A, B, C, C (pass 2), A, B, C,
        // and then the reload shows the first new text.
        if (!open_ || eof_ || texts_.isEmpty()) {
            if (tag_ != 0 && tag_ != repeat_) {
                ++tag_;
            } else {
                open_ = false;
                texts_.clear();
                current_ = -1;
                eof_ = false;
                texts_ = load_ ? load_() : QList<TickerText>();
                open_ = true;
                current_ = texts_.isEmpty() ? -1 : 0;
                tag_ = 1;
            }
        }
        if (open_ && current_ >= 0 && current_ < texts_.size())
            return texts_[current_];
    } catch (const std::exception& e) {
        qWarning("Korventa: ticker texts: %s", e.what());
    }
    return std::nullopt;
}
