#include "ui/lookup_query.h"

#include "database/sqldialect.h"
#include "util/utilities.h"

#include <stdexcept>

LookupQuery::LookupQuery(QString source) : source_(std::move(source)) {}

void LookupQuery::addField(const QString& field) {
    fields_.append(field);
    texts_.append(QString());
}

void LookupQuery::setFilterText(int index, const QString& text) {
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

void LookupQuery::setRestriction(const QString& kisit, const Params& restrictionParams) {
    kisit_ = kisit;
    kisitParams_ = restrictionParams;
}

QString LookupQuery::filterValue(const QString& text) {
    return QLatin1Char('%') + TurkceKarakterCevir(text) + QLatin1Char('%');
}

LookupStatement LookupQuery::statement(const SqlDialect& dialect) const {
    LookupStatement st;
    QStringList columns = fields_;
    if (!extraField_.isEmpty() && !columns.contains(extraField_, Qt::CaseInsensitive))
        columns.append(extraField_);
    st.sql = QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from ") + source_ +
             QStringLiteral(" where 1=1");

    // The two-argument call is the distributor server's signature; the embedded engine's
    // function accepts it as well and ignores the second argument.
    const QString empty = QStringLiteral("''");
    for (int i = 0; i < fields_.size(); ++i) {
        if (texts_.at(i).isEmpty())
            continue;
        const QString name = filterParamName(i);
        st.sql += QStringLiteral(" and ") +
                  dialect.functionCall(QStringLiteral("af_EngChange"), {fields_.at(i), empty}) +
                  QStringLiteral(" LIKE ") +
                  dialect.functionCall(QStringLiteral("af_EngChange"), {QLatin1Char(':') + name, empty});
        st.params.add(Param(name, filterValue(texts_.at(i))));
    }

    st.sql += kisit_;
    for (const Param& p : kisitParams_.list()) {
        for (int i = 0; i < fields_.size(); ++i)
            if (p.name.compare(filterParamName(i), Qt::CaseInsensitive) == 0)
                throw std::invalid_argument("restriction parameter takes the name of a filter parameter");
        st.params.add(p);
    }

    if (!sortField_.isEmpty())
        st.sql += QStringLiteral(" ORDER BY ") + sortField_;
    return st;
}
