/*
 * Runs the search page's database lookups and formats their results for display. DbHintLookups
 * holds three callbacks: the connection, the current customer code and whether the user is a
 * representative. It calls all three at the moment of each hint, and each hint reads only the
 * first row of its result. The criteria-list functions turn procedure results into combo lists,
 * either as plain strings or as value and description pairs. They do this through the two helpers
 * in the second anonymous namespace. hintTarihi and hintMiktar give dates and quantities the form
 * the hints show.
 */
#include "catalogue/search_lookups.h"

#include "database/connection.h"
#include "database/required_connection.h"
#include "database/statement_contract.h"
#include "util/utilities.h"

#include <QDateTime>

namespace {

// Value of the given column in the first row. Returns an invalid QVariant when there are no rows
// or no such column, and callers check hasRow first.
QVariant firstValue(const ResultSet& rs, int column = 0) {
    if (rs.isEmpty() || rs.columnCount() <= column)
        return QVariant();
    return rs.rows().first().value(column);
}

// A result counts as having a row only with at least one row and at least one column.
bool hasRow(const ResultSet& rs) {
    return !rs.isEmpty() && rs.columnCount() > 0;
}

} // namespace

// Tries in turn: a QDate value directly, then the value as a date-time, then ISO text, then text
// with milliseconds. If none of these gives a valid date-time, the raw text is returned as it is.
// Null or invalid input gives an empty string.
QString hintTarihi(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return QString();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    QDateTime dt = value.toDateTime();
    if (!dt.isValid())
        dt = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return dt.isValid() ? dt.toString(QStringLiteral("dd.MM.yyyy")) : value.toString();
}

QString hintMiktar(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return QString();
    bool ok = false;
    const double d = value.toDouble(&ok);
    // Uses 'g' with 15 significant digits, which drops a whole number's decimals: 12.0 becomes
    // "12" while 2.5 stays "2.5". A value that does not convert to a number is returned as its
    // text.
    return ok ? QString::number(d, 'g', 15) : value.toString();
}

DbHintLookups::DbHintLookups(std::function<Connection*()> connection, std::function<QString()> cariKodu,
                             std::function<bool()> plasiyer)
    : connection_(std::move(connection)), cariKodu_(std::move(cariKodu)), plasiyer_(std::move(plasiyer)) {}

// Resolved at each call, so a hint uses whatever connection the callback gives at that moment.
Connection* DbHintLookups::db() const {
    return &requireConnection(connection_);
}

// Joins the first row's order date and quantity. A row with quantity 5 reads "Siparis
// Tarihi:<date> 5 Adet"; with no row the hint is empty.
QString DbHintLookups::BekleyenAlimSatiri(const QString& stokKodu) {
    const ResultSet rs = db()->query(contractText(QStringLiteral("pending purchase lines"), db()->dialect()),
                                     {{QStringLiteral("STOKKODU"), stokKodu}});
    if (!hasRow(rs))
        return QString();
    return QStringLiteral("Siparis Tarihi:") + hintTarihi(firstValue(rs, 0)) + QLatin1Char(' ') +
           hintMiktar(firstValue(rs, 1)) + QStringLiteral(" Adet");
}

QString DbHintLookups::BekleyenMusteriSiparisSatiri(const QString& stokKodu) {
    // Only representatives get this hint. When the callback is missing or returns false, no query
    // runs.
    if (!plasiyer_ || !plasiyer_())
        return QString();
    const ResultSet rs =
        db()->query(contractText(QStringLiteral("pending customer order lines"), db()->dialect()),
                    {{QStringLiteral("STOKKODU"), stokKodu}});
    if (!hasRow(rs))
        return QString();
    return QStringLiteral("Müşteri Siparişi :") + hintMiktar(firstValue(rs)) + QStringLiteral(" Adet");
}

QString DbHintLookups::DigerSepetMiktari(const QString& stokKodu) {
    // The current customer code goes with the product code; without a customer callback it is an
    // empty string.
    const ResultSet rs = db()->call(QStringLiteral("ap_StokDigerSepetMiktar"),
                                    {{QStringLiteral("STOKKODU"), stokKodu},
                                     {QStringLiteral("CARIKODU"), cariKodu_ ? cariKodu_() : QString()}});
    // With no row this hint reads "0", not empty as the other hints do.
    if (!hasRow(rs))
        return QStringLiteral("0");
    return hintMiktar(firstValue(rs));
}

QString DbHintLookups::StokNotuGetir(const QString& stokKodu) {
    const ResultSet rs =
        db()->call(QStringLiteral("ap_GetStokBilgi"), {{QStringLiteral("STOKKODU"), stokKodu}});
    return hasRow(rs) ? firstValue(rs).toString() : QString();
}

QString DbHintLookups::TedarikciStokNotu(const QString& stokKodu) {
    const ResultSet rs = db()->call(QStringLiteral("ap_TedarikciStokAciklama"),
                                    {{QStringLiteral("STOKKODU"), stokKodu},
                                     {QStringLiteral("PLASIYERMI"), bool(plasiyer_ && plasiyer_())}});
    return hasRow(rs) ? firstValue(rs).toString() : QString();
}

QString stockNoteText(Connection& db, const QString& stokKodu) {
    const ResultSet rs = db.query(contractText(QStringLiteral("product note"), db.dialect()),
                                  {{QStringLiteral("STOKKODU"), TurkceKarakterCevir(stokKodu)}});
    return hasRow(rs) ? firstValue(rs).toString() : QString();
}

namespace {

// The list always starts with one empty entry. An empty column name reads column 0, and a column
// name that is not found returns that blank entry alone.
QStringList blankThenColumn(const ResultSet& rs, const QString& column) {
    QStringList list{QString()};
    const int index = column.isEmpty() ? 0 : rs.columnIndex(column);
    if (index < 0)
        return list;
    for (const QVariantList& row : rs.rows())
        list.append(row.value(index).toString());
    return list;
}

QList<CriterionItem> valueAndDescription(const ResultSet& rs) {
    // Each row gives a pair: column 0 is the value and column 1 the description. With fewer than
    // two columns the list is empty.
    QList<CriterionItem> items;
    if (rs.columnCount() < 2)
        return items;
    for (const QVariantList& row : rs.rows())
        items.append({row.value(0).toString(), row.value(1).toString()});
    return items;
}

} // namespace

QStringList supplierList(Connection& db) {
    return blankThenColumn(db.call(QStringLiteral("ap_Marka")), QStringLiteral("MARKA"));
}

QStringList vehicleMakeList(Connection& db) {
    return blankThenColumn(db.call(QStringLiteral("ap_AracMarka")), QString());
}

QStringList vehicleModelList(Connection& db, const QString& marka) {
    QStringList list = blankThenColumn(
        db.call(QStringLiteral("ap_AracModel"), {{QStringLiteral("MARKA"), marka}}), QString());
    // Drops the blank entry that blankThenColumn puts first, so models have no empty line.
    list.removeFirst();
    return list;
}

QList<CriterionItem> mainCategoryList(Connection& db) {
    return valueAndDescription(db.call(QStringLiteral("ap_AnaKategori")));
}

QList<CriterionItem> subCategoryList(Connection& db, const QString& anaDeger) {
    return valueAndDescription(
        db.call(QStringLiteral("ap_AltKategori"), {{QStringLiteral("KOD"), anaDeger + QLatin1Char('%')}}));
}

QList<CriterionItem> subCategory2List(Connection& db) {
    return valueAndDescription(db.call(QStringLiteral("ap_AltKategori2")));
}
