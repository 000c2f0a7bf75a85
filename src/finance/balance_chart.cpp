/*
 * Reads a customer's month-end balances from the server and shows them as a line chart in
 * thousands of lira, or shows a message when the chart module cannot be loaded. The constructor
 * decides once between the module's chart view and the message label. setCourse then rescales the
 * data, keeps the lira values for points(), and plots only when a view exists.
 */
#include "finance/balance_chart.h"

#include "finance/chart_module.h"
#include "util/loadable_module.h"

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>

QList<MonthBalance> loadBalanceCourse(Connection& db, const QString& cariKodu) {
    // The course is this program's addition; a server without it shows no chart and the
    // statement loads as it would without one.
    if (!db.declares(QStringLiteral("ap_CariBakiyeSeyri")))
        return {};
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
    // "2025-03" becomes 2025-03-01, giving the short Turkish name of March followed by "25";
    // anything that does not parse as a date is returned unchanged.
    if (!d.isValid())
        return ay;
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    return tr.monthName(d.month(), QLocale::ShortFormat) + QLatin1Char(' ') +
           d.toString(QStringLiteral("yy"));
}

BalanceChart::BalanceChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chrBakiyeSeyri"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QString problem;
    if (auto* charts = loadModule<ChartModule>(QLatin1String(kChartModuleName),
                                               QStringLiteral("Bakiye grafiği"), &problem)) {
        view_ = charts->createLineChart(this);
        layout->addWidget(view_->widget());
    } else {
        missing_ = new QLabel(problem, this);
        missing_->setObjectName(QStringLiteral("lblGrafikYok"));
        missing_->setWordWrap(true);
        missing_->setAlignment(Qt::AlignCenter);
        layout->addWidget(missing_);
    }
    setFixedHeight(120);
    setToolTip(QStringLiteral("Son on iki ayın ay sonu bakiyesi"));
}

void BalanceChart::clear() {
    setCourse({});
}

void BalanceChart::setCourse(const QList<MonthBalance>& course) {
    points_.clear();
    LineChartData data;
    // Drawn in thousands of lira, so the axis reads "290 bin" rather than a long number.
    double low = 0, high = 0;
    for (int i = 0; i < course.size(); ++i) {
        const double thousands = course[i].bakiye / 1000.0;
        data.points.append(QPointF(i, thousands));
        data.xCaptions.append(monthCaption(course[i].ay));
        points_.append(QPointF(i, thousands * 1000.0));
        // low and high start at 0, so the range always takes in zero: balances of 120,000 and
        // 290,000 give 120 and 290, low 0, high 290, pad max(0.5, 29) = 29, and an axis from 0 to
        // 319.
        low = std::min(low, thousands);
        high = std::max(high, thousands);
    }
    const double pad = std::max(0.5, (high - low) * 0.1);
    // The pad is added below only when the course dips under zero, and an empty course gives an
    // axis from 0 to 0.5.
    data.yLow = low - (low < 0 ? pad : 0);
    data.yHigh = high + pad;
    data.yLabelFormat = QStringLiteral("%.0f bin");
    data.yTicks = 3;
    data.labelPointSize = 7;
    if (view_)
        view_->plot(data);
}

QList<QPointF> BalanceChart::points() const {
    return points_;
}

QString BalanceChart::problem() const {
    return missing_ ? missing_->text() : QString();
}
