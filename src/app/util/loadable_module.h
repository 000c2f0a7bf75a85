#pragma once
// Libraries that only some users need (the error mail's SMTP client, XLSX files, the
// statement's chart, the keychain) live in small shared modules beside the program, loaded the
// first time a user needs one, so that the program does not map them at start. Each module is a
// Qt plugin that implements one small interface declared next to its user:
//
//   QString problem;
//   if (auto* xlsx = loadModule<XlsxModule>(kXlsxModuleName, QStringLiteral("Excel'e aktarma"), &problem))
//       ...
//   else
//       MesajGoster(problem, ikonUyari);
//
// A module is looked for in the executable's folder first, then in Qt's library paths
// (QCoreApplication::libraryPaths(), which QT_PLUGIN_PATH extends: the tests find the modules of
// the build there). The file name is the platform's ("libkorventa_xlsx.so", "korventa_xlsx.dll");
// callers give the bare name. A module, once loaded, stays loaded for the rest of the process.
// Loading is safe from any thread.

#include <QObject>
#include <QString>
#include <QStringList>

// The module's instance implementing the interface `iid`, or null with `*problem` set to a
// message for the user that names `purpose` (what cannot be done without it) and the module.
QObject* loadModuleInstance(const QString& name, const char* iid, const QString& purpose, QString* problem);

template <typename Interface>
Interface* loadModule(const QString& name, const QString& purpose, QString* problem = nullptr) {
    QString ignored;
    QObject* instance =
        loadModuleInstance(name, qobject_interface_iid<Interface*>(), purpose, problem ? problem : &ignored);
    return qobject_cast<Interface*>(instance);
}

// The folders a module is looked for in, in order.
QStringList moduleFolders();
