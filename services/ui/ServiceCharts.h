#pragma once
// The charts of the "Statistiche" page, built from the numbers the server
// counted (services/ServiceStatistics.h), and their export: the picture as
// PNG, the numbers as CSV.
#include "services/ServiceStatistics.h"

#include <QString>

class QChart;
class QChartView;

namespace quadrillo {

enum class StatisticsChart { MonthsByType, MissionsByColour, KmByVehicle, HoursByVolunteer };

// The volunteers shown in their chart (the CSV holds them all).
constexpr int ChartedVolunteers = 25;

QChart *makeChart(StatisticsChart chart, const ServiceStatistics &statistics, const QStringList &months);
// The numbers of a chart in words, for the screen reader.
QString chartDescription(StatisticsChart chart, const ServiceStatistics &statistics);
QString chartCsv(StatisticsChart chart, const ServiceStatistics &statistics);
QString chartFileName(StatisticsChart chart);

// Writes the chart's picture; false when it cannot be written.
bool saveChartPng(QChartView &view, const QString &path);

} // namespace quadrillo
