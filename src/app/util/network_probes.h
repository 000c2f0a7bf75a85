#pragma once
// Blocking network probes used by the login and the presence check. Each waits in a local
// event loop (or the socket's own wait) for at most its time-out, so none can hang.

#include <QString>

// Connects to host:port and closes again; true when the connection was made in time.
bool PortAcikMi(const QString& host, int port, int timeoutMs = 5000);

// HTTP request to the address ("http://" put in front when it has no http/https scheme, in any
// letter case) with the client name "InetURL:/1.0", no cache and no redirects followed;
// true when the answer's status is 200 or 302.
bool UrlVarMi(const QString& address, int timeoutMs = 10000);

// The first 20 characters of what a public-IP echo service answers at echoAddress (surrounding
// blanks and line breaks dropped); empty on any error, and without a call when the address is
// empty.
QString DisIpAl(const QString& echoAddress, int timeoutMs = 10000);
