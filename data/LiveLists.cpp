/*
 * Keeps the open lists in step with the database while re-reading as few of them as it can. A
 * commit on this connection or a change seen by the poller marks lists as suspect, to be read only
 * if one of their change counters differs from the value noted at their last read; a reconnection
 * or an explicit request marks them as due, to be read regardless. Both kinds of mark end in
 * run(), which reads the counters once, re-reads the lists concerned and then emits refreshed(). A
 * hold or unsaved edits leave the marks in place, and a timer calls run() again until they are
 * dealt with.
 */
#include "data/LiveLists.h"

#include "data/ChangeCounters.h"
#include "data/Connection.h"
#include "data/ErrorHandler.h"
#include "data/Errors.h"

namespace quadrillo {

namespace {
// The pause between two attempts at reads put off by a hold or by unsaved edits.
constexpr int kHoldRetryMs = 200;

// A vehicle without a crew has no crew key: two missing keys are the same.
bool sameKey(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

// The counters are those whose movement makes the list stale; the keys are the fields that find
// its current row again after a re-read.
struct Definition {
    const char *name;
    QStringList counters;
    QStringList keys;
};

const Definition &definition(LiveLists::List list)
{
    // Indexed by the value of the List enum, so the rows must stand in the enum's order.
    static const Definition definitions[LiveLists::Count] = {
        {"qryMezziActive", {LiveList::Vehicles, LiveList::Crews}, {QStringLiteral("id_orari"), QStringLiteral("id_equipaggio")}},
        {"qryLast10Service", {LiveList::Services}, {QStringLiteral("id_servizio")}},
        {"QryPersonaleiDisponibile", {LiveList::Attendance}, {QStringLiteral("id_presenza")}},
        {"DataSetOrariDispo", {LiveList::Vehicles}, {QStringLiteral("id_orari")}},
        {"DataSetDispoEquipaggi", {LiveList::Crews, LiveList::Vehicles}, {QStringLiteral("id_equipaggio")}},
        {"qryEquipaggiAttivi", {LiveList::Crews}, {QStringLiteral("id_equipaggio")}},
        {"qryServiziInCorso", {LiveList::Services}, {QStringLiteral("id_servizio")}},
    };
    return definitions[size_t(list)];
}
} // namespace

QList<LiveLists::List> LiveLists::all()
{
    // run() reads in this order. MezziActive must come before DispoEquipaggi, its detail, or run()
    // could not tell that the detail has already followed its master.
    return {List::MezziActive, List::Last10Service, List::PersonaleDisponibile, List::OrariDispo,
            List::DispoEquipaggi, List::OpenCrews, List::ServicesUnderWay};
}

QList<LiveLists::List> LiveLists::dashboard()
{
    return {List::MezziActive, List::Last10Service, List::PersonaleDisponibile};
}

QStringList LiveLists::countersOf(List list)
{
    return definition(list).counters;
}

QStringList LiveLists::keyFields(List list)
{
    return definition(list).keys;
}

QString LiveLists::mezziActiveSql()
{
    // The open crews are picked inside the joined subquery: testing the crew's "fine" in the outer
    // WHERE would lose a vehicle whose crews have all ended. A vehicle without an open crew stays,
    // with null crew fields; one with two open crews takes two rows, which is why the key of this
    // list includes the crew.
    return QStringLiteral(
        "SELECT p.id AS id_park, e.id_equipaggio, o.id_orari, o.mezzo, o.inizio, o.tipo, o.convenzione, "
        "o.posizione, o.stato, e.id_orari AS equipaggio, e.inizio AS inizio_equipaggio "
        "FROM park p JOIN orari_disponibilita_mezzi o ON o.mezzo = p.cod_auto "
        "LEFT JOIN (SELECT id_orari,id_equipaggio,inizio FROM orari_disponibilita_equipaggio WHERE fine IS NULL) e "
        "ON e.id_orari = o.id_orari "
        "WHERE o.fine IS NULL");
}

QString LiveLists::last10ServiceSql()
{
    return QStringLiteral(
        "SELECT id_servizio, num, data_serv, ora_serv, tipo, cliente, num118, motivo, trasp_a, stato, trasp_r, "
        "deleted, dae, msa, msaonb, eli, vvf, poliz, msb, vnote, ora_fine "
        "FROM quadrillo_5.servizi ORDER BY num DESC LIMIT 0, 15");
}

QString LiveLists::personaleDisponibileSql()
{
    return QStringLiteral(
        "SELECT p.id_presenza, v.matricola, pos.posizione, v.nominativo, p.ingresso, v.sede, "
        "qs.grado AS soccorritore, qa.grado AS autista, v.dae, v.ecg, v.tipo_cert "
        "FROM personale v JOIN orari_presenza_personale p ON p.matricola = v.matricola "
        "LEFT JOIN qualifiche_soccorritori qs ON qs.id_qualifica = v.id_qualifica "
        "LEFT JOIN qualifiche_autisti qa ON qa.id_autista = v.id_autista "
        "LEFT JOIN posizione pos ON pos.id_posizione = v.id_posizione "
        "WHERE p.uscita IS NULL");
}

LiveLists::LiveLists(Connection &connection, QObject *parent) : QObject(parent), m_connection(connection)
{
    for (List list : all())
        m_lists[size_t(list)].dataset = new DataSet(connection, QLatin1String(definition(list).name), this);
    dataset(List::MezziActive)->setSql(mezziActiveSql());
    dataset(List::Last10Service)->setSql(last10ServiceSql());
    dataset(List::PersonaleDisponibile)->setSql(personaleDisponibileSql());
    DataSet *periods = dataset(List::OrariDispo);
    periods->setSql(QStringLiteral("SELECT * FROM orari_disponibilita_mezzi WHERE fine IS NULL ORDER BY id_orari"));
    periods->setUpdateTable(QStringLiteral("orari_disponibilita_mezzi"), QStringLiteral("id_orari"),
                            DataSet::LocateBy::AllOriginalValues);
    DataSet *crews = dataset(List::DispoEquipaggi);
    crews->setSql(QStringLiteral("SELECT * FROM orari_disponibilita_equipaggio WHERE fine IS NULL AND id_orari = :id_orari"));
    crews->setUpdateTable(QStringLiteral("orari_disponibilita_equipaggio"), QStringLiteral("id_equipaggio"));
    // The crews shown are those of the vehicle on the current row of MezziActive, so re-reading
    // that list can make this one read too.
    crews->setMaster(dataset(List::MezziActive), QStringLiteral("id_orari"), QStringLiteral("id_orari"),
                     QStringLiteral("id_orari"));
    crews->setFieldDefault(QStringLiteral("id_equipaggio"), 0);
    dataset(List::OpenCrews)
        ->setSql(QStringLiteral("SELECT id_equipaggio, id_orari, autista, cs, milite, milite2, inizio "
                                "FROM orari_disponibilita_equipaggio WHERE fine IS NULL ORDER BY id_equipaggio"));
    // A service left open for days is not under way any more: today's and
    // yesterday's (a night across midnight), by the index on the date.
    dataset(List::ServicesUnderWay)
        ->setSql(QStringLiteral("SELECT id_servizio, num, num_repeat, tipo, luogo, luogo_citta, mezzo, data_serv, "
                                "ora_serv, ora_part, ora_posto, ora_caric, ora_dest, ora_lib, ora_rientro "
                                "FROM quadrillo_5.servizi WHERE data_serv >= CURDATE() - INTERVAL 1 DAY "
                                "AND ora_fine IS NULL AND (deleted IS NULL OR deleted <> 1) ORDER BY data_serv, num"));

    // Every read counts, whoever runs it: a read outside this owner shows.
    for (List list : all())
        connect(dataset(list), &DataSet::opened, this, [this, list] { ++m_lists[size_t(list)].reads; });

    m_holdTimer.setInterval(kHoldRetryMs);
    connect(&m_holdTimer, &QTimer::timeout, this, [this] {
        run(false);
        if (!hasDue())
            m_holdTimer.stop();
    });
    // Called after commits on this connection, so the desk's own saves reach the lists without
    // waiting for the poller.
    m_connection.setAfterCommit([this] { committed(); });
}

std::optional<LiveLists::List> LiveLists::listOf(const DataSet *dataset) const
{
    for (List list : all())
        if (this->dataset(list) == dataset)
            return list;
    return std::nullopt;
}

void LiveLists::follow(ChangePoller &changes)
{
    connect(&changes, &ChangePoller::changed, this, &LiveLists::changedElsewhere);
    // Back again: what changed meanwhile is unknown, so every list is read.
    connect(&changes, &ChangePoller::connectionChanged, this, [this](bool connected) {
        if (connected)
            markAllDue();
    });
}

// A commit does not say which tables it touched, so all the lists become suspect and the counters
// sort out which to read. It does not wait for a hold.
void LiveLists::committed()
{
    if (m_running) {   // a save from a window told by a re-read: checked when this run ends
        m_committedMeanwhile = true;
        return;
    }
    for (List list : all())
        m_suspect.insert(list);
    run(true);
}

// Only lists that depend on one of the named counters become suspect. Unlike a commit of this
// desk, this respects a hold.
void LiveLists::changedElsewhere(const QStringList &counters)
{
    for (List list : all())
        for (const QString &counter : countersOf(list))
            if (counters.contains(counter))
                m_suspect.insert(list);
    run(false);
}

// Due rather than suspect: the lists are read without comparing counters. run() drops the marks of
// those that are closed.
void LiveLists::markAllDue()
{
    for (List list : all())
        m_due.insert(list);
    run(false);
}

QList<LiveLists::List> LiveLists::flush()
{
    return run(false);
}

// A re-read would replace the rows under the operator's unsaved changes, so such a list has to
// wait.
bool LiveLists::isBusy(List list) const
{
    const DataSet *ds = dataset(list);
    return ds->isEditor() && ds->isOpen() && ds->hasPendingChanges();
}

void LiveLists::readNow(const QList<List> &lists)
{
    for (List list : lists) {
        m_due.insert(list);
        // run() clears the marks of closed lists; being in m_opening is what lets this one
        // through.
        if (!dataset(list)->isOpen())
            m_opening.insert(list);
    }
    run(true);
}

void LiveLists::ensureOpen(List list)
{
    if (!dataset(list)->isOpen())
        readNow({list});
}

void LiveLists::close(List list)
{
    m_due.erase(list);
    m_suspect.erase(list);
    m_opening.erase(list);
    // With no counters noted, the list counts as moved the next time it is compared.
    m_lists[size_t(list)].seen.clear();
    dataset(list)->close();
}

// The single place where lists are re-read. Gives the lists read, or none when a run is already
// going on, nothing is marked, a hold applies or the counters cannot be read.
QList<LiveLists::List> LiveLists::run(bool ignoreHold)
{
    if (m_running)
        return {};
    // Flags on closed lists go: a list is read when it is opened.
    for (List list : all()) {
        if (!dataset(list)->isOpen() && !m_opening.count(list)) {
            m_suspect.erase(list);
            m_due.erase(list);
        }
    }
    if (!hasDue()) {
        m_holdTimer.stop();
        return {};
    }
    // The marks stay, so the timer's next attempt finds the same work to do.
    if (!ignoreHold && m_held && m_held()) {
        waitForHold();
        return {};
    }
    bool readable = false;
    for (List list : all())
        readable = readable || ((m_suspect.count(list) || m_due.count(list)) && !isBusy(list));
    if (!readable) {   // only editors with unsaved changes wait: no statement until they are done
        waitForHold();
        return {};
    }

    m_running = true;
    QList<List> read;
    bool ok = false;
    // Read before the lists, and the order matters: a change that lands in between leaves an older
    // counter noted against newer rows, which costs one needless read later. Counters read
    // afterwards would hide that change for good.
    const QHash<QString, quint64> counters = readCounters(ok);
    if (!ok) {
        // Reported once; after the connection comes back every list is read
        // (and a list asked to open is opened then).
        m_suspect.clear();
        m_due.clear();
        for (List list : m_opening)
            m_due.insert(list);
        m_holdTimer.stop();
        m_running = false;
        return {};
    }
    // Stays at -1 unless MezziActive is re-read in this run; then it holds the detail's number of
    // reads from just before.
    int detailReads = -1;
    for (List list : all()) {
        const bool certain = m_due.count(list) > 0;
        const bool suspect = m_suspect.count(list) > 0;
        if (!certain && !suspect)
            continue;
        // The suspicion is settled now, while the counters are at hand: a list that has moved
        // becomes due and is read once its edits are over, one that has not is dropped.
        if (isBusy(list)) {
            m_suspect.erase(list);
            if (certain || hasMoved(list, counters))
                m_due.insert(list);
            continue;
        }
        // Cleared before the read, so a mark set while it runs is kept for a later run.
        m_due.erase(list);
        m_suspect.erase(list);
        // If the detail had 4 reads before its master was re-read and has 5 now, it has followed
        // the master, and reading it again would only repeat the query.
        if (list == List::DispoEquipaggi && detailReads >= 0 && detailReads != reads(list)) {
            // Its master moved to another vehicle and the detail followed: read already.
            m_lists[size_t(list)].seen = counters;
            read << list;
            continue;
        }
        if (!certain && !hasMoved(list, counters))
            continue;
        if (list == List::MezziActive)
            detailReads = reads(List::DispoEquipaggi);
        // A list that fails to open stays in m_opening, so its next mark is not thrown away as
        // that of a closed list.
        if (readKeeping(list, counters)) {
            m_opening.erase(list);
            read << list;
        }
    }
    // Lowered before the signals go out, so a slot of refreshed() can ask for a read of its own
    // and get it.
    m_running = false;
    for (List list : read)
        emit refreshed(list);
    // Marks may remain here from busy lists or from calls made during the run.
    if (hasDue())
        waitForHold();
    // The flag is lowered first, since committed() starts a new run that may set it again.
    if (m_committedMeanwhile) {
        m_committedMeanwhile = false;
        committed();
    }
    return read;
}

// Re-reads one list and goes back to the row the operator was on. The key fields are noted before
// the read and looked for among the new rows; -1 means that there was no current row or that it is
// gone. In MezziActive a row with vehicle period 12 and no crew is not found again once crew 5 is
// assigned, because both fields must match.
bool LiveLists::readKeeping(List list, const QHash<QString, quint64> &counters)
{
    Entry &entry = m_lists[size_t(list)];
    DataSet *ds = entry.dataset;
    const QStringList keys = keyFields(list);
    QVariantList key;
    if (ds->isOpen() && ds->currentRow() >= 0)
        for (const QString &field : keys)
            key << (ds->hasField(field) ? ds->value(field) : QVariant());
    try {
        ds->refreshAt([&](const DataSet &rows) {
            if (key.isEmpty())
                return -1;
            for (int row = 0; row < rows.count(); ++row) {
                bool same = true;
                for (int i = 0; i < keys.size() && same; ++i)
                    same = rows.hasField(keys.at(i)) && sameKey(rows.value(row, keys.at(i)), key.at(i));
                if (same)
                    return row;
            }
            return -1;
        });
    } catch (...) {
        entry.seen.clear();   // unknown: read at its next change
        report(std::current_exception());
        return false;
    }
    // The counters noted are those read before this query, not newer ones.
    entry.seen = counters;
    return true;
}

// `ok` tells a failed read from a server that simply returned no counters; both give an empty
// table.
QHash<QString, quint64> LiveLists::readCounters(bool &ok)
{
    ok = false;
    try {
        // On the desk's session, so that they say what this desk's own
        // reads will see; a session the server dropped (it restarted, say) is
        // replaced and the read runs once more, as any lost read.
        QHash<QString, quint64> counters =
            ChangeCounters::counters(m_connection.readText(ChangeCounters::statement()).rows);
        ok = true;
        return counters;
    } catch (...) {
        report(std::current_exception());
    }
    return {};
}

// Compares for difference, not for growth, so a counter that went back also counts as moved. With
// 41 noted and 42 now the list has moved; a counter never noted does the same. A list none of
// whose counters exist on the server never moves and is read only when due.
bool LiveLists::hasMoved(List list, const QHash<QString, quint64> &counters) const
{
    const QHash<QString, quint64> &seen = m_lists[size_t(list)].seen;
    for (const QString &counter : countersOf(list)) {
        const auto now = counters.constFind(counter);
        if (now == counters.constEnd())
            continue;   // not counted on this server
        const auto then = seen.constFind(counter);
        if (then == seen.constEnd() || *then != *now)
            return true;
    }
    return false;
}

void LiveLists::report(std::exception_ptr error)
{
    if (m_report)
        m_report(error);
    else
        reportUnhandled(error);
}

void LiveLists::waitForHold()
{
    // Starting a running timer would begin its interval afresh, and frequent calls could then put
    // off the next attempt again and again.
    if (!m_holdTimer.isActive())
        m_holdTimer.start();
}

} // namespace quadrillo
