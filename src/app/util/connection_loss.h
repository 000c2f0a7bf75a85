#pragma once
// Recognises errors that mean the link to the database is gone. The global error handler
// reconnects silently on these instead of reporting them.

#include <QString>
#include <QStringList>

// The texts, each matched as a part of the error message: the SQL Server client's own and
// the equivalents our engines produce when the file or the server goes away.
const QStringList& connectionLossTexts();

bool isConnectionLossMessage(const QString& message);
