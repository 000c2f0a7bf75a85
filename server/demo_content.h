#pragma once
// The demo distributor's promotional content: banner, footer and message rows, ticker texts,
// and the list of demo pictures the database names by address. The pictures themselves are
// drawn into the demo installation by the database tool and served from there on the loopback
// address, so that the program fetches them over HTTP as it would from a distributor's server.

#include <QDate>
#include <QList>
#include <QString>

struct sqlite3;

namespace kvserver {

// Where the demo installation's content is served (korventa-db serve).
inline constexpr int kDemoContentPort = 47615;
QString demoContentBase(); // "http://127.0.0.1:47615/"

// One demo picture: its file name under the served folder, its size, colours and texts.
struct DemoPicture {
    QString file;
    int width = 0, height = 0;
    quint32 background = 0, foreground = 0; // 0xRRGGBB
    QString title, subtitle;
};
QList<DemoPicture> demoPictures();

// The campaign and announcement pages of the demo: file name and HTML.
struct DemoPage {
    QString file;
    QString html;
};
QList<DemoPage> demoPages();

// Writes the content rows (inside the generator's transaction) and points the settings row's
// campaign and announcement addresses at the served pages.
void fillDemoContent(sqlite3* db, const QDate& today);

} // namespace kvserver
