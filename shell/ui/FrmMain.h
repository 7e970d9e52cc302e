#pragma once
// The dashboard shown in the main window's first tab: the personnel present,
// the vehicles in service and the last fifteen services, with their pop-up
// menus, re-read when another desk changed them (within two seconds), every
// five minutes and after every action on them.
#include "shell/DashboardRules.h"
#include "shell/LiveRefresh.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace Ui { class FrmMain; }
class QAction;
class QMenu;
class QTableView;

namespace quadrillo {

class ModServ;

class DataSet;
class DashboardModel;
class FeedBand;

class FrmMain : public QWidget {
    Q_OBJECT
public:
    explicit FrmMain(ModServ &mod, QWidget *parent = nullptr);
    ~FrmMain() override;

    // The dashboard of the running program (null before it is created).
    static FrmMain *instance();

    static constexpr int RefreshIntervalMs = 300000;

    // Re-reads the vehicles, the last services and the personnel present, in
    // that order, keeping the selected row of each grid where it can.
    // Statement errors are thrown to the caller.
    void RefreshQuery();

    // The five-minute refresh: the feeds, then the lists. While a modal
    // window is open the lists wait for its closing.
    void timedRefresh();
    // Other desks' changes: the grids whose lists moved are re-read (after
    // the modal window open now, if any); `lists` are change_counter names.
    void listsChanged(const QStringList &lists);
    // The grids due for a re-read that wait for a modal window to close.
    const LiveRefresh &liveRefresh() const { return *m_live; }
    // The text of the database connection's status panel.
    static QString connectionText(bool connected, const QString &reason);
    // The text of that panel naming the server in use, when several are listed.
    static QString serverText(const QString &server);
    QTimer &refreshTimer() { return m_timer; }

    // The lower band of the live feeds.
    FeedBand &feeds() const { return *m_feeds; }

    QTableView *grid(DashboardGrid grid) const;
    DashboardModel *model(DashboardGrid grid) const;
    DataSet *list(DashboardGrid grid) const;
    QMenu *popupMenu(DashboardGrid grid) const;
    // A pop-up entry by its object name.
    QAction *entry(const QString &objectName) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct GridParts {
        QTableView *view = nullptr;
        DashboardModel *model = nullptr;
        DataSet *list = nullptr;
        QMenu *menu = nullptr;
        QAction *defaultEntry = nullptr;
        QStringList keyFields;
    };

    void setUpGrid(DashboardGrid grid, QTableView *view, DataSet *list, const QStringList &keyFields,
                   const QList<QAction *> &entries, QAction *defaultEntry);
    void bindEntries();
    void runEntry(QAction *entry);
    void newMissionFromVehicle(QAction *entry);
    void editMission(QAction *entry);
    void refreshGrid(DashboardGrid grid);
    void showConnection(bool connected, const QString &reason);
    void showServer(const QString &server);
    GridParts &parts(DashboardGrid grid);
    const GridParts &parts(DashboardGrid grid) const;

    std::unique_ptr<Ui::FrmMain> m_ui;
    ModServ &m_mod;
    GridParts m_parts[3];
    FeedBand *m_feeds = nullptr;
    QTimer m_timer;
    std::unique_ptr<LiveRefresh> m_live;
    QTimer m_waitModal;   // while grids are due and a modal window is open
    bool m_shown = false;
    static QPointer<FrmMain> s_instance;
};

} // namespace quadrillo
