#include "database/sqliteconnection.h"

#include "database/error_kinds.h"

#include "server/embedded_server.h"
#include "server/sqlite_util.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <atomic>
#include <mutex>
#include <sqlite3.h>

namespace {

constexpr int kDefaultBusyMs = int(Timeout::Connection) * 1000;

} // namespace

struct SqliteConnection::StatementWatch {
    // The running thread's own: the limit of the statement and whether it ran out.
    QDeadlineTimer deadline{QDeadlineTimer::Forever};
    bool interrupted = false;
    // Shared with cancel() on another thread: whether a statement runs (so the handle is open
    // and in use) and whether it was asked to stop.
    std::mutex mutex;
    bool running = false;
    std::atomic<bool> cancelled{false};
};

namespace {

using Watch = SqliteConnection::StatementWatch;

int progressCallback(void* arg) {
    auto* w = static_cast<Watch*>(arg);
    // A cancel between two statements of a procedure finds none running in the engine; the
    // flag stops the next one at its first check.
    if (w->cancelled.load(std::memory_order_relaxed))
        return 1;
    if (w->deadline.hasExpired()) {
        w->interrupted = true;
        return 1; // sqlite answers the running statement with SQLITE_INTERRUPT
    }
    return 0;
}

} // namespace

SqliteConnection::SqliteConnection() : watch_(std::make_unique<StatementWatch>()) {}

SqliteConnection::~SqliteConnection() {
    close();
}

void SqliteConnection::open(const QString& path, const QString& applicationName) {
    close();
    QString message;
    const kvserver::FileState state = kvserver::inspectFile(path, &message);
    if (state != kvserver::FileState::Ready && state != kvserver::FileState::NeedsUpgrade)
        throw DbError(message, DbError::Kind::DatabaseFile);
    openFile(path, applicationName, false);
}

std::unique_ptr<SqliteConnection> SqliteConnection::create(const QString& path,
                                                           const QString& applicationName) {
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("%1 zaten var; yeni veritabanı oluşturulmadı.").arg(path),
                      DbError::Kind::Open);
    try {
        kvserver::reserveDatabaseFile(path);
    } catch (const std::exception& e) {
        throw DbError(QString::fromUtf8(e.what()) + QStringLiteral(" Yeni veritabanı oluşturulmadı."),
                      DbError::Kind::Open);
    }
    auto c = std::make_unique<SqliteConnection>();
    try {
        c->openFile(path, applicationName, true);
    } catch (...) {
        // The empty file made above is nobody's database; one SQLite began to write stays, as
        // before.
        if (QFileInfo(path).size() == 0)
            QFile::remove(path);
        throw;
    }
    return c;
}

void SqliteConnection::openFile(const QString& path, const QString& applicationName, bool create) {
    // A URI with mode=rw: the file is never created by an open, even if it vanished after
    // it was inspected. Only create() may make one.
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    uri.setQuery(create ? QStringLiteral("mode=rwc") : QStringLiteral("mode=rw"));
    const QByteArray uriText = uri.toString(QUrl::FullyEncoded).toUtf8();
    // One connection serves one thread at a time (a thread that needs the database opens its
    // own), so the handle goes without SQLite's per-call lock, which a search reading thousands
    // of rows would otherwise take and release on every column. sqlite3_interrupt stays safe
    // from any thread.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uriText.constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw DbError(QStringLiteral("Veritabanı açılamadı: %1 (%2)").arg(path, text), DbError::Kind::Open);
    }
    handle_ = db;
    path_ = path;
    setApplicationName(applicationName);
    try {
        sqlite3_extended_result_codes(handle_, 1);
        sqlite3_busy_timeout(handle_, kDefaultBusyMs);
        kvserver::execScript(handle_, QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;"));
        sqlite3_progress_handler(handle_, 1000, progressCallback, watch_.get());
        kvserver::createOrMigrate(handle_);
        kvserver::attachConnection(handle_, applicationName);
    } catch (const std::exception& e) {
        kvserver::releaseCachedStatements(handle_);
        sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
        throw DbError(
            QStringLiteral("Veritabanı hazırlanamadı: %1 (%2)").arg(path, QString::fromUtf8(e.what())),
            DbError::Kind::DatabaseFile);
    }
}

void SqliteConnection::close() {
    if (handle_) {
        try {
            // An open transaction would swallow the removal from the list of who is connected.
            if (inTransaction() && serverInTransaction())
                kvserver::execScript(handle_, QStringLiteral("ROLLBACK"));
            kvserver::detachConnection(handle_);
        } catch (const std::exception&) {
            // Closing a broken connection goes on; the server forgets it with the file handle.
        }
        kvserver::releaseCachedStatements(handle_);
        sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
        // close_v2: a statement still held somewhere ends the handle when it is finalized.
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
    }
    SqlConnectionBase::close();
}

void SqliteConnection::reopen() {
    const QString path = path_;
    const QString name = applicationName();
    open(path, name);
}

void SqliteConnection::cancel() {
    Watch& w = *watch_;
    const std::lock_guard lock(w.mutex);
    if (!w.running)
        return;
    w.cancelled.store(true, std::memory_order_relaxed);
    sqlite3_interrupt(handle_);
}

