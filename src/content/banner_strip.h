#pragma once
// One picture strip of the main window (the left and right banners, the footer) without its
// widgets: the rows loaded from the server, the current row with its end marker, and the tick
// counter that decides when the strip is loaded again.
//
//   BannerStrip strip(repeatCount);
//   if (strip.tick() == BannerStrip::Load) { strip.beginLoad(); startLoader(); }
//   ... loader done: strip.finishLoad(rows);
//
// A step from the last row keeps that row and sets the end marker, so the last picture stays
// for two ticks before the strip starts again at its first row.
//
// A load that fails (no connection to the server, a statement error) shows what it got and is
// tried again soon: after 1 tick, then 2, 4, ... up to 64 ticks (never later than the repeat
// count), so a strip comes back by itself once the server can be reached, instead of staying
// blank until the repeat count runs out.

#include <QImage>
#include <QList>
#include <QString>

// One banner or footer row (ap_GetBannerTr / ap_GetFooterTr).
struct BannerRow {
    qint64 INCKEYNO = 0;
    QImage RESIM;        // the picture stored in the row, decoded; null when it names an address
    QString RESIM_ADRES; // where the picture is fetched from
    QString ARAMATEXT;
    QString MARKA;
    QString LINK;
    QString ISLINK; // "A" search, "W" web page, anything else nothing
};

class BannerStrip {
public:
    enum TickResult { Shown, Load };

    explicit BannerStrip(int repeatCount = 100) : repeat_(repeatCount) {}

    // The timer's tick: the first one (nothing loaded yet) and the repeat-count-th one ask for
    // a load; the others step to the next row.
    TickResult tick();
    // A load starts: the strip is emptied; a strip that held at most 4 rows is reloaded only
    // every 1000 ticks from now on; the counter starts again at 1.
    void beginLoad();
    // The loader read every row.
    void finishLoad(QList<BannerRow> rows);
    // The loader failed (with the rows read before the failure): they are shown and the strip
    // asks for a load again after the next wait of the back-off.
    void loadFailed(QList<BannerRow> rows = {});
    // Ticks after a failed load until the next try; 0 after a load that succeeded.
    int retryAfter() const { return retryAfter_; }
    static constexpr int maxRetryTicks = 64;

    // The arrows: next row (first after the end marker) and previous row (stays at the first).
    void next();
    void prior();

    bool isOpen() const { return open_; }
    bool isLoading() const { return loading_; }
    const QList<BannerRow>& rows() const { return rows_; }
    QList<BannerRow>& rows() { return rows_; }
    int currentIndex() const { return current_; } // -1 when empty
    const BannerRow* current() const;
    bool atEnd() const { return eof_; }
    int counter() const { return counter_; }
    int repeatCount() const { return repeat_; }

private:
    QList<BannerRow> rows_;
    int current_ = -1;
    bool eof_ = false;
    bool open_ = false;
    bool loading_ = false;
    int counter_ = 1;
    int repeat_;
    int failures_ = 0;   // failed loads in a row
    int retryAfter_ = 0; // ticks after a failed load until it is tried again
};

// What a double-click on a strip's picture does.
struct BannerClick {
    enum Kind { Nothing, Search, OpenPage } kind = Nothing;
    QString aramaText, marka, link;
};
BannerClick bannerClick(const BannerRow* row);
