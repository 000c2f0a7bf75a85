/*
 * Loads plugin modules on demand and keeps each one's root instance in a process-wide table keyed
 * by module name, with every lookup and load done under one mutex. loadModuleInstance answers from
 * the table first. Otherwise it walks moduleFolders() in order, and the first folder holding a
 * file of that name decides the outcome. On success it checks the requested interface, moves the
 * instance to the main thread and records it. A failure returns null with `problem` set to a
 * message built by notFound or notLoaded.
 */
#include "util/loadable_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPluginLoader>
#include <QThread>

namespace {

// A function-local static, so the lock exists before its first use whatever the order of static
// initialisation.
QMutex& loadLock() {
    static QMutex lock;
    return lock;
}

// The modules loaded so far, by name; they stay loaded.
QHash<QString, QObject*>& loaded() {
    static QHash<QString, QObject*> modules;
    return modules;
}

QString notFound(const QString& purpose, const QString& name) {
    return QStringLiteral("%1 yapılamıyor: gereken modül (%2) programın klasöründe bulunamadı. "
                          "Programı yeniden kurun.")
        .arg(purpose, name);
}

QString notLoaded(const QString& purpose, const QString& name, const QString& reason) {
    return QStringLiteral("%1 yapılamıyor: gereken modül (%2) yüklenemedi (%3).").arg(purpose, name, reason);
}

} // namespace

QStringList moduleFolders() {
    QStringList folders;
    // Without an application object there is no executable folder, so only the library paths are
    // searched.
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    for (const QString& path : QCoreApplication::libraryPaths())
        if (!folders.contains(path))
            folders << path;
    return folders;
}

QObject* loadModuleInstance(const QString& name, const char* iid, const QString& purpose, QString* problem) {
    QMutexLocker locker(&loadLock());
    // A cached module that lacks `iid` is reported, not reloaded, so asking a loaded module for a
    // different interface fails.
    if (QObject* instance = loaded().value(name)) {
        if (instance->qt_metacast(iid))
            return instance;
        *problem = notLoaded(purpose, name, QStringLiteral("beklenen arayüz yok: ") + QLatin1String(iid));
        return nullptr;
    }

    for (const QString& folder : moduleFolders()) {
        // The bare name: QPluginLoader adds the platform's prefix and suffix.
        QPluginLoader loader(QDir(folder).filePath(name));
        // An empty resolved name means no file of that name is in this folder, so the next one is
        // tried.
        if (loader.fileName().isEmpty())
            continue;
        QObject* instance = loader.instance();
        // The first folder where the file resolves ends the search: a load error there is returned
        // without trying later folders.
        if (!instance) {
            *problem = notLoaded(purpose, name, loader.errorString());
            return nullptr;
        }
        if (!instance->qt_metacast(iid)) {
            *problem = notLoaded(purpose, name, QStringLiteral("beklenen arayüz yok: ") + QLatin1String(iid));
            return nullptr;
        }
        // Made on whichever thread first needed it; it belongs to the program's main thread,
        // which outlives every worker.
        if (QCoreApplication::instance() && instance->thread() != QCoreApplication::instance()->thread())
            instance->moveToThread(QCoreApplication::instance()->thread());
        loaded().insert(name, instance);
        return instance;
    }
    *problem = notFound(purpose, name);
    return nullptr;
}
