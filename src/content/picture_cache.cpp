/*
 * Keeps fetched bytes on disk under a hash of their address: a .bin file holds the bytes and a
 * .json file holds the address, size and validators. store writes both files atomically and then
 * calls makeRoom, which drops the least recently used copies until the folder's total fits the
 * bound. find reads both files back, checks them against each other, and marks the copy as used by
 * moving the .bin file's modification time. Each store also makes sure the folder exists with
 * owner-only permissions.
 */
#include "content/picture_cache.h"

#include "util/native_settings.h"
#include "util/utilities.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

bool writeWhole(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and renames it on commit, so an interrupted write
    // leaves the old file or the new one, not a half-written one. The permissions are set before
    // any byte is written.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(kOwnerOnlyFile))
        return false;
    f.write(bytes);
    return f.commit();
}

// The folder of the copies, readable by its owner alone: which pages and pictures the
// distributor showed this user is nobody else's business.
bool ownerOnlyFolder(const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    const QFileInfo info(folder);
    // The User bits are left out of the comparison. Any other stray bit, or a missing owner bit,
    // leads to setPermissions, and if that fails the folder counts as unusable and store gives up.
    return (info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser)) ==
               kOwnerOnlyFolder ||
           QFile::setPermissions(folder, kOwnerOnlyFolder);
}

} // namespace

PictureCache::PictureCache(QString folder, qint64 maxBytes)
    : folder_(std::move(folder)), maxBytes_(std::max<qint64>(0, maxBytes)) {}

QString PictureCache::keyOf(const QString& address) {
    // The address is trimmed before hashing, so addresses differing only in surrounding spaces
    // share one copy; the key is 64 hex characters.
    return QString::fromLatin1(
        QCryptographicHash::hash(address.trimmed().toUtf8(), QCryptographicHash::Sha256).toHex());
}

