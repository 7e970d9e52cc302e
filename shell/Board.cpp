/*
 * Turns the live lists into the rows of the board: services under way, vehicles with their crews,
 * and people. open() reads the lists at once and rebuilds; afterwards a refresh of one of them
 * triggers rebuild(). That method joins services to vehicles by vehicle name and crews to vehicles
 * by id_orari, then emits changed(). m_seen carries each vehicle's state and its starting time
 * from one rebuild to the next. The free functions work out phases, durations and pages.
 */
#include "shell/Board.h"

#include "data/DataSet.h"
#include "data/Formats.h"

#include <algorithm>

namespace quadrillo {

// The order is significant, since phaseReached() takes the last filled entry. The first text is
// the time column, the second the label shown, and the third is compared with a vehicle's stato in
// rebuild().
const QList<ServicePhase> &servicePhases()
{
    static const QList<ServicePhase> phases = {
        {QStringLiteral("ora_part"), QStringLiteral("Partito"), QStringLiteral("PARTITO")},
        {QStringLiteral("ora_posto"), QStringLiteral("Sul posto"), QStringLiteral("POSTO")},
        {QStringLiteral("ora_caric"), QStringLiteral("In trasporto"), QStringLiteral("TRASPORTO")},
        {QStringLiteral("ora_dest"), QStringLiteral("A destinazione"), QStringLiteral("ATTESA")},
        {QStringLiteral("ora_lib"), QStringLiteral("Libero in P.S."), QStringLiteral("LIBERO IN P.S.")},
        {QStringLiteral("ora_rientro"), QStringLiteral("In rientro"), QStringLiteral("LIBERO IN RIENTRO")},
    };
    return phases;
}

std::optional<ServicePhase> phaseReached(const std::function<QVariant(const QString &)> &value)
{
    // Later phases overwrite earlier ones, so gaps do not matter: with ora_part and ora_caric
    // filled and ora_posto blank, the answer is "In trasporto". With no time filled it stays
    // empty.
    std::optional<ServicePhase> reached;
    for (const ServicePhase &phase : servicePhases())
        if (!value(phase.column).toString().trimmed().isEmpty())
            reached = phase;
    return reached;
}

QString durationText(qint64 seconds)
{
    // Seconds are cut off, not rounded: 59 gives "< 1 min", 125 gives "2 min", and 3900 is 65
    // minutes, shown as "1 h 05".
    if (seconds < 60)
        return QStringLiteral("< 1 min");
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 h %2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

int pageCount(int rows, int perPage)
{
    // At least one page even without rows.
    if (perPage <= 0 || rows <= 0)
        return 1;
    // Rounds up, so 21 rows at 10 per page make 3 pages.
    return (rows + perPage - 1) / perPage;
}

std::pair<int, int> pageRows(int page, int rows, int perPage)
{
    if (perPage <= 0 || rows <= 0)
        return {0, 0};
    // Page numbers past the end wrap round, so a caller can simply keep counting. With 21 rows at
    // 10 per page, page 5 becomes 5 % 3 = 2: it starts at row 20 and holds the single row left.
    const int first = (page % pageCount(rows, perPage)) * perPage;
    return {first, std::min(perPage, rows - first)};
}

// The same set serves open() for reading and the refresh handler for filtering; a list used by
// rebuild() has to be in it.
QList<LiveLists::List> BoardContent::lists()
{
    return {LiveLists::List::MezziActive, LiveLists::List::PersonaleDisponibile, LiveLists::List::OpenCrews,
            LiveLists::List::ServicesUnderWay};
}

BoardContent::BoardContent(LiveLists &live, QObject *parent) : QObject(parent), m_live(live)
{
    connect(&live, &LiveLists::refreshed, this, [this](LiveLists::List list) {
        if (lists().contains(list))
            rebuild();
    });
}

void BoardContent::open()
{
    m_live.readNow(lists());
    rebuild();
}

namespace {
// A field the dataset does not have reads as empty text.
QString text(const DataSet *ds, int row, const char *field)
{
    return ds->hasField(QLatin1String(field)) ? ds->value(row, QLatin1String(field)).toString().trimmed() : QString();
}

// A phase time "hh.mm" of the service's day; a time later than now belongs to the day before.
QDateTime phaseTime(const QDate &day, const QString &hhmm, const QDateTime &now)
{
    // An unreadable time gives an invalid result, which sends rebuild() on to its next source for
    // the start of the state.
    const QTime time = QTime::fromString(hhmm.trimmed(), QStringLiteral("hh.mm"));
    if (!time.isValid())
        return {};
    QDateTime at(day.isValid() ? day : now.date(), time);
    // At 00:20 on the 10th, "23.50" would fall on the evening of the 10th, so it is moved to the
    // 9th. Up to a minute ahead of now is tolerated and keeps its day.
    if (at > now.addSecs(60))
        at = at.addDays(-1);
    return at;
}
} // namespace

void BoardContent::rebuild(const QDateTime &now)
{
    const DataSet *vehicles = m_live.dataset(LiveLists::List::MezziActive);
    const DataSet *crews = m_live.dataset(LiveLists::List::OpenCrews);
    const DataSet *services = m_live.dataset(LiveLists::List::ServicesUnderWay);
    const DataSet *people = m_live.dataset(LiveLists::List::PersonaleDisponibile);
    if (!vehicles->isOpen() && !people->isOpen() && !services->isOpen())
        return;   // nothing read yet: the last rows stay

    // Services under way, and the one each vehicle is on.
    m_services.clear();
    QHash<QString, int> serviceOf;   // vehicle -> row of services
    for (int row = 0; services->isOpen() && row < services->count(); ++row) {
        BoardService service;
        service.id = services->value(row, QStringLiteral("id_servizio")).toLongLong();
        service.scheda = sheetNumberText(services->value(row, QStringLiteral("num")),
                                         services->value(row, QStringLiteral("num_repeat")));
        service.tipo = text(services, row, "tipo");
        const QString place = text(services, row, "luogo");
        const QString town = text(services, row, "luogo_citta");
        // Joins place and town with a dash only when both are filled; otherwise whichever exists
        // stands alone.
        service.luogo = place.isEmpty() ? town : town.isEmpty() ? place : place + QStringLiteral(" - ") + town;
        service.mezzo = text(services, row, "mezzo");
        const auto phase = phaseReached([&](const QString &column) { return services->value(row, column); });
        service.fase = phase ? phase->label : QStringLiteral("Registrato");
        service.faseOra = phase ? text(services, row, qPrintable(phase->column)) : text(services, row, "ora_serv");
        // insert() replaces, so a vehicle with several services under way is tied to the last row.
        if (!service.mezzo.isEmpty())
            serviceOf.insert(service.mezzo, row);
        m_services << service;
    }

    // The crews of the periods: driver first.
    QHash<qlonglong, QStringList> crewOf;
    for (int row = 0; crews->isOpen() && row < crews->count(); ++row) {
        // A reference into the hash, so rows with the same id_orari add to one list; a name
        // already there is not repeated.
        QStringList &names = crewOf[crews->value(row, QStringLiteral("id_orari")).toLongLong()];
        for (const char *role : {"autista", "cs", "milite", "milite2"}) {
            const QString name = text(crews, row, role);
            if (!name.isEmpty() && !names.contains(name))
                names << name;
        }
    }

    QList<BoardVehicle> built;
    QHash<qlonglong, BoardVehicle> seen;
    for (int row = 0; vehicles->isOpen() && row < vehicles->count(); ++row) {
        const qlonglong id = vehicles->value(row, QStringLiteral("id_orari")).toLongLong();
        if (seen.contains(id))
            continue;   // a vehicle with two open crews is listed once
        BoardVehicle v;
        v.idOrari = id;
        v.mezzo = text(vehicles, row, "mezzo");
        v.stato = text(vehicles, row, "stato");
        v.tipo = text(vehicles, row, "tipo");
        v.posizione = text(vehicles, row, "posizione");
        v.crew = crewOf.value(id).join(QStringLiteral(", "));
        // Since when: the phase time of its service for a mission state;
        // else when the board saw the state begin; at the board's start, the
        // start of the availability.
        QDateTime since;
        const auto on = serviceOf.constFind(v.mezzo);
        // Only the phase whose state equals the vehicle's stato counts: "POSTO" takes its time
        // from ora_posto, even if later times are filled. Without a match or a readable time,
        // since stays invalid.
        if (on != serviceOf.constEnd()) {
            for (const ServicePhase &phase : servicePhases())
                if (phase.state == v.stato)
                    since = phaseTime(services->value(*on, QStringLiteral("data_serv")).toDate(),
                                      services->value(*on, phase.column).toString(), now);
        }
        // A vehicle seen before in the same state keeps its earlier start, so the duration goes on
        // growing across rebuilds. A changed state, or a vehicle that appears after the first
        // build, starts from now.
        if (!since.isValid()) {
            const auto before = m_seen.constFind(id);
            if (before != m_seen.constEnd() && before->stato == v.stato)
                since = before->since;
            else if (before == m_seen.constEnd() && !m_built)
                since = vehicles->value(row, QStringLiteral("inizio")).toDateTime();
            if (!since.isValid())
                since = now;
        }
        v.since = since;
        seen.insert(id, v);
        built << v;
    }
    // A list that is not open leaves the last vehicles and their memory in place. Otherwise m_seen
    // is replaced as a whole, so a vehicle that has left is forgotten and counts as new if it
    // returns.
    if (vehicles->isOpen()) {
        m_vehicles = built;
        m_seen = seen;
    }

    if (people->isOpen()) {
        m_people.clear();
        for (int row = 0; row < people->count(); ++row) {
            BoardPerson person;
            person.nominativo = text(people, row, "nominativo");
            QStringList grades;
            for (const char *grade : {"soccorritore", "autista"})
                if (!text(people, row, grade).isEmpty())
                    grades << text(people, row, grade);
            person.qualifica = grades.join(QStringLiteral(", "));
            const QDateTime in = people->value(row, QStringLiteral("ingresso")).toDateTime();
            person.ingresso = in.isValid() ? in.toString(QStringLiteral("hh.mm")) : QString();
            m_people << person;
        }
        // Compares character codes, not the rules of the user's language, so capitals sort before
        // small letters.
        std::sort(m_people.begin(), m_people.end(),
                  [](const BoardPerson &a, const BoardPerson &b) { return a.nominativo < b.nominativo; });
    }
    // Set only here, so the early return above does not use up the first build, the one in which
    // inizio may serve as the start.
    m_built = true;
    m_lastRead = now;
    emit changed();
}

} // namespace quadrillo
