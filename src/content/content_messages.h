#pragma once
// The server side of the messages and the ticker: the addressing of a user, the message the
// server picks (ap_GetMessage, ap_GetMessage2), the display log tb_reklamdetay and the ticker
// texts (ap_GetYuruyenYazi). No widgets.
//
// Addressing: a dealer is addressed by its customer code with an empty representative code, a
// representative by its representative code with an empty customer code; the log's musteri_id
// is the code addressed.

#include "content/ticker_cycle.h"

#include <QByteArray>
#include <QString>
#include <optional>

class Connection;
class TProgramUser;

struct ContentAddress {
    QString PLAKODU;
    QString CARIKOD;
    int TERMINALNO = 0;
    QString musteriId() const { return CARIKOD.isEmpty() ? PLAKODU : CARIKOD; }
};
ContentAddress contentAddress(const TProgramUser& user);

// One row of ap_GetMessage / ap_GetMessage2 (the first row is used).
struct MessageRow {
    qint64 INCKEYNO = 0;
    QString TIP;
    QString ACIKLAMA;
    QByteArray RESIM;
};

// "EXEC ap_GetMessage :PLAKODU,:CARIKOD,:TERMINALNO,:YERI" (second = false) or
// "EXEC ap_GetMessage2 :PLAKODU,:CARIKOD,:TERMINALNO". Raises DbError.
std::optional<MessageRow> fetchMessage(Connection& db, const ContentAddress& a, bool second,
                                       const QString& yeri);

// The display log on closing a periodic message: a new row ("INSERT") or the time of the
// existing one moved on ("UPDATE"). Raises DbError.
void logShowing(Connection& db, const ContentAddress& a, qint64 reklamId, const QString& islem);

// "EXEC ap_GetYuruyenYazi :PLAKODU,:CARIKOD". Raises DbError.
QList<TickerText> fetchTickerTexts(Connection& db, const ContentAddress& a);
