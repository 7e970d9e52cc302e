#pragma once
// The owner of the live lists: the datasets every desk keeps current (the
// vehicles in service, the last fifteen services, the personnel present, the
// availability periods and the open crews of the selected vehicle), and the
// two the wall board adds (every open crew, the services under way). It is
// the only code that re-reads them, and it re-reads a list only when it is
// due:
//  - a save of this desk committed (UnitOfWork tells the connection's
//    after-commit hook): the lists whose change counter moved are re-read at
//    once, so the window that saved sees its change when the save returns;
//  - another desk changed something (the desk's ChangePoller): the counters
//    are checked on the desk's own session and the lists whose counter moved
//    are re-read; while a modal window is open (setHold) this waits for its
//    closing and is never dropped;
//  - a list was asked for (readNow: first showing, "Aggiorna Elenco"; the
//    five-minute safety net, markAllDue; the catch-up after the connection
//    came back).
// Each list remembers the counters it was read at, so a change is read once
// whichever way it is told (its own commit and then the poller), and a list
// is never re-read for a change it already shows. An editor with unsaved
// changes (the availability periods being edited) is not re-read: it stays
// due until its changes are saved or cancelled.
// Every re-read keeps the current row on the row with the same key, and then
// `refreshed(list)` tells the windows that show it (the grids follow the
// dataset's own reset by themselves).
//
//     LiveLists &live = mod.liveLists();
//     connect(&live, &LiveLists::refreshed, this, [](LiveLists::List list) { ... });
//     live.readNow({LiveLists::List::MezziActive});
//
// The main data module keeps the lists' names (qryMezziActive, ...) as
// forwarders to the datasets held here.
#include "data/DataSet.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>
#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <set>

namespace quadrillo {

class ChangePoller;
class Connection;

class LiveLists : public QObject {
    Q_OBJECT
public:
    // In the order a re-read runs (a detail after its master).
    enum class List {
        MezziActive,
        Last10Service,
        PersonaleDisponibile,
        OrariDispo,
        DispoEquipaggi,
        OpenCrews,          // the open crews of every vehicle (the wall board)
        ServicesUnderWay,   // services of today and yesterday with no end time (the wall board)
    };
    static constexpr int Count = 7;
    static QList<List> all();
    // The dashboard's three grids.
    static QList<List> dashboard();

    explicit LiveLists(Connection &connection, QObject *parent = nullptr);

    DataSet *dataset(List list) const { return m_lists[size_t(list)].dataset; }
    // The dataset's list, when it is one of the live lists.
    std::optional<List> listOf(const DataSet *dataset) const;
    // The change_counter lists (LiveList::*) a list shows.
    static QStringList countersOf(List list);
    // The fields that find the current row again after a re-read.
    static QStringList keyFields(List list);

    // The statements of the dashboard's lists, for those that run them elsewhere (benchmarks).
    static QString mezziActiveSql();
    static QString last10ServiceSql();
    static QString personaleDisponibileSql();

    // Follows what other desks change (the desk's poller): moved counters are
    // checked, and after the connection came back every list falls due.
    void follow(ChangePoller &changes);
    // While `held` answers true (a modal window is open) what other desks
    // changed waits; it is read once the hold ends.
    void setHold(std::function<bool()> held) { m_held = std::move(held); }
    // Where a failed read goes (default: the program-wide error handler). A
    // failed list is read again at its next change, not in a loop.
    void setErrorReporter(std::function<void(std::exception_ptr)> report) { m_report = std::move(report); }

    // A save of this desk committed: the moved lists are re-read now, hold or not.
    void committed();
    // The counters of these change_counter lists moved elsewhere: their lists
    // are checked at the next flush (now, unless held).
    void changedElsewhere(const QStringList &counters);
    // Due for certain, whatever the counters say (the five-minute safety net):
    // read now unless held.
    void markAllDue();
    // Opens the lists that are closed and re-reads the others, now (an editor
    // with unsaved changes stays as it is, and due). Also for a window that
    // changed a list's statement or parameters.
    void readNow(const QList<List> &lists);
    // Opens a list when it is closed; an open list is left as it is.
    void ensureOpen(List list);
    // Closes a list nobody shows any more: it is read no longer.
    void close(List list);
    // Reads what is due, unless held. Returns the lists read.
    QList<List> flush();

    // What waits for a read (checked or certain).
    bool hasDue() const { return !m_suspect.empty() || !m_due.empty(); }
    // Reads of a list since the start, whoever ran them (for tests and benchmarks).
    int reads(List list) const { return m_lists[size_t(list)].reads; }

signals:
    // The list was read again by this owner (its current row kept).
    void refreshed(quadrillo::LiveLists::List list);

private:
    struct Entry {
        DataSet *dataset = nullptr;
        QHash<QString, quint64> seen;   // the counters it was last read at
        int reads = 0;
    };

    QList<List> run(bool ignoreHold);
    bool isBusy(List list) const;
    bool readKeeping(List list, const QHash<QString, quint64> &counters);
    QHash<QString, quint64> readCounters(bool &ok);
    bool hasMoved(List list, const QHash<QString, quint64> &counters) const;
    void report(std::exception_ptr error);
    void waitForHold();

    Connection &m_connection;
    std::array<Entry, Count> m_lists;
    std::set<List> m_suspect;   // told by the poller: read when their counter moved
    std::set<List> m_due;       // read whatever the counters say
    std::set<List> m_opening;   // closed lists asked for: opened by the next read
    std::function<bool()> m_held;
    std::function<void(std::exception_ptr)> m_report;
    QTimer m_holdTimer;         // while held or an editor is busy, tries again
    bool m_running = false;
    bool m_committedMeanwhile = false;
};

} // namespace quadrillo
