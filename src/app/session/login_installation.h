#pragma once
// The installation identity: which kind of user this installation serves, its terminal number
// and the one user code it is bound to. The distributor writes it per installation into the
// section [Kurulum] of the installation's settings file Program.ini, next to the program:
//
//   [Kurulum]
//   GirisSekli=1            0 sales-representative installation, 1 customer installation
//   TerminalNo=1            1 to 12: the terminal of the customer account (sifre1 ... sifre12)
//   KullaniciKodu=120.01.0001
//   IlkSifre=...            the digest (Md5Hex) of the initial password the distributor gives
//                           new accounts; a log-in with it must change it first. Optional: empty
//                           means no such word. A file of an older installation may hold the
//                           word itself: it is still honoured, and rewritten as its digest when
//                           the file can be written.
//
// The file is the one that carries the installation's secrets, so nothing of it is logged.

#include <QString>
#include <optional>

struct InstallationIdentity {
    static constexpr int representativeMode = 0;
    static constexpr int customerMode = 1;

    int fGirisSekli = customerMode;
    int TerminalNo = 0;
    QString KullaniciKodu;
    QString IlkSifre; // as stored: the digest, or the clear word of an older file

    // Whether the typed password is the distributor's initial password.
    bool isInitialPassword(const QString& typed) const;
    // Whether a stored IlkSifre value is a digest (32 hexadecimal digits) rather than the word.
    static bool isDigest(const QString& stored);

    bool isRepresentativeInstallation() const { return fGirisSekli == representativeMode; }

    static QString section() { return QStringLiteral("Kurulum"); }

    // Reads dir/Program.ini. Empty (and *problem says why, in the user's words) when the file is
    // missing or unreadable, or a value is missing or out of range.
    static std::optional<InstallationIdentity> load(const QString& dir, QString* problem = nullptr);
    // The identity of the running program's own folder.
    static std::optional<InstallationIdentity> loadFromProgramFolder(QString* problem = nullptr);
    // Writes the section into dir/Program.ini, keeping everything else in the file.
    bool save(const QString& dir) const;
};

// The message shown when the identity cannot be read; the program ends after it.
QString installationProblemMessage(const QString& problem);
