/*
 * Masks every stored secret value, then the values of connection-string style key=value entries,
 * in any text passed to apply.
 */
#include "support/secret_filter.h"

#include <QRegularExpression>
#include <algorithm>

void SecretFilter::addSecret(const QString& value) {
    const QString v = value.trimmed();
    // Values are compared after trimming, so the same secret with surrounding spaces is stored
    // only once.
    if (v.size() < minimumLength || secrets_.contains(v))
        return;
    secrets_.append(v);
    std::sort(secrets_.begin(), secrets_.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

QString SecretFilter::apply(const QString& text) const {
    QString out = text;
    for (const QString& s : secrets_)
        out.replace(s, mask());
    // Connection-string entries: PWD=..., Password=..., UID=..., User ID=... up to the next ";".
    static const QRegularExpression entry(
        QStringLiteral(
            "\\b(PWD|PASSWORD|PASSWD|UID|USER ID|USERNAME|ŞİFRE|SIFRE)(\\s*=\\s*)(\\{[^}]*\\}|[^;\\r\\n]*)"),
        QRegularExpression::CaseInsensitiveOption);
    // The key and separator stay and the value goes: "PWD={a;b};X=1" gives "PWD=***;X=1".
    out.replace(entry, QStringLiteral("\\1\\2") + mask());
    return out;
}
