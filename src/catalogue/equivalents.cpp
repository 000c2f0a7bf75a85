/*
 * Wraps the catalogue's equivalence, complementary-group and OEM reads and writes as calls on a
 * Connection, each binding named parameters and answering rows, a number or a list of texts.
 * Results that carry a single number are read through firstValue, so an empty result becomes 0 or
 * false. makeEquivalents and removeFromEquivalents run the dialect's contract statements when the
 * connection does not declare their procedure. addEquivalentToBasket alone talks to the user,
 * before it hands the line to the order-line port.
 */
#include "catalogue/equivalents.h"

#include "catalogue/order_line_port.h"
#include "database/statement_contract.h"
#include "session/program_user.h"
#include "util/messages.h"
#include "util/utilities.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Packs the codes as one compact JSON array for the procedures' STOKKODLARI parameter, so the
// codes A1 and B2 go as ["A1","B2"] and no codes go as [].
QString codeArray(const QStringList& codes) {
    QJsonArray array;
    for (const QString& code : codes)
        array.append(code);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QVariant firstValue(const ResultSet& rs) {
    if (rs.isEmpty() || rs.columnCount() == 0)
        return {};
    return rs.rows().first().value(0);
}

} // namespace

ResultSet loadEquivalents(Connection& db, const TProgramUser& user, const QString& muadilId) {
    Params p;
    p.add(Param(QStringLiteral("CARIKOD"), user.CariKodu));
    p.add(Param(QStringLiteral("MUADILID"), muadilId));
    p.add(Param(QStringLiteral("ISPLASIYER"), user.isRepresentative()));
    return db.call(QStringLiteral("ap_MuadilStok"), p);
}

EquivalentAddResult addEquivalentToBasket(Connection& db, OrderLinePort& port, const TProgramUser& user,
                                          bool siparisUyarisi, const QString& stokKodu, int miktar,
                                          int minimum) {
    // A minimum of 0 or below sets no rule of multiples.
    if (minimum > 0 && miktar % minimum > 0) {
        // The check uses the C++ remainder, which keeps a negative sign. A miktar of 7 with a
        // minimum of 5 leaves 2, so the result is NotMultiple. A miktar of 10 with 5 passes, and
        // so do 0 (remainder 0) and -3 (remainder -3). Those two are stopped only later as
        // NoQuantity, after the pending-order question may already have been asked.
        MesajGoster(QStringLiteral("Sipariş miktarı minimum adedin katları olmak zorunda"), ikonDikkat);
        return EquivalentAddResult::NotMultiple;
    }
    if (siparisUyarisi) {
        Params p;
        p.add(Param(QStringLiteral("STOKKODU"), stokKodu));
        p.add(Param(QStringLiteral("CARIKODU"), user.CariKodu));
        // An empty result reads as 0 through firstValue, so no question is asked. A pending 12 is
        // written as 12, because 'g' with 15 digits drops a zero fraction.
        const double bekleyen = firstValue(db.call(QStringLiteral("ap_BekleyenSiparisMiktar"), p)).toDouble();
        if (bekleyen > 0 &&
            !SorguOnay(QStringLiteral("Bu stok daha önce sipariş geçilmiş ve bakiyede ") +
                       QString::number(bekleyen, 'g', 15) +
                       QStringLiteral(" adet bulunmakta. Tekrar sipariş geçmek istiyormusunuz...")))
            return EquivalentAddResult::Declined;
    }
    if (miktar < 1)
        return EquivalentAddResult::NoQuantity;
    return port.MuadilSepeteYaz(stokKodu, miktar) ? EquivalentAddResult::Added
                                                  : EquivalentAddResult::NotWritten;
}

ResultSet searchEditorProducts(Connection& db, const QString& metin, const QString& marka,
                               const QString& muadilId) {
    Params p;
    p.add(Param(QStringLiteral("METIN"), metin));
    p.add(Param(QStringLiteral("MARKA"), marka));
    p.add(Param(QStringLiteral("MUADILID"), muadilId));
    return db.call(QStringLiteral("ap_HizliStok"), p);
}

QStringList editorBrands(Connection& db) {
    // The blank entry always comes first; with no brand rows the list holds only that blank.
    QStringList brands{QString()};
    ResultSet rs = db.call(QStringLiteral("ap_Marka"));
    while (rs.next())
        brands << rs.text(QStringLiteral("MARKA"));
    return brands;
}

qint64 makeEquivalents(Connection& db, int baglantiId, const QStringList& stokKodlari) {
    // On this path baglantiId is not used; the dialect's contract texts run statement by statement
    // instead of the procedure.
    if (!db.declares(QStringLiteral("ap_MuadilYap"))) {
        // The distributor's statements: a new number for the selected products, one by one; a
        // group they leave with a single product keeps its number.
        ResultSet next = db.query(contractText(QStringLiteral("new equivalence number"), db.dialect()));
        // With no row or no column the number is 0, and that 0 is still what each code joins and
        // what is answered.
        const qint64 group =
            next.next() && next.columnCount() > 0 ? next.rows().first().value(0).toLongLong() : qint64(0);
        for (const QString& code : stokKodlari)
            db.exec(contractText(QStringLiteral("join equivalence"), db.dialect()),
                    {{QStringLiteral("MUID"), group}, {QStringLiteral("KOD"), code}});
        return group;
    }
    Params p;
    p.add(Param(QStringLiteral("BAGLANTIID"), baglantiId));
    p.add(Param(QStringLiteral("STOKKODLARI"), codeArray(stokKodlari)));
    return firstValue(db.call(QStringLiteral("ap_MuadilYap"), p)).toLongLong();
}

