/*
 * Builds one HTML mail in ISO-8859-9 and hands it to the SMTP module. toLatin5 maps text into that
 * set, encodedWord and displayName shape the header values, and message() assembles the headers
 * and a base64 body. SendMesaj then packs the account, port, timeout, TLS rule and abort flag into
 * one SmtpDelivery.
 */
#include "support/mail_send.h"

#include "support/smtp_module.h"
#include "util/loadable_module.h"

#include <QLocale>

namespace {

// Ğ İ Ş ğ ı ş and their places in ISO-8859-9.
constexpr std::pair<char16_t, unsigned char> latin5Letters[] = {
    {u'Ğ', 0xD0}, {u'İ', 0xDD}, {u'Ş', 0xDE}, {u'ğ', 0xF0}, {u'ı', 0xFD}, {u'ş', 0xFE},
};

// Latin-5 reuses these six Latin-1 places for the Turkish letters. Their Latin-1 characters
// therefore cannot be copied as bytes, and fall through to the table lookup and then to the
// replacement.
bool latin1OnlyPlace(char16_t c) {
    return c == 0xD0 || c == 0xDD || c == 0xDE || c == 0xF0 || c == 0xFD || c == 0xFE;
}

// Any character outside printable ASCII, tab included, turns the whole text into one base64
// encoded word. "?" stands in for unmappable characters because a header is not HTML.
QByteArray encodedWord(const QString& text) {
    bool plain = true;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            plain = false;
    if (plain)
        return text.toLatin1();
    return "=?iso-8859-9?B?" + toLatin5(text, "?").toBase64() + "?=";
}

// A display name: a quoted string when it is plain ASCII, else an encoded word.
QByteArray displayName(const QString& text) {
    const QByteArray word = encodedWord(text);
    if (word.startsWith("=?"))
        return word;
    QByteArray quoted = word;
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + quoted + '"';
}

// Header values never carry line breaks of their own.
QString headerValue(const QString& text) {
    QString v = text;
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

} // namespace

// Trace: "é" is copied as its own byte, and "ş" becomes its table byte. "þ" matches neither and
// falls to the replacement. With no replacement given, "€" (U+20AC) becomes "&#8364;".
QByteArray toLatin5(const QString& text, const QByteArray& replacement) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x100 && !latin1OnlyPlace(c)) {
            out += char(c);
            continue;
        }
        bool found = false;
        for (const auto& [letter, code] : latin5Letters)
            if (letter == c) {
                out += char(code);
                found = true;
            }
        if (found)
            continue;
        if (!replacement.isEmpty()) {
            out += replacement;
            continue;
        }
        char32_t code = c;
        // A surrogate pair is joined into one code point, so a character beyond U+FFFF gives one
        // reference and not two halves.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        out += "&#" + QByteArray::number(quint32(code)) + ';';
    }
    return out;
}

TMailSend::TMailSend(QString HostName, QString SendUserName, QString Password, QString UserName)
    : host_(std::move(HostName)), sendUserName_(std::move(SendUserName)), password_(std::move(Password)),
      userName_(std::move(UserName)) {}

// The password is overwritten in place before the string is released.
TMailSend::~TMailSend() {
    password_.fill(QLatin1Char(' '));
}

QByteArray TMailSend::message(const QString& EMailAdres, const QString& Subject, const QString& sMessage,
                              const QDateTime& date) const {
    // The C locale keeps day and month names in English whatever the user's locale, and the time
    // is sent in UTC.
    const QString when = QLocale::c().toString(date.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) +
                         QStringLiteral(" +0000");
    QByteArray m;
    m += "Date: " + when.toLatin1() + "\r\n";
    m +=
        "From: " + displayName(headerValue(sendUserName_)) + " <" + headerValue(userName_).toUtf8() + ">\r\n";
    m += "To: " + headerValue(EMailAdres).toUtf8() + "\r\n";
    m += "Subject: " + encodedWord(headerValue(Subject)) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/html; charset=iso-8859-9\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "\r\n";
    // CRLF is first folded to LF so existing pairs are not doubled, then every LF becomes CRLF.
    QString body = sMessage;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray encoded = toLatin5(body).toBase64();
    // Base64 output is cut into lines of at most 76 characters.
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        m += encoded.mid(i, 76) + "\r\n";
    return m;
}

bool mailModuleAvailable(QString* problem) {
    return loadModule<SmtpModule>(QLatin1String(kMailModuleName), QStringLiteral("E-posta gönderme"),
                                  problem);
}

bool TMailSend::SendMesaj(const QString& EMailAdres, const QString& Subject, const QString& sMessage) {
    lastError_.clear();
    // The SMTP client is loaded on the first mail of the run.
    auto* smtp = loadModule<SmtpModule>(QLatin1String(kMailModuleName), QStringLiteral("E-posta gönderme"),
                                        &lastError_);
    if (!smtp)
        return false;
    SmtpDelivery delivery;
    delivery.url = "smtp://" + host_.toUtf8() + ':' + QByteArray::number(port_);
    delivery.from = '<' + userName_.toUtf8() + '>';
    delivery.to = '<' + EMailAdres.trimmed().toUtf8() + '>';
    delivery.user = userName_.toUtf8();
    delivery.password = password_.toUtf8();
    delivery.message = message(EMailAdres, Subject, sMessage, QDateTime::currentDateTimeUtc());
    delivery.timeoutSeconds = timeout_;
    // The account's password and the report never cross the network in the clear, unless the
    // installation said so.
    delivery.tlsRequired = tlsRequired_;
    delivery.abort = abort_;
    lastError_ = smtp->send(delivery);
    // The delivery's copy of the password is blanked once the module returns.
    delivery.password.fill(' ');
    // An empty error text from the module means the server took the message.
    return lastError_.isEmpty();
}
