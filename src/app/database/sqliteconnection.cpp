#include "database/sqliteconnection.h"

#include "server/embedded_server.h"
#include "server/sqlite_util.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <sqlite3.h>

namespace {

constexpr int kDefaultBusyMs = int(Timeout::Connection) * 1000;

} // namespace

struct SqliteConnection::StatementWatch {
    QDeadlineTimer deadline{QDeadlineTimer::Forever};
    bool interrupted = false;
};

namespace {

using Watch = SqliteConnection::StatementWatch;

int progressCallback(void* arg) {
    auto* w = static_cast<Watch*>(arg);
    if (w->deadline.hasExpired()) {
        w->interrupted = true;
        return 1; // sqlite answers the running statement with SQLITE_INTERRUPT
    }
    return 0;
}

} // namespace

SqliteConnection::SqliteConnection()
    : SqlConnectionBase(QStringLiteral("QSQLITE")), watch_(std::make_unique<StatementWatch>()) {}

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
    auto c = std::make_unique<SqliteConnection>();
    c->openFile(path, applicationName, true);
    return c;
}

void SqliteConnection::openFile(const QString& path, const QString& applicationName, bool create) {
    QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
    // A URI with mode=rw: the file is never created by an open, even if it vanished after
    // it was inspected.
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    uri.setQuery(create ? QStringLiteral("mode=rwc") : QStringLiteral("mode=rw"));
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kDefaultBusyMs));
    if (!db.open()) {
        const QString text = db.lastError().databaseText();
        db.close();
        throw DbError(QStringLiteral("Veritabanı açılamadı: %1 (%2)").arg(path, text), DbError::Kind::Open);
    }
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0 ||
        !*static_cast<sqlite3* const*>(h.constData())) {
        db.close();
        throw DbError(QStringLiteral("Veritabanı açılamadı: %1").arg(path), DbError::Kind::Open);
    }
    handle_ = *static_cast<sqlite3* const*>(h.constData());
    path_ = path;
    setApplicationName(applicationName);
    try {
        kvserver::execScript(handle_, QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;"));
        sqlite3_busy_timeout(handle_, kDefaultBusyMs);
        sqlite3_progress_handler(handle_, 1000, progressCallback, watch_.get());
        kvserver::createOrMigrate(handle_);
        kvserver::attachConnection(handle_, applicationName);
    } catch (const std::exception& e) {
        sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
        handle_ = nullptr;
        db.close();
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
        sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
        handle_ = nullptr;
    }
    SqlConnectionBase::close();
}

void SqliteConnection::reopen() {
    const QString path = path_;
    const QString name = applicationName();
    open(path, name);
}

bool SqliteConnection::serverInTransaction() const {
    return handle_ && !sqlite3_get_autocommit(handle_);
}

QVariant SqliteConnection::bindValueOf(const Param& p) const {
    QVariant v = SqlConnectionBase::bindValueOf(p);
    // Date-times are kept as text that SQLite's date functions read and that sorts by time.
    if (p.type == ParamType::DateTime && !v.isNull())
        return QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    return v;
}

template <typename Fn> auto SqliteConnection::watched(Timeout timeout, Fn&& fn) {
    if (!handle_)
        throw DbError(QStringLiteral("Veritabanı bağlantısı açık değil."), DbError::Kind::ConnectionLost);
    const int limit = limitMs(timeout);
    Watch& w = *watch_;
    w.deadline = QDeadlineTimer(limit);
    w.interrupted = false;
    sqlite3_busy_timeout(handle_, limit);
    struct Restore {
        sqlite3* db;
        Watch& w;
        ~Restore() {
            w.deadline = QDeadlineTimer(QDeadlineTimer::Forever);
            sqlite3_busy_timeout(db, kDefaultBusyMs);
        }
    } restore{handle_, w};
    try {
        return fn();
    } catch (const std::exception& e) {
        if (w.interrupted)
            throw DbError(QStringLiteral("Sorgu zaman aşımına uğradı."), DbError::Kind::Timeout);
        if ((sqlite3_extended_errcode(handle_) & 0xff) == SQLITE_BUSY)
            throw DbError(
                QStringLiteral("Sorgu zaman aşımına uğradı: veritabanı başka bir bağlantının işlemini "
                               "bekliyor (%1).")
                    .arg(QString::fromUtf8(e.what())),
                DbError::Kind::Timeout);
        if (const auto* db = dynamic_cast<const DbError*>(&e))
            throw *db;
        throw DbError(QString::fromUtf8(e.what()));
    }
}

StatementOutcome SqliteConnection::runStatement(const QString& sql, const QList<Binding>& bindings,
                                                Timeout timeout) {
    return watched(timeout, [&] { return SqlConnectionBase::runStatement(sql, bindings, timeout); });
}

ResultSet SqliteConnection::call(const QString& procedure, const Params& params, Timeout timeout) {
    checkUsable();
    QList<kvserver::ProcParam> args;
    QVariantMap outputs;
    for (const Param& p : params.list()) {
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