int removeFromEquivalents(Connection& db, int baglantiId, const QStringList& stokKodlari) {
    if (!db.declares(QStringLiteral("ap_MuadildenCikar"))) {
        // Adds up what exec answers for each code, so three codes each answering 1 give 3.
        int taken = 0;
        for (const QString& code : stokKodlari)
            taken += db.exec(contractText(QStringLiteral("leave equivalence"), db.dialect()),
                             {{QStringLiteral("KOD"), code}});
        return taken;
    }
    Params p;
    p.add(Param(QStringLiteral("BAGLANTIID"), baglantiId));
    p.add(Param(QStringLiteral("STOKKODLARI"), codeArray(stokKodlari)));
    return firstValue(db.call(QStringLiteral("ap_MuadildenCikar"), p)).toInt();
}

ResultSet complementaryGroupsOf(Connection& db, const QString& stokKodu) {
    return db.query(QStringLiteral("select * from vw_tamamlayici_grupstok where stok_kodu=:stok_kodu"),
                    {{QStringLiteral("stok_kodu"), stokKodu}});
}

QStringList complementaryMembers(Connection& db, qint64 tamamlayiciId) {
    ResultSet rs =
        db.query(QStringLiteral("select stok_kodu from tb_tamamlayici_urundetay where tamamlayici_id=:id"),
                 {{QStringLiteral("id"), tamamlayiciId}});
    QStringList codes;
    while (rs.next())
        codes << rs.text(QStringLiteral("stok_kodu"));
    return codes;
}

// Builds the list as text rather than binding it. The codes A1 and O'K give " ('A1','O''K')" when
// TurkceKarakterCevir leaves them unchanged. Doubling the quote keeps a quote inside a code from
// closing its literal.
QString complementarySearchList(const QStringList& codes) {
    if (codes.isEmpty())
        return QString();
    QStringList quoted;
    for (const QString& code : codes) {
        QString c = TurkceKarakterCevir(code);
        c.replace(QLatin1Char('\''), QLatin1String("''"));
        quoted << QLatin1Char('\'') + c + QLatin1Char('\'');
    }
    return QStringLiteral(" (") + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

ResultSet complementaryGroups(Connection& db) {
    return db.query(QStringLiteral("SELECT * FROM tb_tamamlayici_urun ORDER BY aciklama"));
}

ResultSet complementaryGroupProducts(Connection& db, qint64 tamamlayiciId) {
    // The name comes with the row; a code no product has any more shows an empty name.
    return db.query(
        QStringLiteral("SELECT d.tamamlayici_id, d.stok_kodu, COALESCE(s.STOK_ADI, '') AS stok_adi "
                       "FROM tb_tamamlayici_urundetay d LEFT JOIN tb_stoksabit s "
                       "ON s.STOK_KODU = d.stok_kodu WHERE d.tamamlayici_id = :tamamlayici_id "
                       "ORDER BY d.stok_kodu"),
        {{QStringLiteral("tamamlayici_id"), tamamlayiciId}});
}

qint64 saveComplementaryGroup(Connection& db, int baglantiId, qint64 tamamlayiciId, const QString& aciklama) {
    Params p;
    p.add(Param(QStringLiteral("BAGLANTIID"), baglantiId));
    p.add(Param(QStringLiteral("TAMAMLAYICI_ID"), tamamlayiciId));
    p.add(Param(QStringLiteral("ACIKLAMA"), aciklama));
    // Answers the saved group's number, or 0 when the procedure gives no row.
    return firstValue(db.call(QStringLiteral("ap_TamamlayiciGrupKaydet"), p)).toLongLong();
}

void deleteComplementaryGroup(Connection& db, int baglantiId, qint64 tamamlayiciId) {
    Params p;
    p.add(Param(QStringLiteral("BAGLANTIID"), baglantiId));
    p.add(Param(QStringLiteral("TAMAMLAYICI_ID"), tamamlayiciId));
    db.call(QStringLiteral("ap_TamamlayiciGrupSil"), p);
}

bool addComplementaryProduct(Connection& db, int baglantiId, qint64 tamamlayiciId, const QString& stokKodu) {
    // A code of spaces only is refused here without any database call. Otherwise the trimmed code
    // is what is sent, so " X1 " goes as "X1".
    if (stokKodu.trimmed().isEmpty())
        return false;
    Params p;
    p.add(Param(QStringLiteral("BAGLANTIID"), baglantiId));
    p.add(Param(QStringLiteral("TAMAMLAYICI_ID"), tamamlayiciId));
    p.add(Param(QStringLiteral("STOKKODU"), stokKodu.trimmed()));
    // True only when the first value is exactly 1; an empty result reads as 0 and so as false.
    return firstValue(db.call(QStringLiteral("ap_TamamlayiciStokEkle"), p)).toInt() == 1;
}

void removeComplementaryProduct(Connection& db, int baglantiId, qint64 tamamlayiciId,
                                const QString& stokKodu) {
    Params p;
    p.add(Param(QStringLiteral("BAGLANTIID"), baglantiId));
    p.add(Param(QStringLiteral("TAMAMLAYICI_ID"), tamamlayiciId));
    p.add(Param(QStringLiteral("STOKKODU"), stokKodu));
    db.call(QStringLiteral("ap_TamamlayiciStokSil"), p);
}

QStringList oemNumbers(Connection& db, const QString& stokKodu) {
    ResultSet rs = db.call(QStringLiteral("ap_GetStokOEM"),
                           {{QStringLiteral("STOKKODU"), TurkceKarakterCevir(stokKodu)}});
    QStringList lines;
    while (rs.next())
        lines << rs.text(QStringLiteral("BILGI"));
    return lines;
}

ResultSet oemPriceList(Connection& db, const QString& stokKodu) {
    return db.call(QStringLiteral("OEMLISTE"), {{QStringLiteral("STOKKODU"), stokKodu}});
}
