#pragma once
// KvGrid: the program's one grid widget. Columns are added by field name with caption,
// width and display format; rows come from a result set (column names + rows); footer
// summaries are shown in a row under the grid.

#include "ui/kv_format.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QTableView>
#include <QVariant>

class ResultSet;
class KvGridFooter;

struct KvColumn {
    QString field;
    QString caption;
    int width = 100;
    KvFormat format = KvFormat::Text;
    // Number pattern ("#,##0.00") for Money / Number; date pattern for Date.
    QString pattern;
    Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// Footer summary kinds.
enum KvSummaryKind : int { kvSum = 1, kvMin = 2, kvMax = 3, kvCount = 4, kvAverage = 5 };

struct KvSummary {
    QString field;
    QString displayText; // written in front of the value
    int kind = kvSum;
    QString pattern; // number pattern of the value; empty: the column's own
};

// Formats a number with a pattern such as "#,##0.00", "0", "#,##0" or "Toplam: #,##0.00":
// ',' asks for group separators, the digits after '.' give the decimals, text around the
// digits is kept. Uses the default locale's separators.
QString formatNumberPattern(double value, const QString& pattern);
// The text a cell of that format shows.
QString formatCell(const QVariant& value, KvFormat format, const QString& pattern);
// Sum, minimum, maximum, count or average of the values; nulls and non-numbers are skipped
// (count counts non-null values). An invalid QVariant when there is nothing to show.
QVariant computeSummary(const QList<QVariant>& values, int kind);

class KvGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit KvGridModel(QObject* parent = nullptr);

    void addColumn(const KvColumn& column);
    const QList<KvColumn>& columns() const { return columns_; }
    int columnOf(const QString& field) const; // grid column of a field, -1 when absent
    // A column's caption set after the fact (captions the settings row gives).
    void setCaption(int column, const QString& caption);

    // Replaces the rows; `fields` names the values of each row.
    void setRows(const QStringList& fields, const QList<QVariantList>& rows);
    void setResult(const ResultSet& result);
    const QStringList& fields() const { return fields_; }
    int totalRows() const { return int(rows_.size()); }
    // Raw value of a row by field name (all rows, loaded or not).
    QVariant value(int row, const QString& field) const;
    QList<QVariant> fieldValues(const QString& field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    static constexpr int batchSize = 2000;

private:
    int fieldIndex(const QString& field) const;
    void rebuildColumnMap();

    QList<KvColumn> columns_;
    QStringList fields_;
    QList<QVariantList> rows_;
    QList<int> sourceOfColumn_;
    int loaded_ = 0;
};

class KvGrid : public QTableView {
    Q_OBJECT
public:
    explicit KvGrid(QWidget* parent = nullptr);

    KvGridModel* gridModel() const { return model_; }
    void addColumn(const KvColumn& column);
    void setRows(const QStringList& fields, const QList<QVariantList>& rows);
    void setResult(const ResultSet& result);

    // Every row has this height, so large results scroll evenly.
    void setUniformRowHeight(int pixels);
    int uniformRowHeight() const;

    void addSummary(const KvSummary& summary);
    const QList<KvSummary>& summaries() const { return summaries_; }
    // Footer text of the summary attached to that field (the first one), empty without one.
    QString summaryText(const QString& field) const;
    QVariant summaryValue(const QString& field) const;
    KvGridFooter* footer() const { return footer_; }

protected:
    void updateGeometries() override;

private:
    void refreshFooter();

    KvGridModel* model_ = nullptr;
    KvGridFooter* footer_ = nullptr;
    QList<KvSummary> summaries_;
    int footerHeight_ = 0;
};

// The row under the grid that shows the summaries, each under its column.
class KvGridFooter final : public QWidget {
    Q_OBJECT
public:
    explicit KvGridFooter(KvGrid* grid);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KvGrid* grid_;
};
