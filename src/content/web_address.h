#pragma once
// Addresses from the distributor database that the program opens or fetches. Only http and
// https are taken; a file:, javascript: or any other scheme is refused with a log line, so a
// row in the database can never make the program open a local file or run a program.
//
//   if (openWebPage(row.link)) ...   // the system browser

#include <QString>
#include <QUrl>
#include <functional>

// The address as an http(s) URL, or an invalid QUrl when it is empty, malformed or of another
// scheme. Surrounding blanks are ignored.
QUrl webAddress(const QString& address);

// Hands an http(s) address to the system browser; a refused address is logged ("Korventa: web
// address refused ...") and false is returned. `opener` replaces the system browser (tests).
using UrlOpener = std::function<bool(const QUrl&)>;
bool openWebPage(const QString& address, const UrlOpener& opener = {});
