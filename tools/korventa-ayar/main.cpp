// korventa-ayar: enciphers or deciphers one settings value.
//
//   korventa-ayar enc|dec aes|3des [--passphrase-stdin] [--dir DIR]
//
// The value comes from standard input, never from the command line. With --passphrase-stdin
// the first input line is the pass phrase; otherwise the pass phrase is derived from the
// Program.ini next to this tool (or in DIR). The result goes to standard output.

#include "util/build_secrets.h"
#include "util/ciphers.h"
#include "util/utilities.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <cstdio>

namespace {

// Writes the message as one line on standard error in the local encoding and returns the exit code
// it is given: 1 by default, and 2 for wrong usage.
int fail(const QString& message, int code = 1) {
    std::fprintf(stderr, "korventa-ayar: %s\n", message.toLocal8Bit().constData());
    return code;
}

// One line (or the rest of the input) without its line break.
QString takeLine(QString& input) {
    // Splits off the text up to the first '\n' and leaves the rest in `input`. For "abc\r\ndef" it
    // returns "abc" and `input` becomes "def"; with no '\n' the whole input is returned and
    // `input` becomes empty.
    const qsizetype newline = input.indexOf(QLatin1Char('\n'));
    QString line = newline < 0 ? input : input.left(newline);
    input = newline < 0 ? QString() : input.mid(newline + 1);
    // With CRLF line ends the split leaves a '\r' at the end of the line, and it would otherwise
    // become part of the pass phrase or value.
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korventa-ayar"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Enciphers or deciphers a settings value read from standard input."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("action"), QStringLiteral("enc or dec"));
    parser.addPositionalArgument(QStringLiteral("cipher"), QStringLiteral("aes or 3des"));
    const QCommandLineOption passPhraseOption(
        QStringLiteral("passphrase-stdin"), QStringLiteral("Read the pass phrase as the first input line."));
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Folder of Program.ini."),
                                       QStringLiteral("DIR"));
    parser.addOption(passPhraseOption);
    parser.addOption(dirOption);
    // Unknown options and options without their value end the run here with exit code 2.
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText(), 2);
    // showHelp prints the help text and exits the process with code 0, so nothing below runs.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);

    const QStringList args = parser.positionalArguments();
    const QString usage =
        QStringLiteral("usage: korventa-ayar enc|dec aes|3des [--passphrase-stdin] [--dir DIR]");
    if (args.size() != 2)
        return fail(usage, 2);
    const QString action = args.at(0);
    const QString cipher = args.at(1);
    // The names are compared exactly, so "ENC" or "AES" is a usage error.
    if ((action != QLatin1String("enc") && action != QLatin1String("dec")) ||
        (cipher != QLatin1String("aes") && cipher != QLatin1String("3des")))
        return fail(usage, 2);

    // Standard input is read whole, pass phrase line and value together, and then split line by
    // line.
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return fail(QStringLiteral("standard input cannot be read"));
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    QString input = decoder(in.readAll());
    // Bytes that are not valid UTF-8 are refused rather than passed on as replacement characters.
    if (decoder.hasError())
        return fail(QStringLiteral("input is not UTF-8 text"));

    QString passPhrase;
    if (parser.isSet(passPhraseOption)) {
        passPhrase = takeLine(input);
        if (passPhrase.isEmpty())
            return fail(QStringLiteral("empty pass phrase"));
    } else {
        try {
            const QString dir =
                parser.isSet(dirOption) ? parser.value(dirOption) : QCoreApplication::applicationDirPath();
            passPhrase = BuildSecrets::load(dir).passPhrase();
        } catch (const BuildSecretsError& e) {
            return fail(QString::fromUtf8(e.what()));
        }
    }
    // A character that Windows-1254 cannot hold does not survive the round trip, so any difference
    // means the pass phrase cannot be represented in that code page.
    if (fromWindows1254(toWindows1254(passPhrase)) != passPhrase)
        return fail(QStringLiteral("the pass phrase has characters outside the Turkish code page"));

    // The value is the next line: the second input line with --passphrase-stdin, otherwise the
    // first.
    QString value = takeLine(input);
    // Only whitespace may follow the value, so a trailing line break or blank lines are accepted
    // and a second value is refused.
    if (!input.trimmed().isEmpty())
        return fail(QStringLiteral("one value per run: the input has more lines"));

    try {
        QString result;
        if (action == QLatin1String("enc")) {
            // Only a plaintext is checked against the code page; a ciphertext given to dec is not.
            if (fromWindows1254(toWindows1254(value)) != value)
                return fail(QStringLiteral("the value has characters outside the Turkish code page"));
            result = cipher == QLatin1String("aes") ? AesSifrele(value, passPhrase)
                                                    : SifreSifrele(value, passPhrase);
        } else {
            // Deciphering trims whitespace around the ciphertext, while enciphering keeps the
            // value exactly as read, spaces included.
            value = value.trimmed();
            result = cipher == QLatin1String("aes") ? AesCoz(value, passPhrase) : SifreCoz(value, passPhrase);
        }
        // The result goes out as UTF-8 bytes with one line break after it.
        const QByteArray out = result.toUtf8() + '\n';
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        // A failed flush makes the exit code 1 even though the result was computed.
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const CipherError& e) {
        // A CipherError from any of the four cipher calls ends the run with its message and exit
        // code 1.
        return fail(QString::fromUtf8(e.what()));
    }
}
