#pragma once
// Which dashboard lists are due for a re-read, and when. Lists fall due when
// another desk (or this one) changed them, every five minutes all at once,
// and all at once again after the connection came back. While a modal window
// is open nothing is read: what fell due waits for its closing, and is
// never dropped.
#include "shell/DashboardRules.h"

#include <QStringList>
#include <functional>
#include <set>

namespace quadrillo {

class LiveRefresh {
public:
    // `read` re-reads one grid's list; `modalOpen` tells whether a modal
    // window is open now.
    LiveRefresh(std::function<void(DashboardGrid)> read, std::function<bool()> modalOpen);

    // The grids that show a changed list (change_counter names).
    static std::set<DashboardGrid> gridsOf(const QStringList &lists);

    // The counters of `lists` moved: their grids fall due and are read now
    // unless a modal window is open.
    void listsChanged(const QStringList &lists);
    // Every grid falls due (the five-minute timer, a catch-up).
    void allDue();
    // Reads what is due, unless a modal window is open. Returns the grids read.
    std::set<DashboardGrid> flush();

    const std::set<DashboardGrid> &due() const { return m_due; }

private:
    std::function<void(DashboardGrid)> m_read;
    std::function<bool()> m_modalOpen;
    std::set<DashboardGrid> m_due;
};

} // namespace quadrillo
