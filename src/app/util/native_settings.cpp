/*
 * Implements IniDocument as a list of raw lines that every lookup rescans, and NativeSettings on
 * top of it. Lookups trim each line and compare section and key names ignoring case. Edits rewrite
 * only the matching line or insert one, so unrelated text keeps its form. NativeSettings checks
 * the sub-key and name first. On Windows it then goes to the registry through QSettings; elsewhere
 * it goes to one shared ini file where each sub-key is a section and every value is stored quoted
 * and escaped. Writes to that file run as a locked load, change and save; reads load it without
 * the lock.
 */
#include "util/native_settings.h"

#include "util/utilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {

// Only lines whose trimmed text starts with ";" or "#" are comments; a ";" later in a line stays
// part of the value.
bool isComment(const QString& trimmed) {
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

bool isSectionHeader(const QString& trimmed) {
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'));
}

QString sectionName(const QString& trimmed) {
    // Strips the brackets and then blanks, so "[ Main ]" names the section "Main".
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

// key and value of a "key=value" line; false for lines that are not assignments.
bool splitAssignment(const QString& line, QString* key, QString* value) {
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || isComment(trimmed) || isSectionHeader(trimmed))
        return false;
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    // eq <= 0 also rejects a line such as "=x" that has no key.
    if (eq <= 0)
        return false;
    *key = trimmed.left(eq).trimmed();
    if (value)
        *value = trimmed.mid(eq + 1).trimmed();
    return true;
}

// The profile functions drop one pair of matching quotes around a value.
QString unquote(const QString& value) {
    // Only one matching pair is removed: 'a' gives a, while a value that opens with one kind of
    // quote and closes with the other is kept as is.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

bool IniDocument::load(const QString& path, QString* error) {
    // Cleared first, so a missing or unreadable file never leaves old lines behind.
    lines_.clear();
    windows1254_ = false;
    QFile file(path);
    // A missing file is an empty document and a success, so a first write can create the file.
    if (!file.exists())
        return true;
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    setText(file.readAll());
    return true;
}

void IniDocument::setText(const QByteArray& bytes) {
    QByteArray body = bytes;
    // The UTF-8 byte order mark is dropped here and text() never writes it back.
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(body);
    // Stateless decoding flags any invalid sequence; the whole body is then reread with
    // fromWindows1254, and the flag makes text() encode it back the same way.
    windows1254_ = decoder.hasError();
    if (windows1254_)
        text = fromWindows1254(body);
    // CRLF folds to LF before the split, and text() writes CRLF after every line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines_ = text.split(QLatin1Char('\n'));
    // "a=1" followed by CRLF splits into "a=1" and an empty string; dropping the empty one keeps a
    // load and save round trip from adding a blank line each time.
    if (!lines_.isEmpty() && lines_.back().isEmpty())
        lines_.removeLast();
}

QByteArray IniDocument::text() const {
    QString joined;
    for (const QString& line : lines_) {
        joined += line;
        joined += QLatin1String("\r\n");
    }
    // Written in the encoding it was read in; new documents are written as UTF-8.
    return windows1254_ ? toWindows1254(joined) : joined.toUtf8();
}

bool IniDocument::save(const QString& path) const {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The installation's settings carry enciphered logins and its initial password: only the
    // user the program runs as may read them (on Windows the folder's ACL decides; Qt can only
    // keep the file writable there).
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // cancelWriting leaves any existing file untouched.
        file.cancelWriting();
        return false;
    }
    const QByteArray bytes = text();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// The first matching header wins, so a later duplicate section is never read or changed.
int IniDocument::sectionLine(const QString& section) const {
    for (int i = 0; i < lines_.size(); ++i) {
        const QString trimmed = lines_.at(i).trimmed();
        if (isSectionHeader(trimmed) && sectionName(trimmed).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniDocument::sectionEnd(int headerLine) const {
    int i = headerLine + 1;
    while (i < lines_.size() && !isSectionHeader(lines_.at(i).trimmed()))
        ++i;
    return i;
}

int IniDocument::keyLine(const QString& section, const QString& key) const {
    const int header = sectionLine(section);
    if (header < 0)
        return -1;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        QString name;
        // The first matching key in the section wins, as it does for setValue and remove.
        if (splitAssignment(lines_.at(i), &name, nullptr) && name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniDocument::contains(const QString& section, const QString& key) const {
    return keyLine(section, key) >= 0;
}

QString IniDocument::value(const QString& section, const QString& key, const QString& defaultValue) const {
    const int line = keyLine(section, key);
    if (line < 0)
        return defaultValue;
    QString name, value;
    // The result is not checked because keyLine already found an assignment on this line.
    splitAssignment(lines_.at(line), &name, &value);
    return unquote(value);
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
    const int line = keyLine(section, key);
    if (line >= 0) {
        QString name;
        splitAssignment(lines_.at(line), &name, nullptr);
        // Keeps the existing spelling of the key but drops any spaces around "="; for example
        // "Port = 1" set to 2 becomes "Port=2".
        lines_[line] = name + QLatin1Char('=') + value;
        return;
    }
    int header = sectionLine(section);
    if (header < 0) {
        // A new section is separated by one blank line from a preceding non-blank line.
        if (!lines_.isEmpty() && !lines_.back().trimmed().isEmpty())
            lines_.append(QString());
        lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
        header = int(lines_.size()) - 1;
    }
    // After the section's last assignment, before any blank lines that separate it from the next.
    int insertAt = sectionEnd(header);
    // With "[A]" at 0, "a=1" at 1, a blank line at 2 and "[B]" at 3, sectionEnd gives 3 and this
    // steps back to 2, so the key goes after "a=1".
    while (insertAt > header + 1 && lines_.at(insertAt - 1).trimmed().isEmpty())
        --insertAt;
    lines_.insert(insertAt, key + QLatin1Char('=') + value);
}

bool IniDocument::remove(const QString& section, const QString& key) {
    const int line = keyLine(section, key);
    if (line < 0)
        return false;
    // Only the first occurrence goes; a duplicate key later in the section then becomes visible.
    lines_.removeAt(line);
    return true;
}

QStringList IniDocument::keys(const QString& section) const {
    QStringList result;
    const int header = sectionLine(section);
    if (header < 0)
        return result;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        QString name;
        if (splitAssignment(lines_.at(i), &name, nullptr))
            result.append(name);
    }
    return result;
}

QStringList IniDocument::sections() const {
    QStringList result;
    for (const QString& line : lines_) {
        const QString trimmed = line.trimmed();
        if (isSectionHeader(trimmed))
            result.append(sectionName(trimmed));
    }
    return result;
}

bool IniDocument::isValidKey(const QString& key) {
    const QString trimmed = key.trimmed();
    // trimmed == key rejects outer blanks, which lookups would trim away and so never match.
    return !trimmed.isEmpty() && trimmed == key && !key.contains(QLatin1Char('=')) &&
           !key.contains(QLatin1Char('\n')) && !key.contains(QLatin1Char('\r')) && !isComment(key) &&
           !key.startsWith(QLatin1Char('['));
}

bool IniDocument::isValidSection(const QString& section) {
    return !section.trimmed().isEmpty() && !section.contains(QLatin1Char(']')) &&
           !section.contains(QLatin1Char('\n')) && !section.contains(QLatin1Char('\r'));
}

// ---------------------------------------------------------------------------------------------

namespace {

bool isValidName(const QString& name) {
    // Names also exclude both slashes, which QSettings treats as separators between keys.
    return IniDocument::isValidKey(name) && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\'));
}

bool isValidSubKey(const QString& subKey) {
    // A sub-key has no "/", and each part between backslashes must be non-blank and not "..":
    // "A\B" passes, while "A\\B" and "A\..\B" fail.
    if (!IniDocument::isValidSection(subKey) || subKey.contains(QLatin1Char('/')))
        return false;
    const QStringList parts = subKey.split(QLatin1Char('\\'));
    for (const QString& part : parts) {
        if (part.trimmed().isEmpty() || part == QLatin1String(".."))
            return false;
    }
    return true;
}

#ifndef Q_OS_WIN
// The store keeps any text: escapes stand for line breaks and the quotes keep outer blanks.
QString encodeStoredValue(const QString& value) {
    // Quoting keeps outer blanks that the document would trim, and the escapes keep line breaks
    // off the line; a value "a", line break, "b" is stored as the quoted text a\nb.
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    out += QLatin1Char('"');
    return out;
}

// Receives text that IniDocument::value has already unquoted; a backslash takes the next character
// literally except n and r, and a trailing lone backslash is kept.
QString decodeStoredValue(const QString& stored) {
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c == QLatin1Char('\\') && i + 1 < stored.size()) {
            const QChar next = stored.at(++i);
            out += next == QLatin1Char('n')   ? QLatin1Char('\n')
                   : next == QLatin1Char('r') ? QLatin1Char('\r')
                                              : next;
        } else {
            out += c;
        }
    }
    return out;
}

// Several program instances share the store: read-modify-write happens under a lock file.
template <typename Change> bool changeStore(Change change) {
    // Without a store path, or with a folder that cannot be created, the write fails before any
    // lock is taken.
    const QString path = NativeSettings::storePath();
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QLockFile lock(path + QLatin1String(".lock"));
    // A lock older than 10 s counts as stale, so an instance that died holding it does not block
    // writers; waiting for the lock gives up after 5 s and the write fails.
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000))
        return false;
    IniDocument doc;
    // An unreadable existing file aborts the write, so it is not replaced by a fresh document.
    if (!doc.load(path))
        return false;
    // A change that returns false skips the save; removing an absent name leaves the file as it
    // was.
    if (!change(doc))
        return false;
    return doc.save(path);
}

IniDocument readStore() {
    IniDocument doc;
    const QString path = NativeSettings::storePath();
    // A failed load leaves an empty document, so reads return their defaults.
    if (!path.isEmpty())
        doc.load(path);
    return doc;
}
#else
QString registryPath(const QString& subKey) {
    return QLatin1String("HKEY_LOCAL_MACHINE\\SOFTWARE\\") + subKey;
}
#endif

} // namespace

NativeSettings::NativeSettings(QString subKey) : subKey_(std::move(subKey)) {}

QString NativeSettings::storePath() {
#ifdef Q_OS_WIN
    return {};
#else
    const QString overridden = qEnvironmentVariable("KORVENTA_NATIVE_SETTINGS");
    if (!overridden.isEmpty())
        return overridden;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        return {};
    return base + QLatin1String("/korventa/registry.ini");
#endif
}

bool NativeSettings::setValue(const QString& name, const QString& value) {
    if (!isValidSubKey(subKey_) || !isValidName(name))
        return false;
#ifdef Q_OS_WIN
    // With NativeFormat, a path that starts with HKEY_LOCAL_MACHINE opens that registry key
    // directly.
    QSettings settings(registryPath(subKey_), QSettings::NativeFormat);
    settings.setValue(name, value);
    settings.sync();
    // sync() writes the change at once, so the status reports this write.
    return settings.status() == QSettings::NoError;
#else
    return changeStore([&](IniDocument& doc) {
        doc.setValue(subKey_, name, encodeStoredValue(value));
        return true;
    });
#endif
}

QString NativeSettings::value(const QString& name, const QString& defaultValue) const {
    if (!isValidSubKey(subKey_) || !isValidName(name))
        return defaultValue;
#ifdef Q_OS_WIN
    QSettings settings(registryPath(subKey_), QSettings::NativeFormat);
    return settings.value(name, defaultValue).toString();
#else
    // contains is checked first so a default is returned as given rather than passed through
    // decodeStoredValue.
    const IniDocument doc = readStore();
    if (!doc.contains(subKey_, name))
        return defaultValue;
    return decodeStoredValue(doc.value(subKey_, name));
#endif
}

bool NativeSettings::contains(const QString& name) const {
    if (!isValidSubKey(subKey_) || !isValidName(name))
        return false;
#ifdef Q_OS_WIN
    QSettings settings(registryPath(subKey_), QSettings::NativeFormat);
    return settings.contains(name);
#else
    return readStore().contains(subKey_, name);
#endif
}

bool NativeSettings::remove(const QString& name) {
    if (!isValidSubKey(subKey_) || !isValidName(name))
        return false;
#ifdef Q_OS_WIN
    QSettings settings(registryPath(subKey_), QSettings::NativeFormat);
    settings.remove(name);
    settings.sync();
    return settings.status() == QSettings::NoError;
#else
    return changeStore([&](IniDocument& doc) { return doc.remove(subKey_, name); });
#endif
}

QStringList NativeSettings::names() const {
    if (!isValidSubKey(subKey_))
        return {};
#ifdef Q_OS_WIN
    QSettings settings(registryPath(subKey_), QSettings::NativeFormat);
    return settings.childKeys();
#else
    return readStore().keys(subKey_);
#endif
}

bool RegYaz(const QString& subKey, const QString& name, const QString& value) {
    // A temporary NativeSettings per call, so each call checks subKey and name afresh.
    return NativeSettings(subKey).setValue(name, value);
}
