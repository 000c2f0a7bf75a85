// Text helpers, ini files, the registry stand-in and the file version.
#include "util/messages.h"
#include "util/utilities.h"

#include <korventa_version.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

// Message presenter that records instead of showing: plain messages go to messages, system errors
// to systemErrors joined as "caption|text", and every confirmation is answered no. The ini tests
// compare systemErrors against exactly one "Hata|..." entry, so this joined form is what they rely
// on.
class RecordingPresenter final : public MessagePresenter {
public:
    void showMessage(const QString& text, int) override { messages.append(text); }
    bool askConfirmation(const QString&) override { return false; }
    void showSystemError(const QString& caption, const QString& text) override {
        systemErrors.append(caption + QLatin1Char('|') + text);
    }
    QStringList messages;
    QStringList systemErrors;
};

// An ini file of a unique name in the program's folder, removed again at the end of the test.
class ProgramIni {
public:
    // The name carries a fresh UUID in the Id128 form, so repeated or parallel runs do not meet
    // the same file. The path puts it in the executable's folder, which is where IniOku and IniYaz
    // are expected to look for a bare name.
    ProgramIni()
        : name_(QStringLiteral("tst_util_%1.ini").arg(QUuid::createUuid().toString(QUuid::Id128))),
          path_(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name_) {}
    // Both removals run because one test puts a folder at this path instead of a file.
    // QFile::remove takes care of a file and removeRecursively of a folder.
    ~ProgramIni() {
        QFile::remove(path_);
        QDir(path_).removeRecursively();
    }
    const QString& name() const { return name_; }
    const QString& path() const { return path_; }
    // Writes the bytes exactly as given, so a test controls line endings and code-page bytes. A
    // failing QVERIFY inside this void helper returns from the helper only and records the failure
    // for the running test.
    void write(const QByteArray& bytes) const {
        QFile f(path_);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Gives an empty array when the file cannot be opened, so a missing file and an empty one
    // compare alike.
    QByteArray read() const {
        QFile f(path_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QString name_;
    QString path_;
};

} // namespace

// Each private slot is a QtTest case; a slot ending in _data fills the table that the slot of the
// same name without the suffix then runs once per row.
class TestUtilities : public QObject {
    Q_OBJECT

private slots:
    // init runs before every test and cleanup after it, so each test starts with this recorder
    // installed and both lists empty. cleanup detaches the recorder first, then clears it by
    // assigning a default-constructed one.
    void init() { setMessagePresenter(&presenter_); }
    void cleanup() {
        setMessagePresenter(nullptr);
        presenter_ = {};
    }

    void base64Encode_data();
    void base64Encode();
    void base64Decode_data();
    void base64Decode();
    void base64RoundTripOfEveryByte();

    void md5Hex_data();
    void md5Hex();
    void windows1254_data();
    void windows1254();
    void windows1254DecodesEveryByteBack();

    void sadeceHarfRakam_data();
    void sadeceHarfRakam();
    void karakterDegistir();
    void turkceKarakterCevir_data();
    void turkceKarakterCevir();

    void yaziylaTutar_data();
    void yaziylaTutar();
    void yaziylaTutarRefuses_data();
    void yaziylaTutarRefuses();

    void iniWriteThenReadInProgramFolder();
    void iniKeepsOtherLinesAndSpelling();
    void iniMissingFileOrKeyGivesDefaultSilently();
    void iniRefusesNamesWithAFolder_data();
    void iniRefusesNamesWithAFolder();
    void iniUnreadableFileShowsSystemError();
    void iniReadsTurkishCodePageFile();

    void regYazStoresAnyText_data();
    void regYazStoresAnyText();
    void regYazRefusesBadNamesAndUnwritableStore();

    void versionOfThisProgram();
    void versionOfFilesWithoutMarker();
    void versionFoundAcrossReadChunksAndAfterDecoys();

private:
    // init hands the address of this member to setMessagePresenter, so the recorder must live as
    // long as the test object.
    RecordingPresenter presenter_;
};

void TestUtilities::base64Encode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    // The encoder writes no '=' padding. "a" is the byte 0x61, bits 011000 01, which gives "Y" and
    // then "Q" from 01 filled with four zero bits, and nothing follows.
    QTest::newRow("one byte, no padding") << "a"
                                          << "YQ";
    QTest::newRow("two bytes, no padding") << "ab"
                                           << "YWI";
    QTest::newRow("full group") << "abc"
                                << "YWJj";
    QTest::newRow("two groups") << "abcdef"
                                << "YWJjZGVm";
    // Only the low byte of a character counts: ş is U+015F, low byte 0x5F "_".
    QTest::newRow("low byte of a wide character") << QString::fromUtf8("ş") << "Xw";
    QTest::newRow("latin-1 byte") << QString(QChar(0xFF)) << "/w";
}

void TestUtilities::base64Encode() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Base64Encode(text), expected);
}

