#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSysInfo>
#include <QUrl>
#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kvserver {

namespace {

const QByteArray kSqliteMagic("SQLite format 3\0", 16);

// Reads the first 100 bytes through the connection's own file handle, which SQLite shares
// with every other connection of this process to the same file and closes only when none of
// them holds a lock on it.
bool headerIsSqlite(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return false;
    char header[100] = {};
    if (file->pMethods->xRead(file, header, int(sizeof header), 0) != SQLITE_OK)
        return false;
    return QByteArray::fromRawData(header, int(sizeof header)).startsWith(kSqliteMagic);
}

int userVersion(sqlite3* db) {
    Stmt s(db, QStringLiteral("PRAGMA user_version"));
    return s.step() ? int(s.integer(0)) : 0;
}

// The rows each attached connection added to TB_BAGLANTI, by handle.
struct Attachments {
    QMutex mutex;
    QHash<sqlite3*, qint64> rowByHandle;
};

Attachments& attachments() {
    static Attachments a;
    return a;
}

// Statements kept per connection, by their SQL text. A statement already handed out (the same
// text needed twice at once) is never handed out again; the second user gets one of its own.
struct StatementCache {
    struct Entry {
        sqlite3_stmt* stmt = nullptr;
        bool leased = false;
    };
    QMutex mutex;
    QHash<sqlite3*, QHash<QByteArray, Entry>> byConnection;
};

StatementCache& statementCache() {
    static StatementCache c;
    return c;
}

// Texts built from a search's criteria differ by the criteria given; beyond this many per
// connection a statement is prepared for the call and finalized after it.
constexpr qsizetype kMaxCachedStatements = 64;

// Ends a transaction after a failure without hiding the failure itself.
void rollbackQuietly(sqlite3* db, const char* sql) {
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

} // namespace

int schemaVersionOf(const QList<Migration>& list) {
    return list.isEmpty() ? 0 : list.last().version;
}

int schemaVersion() {
    return schemaVersionOf(migrations());
}

FileState inspectFile(const QString& path, QString* message) {
    return inspectFile(path, schemaVersion(), message);
}

FileState inspectFile(const QString& path, int expectedVersion, QString* message) {
    auto refuse = [message](FileState state, const QString& text) {
        if (message)
            *message = text;
        return state;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(FileState::Missing, QStringLiteral("Veritabanı dosyası bulunamadı: %1").arg(path));
    if (!info.isFile())
        return refuse(FileState::NotDatabase, QStringLiteral("%1 bir veritabanı dosyası değil.").arg(path));
    // An empty file would be taken by SQLite for an empty database; it is nobody's database.
    // The size comes from stat: the file itself is opened only through SQLite. Another handle
    // of this process on it, once closed, would drop every POSIX lock SQLite holds on the file
    // for this process's connections, and a second process closing its last connection would
    // then take itself for the last one and delete the write-ahead log under them.
    if (info.size() < 100)
        return refuse(FileState::NotDatabase, QStringLiteral("%1 bir veritabanı dosyası değil.").arg(path));

    // Without a write-ahead log beside it the file alone is the whole database: it is read as
    // immutable, so that looking leaves no -wal or -shm file behind. With one, another client
    // has it open and the log belongs to the database.
    QUrl uri = QUrl::fromLocalFile(info.absoluteFilePath());
    if (!QFileInfo::exists(path + QStringLiteral("-wal")))
        uri.setQuery(QStringLiteral("immutable=1"));
    sqlite3* db = nullptr;
    const QByteArray uriText = uri.toString(QUrl::FullyEncoded).toUtf8();
    int rc = sqlite3_open_v2(uriText.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const QString err = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close(db);
        return refuse(FileState::Unreadable,
                      QStringLiteral("Veritabanı dosyası okunamıyor: %1 (%2)").arg(path, err));
    }
    if (!headerIsSqlite(db)) {
        sqlite3_close(db);
        return refuse(FileState::NotDatabase, QStringLiteral("%1 bir veritabanı dosyası değil.").arg(path));
    }
    int version = 0;
    qint64 objects = 0;
    try {
        sqlite3_busy_timeout(db, 5000);
        version = userVersion(db);
        // Reading the schema walks the first pages: a damaged file fails here, not in a client.
        Stmt s(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        objects = s.step() ? s.integer(0) : 0;
    } catch (const ServerError& e) {
        sqlite3_close(db);
        return refuse(FileState::NotDatabase,
                      QStringLiteral("%1 bozuk bir veritabanı dosyası; açılamıyor (%2).")
                          .arg(path, QString::fromUtf8(e.what())));
    }
    sqlite3_close(db);

    if (version > expectedVersion)
        return refuse(
            FileState::Newer,
            QStringLiteral("%1 bu programdan daha yeni bir sürümle oluşturulmuş (şema %2, program %3); "
                           "programı güncelleyiniz.")
                .arg(path)
                .arg(version)
                .arg(expectedVersion));
    if (version == 0 && objects > 0)
        return refuse(FileState::NotDatabase,
                      QStringLiteral("%1 bu programın veritabanı dosyası değil.").arg(path));
    if (message)
        message->clear();
    return version == expectedVersion ? FileState::Ready : FileState::NeedsUpgrade;
}

void reserveDatabaseFile(const QString& path) {
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        throw ServerError(QStringLiteral("%1 zaten var.").arg(path).toStdString());
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw ServerError(QStringLiteral("%1 oluşturulamadı: %2")
                              .arg(path, QString::fromLocal8Bit(std::strerror(errno)))
                              .toStdString());
    ::close(fd);
#else
    // Windows keeps access in the folder's ACL; the file is only made here, never over another.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw ServerError(
            QStringLiteral("%1 oluşturulamadı: %2").arg(path, file.errorString()).toStdString());
#endif
}

void createOrMigrate(sqlite3* db) {
    createOrMigrate(db, migrations());
}

void createOrMigrate(sqlite3* db, const QList<Migration>& list) {
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).version != i + 1)
            throw ServerError("schema migrations must be numbered 1, 2, 3 ... without gaps");
    const int target = schemaVersionOf(list);
    if (userVersion(db) > target)
        throw ServerError(
            QStringLiteral(
                "Veritabanı bu programdan daha yeni bir sürümle oluşturulmuş (şema %1, program %2).")
                .arg(userVersion(db))
                .arg(target)
                .toStdString());
    for (const Migration& m : list) {
        if (userVersion(db) >= m.version)
            continue;
        // Several clients may open an older file at once: the write lock is taken first and the
        // version read again under it, so each step runs exactly once.
        execScript(db, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            if (userVersion(db) < m.version) {
                m.apply(db);
                execScript(db, QStringLiteral("PRAGMA user_version = %1").arg(m.version));
            }
            execScript(db, QStringLiteral("COMMIT"));
        } catch (const std::exception& e) {
            rollbackQuietly(db, "ROLLBACK");
            throw ServerError(QStringLiteral("Şema güncellemesi %1 (%2) uygulanamadı: %3")
                                  .arg(m.version)
                                  .arg(QString::fromUtf8(m.name), QString::fromUtf8(e.what()))
                                  .toStdString());
        }
    }
}

