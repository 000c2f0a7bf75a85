#pragma once
// An editable set of rows of one table, for the small list windows built on TBaseForm: load
// rows with the window's select, insert, edit, post (parameterised INSERT / UPDATE by key),
// cancel and delete by key. It reports every state change, like the data sets the forms were
// designed around; it knows no widgets.

#include "database/connection.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>

// Names of tables, views and columns that go into statement text. They cannot be bound as
// parameters, so each one is checked before use and anything else raises std::invalid_argument.
// A plain name is an ASCII letter or "_" followed by letters, digits and "_" (every name of the
// schema has that form); a qualified one may carry its owner ("dbo.VW_CARI"). Where the caller
// knows the names that may stand there, the name must also be one of them (compared without regard
// to case).
enum class SqlNameForm { Plain, Qualified };
bool isSqlName(QStringView name, SqlNameForm form = SqlNameForm::Plain);
const QString& checkedSqlName(const QString& name, SqlNameForm form = SqlNameForm::Plain);
const QString& checkedSqlName(const QString& name, const QStringList& allowed,
                              SqlNameForm form = SqlNameForm::Plain);

class EditDataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    // tableName and keyField are the program's own names, never user text.
    EditDataSet(Connection& db, QString tableName, QString keyField, QObject* parent = nullptr);

    // Loads the rows of a select the program writes over the table ("select * from tb_robot
    // order by d_kelime"); open() alone reads the whole table. Raises DbError.
    void open(const QString& selectSql, const Params& params = {});
    void open();
    // Loads the rows again with the last select, staying on the same key where it still exists.
    void refresh();
    void close();

    State state() const { return state_; }
    bool isActive() const { return state_ != State::Inactive; }
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }
    const QString& tableName() const { return table_; }
    const QString& keyField() const { return key_; }

    const QStringList& fields() const { return fields_; }
    const QList<QVariantList>& rows() const { return rows_; }
    int recordCount() const { return int(rows_.size()); }
    // The current row, -1 when there is none (or while a new row is being inserted).
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    // Moves to the first row whose field has that value (text compared without regard to case).
    bool locate(const QString& field, const QVariant& value);

    // A field of the current record; while editing or inserting, of the record being changed.
    QVariant value(const QString& field) const;
    // Changes a field of the current record, putting a browsed record into edit mode first.
    void setValue(const QString& field, const QVariant& value);

    void append(); // a new, empty record in insert mode
    void edit();   // the current record into edit mode
    // Writes the changed fields. Nothing is written, and the record stays in its mode, when
    // beforePost says no.
    void post();
    void cancel();
    // Deletes the current record by its key; nothing happens without one, or when beforeDelete
    // says no.
    void remove();

    std::function<bool()> beforePost;
    std::function<void()> afterPost;
    std::function<bool()> beforeDelete;
    std::function<void()> afterDelete;

signals:
    void stateChanged(EditDataSet::State state);
    void rowsChanged();
    void currentRowChanged(int row);

private:
    void setState(State s);
    int fieldIndex(const QString& field) const;
    void load(const QVariant& stayOnKey);
    void requireBrowse(const char* what) const;

    Connection& db_;
    QString table_;
    QString key_;
    QString select_;
    Params selectParams_;
    State state_ = State::Inactive;
    QStringList fields_;
    QList<QVariantList> rows_;
    int current_ = -1;
    QVariantList buffer_;
    QSet<int> changed_;
};
