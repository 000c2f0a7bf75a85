#pragma once
// Values a grid cannot show whole. A cell whose text its column cuts shows the whole text as its
// hint, and so does a header whose caption is cut, wherever the model gives no hint of its
// own: a long product name, an integration number or a caption like "Koşul Kodu" can always be
// read by pointing at it, whatever width the column was given.
//
//   new CutTextHints(grid);   // the program's grids do this themselves (KvGrid, KvDetailGrid)

#include <QObject>

class QAbstractItemView;
class QHeaderView;
class QModelIndex;

class CutTextHints final : public QObject {
    Q_OBJECT
public:
    // Watches the view's cells and its horizontal header (when it has one); lives with the view.
    explicit CutTextHints(QAbstractItemView* view, QHeaderView* header = nullptr);

    // The cell's whole text when its column cuts it; empty when it fits.
    QString cellHint(const QModelIndex& index) const;
    // The section's whole caption when the header cuts it; empty when it fits.
    QString headerHint(int section) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* view_;
    QHeaderView* header_;
};
