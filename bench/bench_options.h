#pragma once
// The value after a "--name" option of a benchmark's command line, or the fallback.

#include <QString>
#include <QStringList>

inline QString benchOption(const QStringList& args, const char* name, const QString& fallback) {
    const int i = int(args.indexOf(QString::fromLatin1(name)));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}
