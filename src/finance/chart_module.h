#pragma once
// The line chart of the statement's balance course: the shared module korventa_chart (Qt Charts),
// loaded when the statement page is first made (util/loadable_module.h). Header only: the module
// implements it, BalanceChart (finance/balance_chart.h) uses it.

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QtPlugin>

class QWidget;

constexpr char kChartModuleName[] = "korventa_chart";

// What one line chart shows: points at x = 0, 1, ... with a caption each, the y range and how
// the y axis labels read ("%.0f bin").
struct LineChartData {
    QList<QPointF> points;
    QStringList xCaptions;
    double yLow = 0;
    double yHigh = 0;
    QString yLabelFormat;
    int yTicks = 3;
    double labelPointSize = 7;
};

// A chart widget of the module; it belongs to the parent it was made with.
class LineChartView {
public:
    virtual ~LineChartView() = default;
    virtual QWidget* widget() = 0;
    // Draws the data; no points: an empty chart without axes.
    virtual void plot(const LineChartData& data) = 0;
};

class ChartModule {
public:
    virtual ~ChartModule() = default;
    virtual LineChartView* createLineChart(QWidget* parent) = 0;
};

#define KorventaChartModule_iid "com.korventa.ChartModule/1"
Q_DECLARE_INTERFACE(ChartModule, KorventaChartModule_iid)
