/*
 * Collects changed lists into a set of due grids and hands those to the read callback.
 * listsChanged and allDue only fill m_due and then call flush, which does the reading. Nothing
 * here watches for a modal window closing, so flush has to be called again at that moment.
 */
#include "shell/LiveRefresh.h"

#include "data/ChangeCounters.h"

namespace quadrillo {

LiveRefresh::LiveRefresh(std::function<void(DashboardGrid)> read, std::function<bool()> modalOpen)
    : m_read(std::move(read)), m_modalOpen(std::move(modalOpen))
{
}

std::set<DashboardGrid> LiveRefresh::gridsOf(const QStringList &lists)
{
    std::set<DashboardGrid> grids;
    // Vehicles and Crews both lead to Mezzi, so a change in both gives one entry and one read.
    // Other names are skipped.
    for (const QString &list : lists) {
        if (list == LiveList::Services)
            grids.insert(DashboardGrid::Servizi);
        else if (list == LiveList::Vehicles || list == LiveList::Crews)
            grids.insert(DashboardGrid::Mezzi);
        else if (list == LiveList::Attendance)
            grids.insert(DashboardGrid::Personale);
    }
    return grids;
}

void LiveRefresh::listsChanged(const QStringList &lists)
{
    const std::set<DashboardGrid> grids = gridsOf(lists);
    m_due.insert(grids.begin(), grids.end());
    flush();
}

void LiveRefresh::allDue()
{
    m_due = {DashboardGrid::Mezzi, DashboardGrid::Servizi, DashboardGrid::Personale};
    flush();
}

std::set<DashboardGrid> LiveRefresh::flush()
{
    // An empty modalOpen function counts as no window open.
    if (m_due.empty() || (m_modalOpen && m_modalOpen()))
        return {};
    // In the dashboard's order: vehicles, services, personnel.
    std::set<DashboardGrid> read;
    for (DashboardGrid grid : {DashboardGrid::Mezzi, DashboardGrid::Servizi, DashboardGrid::Personale}) {
        if (!m_due.count(grid))
            continue;
        m_due.erase(grid);   // a failed read is not retried in a loop; the next change or timer brings it back
        read.insert(grid);
        // If this throws, the grids after it stay in m_due.
        m_read(grid);
    }
    return read;
}

} // namespace quadrillo
