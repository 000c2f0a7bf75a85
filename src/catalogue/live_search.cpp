#include "catalogue/live_search.h"

#include <QMetaObject>
#include <QTimer>
#include <condition_variable>
#include <mutex>
#include <thread>

bool searchesAsTyped(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() >= 3)
        return true;
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (!c.isLetterOrNumber())
            return false;
    return true;
}

struct LiveSearch::Outcome {
    quint64 generation = 0;
    QString text;
    bool ok = false;
    bool cancelled = false;
    QString message;
    ResultSet rows;
};

// The search thread and what it shares with the window's thread, under one lock. The thread
// runs one search at a time; a newer request replaces one that has not started, and a search
// that has started for an older text is cancelled on the connection.
struct LiveSearch::Worker {
    struct Job {
        quint64 generation = 0;
        QString text;
        LiveSearchQuery query;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Job> pending;
    quint64 latest = 0;  // the window's latest generation
    quint64 running = 0; // the generation whose statement runs, 0 when none
    bool stopping = false;
    ConnectionOpener opener;
    // Opened, used and closed on the thread; the window's thread only cancels through it, under
    // the lock.
    std::unique_ptr<Connection> connection;
    std::thread thread;

    // ---- the window's thread ----
    void supersede(quint64 generation) {
        const std::lock_guard lock(mutex);
        latest = generation;
        pending.reset();
        if (running != 0 && running != latest && connection)
            connection->cancel();
    }
    void submit(Job job, LiveSearch* owner) {
        {
            // What ran for an older number was cancelled when that number went stale.
            const std::lock_guard lock(mutex);
            latest = job.generation;
            pending = std::move(job);
        }
        wake.notify_one();
        if (!thread.joinable())
            thread = std::thread([this, owner] { run(owner); });
    }
    void stop() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
            pending.reset();
            if (running != 0 && connection)
                connection->cancel();
        }
        wake.notify_one();
        if (thread.joinable())
            thread.join();
    }

    // ---- the search thread ----
    void run(LiveSearch* owner) {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || pending.has_value(); });
                if (stopping)
                    break;
                job = std::move(*pending);
                pending.reset();
                if (job.generation != latest)
                    continue;
                running = job.generation;
            }
            Outcome out = search(job);
            {
                const std::lock_guard lock(mutex);
                running = 0;
            }
            // Queued to the owner: dropped with it if it is gone first (it joins this thread
            // before it goes, so nothing runs on a half-destroyed object).
            QMetaObject::invokeMethod(
                owner, [owner, out = std::move(out)] { owner->deliver(out); }, Qt::QueuedConnection);
        }
        std::unique_ptr<Connection> closing;
        {
            const std::lock_guard lock(mutex);
            closing = std::move(connection);
        }
        closing.reset();
    }

    Outcome search(const Job& job) {
        Outcome out;
        out.generation = job.generation;
        out.text = job.text;
        try {
            if (!connection) {
                ConnectionOpener open;
                {
                    const std::lock_guard lock(mutex);
                    open = opener;
                }
                std::unique_ptr<Connection> opened = open ? open() : nullptr;
                if (!opened)
                    throw DbError(QStringLiteral("Veritabanı bağlantısı açık değil."), DbError::Kind::Open);
                const std::lock_guard lock(mutex);
                connection = std::move(opened);
            }
            out.rows = connection->call(job.query.procedure, job.query.params);
            out.ok = true;
        } catch (const DbError& e) {
            out.cancelled = e.kind() == DbError::Kind::Cancelled;
            out.message = e.message();
            // A lost link is opened again for the next search.
            if (e.kind() == DbError::Kind::ConnectionLost) {
                std::unique_ptr<Connection> lost;
                {
                    const std::lock_guard lock(mutex);
                    lost = std::move(connection);
                }
            }
        } catch (const std::exception& e) {
            out.message = QString::fromUtf8(e.what());
        }
        return out;
    }
};

LiveSearch::LiveSearch(QueryOf queryOf, ConnectionSource connectionSource, QObject* parent)
    : QObject(parent), queryOf_(std::move(queryOf)), connectionSource_(std::move(connectionSource)),
      pause_(new QTimer(this)), worker_(std::make_unique<Worker>()) {
    setObjectName(QStringLiteral("liveSearch"));
    pause_->setObjectName(QStringLiteral("tmrYazarkenAra"));
    pause_->setSingleShot(true);
    pause_->setInterval(kPauseMs);
    connect(pause_, &QTimer::timeout, this, &LiveSearch::pauseElapsed);
}

LiveSearch::~LiveSearch() {
    worker_->stop();
}

void LiveSearch::setEnabled(bool on) {
    if (!on)
        cancel();
    enabled_ = on;
}

void LiveSearch::makeStale() {
    requests_.dropAll();
    worker_->supersede(requests_.latest());
}

void LiveSearch::textEdited(const QString& text) {
    if (!enabled_)
        return;
    editedText_ = text;
    pauseOpen_ = true;
    makeStale();
    pause_->start();
}

void LiveSearch::pauseElapsed() {
    pause_->stop();
    if (!enabled_ || !pauseOpen_)
        return;
    pauseOpen_ = false;
    if (searchesAsTyped(editedText_))
        start(editedText_);
}

void LiveSearch::cancel() {
    pause_->stop();
    pauseOpen_ = false;
    makeStale();
}

void LiveSearch::start(const QString& text) {
    std::optional<LiveSearchQuery> query = queryOf_ ? queryOf_(text) : std::nullopt;
    if (!query)
        return;
    if (!hasOpener_) {
        // Asked again at each search until there is a connection to open (before the log-in
        // there is none).
        ConnectionOpener opener;
        try {
            opener = connectionSource_ ? connectionSource_() : nullptr;
        } catch (const std::exception& e) {
            qWarning("Korventa: as-you-type search connection: %s", e.what());
        }
        if (!opener)
            return;
        const std::lock_guard lock(worker_->mutex);
        worker_->opener = std::move(opener);
        hasOpener_ = true;
    }
    const quint64 ticket = requests_.start();
    worker_->submit(Worker::Job{ticket, text, std::move(*query)}, this);
    emit searchStarted(text);
}

void LiveSearch::deliver(const Outcome& outcome) {
    if (!outcome.ok) {
        // No message box either way: a cancel is the normal end of a search overtaken by
        // typing, a failure is the next search's or Bul's to report.
        if (outcome.cancelled)
            qDebug("Korventa: as-you-type search for \"%s\" cancelled", qPrintable(outcome.text));
        else
            qWarning("Korventa: as-you-type search for \"%s\" failed: %s", qPrintable(outcome.text),
                     qPrintable(outcome.message));
    }
    if (!requests_.finish(outcome.generation))
        return;
    if (outcome.ok)
        emit rowsArrived(outcome.text, outcome.rows);
    else
        emit searchFailed(outcome.text, outcome.message);
}
