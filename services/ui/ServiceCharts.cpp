/*
 * Turns the counts in a ServiceStatistics into four results for the same StatisticsChart value: a
 * Qt chart, its numbers in words, its CSV and a base file name. Each of the four functions
 * switches over the enum on its own, so a new kind of chart needs a case in each of them. newChart
 * and labelBars give the charts a common look. Nothing is kept between calls, and saveChartPng
 * works only on the view it is handed.
 */
#include "services/ui/ServiceCharts.h"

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

namespace quadrillo {

namespace {
// Exact, case-sensitive match; a label outside the five comes out grey, so its slice is still
// drawn.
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

// Without animation, a picture grabbed right after building shows finished bars and not a frame
// half way through.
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
    // Each row adds one category and one value, so both keep the same order and length; the
    // position is all that ties a bar to its label. With scale 60, 90 minutes become a bar of 1.5.
    QChart *chart = newChart(title);
    auto *set = new QBarSet(setName);
    QStringList categories;
    for (const LabelCount &row : rows) {
        categories << row.label;
        *set << row.value / scale;
    }
    QAbstractBarSeries *series = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                            : static_cast<QAbstractBarSeries *>(new QBarSeries);
    series->append(set);
    series->setLabelsVisible(true);
    // The series and the axes have to be in the chart before attachAxis can link them. The chart
    // then owns all three.
    chart->addSeries(series);
    auto *categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    auto *valueAxis = new QValueAxis;
    valueAxis->setLabelFormat(scale == 1.0 ? QStringLiteral("%d") : QStringLiteral("%.1f"));
    chart->addAxis(categoryAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categoryAxis);
    series->attachAxis(valueAxis);
    chart->legend()->setVisible(false);
    return chart;
}
} // namespace

QChart *makeChart(StatisticsChart which, const ServiceStatistics &s, const QStringList &months)
{
    switch (which) {
    case StatisticsChart::MonthsByType: {
        QChart *chart = newChart(QStringLiteral("Servizi per mese"));
        QStringList types;
        // Types in the order they first appear, each once; this fixes the stacking order and the
        // legend.
        for (const MonthTypeCount &row : s.monthsByType)
            if (!types.contains(row.type))
                types << row.type;
        auto *series = new QStackedBarSeries;
        for (const QString &type : types) {
            auto *set = new QBarSet(type);
            for (const QString &month : months) {
                // Each type needs a value for every month, as sets and months are matched by
                // position; a pair without a row counts 0. Should a pair occur twice, the later
                // row wins and the counts are not added.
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
            QPieSlice *slice = series->append(QStringLiteral("%1: %2").arg(row.label).arg(row.value), double(row.value));
            slice->setBrush(colourOf(row.label));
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
        // mid() made a copy, so the caller's statistics keep their order. The cut takes the first
        // 25 rows as they come, without sorting.
        std::reverse(shown.begin(), shown.end());
        return labelBars(QStringLiteral("Ore di servizio per volontario"), QStringLiteral("Ore"), shown, true, 60.0);
    }
    }
    // Reached only with a value outside the enum; the caller still gets an empty chart, not a null
    // pointer.
    return newChart({});
}

QString chartDescription(StatisticsChart which, const ServiceStatistics &s)
{
    QStringList parts;
    switch (which) {
    case StatisticsChart::MonthsByType:
        for (const MonthTypeCount &row : s.monthsByType)
            parts << QStringLiteral("%1 %2: %3").arg(row.month, row.type).arg(row.count);
        break;
    case StatisticsChart::MissionsByColour:
        for (const LabelCount &row : s.missionsByColour)
            parts << QStringLiteral("%1: %2").arg(row.label).arg(row.value);
        break;
    case StatisticsChart::KmByVehicle:
        for (const LabelCount &row : s.kmByVehicle)
            parts << QStringLiteral("%1: %2 km").arg(row.label).arg(row.value);
        break;
    case StatisticsChart::HoursByVolunteer:
        // The same cut as in the chart, but in the list's own order; 90 minutes read "1.5 ore",
        // with a decimal point in any locale.
        for (const LabelCount &row : s.minutesByVolunteer.mid(0, ChartedVolunteers))
            parts << QStringLiteral("%1: %2 ore").arg(row.label, QString::number(row.value / 60.0, 'f', 1));
        break;
    }
    return parts.isEmpty() ? QStringLiteral("Nessun dato") : parts.join(QStringLiteral("; "));
}

QString chartCsv(StatisticsChart which, const ServiceStatistics &s)
{
    switch (which) {
    case StatisticsChart::MonthsByType:
        return monthsByTypeCsv(s.monthsByType);
    case StatisticsChart::MissionsByColour:
        return missionsByColourCsv(s.missionsByColour);
    case StatisticsChart::KmByVehicle:
        return kmByVehicleCsv(s.kmByVehicle);
    case StatisticsChart::HoursByVolunteer:
        return hoursByVolunteerCsv(s.minutesByVolunteer);
    }
    return {};
}

QString chartFileName(StatisticsChart which)
{
    switch (which) {
    case StatisticsChart::MonthsByType:
        return QStringLiteral("servizi_per_mese");
    case StatisticsChart::MissionsByColour:
        return QStringLiteral("missioni_118_per_codice");
    case StatisticsChart::KmByVehicle:
        return QStringLiteral("km_per_mezzo");
    case StatisticsChart::HoursByVolunteer:
        return QStringLiteral("ore_per_volontario");
    }
    return QStringLiteral("statistiche");
}

bool saveChartPng(QChartView &view, const QString &path)
{
    // A chart not on screen is drawn at a size that reads well on paper.
    const QSize before = view.size();
    // A view visible at 800 x 600 is grabbed as it stands; one at 390 x 600, or any hidden one, is
    // drawn at 1200 x 800. The old size is put back before saving, so a failed write does not
    // leave the view enlarged.
    const bool offScreen = !view.isVisible() || before.width() < 400 || before.height() < 300;
    if (offScreen)
        view.resize(1200, 800);
    const QPixmap picture = view.grab();
    if (offScreen)
        view.resize(before);
    return picture.save(path, "PNG");
}

} // namespace quadrillo