void attachConnection(sqlite3* db, const QString& applicationName) {
    registerScalarFunctions(db);
    // Pages are read with plain reads, never through a memory map: a file cut short or on a
    // share that goes away while it is open then gives an I/O error that reaches the user as a
    // message, where a mapped page would kill the process with a bus error.
    execScript(db, QStringLiteral("PRAGMA mmap_size = 0"));
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    Stmt s(db, QStringLiteral("INSERT INTO TB_BAGLANTI (PROGRAM_ADI, PID, MAKINE, BASLAMA, SON_ISLEM) "
                              "VALUES (:PROGRAM_ADI, :PID, :MAKINE, :BASLAMA, :SON_ISLEM)"));
    s.bind(":PROGRAM_ADI", applicationName)
        .bind(":PID", QCoreApplication::applicationPid())
        .bind(":MAKINE", QSysInfo::machineHostName())
        .bind(":BASLAMA", now)
        .bind(":SON_ISLEM", now);
    s.run();
    Attachments& a = attachments();
    QMutexLocker lock(&a.mutex);
    a.rowByHandle.insert(db, sqlite3_last_insert_rowid(db));
}

CachedStatement::CachedStatement(sqlite3* db, const QByteArray& sql) : db_(db), sql_(sql) {
    StatementCache& c = statementCache();
    {
        QMutexLocker lock(&c.mutex);
        auto& kept = c.byConnection[db];
        const auto it = kept.find(sql);
        if (it != kept.end() && !it->leased) {
            it->leased = true;
            stmt_ = it->stmt;
            return;
        }
        kept_ = it == kept.end() && kept.size() < kMaxCachedStatements;
    }
    if (sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), kept_ ? SQLITE_PREPARE_PERSISTENT : 0,
                           &stmt_, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        const int code = sqlite3_extended_errcode(db);
        sqlite3_finalize(stmt_);
        throw ServerError(message, code);
    }
    if (kept_) {
        QMutexLocker lock(&c.mutex);
        c.byConnection[db].insert(sql, {stmt_, true});
    }
}

CachedStatement::~CachedStatement() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    StatementCache& c = statementCache();
    QMutexLocker lock(&c.mutex);
    const auto conn = c.byConnection.find(db_);
    if (conn != c.byConnection.end()) {
        const auto it = conn->find(sql_);
        if (it != conn->end() && it->stmt == stmt_) {
            it->leased = false;
            return;
        }
    }
    // Not (or no longer) kept: a statement of this call alone.
    sqlite3_finalize(stmt_);
}