// Decoding accepts padded and unpadded input and stops at the first '=' or foreign character. A
// lone "Y" carries six bits, fewer than one byte, so it yields nothing. "/w" gives the byte 0xFF,
// which comes back as the single character U+00FF.
void TestUtilities::base64Decode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("padding ends it") << "YWI="
                                     << "ab";
    QTest::newRow("unpadded") << "YWI"
                              << "ab";
    QTest::newRow("full group") << "YWJj"
                                << "abc";
    QTest::newRow("stops at first foreign char") << "YW!jZGVm"
                                                 << "a";
    QTest::newRow("nothing after padding") << "YQ==YWJj"
                                           << "a";
    QTest::newRow("six bits give no byte") << "Y" << QString();
    QTest::newRow("high byte becomes one char") << "/w" << QString(QChar(0xFF));
}

void TestUtilities::base64Decode() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Base64Decode(text), expected);
}

// Builds the 256 characters U+0000 to U+00FF, one per low byte, then drops 0 to 4 from the end.
// The lengths 256, 255, 254, 253 and 252 leave remainders 1, 0, 2, 1 and 0 modulo three, so every
// tail length the encoder can meet is covered.
void TestUtilities::base64RoundTripOfEveryByte() {
    QString all;
    for (int i = 0; i < 256; ++i)
        all += QChar(char16_t(i));
    for (int len = 0; len <= 4; ++len) {
        const QString text = all.left(all.size() - len);
        QCOMPARE(Base64Decode(Base64Encode(text)), text);
        // Ties the encoder to Qt's own Base64 of the Latin-1 bytes with the trailing '=' omitted;
        // this comparison holds only because every character here is below U+0100.
        QCOMPARE(Base64Encode(text),
                 QString::fromLatin1(text.toLatin1().toBase64(QByteArray::OmitTrailingEquals)));
    }
}

// Digests are compared as 32 upper-case hex digits; the empty string still gets the digest of zero
// bytes, not an empty result.
void TestUtilities::md5Hex_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << "D41D8CD98F00B204E9800998ECF8427E";
    QTest::newRow("ascii, upper-case digits") << "abc"
                                              << "900150983CD24FB0D6963F7D28E17F72";
    // Turkish letters hash as their Windows-1254 bytes, not as UTF-8.
    QTest::newRow("turkish code page") << QString::fromUtf8("şİğ") << "8B314DD00F44A3D27AF042169E224E17";
}

void TestUtilities::md5Hex() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Md5Hex(text), expected);
}

void TestUtilities::windows1254_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << "Abc 09" << QByteArray("Abc 09");
    QTest::newRow("turkish letters") << QString::fromUtf8("ĞİŞğış") << QByteArray("\xD0\xDD\xDE\xF0\xFD\xFE");
    QTest::newRow("shared western letters")
        << QString::fromUtf8("ÇÖÜçöü") << QByteArray("\xC7\xD6\xDC\xE7\xF6\xFC");
    QTest::newRow("euro and quotes") << QString::fromUtf8("€‘’") << QByteArray("\x80\x91\x92");
    // Latin-1 letters whose codes the Turkish page gives to Turkish letters are not encodable.
    QTest::newRow("eth and thorn are not in the page") << QString::fromUtf8("ÐÞ") << QByteArray("??");
    QTest::newRow("outside the page") << QString::fromUtf8("ж") << QByteArray("?");
}

// Decoding is checked only when no '?' appears, because '?' is what the encoder writes for a
// character outside the page, and decoding it gives back '?' rather than the original letter.
void TestUtilities::windows1254() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(toWindows1254(text), bytes);
    if (!bytes.contains('?'))
        QCOMPARE(fromWindows1254(bytes), text);
}

