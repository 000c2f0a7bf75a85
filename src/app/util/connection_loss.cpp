#include "util/connection_loss.h"

const QStringList& connectionLossTexts() {
    static const QStringList texts = {
        // SQL Server through its client library
        QStringLiteral("Parametre nesnesi hatalı tanımlanmış."),
        QStringLiteral("cannot perform this operation on a closed dataset"),
        QStringLiteral("[DBNETLIB][Connection"),
        QStringLiteral("Bağlantı başarısız oldu"),
        QStringLiteral("Socket Error # 10053"),
        QStringLiteral("Socket Error # 10054"),
        // SQL Server through ODBC (FreeTDS / Microsoft's driver)
        QStringLiteral("Communication link failure"),
        QStringLiteral("TCP Provider: An existing connection was forcibly closed"),
        QStringLiteral("Adaptive Server connection failed"),
        QStringLiteral("Server closed the connection"),
        // the embedded engine: the database file went away or cannot be reached
        QStringLiteral("disk I/O error"),
        QStringLiteral("unable to open database file"),
        QStringLiteral("attempt to write a readonly database"),
        QStringLiteral("Driver not loaded"),
    };
    return texts;
}

bool isConnectionLossMessage(const QString& message) {
    for (const QString& t : connectionLossTexts())
        if (message.contains(t, Qt::CaseInsensitive))
            return true;
    return false;
}
