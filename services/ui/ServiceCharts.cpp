/*
 * Turns the counted statistics of one chart into a sentence, a CSV text or a file name, and writes
 * a chart widget's picture to disk. The three text functions switch on the same enum and only read
 * the statistics passed in, so they need no chart on screen; the picture comes from the widget
 * alone.
 */
#include "services/ui/ServiceCharts.h"

#include <QPixmap>
#include <QWidget>

namespace quadrillo {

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
        // The list holds minutes and the text shows hours with one decimal: 90 minutes read "1.5
        // ore". mid() keeps the first 25 entries in the order received and accepts a shorter list,
        // whereas chartCsv passes the whole list on.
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

bool saveChartPng(QWidget &view, const QString &path)
{
    // A chart not on screen is drawn at a size that reads well on paper.
    const QSize before = view.size();
    // Either side being too small is enough: a visible view of 390 x 600 is also drawn at 1200 x
    // 800.
    const bool offScreen = !view.isVisible() || before.width() < 400 || before.height() < 300;
    if (offScreen)
        view.resize(1200, 800);
    const QPixmap picture = view.grab();
    // The old size comes back before the file is written, so a failed save leaves the view as it
    // was.
    if (offScreen)
        view.resize(before);
    return picture.save(path, "PNG");
}

} // namespace quadrillo
