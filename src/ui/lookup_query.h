#pragma once
// The select statement of a lookup dialog: the filter fields of the lookup kind over its source,
// the text typed into each filter box, the caller's restriction lines and the sort field.
//
// What the user types is always bound as a parameter (:F0, :F1 ... by filter box), folded the
// same way on both sides of LIKE by the server function af_EngChange, so Turkish letters, their
// legacy stand-ins and plain Latin spellings all match one another. "%" and "_" typed by the user
// keep their LIKE meaning, as users of the lookups are used to.

#include "database/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

class SqlDialect;

struct LookupStatement {
    QString sql;
    Params params;
};

class LookupQuery {
public:
    // source: a table or view of the program's own table of lookup kinds, never user text.
    // Source, fields and sort field are checked by statement() (see checkedSqlName): the source
    // may carry its owner ("dbo.VW_CARI"), fields are plain names.
    explicit LookupQuery(QString source = {});

    void setSource(const QString& source) { source_ = source; }
    const QString& source() const { return source_; }

    // The filter fields in order; each one is a column of the select and has a filter box.
    void addField(const QString& field);
    const QStringList& fields() const { return fields_; }
    // The text of filter box `index`; blank text adds no condition.
    void setFilterText(int index, const QString& text);
    QString filterText(int index) const;
    void clearFilters();

    // A field the caller needs from every row (the returned field) although it has no filter
    // box; added to the select when not among the filter fields.
    void setExtraField(const QString& field) { extraField_ = field; }

    // The restriction appended after the filters: program-made condition lines, each with its
    // own leading blank and "and". They must never carry user text; values go in as named
    // parameters in restrictionParams (names other than F<n>).
    void setRestriction(const QString& kisit, const Params& restrictionParams = {});
    const QString& restriction() const { return kisit_; }

    // "TARIH DESC", "cari_kod", or empty for the source's own order; the field is one of the
    // select's columns (a filter field or the extra field).
    void setSortField(const QString& sortField) { sortField_ = sortField; }
    const QString& sortField() const { return sortField_; }

    // The statement for the connection's engine. Raises std::invalid_argument when a source,
    // field or sort field is not an allowed name, or when a restriction parameter would take the
    // name of a filter parameter.
    LookupStatement statement(const SqlDialect& dialect) const;

    // The bound value of a filter text: the Turkish letters turned to the database's legacy
    // stand-ins, between "%" signs.
    static QString filterValue(const QString& text);
    static QString filterParamName(int index) { return QStringLiteral("F%1").arg(index); }

private:
    QString source_;
    QStringList fields_;
    QStringList texts_;
    QString extraField_;
    QString kisit_;
    Params kisitParams_;
    QString sortField_;
};
