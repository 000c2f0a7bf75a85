/*
 * Reads and writes the login window's keys in the [Giris] section of the settings INI through
 * IniOku and IniYaz, passing the file name and section on every call. Booleans are written as
 * "-1"/"0" by iniBool and read back by readIniBool, so a hand-edited "1" or "True" still ticks the
 * box.
 */
#include "settings/login_settings.h"

#include "util/utilities.h"

namespace {

QString file() {
    return QString::fromLatin1(kAyarlarIni);
}
QString section() {
    return QStringLiteral("Giris");
}

} // namespace

QString iniBool(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// The text is trimmed first, so " -1 " counts as true; empty text, "0", "False" and anything
// unrecognised read as false.
bool readIniBool(const QString& text) {
    const QString t = text.trimmed();
    return t == QLatin1String("-1") || t == QLatin1String("1") ||
           t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

LoginSettings readLoginSettings() {
    LoginSettings a;
    a.bayi_kodu = IniOku(file(), section(), QStringLiteral("bayi_kodu"));
    a.local = readIniBool(IniOku(file(), section(), QStringLiteral("local"), QStringLiteral("False")));
    a.PassChk = readIniBool(IniOku(file(), section(), QStringLiteral("PassChk"), QStringLiteral("False")));
    return a;
}

void writeSuccessfulLogin(const QString& kod, int terminal) {
    IniYaz(file(), section(), QStringLiteral("bayi_kodu"), kod);
    IniYaz(file(), section(), QStringLiteral("Terminal"), QString::number(terminal));
}

void writeLoginBoxes(bool local, bool passChk) {
    IniYaz(file(), section(), QStringLiteral("local"), iniBool(local));
    IniYaz(file(), section(), QStringLiteral("PassChk"), iniBool(passChk));
    IniYaz(file(), section(), QStringLiteral("Pass"), QString());
}

QString externalIpService() {
    // Trimmed so that a value of only spaces counts as empty.
    return IniOku(file(), section(), QStringLiteral("DisIpServisi")).trimmed();
}
