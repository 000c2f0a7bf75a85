#pragma once
// The texts by which the SQL Server client says that the link to the server is gone. The
// database seam tells a lost connection when the error arises (database/error_kinds.h) and
// marks it with its kind; these texts serve where no kind is known: an error of the client
// library that the driver reports under a general state, and exceptions that are no DbError.
// The embedded engine's errors ("disk I/O error", "attempt to write a readonly database") are
// not among them: its file is local, and such an error is shown as what it is.

#include <QString>
#include <QStringList>

// The texts, each matched as a part of the error message.
const QStringList& connectionLossTexts();

bool isConnectionLossMessage(const QString& message);
