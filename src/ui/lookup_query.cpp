/*
 * Builds the lookup select text and its bound parameters from the stored source, filter fields,
 * box texts, restriction and sort field. The setters only store values; statement() does all the
 * name checks and throws, so errors appear when the statement is built. addField keeps `fields_`
 * and `texts_` the same length, and a field's position gives its parameter name, F0, F1 and so on.
 */
#include "ui/lookup_query.h"

#include "database/sqldialect.h"
#include "ui/edit_data_set.h"
#include "util/utilities.h"

#include <stdexcept>

namespace {

// "FIELD", "FIELD ASC" or "FIELD DESC", where FIELD is one of the select's columns.
QString orderByOf(const QString& sortField, const QStringList& columns) {
    // Empty pieces are dropped, so extra blanks such as "TARIH  DESC" still split into two words.
    const QStringList words = sortField.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const bool directionOk =
        words.size() == 1 ||
        (words.size() == 2 && (words.at(1).compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0 ||
                               words.at(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0));
    if (!directionOk)
        throw std::invalid_argument("not a sort field: " + sortField.toStdString());
    // The field must be one of the select's columns, as checked by checkedSqlName.
    const QString& field = checkedSqlName(words.at(0), columns);
    // The direction is upper-cased: "tarih desc" becomes the checked field followed by " DESC".
    return words.size() == 1 ? field : field + QLatin1Char(' ') + words.at(1).toUpper();
}

} // namespace

LookupQuery::LookupQuery(QString source) : source_(std::move(source)) {}

void LookupQuery::addField(const QString& field) {
    fields_.append(field);
    // Adds an empty text so that every field has a filter box entry.
    texts_.append(QString());
}

void LookupQuery::setFilterText(int index, const QString& text) {
    // An unknown box throws here, while filterText just returns empty for it.
    if (index < 0 || index >= texts_.size())
        throw std::out_of_range("no filter box with that number");
    texts_[index] = text;
}

QString LookupQuery::filterText(int index) const {
    return index >= 0 && index < texts_.size() ? texts_.at(index) : QString();
}

void LookupQuery::clearFilters() {
    for (QString& t : texts_)
        t.clear();
}

// Replaces any earlier restriction and its parameters.
void LookupQuery::setRestriction(const QString& kisit, const Params& restrictionParams) {
    kisit_ = kisit;
    kisitParams_ = restrictionParams;
}

QString LookupQuery::filterValue(const QString& text) {
    // The '%' on both sides makes the text match anywhere in the field.
    return QLatin1Char('%') + TurkceKarakterCevir(text) + QLatin1Char('%');
}

LookupStatement LookupQuery::statement(const SqlDialect& dialect) const {
    LookupStatement st;
    // Source, fields and sort go into the text as they are: each is checked first.
    for (const QString& field : fields_)
        checkedSqlName(field);
    if (!extraField_.isEmpty())
        checkedSqlName(extraField_);
    QStringList columns = fields_;
    // The extra field is added only once, compared without case.
    if (!extraField_.isEmpty() && !columns.contains(extraField_, Qt::CaseInsensitive))
        columns.append(extraField_);
    // "1=1" lets every later condition start with " and ".
    st.sql = QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from ") +
             checkedSqlName(source_, SqlNameForm::Qualified) + QStringLiteral(" where 1=1");

    // The two-argument call is the distributor server's signature; the embedded engine's
    // function accepts it as well and ignores the second argument.
    const QString empty = QStringLiteral("''");
    for (int i = 0; i < fields_.size(); ++i) {
        // Only an empty text is skipped; a text of blanks still adds a condition.
        if (texts_.at(i).isEmpty())
            continue;
        const QString name = filterParamName(i);
        st.sql += QStringLiteral(" and ") +
                  dialect.functionCall(QStringLiteral("af_EngChange"), {fields_.at(i), empty}) +
                  QStringLiteral(" LIKE ") +
                  dialect.functionCall(QStringLiteral("af_EngChange"), {QLatin1Char(':') + name, empty});
        st.params.add(Param(name, filterValue(texts_.at(i))));
    }

    // The restriction goes in as it is, after the filter conditions and before ORDER BY.
    st.sql += kisit_;
    for (const Param& p : kisitParams_.list()) {
        for (int i = 0; i < fields_.size(); ++i)
            if (p.name.compare(filterParamName(i), Qt::CaseInsensitive) == 0)
                throw std::invalid_argument("restriction parameter takes the name of a filter parameter");
        st.params.add(p);
    }

    if (!sortField_.isEmpty())
        st.sql += QStringLiteral(" ORDER BY ") + orderByOf(sortField_, columns);
    return st;
}
