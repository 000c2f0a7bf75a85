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

#include <QByteArray>
#include <QString>
#include <optional>

class PictureCache {
public:
    struct Entry {
        QByteArray bytes;
        QString etag;         // the server's ETag as sent, quotes included
        QString lastModified; // the server's Last-Modified as sent
    };

    explicit PictureCache(QString folder);

    const QString& folder() const { return folder_; }
    std::optional<Entry> find(const QString& address) const;
    // Keeps a copy; false when it could not be written (the copy is then simply not kept).
    bool store(const QString& address, const QByteArray& bytes, const QString& etag,
               const QString& lastModified);
    void remove(const QString& address);

    // The file name stem of an address in the folder.
    static QString keyOf(const QString& address);

private:
    QString folder_;
};