void releaseCachedStatements(sqlite3* db) {
    StatementCache& c = statementCache();
    QMutexLocker lock(&c.mutex);
    const auto conn = c.byConnection.find(db);
    if (conn == c.byConnection.end())
        return;
    // A statement still leased is finalized by its lease when the lease ends.
    for (const auto& e : std::as_const(*conn))
        if (!e.leased)
            sqlite3_finalize(e.stmt);
    c.byConnection.erase(conn);
}

void detachConnection(sqlite3* db) {
    // Kept statements first: the connection is about to be closed, whatever happens below.
    releaseCachedStatements(db);
    qint64 row = 0;
    {
        Attachments& a = attachments();
        QMutexLocker lock(&a.mutex);
        row = a.rowByHandle.take(db);
    }
    if (row == 0)
        return;
    Stmt s(db, QStringLiteral("DELETE FROM TB_BAGLANTI WHERE BAGLANTI_NO = :BAGLANTI_NO"));
    s.bind(":BAGLANTI_NO", row).run();
}

namespace {

// Makes writes fail while a read-only procedure runs, and puts the connection back as it was.
class QueryOnly {
public:
    explicit QueryOnly(sqlite3* db) : db_(db) {
        Stmt was(db_, QStringLiteral("PRAGMA query_only"));
        already_ = was.step() && was.integer(0) != 0;
        if (!already_)
            execScript(db_, QStringLiteral("PRAGMA query_only = 1"));
    }
    ~QueryOnly() {
        if (!already_)
            sqlite3_exec(db_, "PRAGMA query_only = 0", nullptr, nullptr, nullptr);
    }
    QueryOnly(const QueryOnly&) = delete;
    QueryOnly& operator=(const QueryOnly&) = delete;

private:
    sqlite3* db_;
    bool already_ = false;
};

ProcResult runProcedure(sqlite3* db, const RegisteredProcedure& p, const ProcArgs& args) {
    if (p.access == ProcedureAccess::Writes)
        return p.fn(db, args);
    QueryOnly guard(db);
    return p.fn(db, args);
}

// Runs fn in a transaction of its own (begin is BEGIN or BEGIN IMMEDIATE), all or nothing.
template <typename Fn> auto inTransaction(sqlite3* db, const char* begin, Fn fn) {
    execScript(db, QString::fromLatin1(begin));
    try {
        auto r = fn();
        execScript(db, QStringLiteral("COMMIT"));
        return r;
    } catch (const ServerError&) {
        rollbackQuietly(db, "ROLLBACK");
        throw;
    } catch (const std::exception& e) {
        rollbackQuietly(db, "ROLLBACK");
        throw ServerError(e.what(), SQLITE_ERROR); // a fault, not a refusal of the procedure
    }
}

} // namespace

ProcResult callProcedure(sqlite3* db, const QString& name, const QList<ProcParam>& params) {
    const RegisteredProcedure p = findRegisteredProcedure(name);
    if (!p.fn)
        throw ServerError(QStringLiteral("Could not find stored procedure '%1'.").arg(name).toStdString(),
                          SQLITE_ERROR);
    const ProcArgs args(params);
    const bool readOnly = p.access == ProcedureAccess::ReadsOnly;
    if (sqlite3_get_autocommit(db)) {
        // A writing procedure writes all of its rows or none, alone in a transaction of its own
        // with the write lock taken first (a second process waits instead of failing midway).
        // A read-only one reads one snapshot without the lock; the upkeep it needs is written
        // first, briefly, and only when there is some.
        if (readOnly && p.upkeep.pending && p.upkeep.pending(db))
            inTransaction(db, "BEGIN IMMEDIATE", [&] {
                p.upkeep.run(db);
                return true;
            });
        return inTransaction(db, readOnly ? "BEGIN" : "BEGIN IMMEDIATE",
                             [&] { return runProcedure(db, p, args); });
    }
    // Inside the client's transaction: under a savepoint, upkeep included.
    execScript(db, QStringLiteral("SAVEPOINT kv_procedure"));
    try {
        if (readOnly && p.upkeep.pending && p.upkeep.pending(db))
            p.upkeep.run(db);
        ProcResult r = runProcedure(db, p, args);
        execScript(db, QStringLiteral("RELEASE kv_procedure"));
        return r;
    } catch (const std::exception& e) {
        rollbackQuietly(db, "ROLLBACK TO kv_procedure");
        rollbackQuietly(db, "RELEASE kv_procedure");
        if (dynamic_cast<const ServerError*>(&e))
            throw;
        throw ServerError(e.what(), SQLITE_ERROR);
    }
}

} // namespace kvserver
