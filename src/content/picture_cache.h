#pragma once
// Pictures and pages fetched from the distributor's web server, kept on disk by address with
// the server's validators (ETag, Last-Modified): the next start shows the last copy at once,
// also without a network, and asks the server only whether it changed.
//
//   PictureCache cache(dir);
//   if (auto e = cache.find(address)) show(e->bytes); // then revalidate with e->etag ...
//   cache.store(address, bytes, etag, lastModified);
//
// Safe to use from one thread at a time per folder; files are replaced atomically, so a
// copy is whole or absent even when the program stops half-way.
//
// The folder is bounded: when a new copy takes it over its size, the copies used longest ago go
// first (a copy counts as used when it is stored or found; the time is its file's modification
// time, so the order outlives the program). A copy larger than the whole bound is not kept.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class PictureCache {
public:
    struct Entry {
        QByteArray bytes;
        QString etag;         // the server's ETag as sent, quotes included
        QString lastModified; // the server's Last-Modified as sent
    };

    static constexpr qint64 defaultMaxBytes = 50LL * 1024 * 1024;

    // `maxBytes`: the most the folder's copies may take together.
    explicit PictureCache(QString folder, qint64 maxBytes = defaultMaxBytes);

    const QString& folder() const { return folder_; }
    qint64 maxBytes() const { return maxBytes_; }
    // The copy of the address; finding it counts as using it.
    std::optional<Entry> find(const QString& address) const;
    // Keeps a copy, then makes room by removing the copies used longest ago; false when it
    // could not be written or is larger than the bound (the copy is then simply not kept).
    bool store(const QString& address, const QByteArray& bytes, const QString& etag,
               const QString& lastModified);
    void remove(const QString& address);
    // What the folder's copies take on disk together (pictures and their descriptions).
    qint64 sizeOnDisk() const;

    // The file name stem of an address in the folder.
    static QString keyOf(const QString& address);

    // The clock of "used" (tests give copies their own times).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

private:
    void markUsed(const QString& key) const;
    void makeRoom(const QString& keep);

    QString folder_;
    qint64 maxBytes_;
    std::function<QDateTime()> clock_;
};

// The bound of the content cache from the installation's Ayarlar.ini, section [Content], key
// CacheMB (megabytes, 1 to 4096); PictureCache::defaultMaxBytes when it is missing or not a
// number in that range. `iniPath` empty: the program folder's Ayarlar.ini.
qint64 contentCacheBytes(const QString& iniPath = {});