// Every one of the 256 byte values must survive decoding and re-encoding unchanged, so the decoder
// may not turn any byte into a character the encoder cannot map back.
void TestUtilities::windows1254DecodesEveryByteBack() {
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    QCOMPARE(toWindows1254(fromWindows1254(all)), all);
}

// Only ASCII letters, digits and '-' survive; blanks, '_', '.', '/' and Turkish letters are
// dropped, not replaced, and the kept characters keep their order.
void TestUtilities::sadeceHarfRakam_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("keeps letters digits dash") << "AZaz09-"
                                               << "AZaz09-";
    QTest::newRow("drops blanks and punctuation") << " WD-WX1_2.3/4 "
                                                  << "WD-WX1234";
    QTest::newRow("drops non-ascii letters") << QString::fromUtf8("ŞİŞE1") << "E1";
    QTest::newRow("empty") << QString() << QString();
}

void TestUtilities::sadeceHarfRakam() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SadeceHarfRakam(text), expected);
}

// Replaces every occurrence in place, neighbours included: both commas of ",," become ';'.
void TestUtilities::karakterDegistir() {
    QString text = QStringLiteral("a,b,,c");
    KarakterDegistir(text, QLatin1Char(','), QLatin1Char(';'));
    QCOMPARE(text, QStringLiteral("a;b;;c"));
}

// The six Turkish letters become the Latin-1 letters that share their Windows-1254 code; Ç, Ö, Ü
// and ASCII stay as they are.
void TestUtilities::turkceKarakterCevir_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("capital letters") << QString::fromUtf8("İŞ") << QString::fromUtf8("ÝÞ");
    QTest::newRow("all six") << QString::fromUtf8("ŞşİıĞğ") << QString::fromUtf8("ÞþÝýÐð");
    QTest::newRow("others untouched") << QString::fromUtf8("ÇÖÜ abc") << QString::fromUtf8("ÇÖÜ abc");
}

void TestUtilities::turkceKarakterCevir() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TurkceKarakterCevir(text), expected);
    // The result has the same Windows-1254 code as the letter had.
    QCOMPARE(TurkceKarakterCevir(text).toLatin1(), toWindows1254(text));
}

// mode picks the parts: 0 writes lira and kuruş joined by " / ", 1 lira only, 2 kuruş only, any
// other value an empty string. Number words are joined without blanks, each part ends in ".TL" or
// ".KR", and the text ends in one blank.
void TestUtilities::yaziylaTutar_data() {
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");
    // A lone leading one is left out before BİN ("BİN", not "BİRBİN"), but in 101000 the thousands
    // group is 101, whose last digit is written, so it reads YÜZBİRBİN; a million keeps BİR.
    QTest::newRow("thousand") << 1000.0 << 1 << QString::fromUtf8("BİN.TL ");
    QTest::newRow("thousand and one, fifty") << 1001.5 << 0 << QString::fromUtf8("BİNBİR.TL / ELLİ.KR ");
    // Zero writes no number word, leaving only the unit marks.
    QTest::newRow("zero") << 0.0 << 0 << QString::fromUtf8(".TL / .KR ");
    QTest::newRow("two thousand") << 2000.0 << 1 << QString::fromUtf8("İKİBİN.TL ");
    QTest::newRow("hundred and one thousand keeps BİR")
        << 101000.0 << 1 << QString::fromUtf8("YÜZBİRBİN.TL ");
    QTest::newRow("a million") << 1000000.0 << 1 << QString::fromUtf8("BİRMİLYON.TL ");
    QTest::newRow("every group kind") << 1234567.89 << 0
                                      << QString::fromUtf8("BİRMİLYONİKİYÜZOTUZDÖRTBİNBEŞYÜZALTMIŞYEDİ.TL / "
                                                           "SEKSENDOKUZ.KR ");
    QTest::newRow("hundred") << 100.0 << 1 << QString::fromUtf8("YÜZ.TL ");
    QTest::newRow("quadrillion") << 1e15 << 1 << QString::fromUtf8("BİRKATRİLYON.TL ");
    QTest::newRow("kuruş only") << 0.07 << 2 << QString::fromUtf8("YEDİ.KR ");
    // Kuruş are cut, not rounded: 12.999 gives 99 kuruş rather than one more lira, and with mode 2
    // the 12 lira are not written.
    QTest::newRow("further digits are cut") << 12.999 << 2 << QString::fromUtf8("DOKSANDOKUZ.KR ");
    // 0.1 + 0.2 is 0.30000000000000004 as a double; the result must still read thirty kuruş, so
    // those stray low digits must not show.
    QTest::newRow("binary noise does not show") << 0.1 + 0.2 << 2 << QString::fromUtf8("OTUZ.KR ");
    // 0.00001 holds no whole kuruş, so it reads like zero.
    QTest::newRow("tiny amount") << 0.00001 << 0 << QString::fromUtf8(".TL / .KR ");
    QTest::newRow("unknown mode") << 5.0 << 3 << QString();
}

