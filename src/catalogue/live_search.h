#pragma once
// LiveSearch: the search page's "Yazarken Ara" — the results of the quick-search text shown as
// the user types, without ever making the typing wait for the database.
//
// Each keystroke starts the pause again and makes every earlier text's search stale (a running
// one is cancelled on its connection); when the pause ends with a text worth searching, the
// search runs on a thread and a connection of its own. A result reaches the page only while its
// text is still the latest one, so an older text's rows never replace a newer one's.
//
//   LiveSearch live(queryOf, connectionSource);
//   edit.textEdited -> live.textEdited(text);    live.pauseTimer() -> pauseElapsed()
//   Bul -> live.cancel();                        live.rowsArrived(text, rows) -> the grid

#include "database/connection.h"
#include "util/newest_request.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

// Whether a quick-search text searches as it is typed: three characters or more (spaces around
// it not counted), or one or two letters or digits, as a product code may start.
bool searchesAsTyped(const QString& text);

// What an as-you-type search runs: the page's procedure with the panel's parameters.
struct LiveSearchQuery {
    QString procedure;
    Params params;
};

class LiveSearch final : public QObject {
    Q_OBJECT
public:
    // The pause in typing after which the text is searched.
    static constexpr int kPauseMs = 150;

    // Opens the search's own connection; called on the search thread, which also closes it.
    using ConnectionOpener = std::function<std::unique_ptr<Connection>()>;
    // Asked on the window's thread when the first search starts; nothing when no connection can
    // be had (the searches then do not run). Raising DbError is the same as giving nothing.
    using ConnectionSource = std::function<ConnectionOpener()>;
    // The search of a text, asked on the window's thread at the end of the pause; nothing when
    // the page may not search now.
    using QueryOf = std::function<std::optional<LiveSearchQuery>(const QString& text)>;

    LiveSearch(QueryOf queryOf, ConnectionSource connectionSource, QObject* parent = nullptr);
    // Cancels what runs, ends the search thread and closes its connection there.
    ~LiveSearch() override;

    // Off: nothing searches as it is typed any more, and a search already started never shows.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }

    // The user changed the text: the pause begins again, and what was started for an earlier
    // text no longer counts.
    void textEdited(const QString& text);
    // The end of the pause (the pause timer's tick, which tests call directly): the text last
    // edited is searched when it is worth it.
    void pauseElapsed();
    // Bul or Enter (the normal search takes over), Clear, or a text set by the program: the
    // pause ends and no as-you-type result started before shows.
    void cancel();

    QTimer* pauseTimer() const { return pause_; }
    // A search started whose result has not arrived yet.
    bool isSearching() const { return requests_.isAwaited(); }

signals:
    // The pause ended and the search of this text started.
    void searchStarted(const QString& text);
    // The rows of the latest text.
    void rowsArrived(const QString& text, const ResultSet& rows);
    // The latest text's search failed (logged; the page shows nothing).
    void searchFailed(const QString& text, const QString& message);

private:
    struct Outcome;
    struct Worker;

    void makeStale();
    void start(const QString& text);
    void deliver(const Outcome& outcome);

    QueryOf queryOf_;
    ConnectionSource connectionSource_;
    QTimer* pause_ = nullptr;
    bool enabled_ = true;
    bool pauseOpen_ = false; // edited since the last search started
    bool hasOpener_ = false; // the connection source gave what opens the connection
    QString editedText_;
    NewestRequest requests_; // the latest text's search (its number also kept by the worker)
    std::unique_ptr<Worker> worker_;
};