std::optional<PictureCache::Entry> PictureCache::find(const QString& address) const {
    const QDir dir(folder_);
    const QString key = keyOf(address);
    QFile meta(dir.filePath(key + QStringLiteral(".json")));
    QFile data(dir.filePath(key + QStringLiteral(".bin")));
    // Both files must open; a missing half makes the whole copy count as absent.
    if (!meta.open(QIODevice::ReadOnly) || !data.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(meta.readAll()).object();
    // Two addresses never share a key in practice; the stored address makes sure.
    if (o.value(QStringLiteral("address")).toString() != address.trimmed())
        return std::nullopt;
    Entry e;
    e.bytes = data.readAll();
    // The default of -1 makes a missing or non-numeric size compare unequal, even for an empty
    // picture.
    if (e.bytes.size() != o.value(QStringLiteral("size")).toInteger(-1))
        return std::nullopt; // a copy cut short on disk is no copy
    e.etag = o.value(QStringLiteral("etag")).toString();
    e.lastModified = o.value(QStringLiteral("lastModified")).toString();
    data.close();
    // Finding refreshes the copy's place in the removal order even though find is const, because
    // the time lives in the file, not in the object.
    markUsed(key);
    return e;
}

bool PictureCache::store(const QString& address, const QByteArray& bytes, const QString& etag,
                         const QString& lastModified) {
    if (!ownerOnlyFolder(folder_))
        return false;
    const QDir dir(folder_);
    const QString key = keyOf(address);
    QJsonObject o;
    o.insert(QStringLiteral("address"), address.trimmed());
    o.insert(QStringLiteral("size"), qint64(bytes.size()));
    o.insert(QStringLiteral("etag"), etag);
    o.insert(QStringLiteral("lastModified"), lastModified);
    const QByteArray meta = QJsonDocument(o).toJson(QJsonDocument::Compact);
    // The bound counts both files. With the default 50 MiB, a picture just under 50 MiB is still
    // refused once its description is added.
    if (bytes.size() + meta.size() > maxBytes_) {
        remove(address); // an older copy of it would be out of date
        return false;
    }
    // The picture first: a new description never points at an old picture of another size.
    if (!writeWhole(dir.filePath(key + QStringLiteral(".bin")), bytes) ||
        !writeWhole(dir.filePath(key + QStringLiteral(".json")), meta))
        return false;
    markUsed(key);
    // makeRoom never removes the copy just stored, even when it is the oldest.
    makeRoom(key);
    return true;
}

void PictureCache::markUsed(const QString& key) const {
    QFile data(QDir(folder_).filePath(key + QStringLiteral(".bin")));
    // Append: opened for writing (as setting a time needs on some systems) without touching
    // the bytes.
    if (data.open(QIODevice::Append))
        data.setFileTime(clock_ ? clock_() : QDateTime::currentDateTimeUtc(),
                         QFileDevice::FileModificationTime);
}

qint64 PictureCache::sizeOnDisk() const {
    qint64 total = 0;
    const QFileInfoList files = QDir(folder_).entryInfoList(
        {QStringLiteral("*.bin"), QStringLiteral("*.json")}, QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& f : files)
        total += f.size();
    return total;
}

void PictureCache::makeRoom(const QString& keep) {
    struct Copy {
        QString key;
        QDateTime used;
        qint64 size = 0;
    };
    const QDir dir(folder_);
    QHash<QString, Copy> copies;
    qint64 total = 0;
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.bin"), QStringLiteral("*.json")},
                                                  QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& f : files) {
        // Files are grouped by the name before the extension, so a .bin and its .json form one
        // copy whose size is their sum. Only the .bin supplies the time of last use.
        Copy& c = copies[f.completeBaseName()];
        c.key = f.completeBaseName();
        c.size += f.size();
        if (f.suffix() == QLatin1String("bin"))
            c.used = f.lastModified().toUTC();
        total += f.size();
    }
    if (total <= maxBytes_)
        return;
    QList<Copy> order = copies.values();
    // A description without its picture is of no use: it goes first, then by last use.
    std::sort(order.begin(), order.end(), [](const Copy& a, const Copy& b) {
        // Copies without a .bin have no valid time and sort first. Equal times fall back to the
        // key, so the order is the same on every run.
        if (a.used.isValid() != b.used.isValid())
            return !a.used.isValid();
        return a.used < b.used || (a.used == b.used && a.key < b.key);
    });
    for (const Copy& c : std::as_const(order)) {
        if (total <= maxBytes_)
            break;
        // The kept copy is skipped and the loop goes on to the next one in the order.
        if (c.key == keep)
            continue;
        QFile::remove(dir.filePath(c.key + QStringLiteral(".json")));
        QFile::remove(dir.filePath(c.key + QStringLiteral(".bin")));
        // total is lowered by the copy's counted size whether or not the removals succeeded.
        total -= c.size;
    }
}

void PictureCache::remove(const QString& address) {
    const QDir dir(folder_);
    const QString key = keyOf(address);
    QFile::remove(dir.filePath(key + QStringLiteral(".json")));
    QFile::remove(dir.filePath(key + QStringLiteral(".bin")));
}

qint64 contentCacheBytes(const QString& iniPath) {
    // If iniPath is empty, the program folder's Ayarlar.ini is used. If that path is also empty or
    // the file does not load, the default bound applies.
    const QString path = iniPath.isEmpty() ? programIniPath(QStringLiteral("Ayarlar.ini")) : iniPath;
    IniDocument ini;
    if (path.isEmpty() || !ini.load(path))
        return PictureCache::defaultMaxBytes;
    bool ok = false;
    const qint64 mb =
        ini.value(QStringLiteral("Content"), QStringLiteral("CacheMB")).trimmed().toLongLong(&ok);
    if (!ok || mb < 1 || mb > 4096)
        return PictureCache::defaultMaxBytes;
    // For example, CacheMB=200 gives 200 × 1024 × 1024 = 209,715,200 bytes, while 0 or 5000 fall
    // back to the default.
    return mb * 1024 * 1024;
}
