#pragma once
// The dashboard shown in the main window's first tab: the personnel present,
// the vehicles in service and the last fifteen services, with their pop-up
// menus. The lists are the live lists of data/LiveLists.h: their owner
// re-reads them when this or another desk changed them (within two seconds)
// and every five minutes, and holds what other desks changed while a modal
// window is open; the grids follow the lists. The first read waits for the
// dashboard's first paint, so that the main window appears at once with its
// empty grids and fills a moment later.
#include "shell/DashboardRules.h"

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

    // The lists were read for the first time (after the first paint): the
    // desk can be used.
    bool isReady() const { return m_ready; }

    // "Aggiorna Elenco": opens or re-reads the vehicles, the last services and
    // the personnel present, in that order, through the lists' owner, keeping
    // the selected row of each grid where it can.
    void RefreshQuery();

    // The five-minute refresh: the feeds, then every list falls due (while a
    // modal window is open the lists wait for its closing).
    void timedRefresh();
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

signals:
    // The first read of the lists begins, and has ended (ready()), whatever
    // it found (a failure was reported).
    void firstReadStarted();
    void ready();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct GridParts {
        QTableView *view = nullptr;
        DashboardModel *model = nullptr;
        DataSet *list = nullptr;
        QMenu *menu = nullptr;
        QAction *defaultEntry = nullptr;
        bool fitDue = false;
    };

    // Sizes the grid's columns to its width: contents first, then the
    // stretched column takes or gives the difference, then the widest words.
    void fitColumns(DashboardGrid grid);
    // Asks for a fit soon (or at the grid's next paint, whichever comes first).
    void requestFit(DashboardGrid grid);
    void fitIfDue(DashboardGrid grid);
    void queueFirstRead();
    void firstRead();
    void setUpGrid(DashboardGrid grid, QTableView *view, DataSet *list, const QList<QAction *> &entries,
                   QAction *defaultEntry);
    void bindEntries();
    void runEntry(QAction *entry);
    void newMissionFromVehicle(QAction *entry);
    void editMission(QAction *entry);
    void showConnection(bool connected, const QString &reason);
    void showServer(const QString &server);
    GridParts &parts(DashboardGrid grid);
    const GridParts &parts(DashboardGrid grid) const;

    std::unique_ptr<Ui::FrmMain> m_ui;
    ModServ &m_mod;
    GridParts m_parts[3];
    FeedBand *m_feeds = nullptr;
    QTimer m_timer;
    bool m_shown = false;
    bool m_firstReadQueued = false;
    bool m_ready = false;
    static QPointer<FrmMain> s_instance;
};

} // namespace quadrillo
