#include "server/server_parts.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <mutex>
#include <stdexcept>

namespace kvserver {

namespace {

struct Registry {
    QMutex mutex;
    QHash<QString, RegisteredProcedure> byKey; // upper-case name -> procedure
    QHash<QString, QString> spelledAs;         // upper-case name -> name as registered
};

Registry& registry() {
    static Registry r;
    return r;
}

// Every procedure of the build is registered on first use, once per process, whichever
// thread (a banner loader's connection, say) gets there first.
void ensureAllRegistered() {
    static std::once_flag once;
    std::call_once(once, [] { registerAllProcedures(); });
}

thread_local ParameterLookupRecorder* tRecorder = nullptr;

} // namespace

ParameterLookupRecorder::ParameterLookupRecorder() : previous_(tRecorder) {
    tRecorder = this;
}

ParameterLookupRecorder::~ParameterLookupRecorder() {
    tRecorder = previous_;
}

void ParameterLookupRecorder::note(const QString& name) {
    if (!tRecorder)
        return;
    const QString key = name.toUpper();
    if (!tRecorder->names_.contains(key))
        tRecorder->names_.append(key);
}

bool ProcArgs::has(const QString& name) const {
    ParameterLookupRecorder::note(name);
    for (const ProcParam& p : params_)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QVariant ProcArgs::value(const QString& name) const {
    ParameterLookupRecorder::note(name);
    for (const ProcParam& p : params_)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    return QVariant();
}

void registerProcedure(const QString& name, ProcedureFn fn, ProcedureAccess access, ProcedureUpkeep upkeep) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    const QString key = name.toUpper();
    // A second procedure under one name would silently replace the first one's behaviour.
    if (r.byKey.contains(key))
        throw std::logic_error("procedure '" + name.toStdString() + "' registered twice");
    r.byKey.insert(key, RegisteredProcedure{std::move(fn), access, std::move(upkeep)});
    r.spelledAs.insert(key, name);
}

ProcedureFn findProcedure(const QString& name) {
    return findRegisteredProcedure(name).fn;
}

RegisteredProcedure findRegisteredProcedure(const QString& name) {
    ensureAllRegistered();
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    QString key = name.toUpper();
    if (key.startsWith(QLatin1String("DBO."))) // the schema SQL Server names procedures under
        key = key.mid(4);
    return r.byKey.value(key);
}

bool hasProcedure(const QString& name) {
    return bool(findProcedure(name));
}

QStringList procedureNames() {
    ensureAllRegistered();
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    QStringList names = r.spelledAs.values();
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace kvserver
