#include "finance/balance_chart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QLineSeries>
#include <QLocale>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

QList<MonthBalance> loadBalanceCourse(Connection& db, const QString& cariKodu) {
    ResultSet rows =
        db.call(QStringLiteral("ap_CariBakiyeSeyri"), {Param(QStringLiteral("CARIKOD"), cariKodu)});
    QList<MonthBalance> course;
    while (rows.next())
        course << MonthBalance{rows.text(QStringLiteral("AY")),
                               rows.value(QStringLiteral("BAKIYE")).toDouble()};
    return course;
}

QString monthCaption(const QString& ay) {
    const QDate d = QDate::fromString(ay + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return ay;
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    return tr.monthName(d.month(), QLocale::ShortFormat) + QLatin1Char(' ') +
           d.toString(QStringLiteral("yy"));
}

BalanceChart::BalanceChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chrBakiyeSeyri"));
    chart_ = new QChart;
    chart_->legend()->hide();
    chart_->setMargins(QMargins(2, 2, 16, 2));
    chart_->setBackgroundRoundness(0);
    series_ = new QLineSeries(chart_);
    series_->setPointsVisible(true);
    chart_->addSeries(series_);
    view_ = new QChartView(chart_, this);
    view_->setRenderHint(QPainter::Antialiasing);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFixedHeight(120);
    setToolTip(QStringLiteral("Son on iki ayın ay sonu bakiyesi"));
}

void BalanceChart::clear() {
    setCourse({});
}

void BalanceChart::setCourse(const QList<MonthBalance>& course) {
    series_->clear();
    for (QAbstractAxis* axis : chart_->axes()) {
        chart_->removeAxis(axis);
        delete axis;
    }
    if (course.isEmpty())
        return;
    double low = 0, high = 0;
    auto* x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Drawn in thousands of lira, so the axis reads "290 bin" rather than a long number.
    for (int i = 0; i < course.size(); ++i) {
        const double thousands = course[i].bakiye / 1000.0;
        series_->append(i, thousands);
        low = std::min(low, thousands);
        high = std::max(high, thousands);
        x->append(monthCaption(course[i].ay), i);
    }
    x->setRange(0, course.size() - 1);
    auto* y = new QValueAxis;
    const double pad = std::max(0.5, (high - low) * 0.1);
    y->setRange(low - (low < 0 ? pad : 0), high + pad);
    y->setLabelFormat(QStringLiteral("%.0f bin"));
    y->setTickCount(3);
    QFont small = x->labelsFont();
    small.setPointSizeF(7);
    x->setLabelsFont(small);
    y->setLabelsFont(small);
    chart_->addAxis(x, Qt::AlignBottom);
    chart_->addAxis(y, Qt::AlignLeft);
    series_->attachAxis(x);
    series_->attachAxis(y);
}

QList<QPointF> BalanceChart::points() const {
    QList<QPointF> points = series_->points();
    for (QPointF& p : points)
        p.setY(p.y() * 1000.0);
    return points;
}
