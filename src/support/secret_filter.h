#pragma once
// Keeps secrets out of whatever leaves the program as an error: the log line, the window, the
// saved report and the mail. Known secret values (deciphered passwords, keys, connection
// strings) are replaced wherever they occur, and the password and user entries of anything
// that looks like a connection string are masked even when their values are not known.

#include <QString>
#include <QStringList>

class SecretFilter {
public:
    static QString mask() { return QStringLiteral("***"); }

    // Values shorter than minimumLength are not taken: masking them would blank ordinary words.
    static constexpr int minimumLength = 4;
    void addSecret(const QString& value);
    void clear() { secrets_.clear(); }

    QString apply(const QString& text) const;

private:
    QStringList secrets_; // longest first, so a secret inside another is masked whole
};
