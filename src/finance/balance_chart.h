#pragma once
// The statement's balance over the last twelve months as a small line chart above the grid
// (ap_CariBakiyeSeyri), so the trend of the account shows at a glance. The chart is drawn by the
// chart module (finance/chart_module.h), loaded when the first BalanceChart is made; without it
// the place shows why.

#include "database/connection.h"

#include <QList>
#include <QPointF>
#include <QWidget>

class LineChartView;
class QLabel;

struct MonthBalance {
    QString ay; // "yyyy-MM"
    double bakiye = 0;
};
// The twelve month-end balances of a customer, oldest first.
QList<MonthBalance> loadBalanceCourse(Connection& db, const QString& cariKodu);
// "Oca 26" style captions of the months, in Turkish.
QString monthCaption(const QString& ay);

class BalanceChart final : public QWidget {
    Q_OBJECT
public:
    explicit BalanceChart(QWidget* parent = nullptr);
    void setCourse(const QList<MonthBalance>& course);
    void clear();
    // The points drawn (x: month 0..11, y: the month-end balance in lira).
    QList<QPointF> points() const;
    // The message shown in the chart's place when the chart module is missing; empty otherwise.
    QString problem() const;

private:
    LineChartView* view_ = nullptr;
    QLabel* missing_ = nullptr;
    QList<QPointF> points_;
};
