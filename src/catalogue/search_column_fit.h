#pragma once
// Widths of the result grid's money, quantity and code columns. A column starts at its given
// width; when a value of the first screenful does not fit, the column grows to fit it (a
// screenful is measured, never every row). A width the user gave a column by hand wins.

#include <QHash>
#include <QObject>

class QTableView;

class SearchColumnFit final : public QObject {
public:
    // Watches the view's header for widths the user sets by hand (any resize after the given
    // widths are set that this class did not make).
    explicit SearchColumnFit(QTableView* view);

    // The width a column of the view is given before any rows are measured (the designed one).
    void setGivenWidth(int column, int width);
    // Whether the column is one whose values must be read whole (money, quantity, codes).
    void setFitted(int column, bool fitted);

    // Fits the fitted, shown columns to the values of at most the first screenful of rows.
    void fit();

    bool userWidth(int column) const { return userWidths_.contains(column); }
    // The number of rows fit() measures: the rows one screen shows, and never more than that.
    int measuredRows() const;

private:
    void sectionResized(int column, int oldSize, int newSize);

    QTableView* view_;
    QHash<int, int> given_;
    QHash<int, bool> fitted_;
    QHash<int, int> userWidths_;
    bool fitting_ = false;
};