void TestUtilities::yaziylaTutar() {
    QFETCH(double, amount);
    QFETCH(int, mode);
    QFETCH(QString, expected);
    QCOMPARE(YaziylaTutar(amount, mode), expected);
}

// Negative amounts down to -0.01, 1e18 with its 19 digits, NaN and infinity must throw
// ConversionError rather than give text.
void TestUtilities::yaziylaTutarRefuses_data() {
    QTest::addColumn<double>("amount");
    QTest::newRow("negative") << -1.0;
    QTest::newRow("negative fraction") << -0.01;
    QTest::newRow("more than eighteen digits") << 1e18;
    QTest::newRow("not a number") << std::nan("");
    QTest::newRow("infinite") << HUGE_VAL;
}

void TestUtilities::yaziylaTutarRefuses() {
    QFETCH(double, amount);
    QVERIFY_THROWS_EXCEPTION(ConversionError, YaziylaTutar(amount, 0));
}

void TestUtilities::iniWriteThenReadInProgramFolder() {
    ProgramIni ini;
    // The current folder must not matter.
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    // Both writes happen while the current folder is a temporary one; the checks after restoring
    // it require the file in the program's folder and none in the current folder. The value holds
    // ',', '=', '/' and '+', which must come back unchanged.
    QVERIFY(IniYaz(ini.name(), QStringLiteral("Connect"), QStringLiteral("Host"), QStringLiteral("a,b=c/+")));
    QVERIFY(
        IniYaz(ini.name(), QStringLiteral("Giris"), QStringLiteral("Kullanici"), QString::fromUtf8("ŞÜKRÜ")));
    QDir::setCurrent(before);
    QVERIFY(!QFile::exists(elsewhere.filePath(ini.name())));
    QVERIFY(QFile::exists(ini.path()));

    QCOMPARE(IniOku(ini.name(), QStringLiteral("Connect"), QStringLiteral("Host"), QStringLiteral("x")),
             QStringLiteral("a,b=c/+"));
    // Sections and keys are found whatever their letter case, as with Windows ini files.
    QCOMPARE(IniOku(ini.name(), QStringLiteral("CONNECT"), QStringLiteral("host"), QStringLiteral("x")),
             QStringLiteral("a,b=c/+"));
    QCOMPARE(IniOku(ini.name(), QStringLiteral("Giris"), QStringLiteral("Kullanici")),
             QString::fromUtf8("ŞÜKRÜ"));
    // A write with other letter case must update the same key, not add a second one, since the
    // read with the first spelling returns "new".
    QVERIFY(IniYaz(ini.name(), QStringLiteral("connect"), QStringLiteral("HOST"), QStringLiteral("new")));
    QCOMPARE(IniOku(ini.name(), QStringLiteral("Connect"), QStringLiteral("Host")), QStringLiteral("new"));
    // None of these reads or writes may report a system error.
    QVERIFY(presenter_.systemErrors.isEmpty());
#ifndef Q_OS_WIN
    // Readable by its owner alone, also after a rewrite of a file another program made open.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The mask leaves out the owner's execute bit, so only owner read and write and all group and
    // other bits are compared. The file is then opened to group and others by hand, and the
    // rewrite must narrow it back.
    QCOMPARE(QFile::permissions(ini.path()) & (ownerOnly | others), ownerOnly);
    QVERIFY(QFile::setPermissions(ini.path(), ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(IniYaz(ini.name(), QStringLiteral("Connect"), QStringLiteral("Host"), QStringLiteral("again")));
    QCOMPARE(QFile::permissions(ini.path()) & (ownerOnly | others), ownerOnly);
#endif
}

// The file has a comment line, CRLF endings, blanks around '=' and a quoted value with inner
// blanks. Reads trim blanks around a value and drop the quotes but keep the blanks inside them.
// Writes leave every other line as it was: "Host" keeps its spelling though written as "HOST", a
// new key goes after the last key of its section before the blank line, and a new section is
// appended after a blank line, all with CRLF.
void TestUtilities::iniKeepsOtherLinesAndSpelling() {
    ProgramIni ini;
    ini.write("; settings of the installation\r\n[Connect]\r\nHost=abc\r\nPort = 2500\r\n\r\n[Giris]\r\n"
              "Kod=\"  12 \"\r\n");
    QCOMPARE(IniOku(ini.name(), QStringLiteral("Connect"), QStringLiteral("Port")), QStringLiteral("2500"));
    QCOMPARE(IniOku(ini.name(), QStringLiteral("Giris"), QStringLiteral("Kod")), QStringLiteral("  12 "));
    QVERIFY(IniYaz(ini.name(), QStringLiteral("connect"), QStringLiteral("HOST"), QStringLiteral("xyz")));
    QVERIFY(
        IniYaz(ini.name(), QStringLiteral("Connect"), QStringLiteral("Host_Local"), QStringLiteral("lan")));
    QVERIFY(IniYaz(ini.name(), QStringLiteral("Yeni"), QStringLiteral("Anahtar"), QStringLiteral("1")));
    QCOMPARE(ini.read(),
             QByteArray("; settings of the installation\r\n[Connect]\r\nHost=xyz\r\nPort = 2500\r\n"
                        "Host_Local=lan\r\n\r\n[Giris]\r\nKod=\"  12 \"\r\n\r\n[Yeni]\r\nAnahtar=1\r\n"));
}

// A missing file, a missing key and a missing section all give the default without any message;
// the file here uses LF endings only and still parses.
void TestUtilities::iniMissingFileOrKeyGivesDefaultSilently() {
    ProgramIni ini;
    QCOMPARE(IniOku(ini.name(), QStringLiteral("Connect"), QStringLiteral("Host"), QStringLiteral("def")),
             QStringLiteral("def"));
    ini.write("[Connect]\nPort=1\n");
    QCOMPARE(IniOku(ini.name(), QStringLiteral("Connect"), QStringLiteral("Host"), QStringLiteral("def")),
             QStringLiteral("def"));
    QCOMPARE(IniOku(ini.name(), QStringLiteral("Other"), QStringLiteral("Port"), QStringLiteral("def")),
             QStringLiteral("def"));
    QVERIFY(presenter_.systemErrors.isEmpty());
}

// Refused are parent and sub folders with either slash, an absolute path, a drive prefix, ".."
// alone and the empty name.
void TestUtilities::iniRefusesNamesWithAFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << "../Ayarlar.ini";
    QTest::newRow("subfolder") << "sub/Ayarlar.ini";
    QTest::newRow("backslash") << "sub\\Ayarlar.ini";
    QTest::newRow("absolute") << "/tmp/Ayarlar.ini";
    QTest::newRow("drive") << "C:Ayarlar.ini";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("empty") << "";
}

// Each row expects exactly one system error: IniYaz fails with no message, and IniOku alone shows
// one while returning the default.
void TestUtilities::iniRefusesNamesWithAFolder() {
    QFETCH(QString, name);
    QVERIFY(!IniYaz(name, QStringLiteral("Connect"), QStringLiteral("Host"), QStringLiteral("x")));
    QCOMPARE(IniOku(name, QStringLiteral("Connect"), QStringLiteral("Host"), QStringLiteral("def")),
             QStringLiteral("def"));
    QCOMPARE(presenter_.systemErrors, QStringList{QString::fromUtf8("Hata|Ini dosyadan okunamadı")});
}

// A folder stands where the file should be, so the name exists but cannot be read as a file; the
// reader reports this once and falls back to the default. The last two calls refuse a key
// containing '=' and a value containing a line break.
void TestUtilities::iniUnreadableFileShowsSystemError() {
    ProgramIni ini;
    QVERIFY(QDir().mkpath(ini.path())); // a folder where the file should be
    QCOMPARE(IniOku(ini.name(), QStringLiteral("Connect"), QStringLiteral("Host"), QStringLiteral("def")),
             QStringLiteral("def"));
    QCOMPARE(presenter_.systemErrors, QStringList{QString::fromUtf8("Hata|Ini dosyadan okunamadı")});
    QVERIFY(!IniYaz(ini.name(), QStringLiteral("Connect"), QStringLiteral("Host"), QStringLiteral("x")));
    QCOMPARE(presenter_.systemErrors.size(), 1); // writing fails without a message
    QVERIFY(!IniYaz(QStringLiteral("ok.ini"), QStringLiteral("Connect"), QStringLiteral("Ho=st"),
                    QStringLiteral("x")));
    QVERIFY(!IniYaz(QStringLiteral("ok.ini"), QStringLiteral("Connect"), QStringLiteral("Host"),
                    QStringLiteral("a\nb")));
}

void TestUtilities::iniReadsTurkishCodePageFile() {
    ProgramIni ini;
    ini.write("[Giris]\r\nFirma=\xDE\xDD\xD0"
              "ER\r\n"); // written by a Windows-1254 program
    QCOMPARE(IniOku(ini.name(), QStringLiteral("Giris"), QStringLiteral("Firma")),
             QString::fromUtf8("ŞİĞER"));
    // The new value is written in the file's own code page as a single byte, appended to its
    // section with CRLF, while the existing bytes stay as they were.
    QVERIFY(IniYaz(ini.name(), QStringLiteral("Giris"), QStringLiteral("Kod"), QString::fromUtf8("ğ")));
    QCOMPARE(ini.read(), QByteArray("[Giris]\r\nFirma=\xDE\xDD\xD0"
                                    "ER\r\nKod=\xF0\r\n"));
}

// Each value must come back exactly: outer blanks, CR and LF, a literal backslash-n, quotes,
// non-ASCII letters and the empty string.
void TestUtilities::regYazStoresAnyText_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "C:\\Program Files\\Korventa";
    QTest::newRow("outer blanks") << "  a b  ";
    QTest::newRow("line breaks and escapes") << "line1\nline2\r\n\\n end";
    QTest::newRow("quotes") << "\"quoted\"";
    QTest::newRow("turkish") << QString::fromUtf8("Görünüm Şablonu");
    QTest::newRow("empty") << QString();
}

