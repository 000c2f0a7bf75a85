#pragma once
// Addresses that the program opens in the user's browser: web pages from the distributor
// database or the settings (the OEM price site, banner and campaign links). Only http and https
// are taken; a file:, javascript: or any other scheme is refused with a log line, so a row in
// the database can never make the program open a local file or start a program. Link labels
// hand their links to the same check instead of opening them themselves.
//
//   if (openWebPage(row.link)) ...              // the system browser
//   routeLinks(lblWeb);                         // the label's links go through openWebPage

#include <QString>
#include <QUrl>
#include <functional>

class QLabel;

// The address as an http(s) URL, or an invalid QUrl when it is empty, malformed or of another
// scheme. Surrounding blanks are ignored.
QUrl webAddress(const QString& address);

// Hands an http(s) address to the system browser; a refused address is logged ("Korventa: web
// address refused ...") and false is returned. `opener` replaces the system browser (tests).
using UrlOpener = std::function<bool(const QUrl&)>;
bool openWebPage(const QString& address, const UrlOpener& opener = {});

// The label stops opening links by itself; a clicked link goes through openWebPage (with
// `opener`, the system browser when empty).
void routeLinks(QLabel* label, UrlOpener opener = {});
