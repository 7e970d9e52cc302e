#pragma once
// The service list ("Elenco Servizi"): a period and a dozen filters over the
// whole register, the matching services read page by page as the grid
// scrolls with the totals counted by the server, the transported persons of
// the current service, its summary ("Report Servizio"), its correction
// behind the ELSERV password, the printed list (preview or PDF) and the
// "Statistiche" page with its charts.
#include "data/TableReport.h"
#include "services/ServiceList.h"
#include "services/ServiceResult.h"
#include "services/ServiceStatistics.h"
#include "services/ui/ServiceCharts.h"

#include <QDialog>
#include <array>
#include <memory>

class QComboBox;
class QLabel;

namespace Ui { class FrmElServ; }

namespace quadrillo {

class ChartView;
class Connection;
class DataSet;
class ModServ;
class ServiceListModel;

class FrmElServ : public QDialog {
    Q_OBJECT
public:
    explicit FrmElServ(ModServ &mod, QWidget *parent = nullptr);
    ~FrmElServ() override;

    // The live window, or nullptr; ensureInstance() creates it on first use.
    static FrmElServ *instance();
    static FrmElServ &ensureInstance(ModServ &mod, QWidget *parent);

    Ui::FrmElServ &ui() const { return *m_ui; }
    ServiceListModel &model() const { return *m_model; }
    ServiceResult &result() { return m_result; }
    DataSet &transported() const { return *m_trasportati; }
    const ServiceStatistics &statistics() const { return m_statistics; }
    // A chart of the "Statistiche" page; null before the first computation
    // and when the charts' plugin is missing (its numbers are then shown in
    // words in its place).
    ChartView *chartView(StatisticsChart chart) const { return m_charts.at(int(chart)); }

    // The filters as the controls hold them.
    ServiceFilter filter() const;
    // The id_servizio of the grid's current row, 0 when none.
    qint64 currentService() const;
    void selectRow(int row);

    // The window's actions.
    void AcnSearchExecute();
    void AcnClearExecute();
    void AcnViewExecute();
    void AcnEditExecute();
    void AcnExitExecute();
    void printList();
    void saveListAsPdf();
    void computeStatistics();
    void saveChartPicture(StatisticsChart chart);
    void saveChartNumbers(StatisticsChart chart);

    // The printed list of the current result (read to its end).
    TableReport listTable();

    // Esc closes as "Uscita" does.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadPickers();
    void setDefaultPeriod();
    void applyColumnGroups();
    void updateActions();
    void openTransported();
    void showTotals();
    void ensureCharts();
    void showCharts();
    QList<QComboBox *> pickers() const;

    std::unique_ptr<Ui::FrmElServ> m_ui;
    ModServ &m_mod;
    Connection &m_connection;
    ServiceList m_list;
    ServiceResult m_result;
    ServiceListModel *m_model = nullptr;
    DataSet *m_trasportati = nullptr;
    ServiceStatistics m_statistics;
    ServiceFilter m_statisticsFilter;
    bool m_hasStatistics = false;
    std::array<ChartView *, 4> m_charts{};
    std::array<QLabel *, 4> m_chartTexts{};
    QString m_chartsProblem;   // why the charts cannot be drawn
};

} // namespace quadrillo
