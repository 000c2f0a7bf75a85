/*
 * Turns a program user into the codes that the server's message procedures are addressed by. It
 * then reads the chosen message, writes the display log and reads the ticker texts through the
 * given connection. contentAddress is built first and passed to each of the other three functions.
 * None of them keeps state, and no database error is caught here.
 */
#include "content/content_messages.h"

#include "database/connection.h"
#include "database/sqldialect.h"
#include "session/program_user.h"

ContentAddress contentAddress(const TProgramUser& user) {
    ContentAddress a;
    // A representative fills only PLAKODU and anyone else only CARIKOD. The other code stays
    // empty, and musteriId() later picks whichever one is set.
    if (user.isRepresentative())
        a.PLAKODU = user.PlasiyerKodu;
    else
        a.CARIKOD = user.CariKodu;
    a.TERMINALNO = user.TerninalNo;
    return a;
}

std::optional<MessageRow> fetchMessage(Connection& db, const ContentAddress& a, bool second,
                                       const QString& yeri) {
    Params p{{QStringLiteral("PLAKODU"), a.PLAKODU},
             {QStringLiteral("CARIKOD"), a.CARIKOD},
             {QStringLiteral("TERMINALNO"), a.TERMINALNO}};
    // Only ap_GetMessage takes the placement YERI; ap_GetMessage2 is called with the three address
    // parameters alone.
    if (!second)
        p.add({QStringLiteral("YERI"), yeri});
    ResultSet rs = db.call(second ? QStringLiteral("ap_GetMessage2") : QStringLiteral("ap_GetMessage"), p);
    // No row means no message to show; only the first row is read and any further rows are
    // ignored.
    if (!rs.next())
        return std::nullopt;
    MessageRow m;
    m.INCKEYNO = rs.value(QStringLiteral("INCKEYNO")).toLongLong();
    // TIP is trimmed of surrounding spaces while ACIKLAMA is kept exactly as sent.
    m.TIP = rs.text(QStringLiteral("TIP")).trimmed();
    m.ACIKLAMA = rs.text(QStringLiteral("ACIKLAMA"));
    m.RESIM = rs.value(QStringLiteral("RESIM")).toByteArray();
    return m;
}

void logShowing(Connection& db, const ContentAddress& a, qint64 reklamId, const QString& islem) {
    const Params p{{QStringLiteral("reklam_id"), reklamId},
                   {QStringLiteral("terminal_no"), a.TERMINALNO},
                   {QStringLiteral("musteri_id"), a.musteriId()}};
    // Any islem other than exactly "INSERT" takes the update branch. That branch stamps the
    // existing row with the dialect's current-time expression, spliced into the SQL text because
    // it is an expression rather than a bound value.
    if (islem == QLatin1String("INSERT"))
        db.exec(QStringLiteral("insert into tb_reklamdetay(reklam_id,terminal_no,musteri_id) "
                               "values(:reklam_id,:terminal_no,:musteri_id)"),
                p);
    else
        db.exec(QStringLiteral("UPDATE TB_REKLAMDETAY SET GOSTERIM_ZAMANI = %1 WHERE REKLAM_ID=:reklam_id "
                               "AND TERMINAL_NO=:terminal_no AND MUSTERI_ID=:musteri_id")
                    .arg(db.dialect().currentDateTime()),
                p);
}

QList<TickerText> fetchTickerTexts(Connection& db, const ContentAddress& a) {
    ResultSet rs = db.call(QStringLiteral("ap_GetYuruyenYazi"),
                           {{QStringLiteral("PLAKODU"), a.PLAKODU}, {QStringLiteral("CARIKOD"), a.CARIKOD}});
    QList<TickerText> texts;
    // Each row gives one text with its sure value as an int; rows keep the server's order, and an
    // empty result gives an empty list.
    while (rs.next())
        texts << TickerText{rs.text(QStringLiteral("yazi")), rs.value(QStringLiteral("sure")).toInt()};
    return texts;
}
