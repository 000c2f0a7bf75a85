/*
 * Keeps the rows of one select as a snapshot with a current row index, and a separate edit buffer
 * whose touched field indices are kept in changed_. open() and refresh() go through load(), which
 * replaces the rows and returns to Browse. edit(), append() and setValue() fill the buffer, and
 * post() turns it into a parameterised INSERT or UPDATE by key, then reloads and finds the record
 * again. Moving to another row or appending posts a pending edit first. The data set must be
 * opened before edit(), append() and remove(), which otherwise throw std::logic_error. Every table
 * or column name that goes into statement text passes checkedSqlName.
 */
#include "ui/edit_data_set.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Null or invalid values become a typed null of Text. Each integer type widens to a 64-bit value,
// so a QVariant holding short 5 becomes Param(name, 5LL). A QDate becomes midnight of that day,
// and any other type is sent as its text.
Param paramOf(const QString& name, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return Param::null(name, ParamType::Text);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return Param(name, v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Param(name, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Param(name, v.toDouble());
    case QMetaType::QDateTime:
        return Param(name, v.toDateTime());
    case QMetaType::QDate:
        return Param(name, v.toDate().startOfDay());
    default:
        return Param(name, v.toString());
    }
}

// Two nulls are equal, and a null never equals a value. When either side is text, both are
// compared as text without regard to case, so "ABC" matches "abc" and int 5 matches "5". Otherwise
// QVariant equality decides.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
    return a == b;
}

} // namespace

