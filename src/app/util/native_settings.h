#pragma once
// Windows-style ini text and the machine-wide settings store (the registry on Windows).
//
// IniDocument keeps the file line by line so that comments, order and the spelling of keys
// written by other programs survive a rewrite; lookups of sections and keys ignore case, as
// the Windows profile functions do.
//
// NativeSettings is HKEY_LOCAL_MACHINE\SOFTWARE\<subKey> on Windows. Elsewhere it is a
// small ini-format file, one section per sub-key, under the user's configuration folder
// (or the file named by KORVENTA_NATIVE_SETTINGS, which tests use).

#include <QString>
#include <QStringList>

class IniDocument final {
public:
    // Reads a file; a missing file gives an empty document. false (and *error) when the file
    // exists but cannot be read. Text that is not valid UTF-8 is taken as Windows-1254 and
    // written back the same way.
    bool load(const QString& path, QString* error = nullptr);
    // Replaces the file as a whole (never half-written); false on any error.
    bool save(const QString& path) const;

    void setText(const QByteArray& bytes);
    QByteArray text() const;

    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Changes the key where it stands, or appends it to its section (created when missing).
    void setValue(const QString& section, const QString& key, const QString& value);
    bool remove(const QString& section, const QString& key);
    QStringList keys(const QString& section) const;
    QStringList sections() const;

    // A key must be a non-empty single line without "=" and must not look like a section or
    // comment line; a section name is a single line without "]".
    static bool isValidKey(const QString& key);
    static bool isValidSection(const QString& section);

private:
    int sectionLine(const QString& section) const;
    int sectionEnd(int headerLine) const;
    int keyLine(const QString& section, const QString& key) const;

    QStringList lines_;
    bool windows1254_ = false;
};

class NativeSettings final {
public:
    // subKey uses "\" between its parts, as in the registry ("Korventa\Layouts").
    explicit NativeSettings(QString subKey);

    bool setValue(const QString& name, const QString& value);
    QString value(const QString& name, const QString& defaultValue = {}) const;
    bool contains(const QString& name) const;
    bool remove(const QString& name);
    QStringList names() const;

    // Where the store of this platform lives (empty on Windows, where it is the registry).
    static QString storePath();

private:
    QString subKey_;
};

// Opens or creates HKEY_LOCAL_MACHINE\SOFTWARE + subKey and writes a string value;
// false on any error.
bool RegYaz(const QString& subKey, const QString& name, const QString& value);
