#pragma once
// Loading a picture strip from the server, on a thread of its own with its own connection
// ("banner"), so that the window never waits for the server. The rows come in pages of ten;
// a failed load ends quietly with the rows read so far.
//
//   StripLoader::start(openConnection, QStringLiteral("L"), this,
//                      [this](QList<BannerRow> rows) { ... }); // on this object's thread

#include "content/banner_strip.h"

#include <QObject>
#include <functional>
#include <memory>

class Connection;
class QThread;

// The rows of one strip: KONUM "L" or "R" for a banner position, empty for the footer.
// Errors end the load quietly; the rows read before the error are returned and `failed` (when
// given) is set.
QList<BannerRow> loadStripRows(Connection& db, const QString& konum, bool* failed = nullptr);

// Pages of the count statement's result: 1 up to 10 rows, otherwise count / 10 + 1.
int stripPages(qint64 count);

namespace StripLoader {
using ConnectionFactory = std::function<std::unique_ptr<Connection>()>;
// Runs loadStripRows on a new thread over a connection from `open` and hands the rows to
// `done` on the thread of `context`, with whether the load failed (no connection, or an error
// part-way). Nothing is handed over once `context` is gone. The thread frees itself when it
// ends; a caller that may end first waits for it (QPointer, wait()).
QThread* start(ConnectionFactory open, const QString& konum, QObject* context,
               std::function<void(QList<BannerRow> rows, bool failed)> done);
} // namespace StripLoader
