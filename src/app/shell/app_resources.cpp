/*
 * Finds resources compiled into the program by type and name, registering the resource bundle on
 * first use. Uncompressed entries are returned as pointers straight into resource memory.
 * Compressed ones are unpacked into a process-wide cache guarded by a mutex, so repeated lookups
 * share one buffer. PNG loading and icon lookup are small helpers over the same resource paths.
 */
#include "shell/app_resources.h"

#include <QHash>
#include <QIODevice>
#include <QIcon>
#include <QMutex>
#include <QResource>

static void initResourcesOnce() {
    Q_INIT_RESOURCE(korventa_app);
}

void ensureAppResources() {
    // A function-local static runs its initialiser once, in a thread-safe way; later calls only
    // test the guard.
    static const bool done = (initResourcesOnce(), true);
    Q_UNUSED(done);
}

const void* GetResourceAsPointer(const QString& ResName, const QString& ResType, qint64& Size) {
    ensureAppResources();
    // e.g. ResName "ok.wav" with ResType "sounds" gives ":/sounds/ok.wav".
    const QString path = QStringLiteral(":/%1/%2").arg(ResType, ResName);
    QResource res(path);
    // A resource of size zero is treated the same as a missing one.
    if (!res.isValid() || res.size() <= 0)
        throw ResourceError(QStringLiteral("Kaynak bulunamadı: %1 (%2)").arg(ResName, ResType).toStdString());
    if (res.compressionAlgorithm() == QResource::NoCompression) {
        Size = res.size();
        return res.data();
    }
    // A compressed resource is unpacked once and kept, so the address stays valid like a
    // resource mapped from the executable.
    static QMutex mutex;
    static QHash<QString, QByteArray> unpacked;
    QMutexLocker lock(&mutex);
    auto it = unpacked.find(path);
    if (it == unpacked.end())
        it = unpacked.insert(path, res.uncompressedData());
    // An empty unpack result stays in the cache, so each later request for that path throws again
    // without a retry.
    if (it->isEmpty())
        throw ResourceError(
            QStringLiteral("Kaynak yüklenemedi: %1 (%2)").arg(ResName, ResType).toStdString());
    Size = it->size();
    return it->constData();
}

QImage PNGLoadImage(QIODevice& stream) {
    QImage image;
    // A stream that is not open, or that cannot be rewound, gives a null image.
    if (!stream.isOpen() || !stream.seek(0))
        return image;
    if (!image.load(&stream, "PNG"))
        return QImage();
    return image;
}

QIcon appIcon(const QString& name) {
    ensureAppResources();
    return QIcon(QStringLiteral(":/icons/") + name);
}
