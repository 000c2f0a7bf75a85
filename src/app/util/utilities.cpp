/*
 * Holds small helpers. One reads an executable's file version: from its version resource on
 * Windows, and elsewhere by scanning the file for the marker this library embeds. Others read and
 * write ini values in files of the program folder, or encode and decode base64 (Latin-1, no
 * padding). Still others compute MD5 hex, filter text, and spell a lira amount in Turkish words.
 * programVersion and the non-Windows GetVersiyon both parse the numbers that follow the same
 * marker prefix. Ini access goes through programIniPath, which admits only plain file names inside
 * programFolder.
 */
#include "util/utilities.h"

#include "util/messages.h"

#include <korventa_version.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QHash>

#include <array>
#include <cmath>

#ifdef Q_OS_WIN
#include <windows.h>
#ifdef _MSC_VER
#pragma comment(lib, "version.lib")
#endif
#endif

// The file version travels inside every executable linked with this library; GetVersiyon
// finds it by its prefix (on Windows the version resource carries the same numbers). External
// linkage keeps it in the object file whatever the optimiser does.
extern const char korventaFileVersionMarker[];
// A const array at namespace scope has internal linkage by default; the extern declaration above
// is what gives it external linkage.
const char korventaFileVersionMarker[] = "KORVENTA-FILE-VERSION:" KORVENTA_VERSION_STRING;

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Refusing separators, colons, NUL, "." and ".." keeps an ini name inside the program folder.
// "a/b.ini", "C:x.ini" and ".." all fail.
bool isPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() == 0)
            return false;
    }
    return true;
}

// "1.2.3.4" (one to four numbers) following a marker, formatted as four numbers.
QString parseVersionAfter(const QByteArray& data, qsizetype pos) {
    std::array<quint64, 4> parts{};
    int count = 0;
    qsizetype i = pos;
    while (count < 4) {
        qsizetype start = i;
        quint64 number = 0;
        while (i < data.size() && i - start < 6 && data.at(i) >= '0' && data.at(i) <= '9')
            number = number * 10 + quint64(data.at(i++) - '0');
        if (i == start)
            break;
        parts[count++] = number;
        if (i < data.size() && data.at(i) == '.' && count < 4)
            ++i;
        else
            break;
    }
    // If no digit follows the marker, the result is empty, and versionFromMarker then tries the
    // next hit one byte further on.
    if (count == 0)
        return {};
    return QStringLiteral("%1.%2.%3.%4").arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3]);
}

// The marker's prefix, assembled at run time so that this search text is not itself a
// second marker in the binary.
QByteArray versionMarkerPrefix() {
    return QByteArray("KORVENTA-FILE-") + QByteArray("VERSION:");
}

#ifndef Q_OS_WIN
QString versionFromMarker(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray prefix = versionMarkerPrefix();
    constexpr qint64 chunkSize = 1 << 20;
    const qsizetype keep = prefix.size() + 32; // enough for the prefix and a version behind it
    QByteArray window;
    while (true) {
        // The file is read in 1 MiB chunks. window keeps the last keep bytes of the previous chunk
        // in front of the new one, so a marker split across two chunks is still found whole.
        const QByteArray chunk = file.read(chunkSize);
        if (chunk.isEmpty())
            break;
        window += chunk;
        const bool atEnd = file.atEnd();
        qsizetype from = 0;
        while (true) {
            const qsizetype hit = window.indexOf(prefix, from);
            if (hit < 0)
                break;
            // A hit too near the end of the window is looked at again with the next chunk.
            if (!atEnd && hit + keep > window.size())
                break;
            const QString version = parseVersionAfter(window, hit + prefix.size());
            if (!version.isEmpty())
                return version;
            from = hit + 1;
        }
        if (atEnd)
            break;
        if (window.size() > keep)
            window = window.right(keep);
    }
    return {};
}
#else
QString versionFromResource(const QString& fileName) {
    const std::wstring path = fileName.toStdWString();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0)
        return {};
    // The size call gives the size of the buffer that GetFileVersionInfoW fills. A file without a
    // version resource gives size 0 and an empty result.
    QByteArray buffer(int(size), Qt::Uninitialized);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, buffer.data()))
        return {};
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(buffer.constData(), L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
        length < sizeof(VS_FIXEDFILEINFO))
        return {};
    return QStringLiteral("%1.%2.%3.%4")
        .arg(HIWORD(info->dwFileVersionMS))
        .arg(LOWORD(info->dwFileVersionMS))
        .arg(HIWORD(info->dwFileVersionLS))
        .arg(LOWORD(info->dwFileVersionLS));
}
#endif