bool SqliteConnection::serverInTransaction() const {
    return handle_ && !sqlite3_get_autocommit(handle_);
}

template <typename Fn> auto SqliteConnection::watched(Timeout timeout, Fn&& fn) {
    if (!handle_)
        throw DbError(QStringLiteral("Veritabanı bağlantısı açık değil."), DbError::Kind::ConnectionLost);
    const int limit = limitMs(timeout);
    Watch& w = *watch_;
    w.deadline = QDeadlineTimer(limit);
    w.interrupted = false;
    {
        const std::lock_guard lock(w.mutex);
        w.running = true;
        w.cancelled.store(false, std::memory_order_relaxed);
    }
    sqlite3_busy_timeout(handle_, limit);
    struct Restore {
        sqlite3* db;
        Watch& w;
        ~Restore() {
            w.deadline = QDeadlineTimer(QDeadlineTimer::Forever);
            sqlite3_busy_timeout(db, kDefaultBusyMs);
            const std::lock_guard lock(w.mutex);
            w.running = false;
        }
    } restore{handle_, w};
    try {
        return fn();
    } catch (const std::exception& e) {
        // A cancel is told apart from the limit: the caller asked for it and wants no message.
        if (w.cancelled.load(std::memory_order_relaxed))
            throw DbError(cancelledStatementMessage(), DbError::Kind::Cancelled);
        if (w.interrupted)
            throw DbError(QStringLiteral("Sorgu zaman aşımına uğradı."), DbError::Kind::Timeout);
        if (const auto* db = dynamic_cast<const DbError*>(&e))
            throw *db;
        // The code the engine refused with travels with the error: a rollback after it may
        // already have replaced the handle's own. A server error without one is a procedure's
        // own refusal, written for the user.
        const auto* server = dynamic_cast<const kvserver::ServerError*>(&e);
        if (server && server->sqliteCode() == 0)
            throw DbError(QString::fromUtf8(e.what()), DbError::Kind::Refused);
        const int code = server ? server->sqliteCode() : sqlite3_extended_errcode(handle_);
        const DbError::Kind kind = sqliteErrorKind(code, QFileInfo::exists(path_));
        if (kind == DbError::Kind::Timeout)
            throw DbError(
                QStringLiteral("Sorgu zaman aşımına uğradı: veritabanı başka bir bağlantının işlemini "
                               "bekliyor (%1).")
                    .arg(QString::fromUtf8(e.what())),
                kind);
        throw DbError(QString::fromUtf8(e.what()), kind);
    }
}

StatementOutcome SqliteConnection::runStatement(const QString& sql, const QList<Binding>& bindings,
                                                Timeout timeout) {
    return watched(timeout, [&] {
        kvserver::Stmt st(handle_, sql);
        if (st.hasMoreText())
            throw DbError(QStringLiteral("Tek seferde yalnız bir deyim çalıştırılabilir."));
        for (const Binding& b : bindings) {
            const QByteArray name = ':' + b.name.toUtf8();
            // A name the engine does not see as a parameter (placeholderNames is a shade more
            // generous than SQLite's parser) has nothing to receive.
            if (const int index = st.parameterIndex(name.constData()))
                st.bind(index, b.value);
        }
        StatementOutcome out;
        const int n = st.columnCount();
        for (int i = 0; i < n; ++i)
            out.columns << st.columnName(i);
        while (st.step()) {
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row << st.column(i);
            out.rows << row;
        }
        out.rowsAffected = n == 0 ? sqlite3_changes(handle_) : -1;
        // SQLite has no output parameters: an output reads back what it was given.
        for (const Binding& b : bindings)
            if (b.direction != QSql::In)
                out.outputs.insert(b.name, b.value);
        return out;
    });
}

ResultSet SqliteConnection::call(const QString& procedure, const Params& params, Timeout timeout) {
    checkUsable();
    QList<kvserver::ProcParam> args;
    QVariantMap outputs;
    // The checked list is kept for the loop: a range over a member of a temporary would outlive it.
    const Params checked = contractCall(procedure, params);
    for (const Param& p : checked.list()) {
        kvserver::ProcParam a;
        a.name = p.name;
        a.value = p.direction == ParamDirection::Out ? p.value : SqlConnectionBase::bindValueOf(p);
        a.direction = p.direction == ParamDirection::In    ? kvserver::ParamDirection::In
                      : p.direction == ParamDirection::Out ? kvserver::ParamDirection::Out
                                                           : kvserver::ParamDirection::InOut;
        if (p.direction != ParamDirection::In)
            outputs.insert(p.name.toUpper(),
                           p.value); // an output the procedure leaves alone keeps its initial value
        args << a;
    }
    try {
        kvserver::ProcResult r =
            watched(timeout, [&] { return kvserver::callProcedure(handle_, procedure, args); });
        for (auto it = r.outputs.cbegin(); it != r.outputs.cend(); ++it)
            outputs.insert(it.key().toUpper(), it.value());
        return ResultSet(std::move(r.columns), std::move(r.rows), std::move(outputs));
    } catch (const DbError&) {
        noteFailure();
        throw;
    }
}
