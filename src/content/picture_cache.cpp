#include "content/picture_cache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

bool writeWhole(const QString& path, const QByteArray& bytes) {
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
    return (info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser)) ==
               kOwnerOnlyFolder ||
           QFile::setPermissions(folder, kOwnerOnlyFolder);
}

} // namespace

PictureCache::PictureCache(QString folder) : folder_(std::move(folder)) {}

QString PictureCache::keyOf(const QString& address) {
    return QString::fromLatin1(
        QCryptographicHash::hash(address.trimmed().toUtf8(), QCryptographicHash::Sha256).toHex());
}

std::optional<PictureCache::Entry> PictureCache::find(const QString& address) const {
    const QDir dir(folder_);
    const QString key = keyOf(address);
    QFile meta(dir.filePath(key + QStringLiteral(".json")));
    QFile data(dir.filePath(key + QStringLiteral(".bin")));
    if (!meta.open(QIODevice::ReadOnly) || !data.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(meta.readAll()).object();
    // Two addresses never share a key in practice; the stored address makes sure.
    if (o.value(QStringLiteral("address")).toString() != address.trimmed())
        return std::nullopt;
    Entry e;
    e.bytes = data.readAll();
    if (e.bytes.size() != o.value(QStringLiteral("size")).toInteger(-1))
        return std::nullopt; // a copy cut short on disk is no copy
    e.etag = o.value(QStringLiteral("etag")).toString();
    e.lastModified = o.value(QStringLiteral("lastModified")).toString();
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
    // The picture first: a new description never points at an old picture of another size.
    return writeWhole(dir.filePath(key + QStringLiteral(".bin")), bytes) &&
           writeWhole(dir.filePath(key + QStringLiteral(".json")),
                      QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void PictureCache::remove(const QString& address) {
    const QDir dir(folder_);
    const QString key = keyOf(address);
    QFile::remove(dir.filePath(key + QStringLiteral(".json")));
    QFile::remove(dir.filePath(key + QStringLiteral(".bin")));
}
