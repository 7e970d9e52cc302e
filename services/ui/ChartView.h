#pragma once
// A chart of the "Statistiche" page, drawn by a plugin library
// (services/ui/plugins, libquadrillo_charts.so) so that Qt Charts is read
// only when the statistics are first computed. The service list sees a chart
// through ChartView and asks the plugin for one through ChartViewPlugin.
#include "services/ServiceStatistics.h"
#include "services/ui/ServiceCharts.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtPlugin>

namespace quadrillo {

class ChartView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Draws the chart of `statistics` (over `months`, for the chart by month),
    // replacing the one shown.
    virtual void showChart(StatisticsChart chart, const ServiceStatistics &statistics, const QStringList &months) = 0;
};

class ChartViewPlugin {
public:
    virtual ~ChartViewPlugin() = default;
    virtual ChartView *createChartView(QWidget *parent) = 0;
};

// The plugin's file.
inline constexpr char ChartViewPluginFile[] = "libquadrillo_charts.so";

} // namespace quadrillo

#define QuadrilloChartViewPlugin_iid "org.quadrillo.ChartViewPlugin/1"
Q_DECLARE_INTERFACE(quadrillo::ChartViewPlugin, QuadrilloChartViewPlugin_iid)