const std::array<const char16_t*, 9> kUnits = {u"BİR",  u"İKİ",  u"ÜÇ",    u"DÖRT", u"BEŞ",
                                               u"ALTI", u"YEDİ", u"SEKİZ", u"DOKUZ"};
const std::array<const char16_t*, 9> kTens = {u"ON",     u"YİRMİ",  u"OTUZ",   u"KIRK",  u"ELLİ",
                                              u"ALTMIŞ", u"YETMİŞ", u"SEKSEN", u"DOKSAN"};
const std::array<const char16_t*, 6> kGroupNames = {u"KATRİLYON", u"TRİLYON", u"MİLYAR",
                                                    u"MİLYON",    u"BİN",     u""};

// digit must be 1 to 9, since index digit-1 picks the word; YaziylaTutar calls this only for
// non-zero digits.
QString word(const std::array<const char16_t*, 9>& table, int digit) {
    return QString::fromUtf16(table[std::size_t(digit - 1)]);
}

} // namespace

// Gives each of the 64 alphabet characters its index, and -1 for anything else, including the "="
// pad and blanks.
int base64Value(char16_t c) {
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

// ---------------------------------------------------------------------------------------------

namespace {
QString& programFolderOverride() {
    static QString folder;
    return folder;
}
} // namespace

void setProgramFolder(const QString& folder) {
    programFolderOverride() = folder;
}

QString programFolder() {
    // A non-empty folder from setProgramFolder wins. Without one, and without a QCoreApplication,
    // the folder is empty, and programIniPath then answers empty.
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QString programIniPath(const QString& fileName) {
    const QString folder = programFolder();
    if (!isPlainFileName(fileName) || folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + fileName;
}

QString IniOku(const QString& fileName, const QString& section, const QString& key,
               const QString& defaultValue) {
    const QString path = programIniPath(fileName);
    IniDocument doc;
    // An unusable name or a file that fails to load shows the error message and returns
    // defaultValue.
    if (path.isEmpty() || !doc.load(path)) {
        messagePresenter().showSystemError(QStringLiteral("Hata"), QStringLiteral("Ini dosyadan okunamadı"));
        return defaultValue;
    }
    return doc.value(section, key, defaultValue);
}

bool IniYaz(const QString& fileName, const QString& section, const QString& key, const QString& value) {
    const QString path = programIniPath(fileName);
    // A value with a line break is refused before the file is loaded. Unlike IniOku, every failure
    // here returns false without a message.
    if (path.isEmpty() || !IniDocument::isValidSection(section) || !IniDocument::isValidKey(key) ||
        value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return false;
    IniDocument doc;
    if (!doc.load(path))
        return false;
    doc.setValue(section, key, value);
    return doc.save(path);
}

QString GetVersiyon(const QString& fileName) {
    if (fileName.isEmpty())
        return {};
#ifdef Q_OS_WIN
    return versionFromResource(fileName);
#else
    return versionFromMarker(fileName);
#endif
}

QString programVersion() {
    const QByteArray marker(korventaFileVersionMarker);
    return parseVersionAfter(marker, versionMarkerPrefix().size());
}

QString Base64Encode(const QString& text) {
    QString out;
    // Each character contributes only its low byte, and no "=" padding is added. A 2- or 4-bit
    // remainder is shifted up to a full 6-bit digit, so "Ma" gives "TWE".
    out.reserve((text.size() * 4 + 2) / 3);
    quint32 bits = 0;
    int bitCount = 0;
    for (const QChar c : text) {
        bits = (bits << 8) | (c.unicode() & 0xFF);
        bitCount += 8;
        while (bitCount >= 6) {
            bitCount -= 6;
            out += QLatin1Char(kBase64Alphabet[(bits >> bitCount) & 0x3F]);
        }
    }
    if (bitCount > 0)
        out += QLatin1Char(kBase64Alphabet[(bits << (6 - bitCount)) & 0x3F]);
    return out;
}

QString Base64Decode(const QString& text) {
    QString out;
    out.reserve(text.size() * 3 / 4);
    quint32 bits = 0;
    int bitCount = 0;
    // Decoding stops at the first character outside the alphabet, such as "=" or a line break.
    // Bits left under 8 at the end are dropped, and each byte becomes the QChar of that value.
    for (const QChar c : text) {
        const int value = base64Value(c.unicode());
        if (value < 0)
            break;
        bits = (bits << 6) | quint32(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out += QChar(char16_t((bits >> bitCount) & 0xFF));
        }
    }
    return out;
}

QString md5HexOfBytes(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

int asInt(const QVariant& value) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Going through double lets "3.9" and 3.9 both work. The fraction is cut toward zero, so
    // "-2.5" gives -2, and anything that does not convert gives 0.
    return ok ? int(number) : 0;
}

QString SadeceHarfRakam(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Only ASCII letters, digits and '-' are kept; Turkish letters and spaces are dropped.
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'-')
            out += c;
    }
    return out;
}

void KarakterDegistir(QString& text, QChar oldChar, QChar newChar) {
    text.replace(oldChar, newChar);
}

QString TurkceKarakterCevir(const QString& text) {
    QString out = text;
    // Each Turkish letter becomes the Latin-1 character of its Windows-1254 byte.
    for (const unsigned char code : {0xD0, 0xDD, 0xDE, 0xF0, 0xFD, 0xFE})
        out.replace(QChar(windows1254ToUnicode(code)), QChar(char16_t(code)));
    return out;
}

QString YaziylaTutar(double amount, int mode) {
    if (std::isnan(amount) || amount < 0)
        throw ConversionError("Negatif veya geçersiz tutar yazıya çevrilemez");
    if (amount >= 1e18)
        throw ConversionError("Tutar yazıya çevrilemeyecek kadar büyük");
    if (amount == 0)
        amount = 0; // no "-0"

    // Fifteen significant digits without an exponent, as the program's float-to-text gives.
    QString text = QString::number(amount, 'g', 15);
    if (text.contains(QLatin1Char('e')))
        text = QString::number(amount, 'f', amount >= 1 ? 0 : 2);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString liraText = (dot < 0 ? text : text.left(dot)).trimmed();
    // The kuruş are cut to two digits, not rounded, and padded on the right. 12.5 gives "50",
    // 1.239 gives "23", and a whole amount gives "00".
    const QString kurusText = (dot < 0 ? QStringLiteral("00") : text.mid(dot + 1, 2)).trimmed();

    // Padded to 18 digits, the lira split into six groups of three. In order, these match
    // kGroupNames from KATRİLYON down to the unnamed units group.
    const QString lira = liraText.rightJustified(18, QLatin1Char('0'));
    const QString kurus = kurusText.leftJustified(2, QLatin1Char('0'));

    QString liraWords;
    for (int group = 0; group < 6; ++group) {
        const int h = lira.at(group * 3).digitValue();
        const int t = lira.at(group * 3 + 1).digitValue();
        const int u = lira.at(group * 3 + 2).digitValue();
        QString words;
        // A hundreds digit of 1 is spelled "YÜZ", not "BİRYÜZ".
        if (h == 1)
            words += QStringLiteral("YÜZ");
        else if (h >= 2)
            words += word(kUnits, h) + QStringLiteral("YÜZ");
        if (t > 0)
            words += word(kTens, t);
        if (u > 0)
            words += word(kUnits, u);
        if (!words.isEmpty())
            words += QString::fromUtf16(kGroupNames[std::size_t(group)]);
        // One thousand is likewise "BİN". For 1234.5, group 4 "001" gives "BİN" and group 5 "234"
        // gives "İKİYÜZOTUZDÖRT", so mode 0 returns "BİNİKİYÜZOTUZDÖRT.TL / ELLİ.KR ".
        if (group == 4 && words == QStringLiteral("BİRBİN"))
            words = QStringLiteral("BİN");
        liraWords += words;
    }

    QString kurusWords;
    const int kt = kurus.at(0).digitValue();
    const int ku = kurus.at(1).digitValue();
    if (kt > 0)
        kurusWords += word(kTens, kt);
    if (ku > 0)
        kurusWords += word(kUnits, ku);

    // Mode 0 gives both parts, mode 1 only the lira and mode 2 only the kuruş; any other mode
    // gives an empty string. A zero part has empty words, so 0 in mode 0 gives ".TL / .KR ".
    switch (mode) {
    case 0:
        return liraWords + QStringLiteral(".TL / ") + kurusWords + QStringLiteral(".KR ");
    case 1:
        return liraWords + QStringLiteral(".TL ");
    case 2:
        return kurusWords + QStringLiteral(".KR ");
    default:
        return {};
    }
}
