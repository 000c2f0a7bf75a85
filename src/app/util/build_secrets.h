#pragma once
// Every built-in secret of an installation, kept in one place: the settings file
// "Program.ini" (section [Program]) that the installation carries next to the executable.
//
//   ProgramKey  20-character Base64 program key, source of the run-time pass phrase
//   UserName, Password, Database   database login, Triple-DES enciphered under the pass phrase
//   EmailPass   password of the error-mail account, Triple-DES enciphered
//   POSKey      10-character key, carried for the installations that use it; Triple-DES
//               enciphered in the file (a clear key of an older file is still read)
//   KeyMix, KeyDate   the 16-byte constant (32 hex digits) and the date (yyyyMMdd) mixed into
//                     the pass phrase
//
// Nothing here is ever logged or shown.

#include <QByteArray>
#include <QString>
#include <stdexcept>

class BuildSecretsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BuildSecrets {
    QString programKey;
    QString userName;  // enciphered
    QString password;  // enciphered
    QString database;  // enciphered
    QString emailPass; // enciphered
    QString posKey;    // deciphered (enciphered only in the file)
    QByteArray keyMix; // 16 bytes
    QString keyDate;   // yyyyMMdd

    static QString fileName() { return QStringLiteral("Program.ini"); }

    // Reads dir/Program.ini; raises BuildSecretsError when it is missing, unreadable or lacks a
    // well-formed program key, key constant or date.
    static BuildSecrets load(const QString& dir);
    // The file next to the running program.
    static BuildSecrets loadFromProgramFolder();
    // Writes dir/Program.ini (other sections and keys of an existing file are kept).
    bool save(const QString& dir) const;

    // This build's demo installation values.
    static BuildSecrets demo();

    // The run-time pass phrase of every enciphered setting (16 upper-case hex digits).
    QString passPhrase() const;

    // Triple-DES (login fields, mail password) and AES ([Connect] values) under passPhrase();
    // deciphering raises CipherError.
    QString decipherDes(const QString& cipherText) const;
    QString decipherAes(const QString& cipherText) const;
    QString encipherDes(const QString& plainText) const;
    QString encipherAes(const QString& plainText) const;
};
