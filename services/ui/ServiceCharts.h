#pragma once
// The charts of the "Statistiche" page, from the numbers the server counted
// (services/ServiceStatistics.h): their numbers in words, and their export,
// the picture as PNG, the numbers as CSV. The charts themselves are drawn by
// a plugin (services/ui/ChartView.h).
#include "services/ServiceStatistics.h"

#include <QString>

class QWidget;

namespace quadrillo {

enum class StatisticsChart { MonthsByType, MissionsByColour, KmByVehicle, HoursByVolunteer };

// The volunteers shown in their chart (the CSV holds them all).
constexpr int ChartedVolunteers = 25;

// The numbers of a chart in words, for the screen reader.
QString chartDescription(StatisticsChart chart, const ServiceStatistics &statistics);
QString chartCsv(StatisticsChart chart, const ServiceStatistics &statistics);
QString chartFileName(StatisticsChart chart);

// Writes the chart's picture; false when it cannot be written.
bool saveChartPng(QWidget &view, const QString &path);

} // namespace quadrillo