void TestUtilities::regYazStoresAnyText() {
    QFETCH(QString, value);
    QTemporaryDir dir;
    qputenv("KORVENTA_NATIVE_SETTINGS", dir.filePath(QStringLiteral("registry.ini")).toUtf8());
    QVERIFY(RegYaz(QStringLiteral("Korventa\\Layouts"), QStringLiteral("grdArama"), value));
    // The same value name under the parent path is a separate entry; writing "other" there leaves
    // the Layouts value alone.
    QVERIFY(RegYaz(QStringLiteral("Korventa"), QStringLiteral("grdArama"), QStringLiteral("other")));
    NativeSettings layouts(QStringLiteral("Korventa\\Layouts"));
    // Lookup ignores letter case, yet names() returns the spelling used when writing.
    QVERIFY(layouts.contains(QStringLiteral("GRDARAMA")));
    QCOMPARE(layouts.value(QStringLiteral("grdArama"), QStringLiteral("def")), value);
    QCOMPARE(NativeSettings(QStringLiteral("Korventa")).value(QStringLiteral("grdArama")),
             QStringLiteral("other"));
    QCOMPARE(layouts.names(), QStringList{QStringLiteral("grdArama")});
    // remove reports success, and the value then falls back to the default.
    QVERIFY(layouts.remove(QStringLiteral("grdArama")));
    QCOMPARE(layouts.value(QStringLiteral("grdArama"), QStringLiteral("def")), QStringLiteral("def"));
    // Cleared at the end so the setting does not carry into later tests.
    qunsetenv("KORVENTA_NATIVE_SETTINGS");
}

