// The charts plugin of the "Statistiche" page (libquadrillo_charts.so): each
// chart of services/ui/ServiceCharts.h drawn with Qt Charts from the counted
// numbers. Loaded by the service list when the statistics are first computed
// (services/ui/ChartView.h); only this library links Qt Charts.
#include "services/ui/ChartView.h"

#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>

namespace quadrillo {

namespace {
// Picks the slice colour by exact, case-sensitive label. Labels outside the five codes, such as
// "verde" in small letters, come out grey.
QColor colourOf(const QString &code)
{
    if (code == QStringLiteral("BIANCO"))
        return QColor(0xf4, 0xf4, 0xf4);
    if (code == QStringLiteral("VERDE"))
        return QColor(0x2e, 0x9e, 0x44);
    if (code == QStringLiteral("GIALLO"))
        return QColor(0xf2, 0xc9, 0x1d);
    if (code == QStringLiteral("ROSSO"))
        return QColor(0xd3, 0x2f, 0x2f);
    if (code == QStringLiteral("NERO"))
        return QColor(0x20, 0x20, 0x20);
    return QColor(0x9e, 0x9e, 0x9e);
}

// Title, legend position and no animation, shared by all the charts. The chart has no owner until
// showChart() passes it to the view.
QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// Bars of one series over labelled categories.
QChart *labelBars(const QString &title, const QString &setName, const QList<LabelCount> &rows, bool horizontal,
                  double scale = 1.0)
{
    // Each value is divided by scale: 150 with a scale of 60 becomes a bar of 2.5. A scale other
    // than 1 also switches the value axis from whole numbers to one decimal.
    QChart *chart = newChart(title);
    auto *set = new QBarSet(setName);
    QStringList categories;
    for (const LabelCount &row : rows) {
        categories << row.label;
        *set << row.value / scale;
    }
    // Qt Charts uses a separate class for each direction; the common base lets the rest of the
    // function handle both.
    QAbstractBarSeries *series = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                            : static_cast<QAbstractBarSeries *>(new QBarSeries);
    series->append(set);
    series->setLabelsVisible(true);
    chart->addSeries(series);
    auto *categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    auto *valueAxis = new QValueAxis;
    valueAxis->setLabelFormat(scale == 1.0 ? QStringLiteral("%d") : QStringLiteral("%.1f"));
    // Series and axes must both belong to the chart before attachAxis() can link them. For
    // horizontal bars the two axes trade sides, with the categories on the left.
    chart->addAxis(categoryAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categoryAxis);
    series->attachAxis(valueAxis);
    chart->legend()->setVisible(false);
    return chart;
}
QChart *makeChart(StatisticsChart which, const ServiceStatistics &s, const QStringList &months)
{
    switch (which) {
    case StatisticsChart::MonthsByType: {
        QChart *chart = newChart(QStringLiteral("Servizi per mese"));
        QStringList types;
        // Types keep the order in which they first appear in the rows, and that order is also the
        // stacking order of the bars.
        for (const MonthTypeCount &row : s.monthsByType)
            if (!types.contains(row.type))
                types << row.type;
        auto *series = new QStackedBarSeries;
        for (const QString &type : types) {
            auto *set = new QBarSet(type);
            // A bar set matches its values to the categories by position, so each month needs one,
            // zero included. With three months and counts of 4 in the first and 2 in the third,
            // the set holds 4, 0, 2. Skipping the empty month would draw the 2 under the second.
            // Should a month and type occur twice, the later row wins.
            for (const QString &month : months) {
                qint64 count = 0;
                for (const MonthTypeCount &row : s.monthsByType)
                    if (row.month == month && row.type == type)
                        count = row.count;
                *set << count;
            }
            series->append(set);
        }
        chart->addSeries(series);
        auto *axis = new QBarCategoryAxis;
        axis->append(months);
        auto *values = new QValueAxis;
        values->setLabelFormat(QStringLiteral("%d"));
        chart->addAxis(axis, Qt::AlignBottom);
        chart->addAxis(values, Qt::AlignLeft);
        series->attachAxis(axis);
        series->attachAxis(values);
        return chart;
    }
    case StatisticsChart::MissionsByColour: {
        QChart *chart = newChart(QStringLiteral("Missioni 118 per codice colore"));
        auto *series = new QPieSeries;
        for (const LabelCount &row : s.missionsByColour) {
            // The slice text joins label and count, as in "VERDE: 12", while the slice's size
            // comes from the number alone.
            QPieSlice *slice = series->append(QStringLiteral("%1: %2").arg(row.label).arg(row.value), double(row.value));
            slice->setBrush(colourOf(row.label));
            // The outline keeps the nearly white BIANCO slice visible on a light background.
            slice->setBorderColor(Qt::darkGray);
            slice->setLabelVisible(true);
        }
        chart->addSeries(series);
        return chart;
    }
    case StatisticsChart::KmByVehicle:
        return labelBars(QStringLiteral("Km per mezzo"), QStringLiteral("Km"), s.kmByVehicle, false);
    case StatisticsChart::HoursByVolunteer: {
        // The most hours at the top: a horizontal chart draws its first category at the bottom.
        QList<LabelCount> shown = s.minutesByVolunteer.mid(0, ChartedVolunteers);
        // mid() made a copy of at most ChartedVolunteers entries, so reversing leaves the
        // statistics untouched. Minutes of 300, 240 and 60 become 60, 240 and 300, and the scale
        // of 60 draws them as 1.0, 4.0 and 5.0 hours.
        std::reverse(shown.begin(), shown.end());
        return labelBars(QStringLiteral("Ore di servizio per volontario"), QStringLiteral("Ore"), shown, true, 60.0);
    }
    }
    // Reached for a value outside the cases above: an empty chart, so that the caller always has
    // one to show.
    return newChart({});
}
} // namespace

// A ChartView that wraps one QChartView and replaces its whole chart at each showChart() call
// instead of updating the series in place.
class StatisticsChartView : public ChartView {
    Q_OBJECT
public:
    explicit StatisticsChartView(QWidget *parent) : ChartView(parent), m_view(new QChartView(this))
    {
        m_view->setRenderHint(QPainter::Antialiasing);
        // The chart's box itself takes the focus, with the name and the
        // numbers in words the window gives it.
        m_view->setFocusPolicy(Qt::NoFocus);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
    }

    void showChart(StatisticsChart chart, const ServiceStatistics &statistics, const QStringList &months) override
    {
        // setChart() gives the view ownership of the new chart and releases the previous one to
        // the caller. The old chart must therefore be fetched first and deleted only after the
        // exchange, or each refresh would leak one.
        QChart *old = m_view->chart();
        m_view->setChart(makeChart(chart, statistics, months));
        delete old;
    }

private:
    QChartView *m_view;
};

// The object Qt creates when the library is loaded. Q_INTERFACES lets the loading side reach
// ChartViewPlugin through qobject_cast, and the views it makes belong to the parent passed in.
class StatisticsChartsPlugin : public QObject, public ChartViewPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuadrilloChartViewPlugin_iid)
    Q_INTERFACES(quadrillo::ChartViewPlugin)
public:
    ChartView *createChartView(QWidget *parent) override { return new StatisticsChartView(parent); }
};

} // namespace quadrillo

#include "StatisticsCharts.moc"
