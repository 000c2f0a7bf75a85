// The module korventa_chart: line charts through Qt Charts, for the statement's balance course.

#include "finance/chart_module.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QObject>
#include <QValueAxis>

namespace {

// A chart view that is also the module's LineChartView. One series lives for the view's whole
// life, and each call to plot refills that series and replaces both of its axes.
class QtLineChart final : public QChartView, public LineChartView {
public:
    // chart_ is read from chart() only after the QChartView base has taken the chart made by
    // newChart, so it points at the view's own chart.
    explicit QtLineChart(QWidget* parent) : QChartView(newChart(), parent), chart_(chart()) {
        series_ = new QLineSeries(chart_);
        series_->setPointsVisible(true);
        chart_->addSeries(series_);
        setRenderHint(QPainter::Antialiasing);
    }

    QWidget* widget() override { return this; }

    void plot(const LineChartData& data) override {
        series_->clear();
        // The old axes are detached and deleted first, so repeated plots never stack axes. Empty
        // data then leaves a blank chart with no axes at all.
        for (QAbstractAxis* axis : chart_->axes()) {
            chart_->removeAxis(axis);
            delete axis;
        }
        if (data.points.isEmpty())
            return;
        auto* x = new QCategoryAxis;
        x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        for (qsizetype i = 0; i < data.points.size(); ++i) {
            series_->append(data.points.at(i));
            // Each point gets a category label placed at its own x. xCaptions.value(i) yields an
            // empty caption when there are fewer captions than points.
            x->append(data.xCaptions.value(i), data.points.at(i).x());
        }
        // The x range runs from the first point's x to the last point's x, as they stand in the
        // list.
        x->setRange(data.points.constFirst().x(), data.points.constLast().x());
        auto* y = new QValueAxis;
        y->setRange(data.yLow, data.yHigh);
        y->setLabelFormat(data.yLabelFormat);
        y->setTickCount(data.yTicks);
        // Both axes take the one label size given in the data.
        QFont small = x->labelsFont();
        small.setPointSizeF(data.labelPointSize);
        x->setLabelsFont(small);
        y->setLabelsFont(small);
        // Both axes go onto the chart before the series attaches to them, because attachAxis needs
        // axes that the chart already holds.
        chart_->addAxis(x, Qt::AlignBottom);
        chart_->addAxis(y, Qt::AlignLeft);
        series_->attachAxis(x);
        series_->attachAxis(y);
    }

private:
    // The view owns its chart from the start.
    static QChart* newChart() {
        auto* chart = new QChart;
        chart->legend()->hide();
        chart->setMargins(QMargins(2, 2, 16, 2));
        chart->setBackgroundRoundness(0);
        return chart;
    }

    QChart* chart_ = nullptr;
    QLineSeries* series_ = nullptr;
};

} // namespace

class LineChartModule final : public QObject, public ChartModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KorventaChartModule_iid)
    Q_INTERFACES(ChartModule)

public:
    LineChartView* createLineChart(QWidget* parent) override { return new QtLineChart(parent); }
};

#include "line_chart_module.moc"