// Refused are a value name with '=', an empty value name, a path with ']', a path with "..", and
// an empty path.
void TestUtilities::regYazRefusesBadNamesAndUnwritableStore() {
    QTemporaryDir dir;
    qputenv("KORVENTA_NATIVE_SETTINGS", dir.filePath(QStringLiteral("registry.ini")).toUtf8());
    QVERIFY(!RegYaz(QStringLiteral("Korventa"), QStringLiteral("a=b"), QStringLiteral("x")));
    QVERIFY(!RegYaz(QStringLiteral("Korventa"), QString(), QStringLiteral("x")));
    QVERIFY(!RegYaz(QStringLiteral("Korventa]"), QStringLiteral("a"), QStringLiteral("x")));
    QVERIFY(!RegYaz(QStringLiteral("..\\x"), QStringLiteral("a"), QStringLiteral("x")));
    QVERIFY(!RegYaz(QString(), QStringLiteral("a"), QStringLiteral("x")));
    // The store's folder cannot be created under a plain file.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // With "file" a plain file, the folder file/sub cannot be created, so the write must report
    // failure.
    qputenv("KORVENTA_NATIVE_SETTINGS", dir.filePath(QStringLiteral("file/sub/registry.ini")).toUtf8());
    QVERIFY(!RegYaz(QStringLiteral("Korventa"), QStringLiteral("a"), QStringLiteral("x")));
    qunsetenv("KORVENTA_NATIVE_SETTINGS");
}

