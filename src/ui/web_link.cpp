/*
 * Checks addresses against the http/https rule and hands accepted ones either to the system
 * browser or to a given opener; routeLinks sends a label's clicked links through the same check.
 */
#include "ui/web_link.h"

#include <QDesktopServices>
#include <QLabel>

QUrl webAddress(const QString& address) {
    // StrictMode refuses malformed text. A URL without a host is refused too, so mailto:x, which
    // parses but has no host, gives an invalid QUrl. The scheme is compared in lower case, so
    // HTTPS addresses are taken.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    return url;
}

bool openWebPage(const QString& address, const UrlOpener& opener) {
    const QUrl url = webAddress(address);
    if (!url.isValid()) {
        // Only the scheme is named: the rest of a refused address may be anything.
        const QString scheme = QUrl(address.trimmed()).scheme();
        qWarning("Korventa: web address refused (scheme \"%s\"); only http and https pages are opened",
                 qPrintable(scheme.left(20)));
        return false;
    }
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

void routeLinks(QLabel* label, UrlOpener opener) {
    // Without this, the label would open links itself and skip the check. The link flags are added
    // to the label's existing flags rather than replacing them.
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(label->textInteractionFlags() | Qt::LinksAccessibleByMouse |
                                   Qt::LinksAccessibleByKeyboard);
    // The label is the connection's context, so the connection and the captured opener are
    // released together with the label.
    QObject::connect(label, &QLabel::linkActivated, label,
                     [opener = std::move(opener)](const QString& link) { openWebPage(link, opener); });
}
