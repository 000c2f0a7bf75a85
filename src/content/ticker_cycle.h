#pragma once
// The ticker's texts without the widget: which text the strip shows at each tick of
// tmrYuruyenYazi and when the texts are read from the server again.
//
//   TickerCycle cycle(properties.YYaziTekrar, [&] { return readTickerTexts(db, address); });
//   if (auto text = cycle.tick()) { marquee.setText(text->yazi); timer.setInterval(text->sure * 1000); }
//
// A step from the last text keeps it and sets the end marker, so the last text is shown a
// second time unless the texts are reloaded at that tick. A pass ends at the end marker; after
// YYaziTekrar passes (and at the first tick) the texts are reloaded. A failed reload is ignored:
// the strip keeps its text and the next tick tries again.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct TickerText {
    QString yazi;
    int sure = 0; // seconds the text stays
};

class TickerCycle {
public:
    using Loader = std::function<QList<TickerText>()>; // may throw

    TickerCycle(int yYaziTekrar, Loader load) : repeat_(yYaziTekrar), load_(std::move(load)) {}

    // One tick: the text to show now, or nothing (no texts: the strip keeps its last one).
    std::optional<TickerText> tick();

    int passCounter() const { return tag_; } // the timer's Tag: 0 before the first load
    bool isOpen() const { return open_; }
    int currentIndex() const { return current_; }
    bool atEnd() const { return eof_; }

private:
    int repeat_;
    Loader load_;
    QList<TickerText> texts_;
    bool open_ = false;
    bool eof_ = false;
    int current_ = -1;
    int tag_ = 0;
};