// programVersion must join the four build numbers with dots in the order major, minor, patch,
// tweak.
void TestUtilities::versionOfThisProgram() {
    const QString expected = QStringLiteral("%1.%2.%3.%4")
                                 .arg(KORVENTA_VERSION_MAJOR)
                                 .arg(KORVENTA_VERSION_MINOR)
                                 .arg(KORVENTA_VERSION_PATCH)
                                 .arg(KORVENTA_VERSION_TWEAK);
    QCOMPARE(programVersion(), expected);
#ifndef Q_OS_WIN
    // This test program links the library and so carries the same marker as the executable.
    QCOMPARE(GetVersiyon(QCoreApplication::applicationFilePath()), expected);
#endif
}

// The marker here is followed only by NULs, so no version text follows it and the result is empty.
// A missing file, a folder and an empty path also give an empty string rather than an error.
void TestUtilities::versionOfFilesWithoutMarker() {
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.bin"));
    QFile f(plain);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5000, 'x') + "KORVENTA-FILE-VERSION:" + QByteArray(10, '\0'));
    f.close();
    QCOMPARE(GetVersiyon(plain), QString());
    QCOMPARE(GetVersiyon(dir.filePath(QStringLiteral("missing.exe"))), QString());
    QCOMPARE(GetVersiyon(dir.path()), QString());
    QCOMPARE(GetVersiyon(QString()), QString());
}

void TestUtilities::versionFoundAcrossReadChunksAndAfterDecoys() {
#ifdef Q_OS_WIN
    QSKIP("Windows executables carry a version resource instead");
#else
    QTemporaryDir dir;
    const QByteArray marker = QByteArray("KORVENTA-FILE-") + "VERSION:";
    // The files are read in 1 MiB pieces; the real marker straddles the first boundary.
    for (const int offset : {10, 1, 0, -1, -12, -40}) {
        // offset + 100 keeps the file names apart: f110, f101, f100, f99, f88 and f60.
        const QString path = dir.filePath(QStringLiteral("f%1.bin").arg(offset + 100));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray data(1000, 'x');
        data += marker + "not-a-version";
        // Before the padding the data holds 1000 + 22 + 13 = 1035 bytes, so a padding of 2^20 -
        // 1035 + offset puts the real marker at byte 2^20 + offset. With 10 it lies wholly past
        // the boundary, with 0 it starts on it, -1 and -12 cut the 22-byte marker, and with -40
        // marker and version both end before it.
        data += QByteArray((1 << 20) - data.size() + offset, 'y');
        data += marker + "7.12.0.345";
        data += QByteArray(1, '\0');
        data += QByteArray(100, 'z');
        f.write(data);
        f.close();
        QCOMPARE(GetVersiyon(path), QStringLiteral("7.12.0.345"));
    }
#endif
}

// Runs the tests with a core application only, since no widget is made here.
QTEST_GUILESS_MAIN(TestUtilities)
#include "tst_utilities.moc"
