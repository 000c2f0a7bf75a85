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
        // SQL Server through ODBC (FreeTDS / Microsoft's driver), when the driver reports the
        // broken link without a class-08 state
        QStringLiteral("Communication link failure"),
        QStringLiteral("TCP Provider: An existing connection was forcibly closed"),
        QStringLiteral("Adaptive Server connection failed"),
        QStringLiteral("Server closed the connection"),
    };
    return texts;
}

bool isConnectionLossMessage(const QString& message) {
    for (const QString& t : connectionLossTexts())
        if (message.contains(t, Qt::CaseInsensitive))
            return true;
    return false;
}
