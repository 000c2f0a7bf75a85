#pragma once
// KvDetailGrid: the grid with a detail level. Each master row can be expanded ("+" in the
// first column, a click or the "+"/"-" keys) to show, right under it, a grid of its detail rows:
// the rows of the detail result whose link field equals the master row's. A filter text keeps
// the master rows that contain it in any shown column.
//
//   KvDetailGrid g;
//   g.addColumn({"siparis_no", "Siparis No", 80, KvFormat::Integer});
//   g.addDetailColumn({"stok_kodu", "Stok Kodu", 120});
//   g.setLink("siparis_no", "Stok Bilgileri");
//   g.setData(orders, lines);

#include "ui/kv_grid.h"

#include <QHash>
#include <QTableView>

class KvDetailModel;

class KvDetailGrid : public QTableView {
public:
    explicit KvDetailGrid(QWidget* parent = nullptr);

    void addColumn(const KvColumn& column);
    void addDetailColumn(const KvColumn& column);
    // The field that links a detail row to its master row, and the detail level's caption.
    void setLink(const QString& field, const QString& levelCaption);
    // Detail rows in the order they are to be shown under their master row.
    void setData(const ResultSet& master, const ResultSet& detail);
    void setFilter(const QString& text);
    QString filter() const;

    int masterRowCount() const;     // all master rows
    int visibleMasterCount() const; // after the filter
    QVariant masterValue(int masterRow, const QString& field) const;
    // The master row of the current index (its detail row counts as it); -1 when none.
    int currentMasterRow() const;
    void setCurrentMasterRow(int masterRow);
    void setExpanded(int masterRow, bool expanded);
    bool isExpanded(int masterRow) const;
    int detailRowCount(int masterRow) const;
    // The grid under an expanded master row; null while it is collapsed or filtered out.
    KvGrid* detailGrid(int masterRow) const;
    QString levelCaption() const { return levelCaption_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();

    KvDetailModel* model_;
    QList<KvColumn> detailColumns_;
    QString linkField_, levelCaption_;
    QStringList detailFields_;
    QHash<QString, QList<QVariantList>> detailRows_; // link value as text -> rows
    QHash<int, KvGrid*> grids_;
};
