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
    // The loader ended with these rows (also an incomplete list after an error).
    void finishLoad(QList<BannerRow> rows);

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
};

// What a double-click on a strip's picture does.
struct BannerClick {
    enum Kind { Nothing, Search, OpenPage } kind = Nothing;
    QString aramaText, marka, link;
};
BannerClick bannerClick(const BannerRow* row);