namespace {

// SQL Server's longest name; the embedded engine takes the same.
constexpr qsizetype kMaxNameLength = 128;

// "tb_robot" passes; "1abc" fails because a digit is allowed only after the first character;
// "a-b", "" and a 129-character name fail.
bool isPlainName(QStringView name) {
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

[[noreturn]] void refuse(const QString& name) {
    throw std::invalid_argument("not an allowed table or column name: " + name.toStdString());
}

} // namespace

// "dbo.VW_CARI" passes as Qualified, but "a..b" fails because it has an empty part, and "a.b.c.d"
// fails because it has four parts. The Plain form refuses any dot.
bool isSqlName(QStringView name, SqlNameForm form) {
    if (form == SqlNameForm::Plain)
        return isPlainName(name);
    // owner.name, or database.owner.name on the distributor's server
    const QList<QStringView> parts = name.split(u'.');
    return parts.size() <= 3 && std::all_of(parts.begin(), parts.end(), isPlainName);
}

// Returns the same reference, so a call can stand inline where the name is used.
const QString& checkedSqlName(const QString& name, SqlNameForm form) {
    if (!isSqlName(name, form))
        refuse(name);
    return name;
}

// The form is checked first, and only then is the name looked up in allowed without regard to
// case.
const QString& checkedSqlName(const QString& name, const QStringList& allowed, SqlNameForm form) {
    if (!allowed.contains(checkedSqlName(name, form), Qt::CaseInsensitive))
        refuse(name);
    return name;
}

// Both names are checked with the Plain form before any query runs, so a qualified table name such
// as "dbo.X" throws here.
EditDataSet::EditDataSet(Connection& db, QString tableName, QString keyField, QObject* parent)
    : QObject(parent), db_(db), table_(std::move(tableName)), key_(std::move(keyField)) {
    checkedSqlName(table_);
    checkedSqlName(key_);
}

// The select and its parameters are kept so that refresh() can run them again. A null key leaves
// the first row current.
void EditDataSet::open(const QString& selectSql, const Params& params) {
    select_ = selectSql;
    selectParams_ = params;
    load(QVariant());
}

// table_ passed the check in the constructor, so only a plain name is joined into the text.
void EditDataSet::open() {
    open(QStringLiteral("select * from ") + table_);
}

// Does nothing before open(). load() drops any edit that has not been posted.
void EditDataSet::refresh() {
    if (select_.isEmpty())
        return;
    load(current_ >= 0 ? value(key_) : QVariant());
}

// If query() throws, the old rows, buffer and state stay as they were, because nothing is replaced
// before it returns. locate() emits currentRowChanged itself when it moves, and a key that is no
// longer found leaves row 0 current.
void EditDataSet::load(const QVariant& stayOnKey) {
    const ResultSet rs = db_.query(select_, selectParams_);
    fields_ = rs.columns();
    rows_ = rs.rows();
    buffer_.clear();
    changed_.clear();
    current_ = rows_.isEmpty() ? -1 : 0;
    setState(State::Browse);
    emit rowsChanged();
    if (!stayOnKey.isNull())
        locate(key_, stayOnKey);
    emit currentRowChanged(current_);
}

void EditDataSet::close() {
    fields_.clear();
    rows_.clear();
    buffer_.clear();
    changed_.clear();
    current_ = -1;
    emit rowsChanged();
    setState(State::Inactive);
}

// Emits only on a real change, so the repeated setState(Browse) in load() stays silent.
void EditDataSet::setState(State s) {
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged(s);
}

int EditDataSet::fieldIndex(const QString& field) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Only the Inactive state is refused; Edit and Insert pass.
void EditDataSet::requireBrowse(const char* what) const {
    if (state_ == State::Inactive)
        throw std::logic_error(std::string("the data set is closed: cannot ") + what);
}

// -1 is accepted, while out-of-range rows and the current row are ignored. A pending edit is
// posted first, and post() reloads the rows before current_ is set.
void EditDataSet::setCurrentRow(int row) {
    if (row < -1 || row >= rows_.size() || row == current_)
        return;
    if (isEditing())
        post();
    if (isEditing()) // refused by beforePost: stay on the record being changed
        return;
    current_ = row;
    emit currentRowChanged(current_);
}

// Returns true also when the match is already current. It returns false when setCurrentRow was
// held back because beforePost refused the pending edit.
bool EditDataSet::locate(const QString& field, const QVariant& value) {
    const int f = fieldIndex(field);
    if (f < 0)
        return false;
    for (int r = 0; r < rows_.size(); ++r)
        if (sameValue(rows_.at(r).at(f), value)) {
            setCurrentRow(r);
            return current_ == r;
        }
    return false;
}

// In Insert state the buffer starts all null, so an unset field reads as null.
QVariant EditDataSet::value(const QString& field) const {
    const int f = fieldIndex(field);
    if (f < 0)
        return QVariant();
    if (isEditing())
        return buffer_.value(f);
    return current_ >= 0 ? rows_.at(current_).at(f) : QVariant();
}

// edit() may throw: when the data set is closed, or when there is no current row. Only the indices
// put into changed_ are written by post().
void EditDataSet::setValue(const QString& field, const QVariant& value) {
    const int f = fieldIndex(field);
    if (f < 0)
        throw std::invalid_argument("no field " + field.toStdString() + " in " + table_.toStdString());
    if (!isEditing())
        edit();
    buffer_[f] = value;
    changed_.insert(f);
}

// A refused post keeps the old edit, and no new record is started.
void EditDataSet::append() {
    requireBrowse("insert");
    if (isEditing())
        post();
    if (isEditing())
        return;
    buffer_ = QVariantList(fields_.size());
    changed_.clear();
    setState(State::Insert);
}

// A second call while editing keeps the buffer and its changes.
void EditDataSet::edit() {
    requireBrowse("edit");
    if (isEditing())
        return;
    if (current_ < 0)
        throw std::logic_error("no record to edit");
    buffer_ = rows_.at(current_);
    changed_.clear();
    setState(State::Edit);
}

void EditDataSet::cancel() {
    if (!isEditing())
        return;
    buffer_.clear();
    changed_.clear();
    setState(State::Browse);
}

// Changed indices are sorted so columns and parameters come out in field order. For example,
// changed {3,1} gives "insert into T (b,d) values (:V1,:V3)". Field names come from the query
// result rather than the program, so each one is checked again.
void EditDataSet::post() {
    if (!isEditing())
        return;
    if (beforePost && !beforePost())
        return;
    QList<int> changed(changed_.begin(), changed_.end());
    std::sort(changed.begin(), changed.end());
    Params params;
    QVariant stayOn;
    if (state_ == State::Insert) {
        QStringList columns;
        QStringList values;
        for (int f : changed) {
            const QString name = QStringLiteral("V%1").arg(f);
            columns << checkedSqlName(fields_.at(f));
            values << QLatin1Char(':') + name;
            params.add(paramOf(name, buffer_.at(f)));
        }
        // An insert with no set field writes a row of defaults.
        const QString sql = columns.isEmpty() ? QStringLiteral("insert into %1 default values").arg(table_)
                                              : QStringLiteral("insert into %1 (%2) values (%3)")
                                                    .arg(table_, columns.join(QLatin1Char(',')),
                                                         values.join(QLatin1Char(',')));
        db_.exec(sql, params);
        // stayOn stays null when the key field was not set or is not among the fields, and the
        // search below then finds the new row.
        stayOn = buffer_.value(fieldIndex(key_));
    } else {
        const int k = fieldIndex(key_);
        if (k < 0)
            throw std::logic_error("the select does not read the key " + key_.toStdString());
        if (!changed.isEmpty()) {
            QStringList sets;
            for (int f : changed) {
                const QString name = QStringLiteral("V%1").arg(f);
                sets << checkedSqlName(fields_.at(f)) + QStringLiteral("=:") + name;
                params.add(paramOf(name, buffer_.at(f)));
            }
            // The WHERE clause matches the key as it was read, so a record whose key was changed
            // in the buffer is still found.
            params.add(paramOf(QStringLiteral("KEY"), rows_.at(current_).at(k)));
            db_.exec(QStringLiteral("update %1 set %2 where %3=:KEY")
                         .arg(table_, sets.join(QLatin1Char(',')), key_),
                     params);
        }
        // stayOn is the key as written, so load() can land on a record whose key was changed.
        stayOn = buffer_.at(k);
    }
    // These copies are needed because load() clears buffer_ and sets the state to Browse.
    const bool inserted = state_ == State::Insert;
    const QVariantList written = buffer_;
    const QList<int> writtenFields = changed;
    load(stayOn);
    // A key the server numbers is unknown to the client: the new record is the last one that
    // carries the values just written.
    if (inserted && stayOn.isNull()) {
        // Searches from the last row back. With no written fields the last row matches at once.
        for (int r = int(rows_.size()) - 1; r >= 0; --r) {
            bool match = true;
            for (int f : writtenFields)
                match = match && sameValue(rows_.at(r).value(f), written.at(f));
            if (match) {
                setCurrentRow(r);
                break;
            }
        }
    }
    // Runs only after a post that beforePost allowed and whose statement did not throw.
    if (afterPost)
        afterPost();
}

// In Insert state, delete means dropping the unsaved record, and nothing goes to the server.
void EditDataSet::remove() {
    requireBrowse("delete");
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (current_ < 0)
        return;
    if (beforeDelete && !beforeDelete())
        return;
    const int k = fieldIndex(key_);
    if (k < 0)
        throw std::logic_error("the select does not read the key " + key_.toStdString());
    db_.exec(QStringLiteral("delete from %1 where %2=:KEY").arg(table_, key_),
             {paramOf(QStringLiteral("KEY"), rows_.at(current_).at(k))});
    // Keeps the index so the same position can be shown again: deleting index 4 of 5 rows leaves 4
    // rows, and min(4, 3) moves to index 3.
    const int was = current_;
    buffer_.clear();
    changed_.clear();
    setState(State::Browse);
    load(QVariant());
    if (!rows_.isEmpty())
        setCurrentRow(std::min(was, int(rows_.size()) - 1));
    if (afterDelete)
        afterDelete();
}
