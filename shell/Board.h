#pragma once
// The wall board's content, without widgets: the vehicles in service (state
// word, position, crew, time in the state), the services under way (sheet
// number, type, place, vehicle, phase reached) and the personnel present,
// built from the live lists whenever their owner re-reads them, and the
// paging of a list longer than the screen. Nothing here writes: the board
// only listens to the live lists (data/LiveLists.h), so it costs the server
// nothing beyond the re-reads a change brings.
#include "data/LiveLists.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace quadrillo {

struct BoardVehicle {
    qlonglong idOrari = 0;
    QString mezzo, stato, tipo, posizione, crew;
    QDateTime since;   // in this state since
};

struct BoardService {
    qlonglong id = 0;
    QString scheda, tipo, luogo, mezzo;
    QString fase;      // the phase reached ("Sul posto"), or "Registrato"
    QString faseOra;   // its time, "hh.mm"
};

struct BoardPerson {
    QString nominativo, qualifica, ingresso;
};

// A service's phases in their order: the time column, the board's word for
// it, and the vehicle state it sets.
struct ServicePhase {
    QString column, label, state;
};
const QList<ServicePhase> &servicePhases();
// The last phase whose time is written, read through `value(column)`.
std::optional<ServicePhase> phaseReached(const std::function<QVariant(const QString &)> &value);

// "45 min", "2 h 05"; under a minute "< 1 min".
QString durationText(qint64 seconds);

// The rows `page` shows of `rows` in pages of `perPage` (first, count), and
// the number of pages (at least one).
int pageCount(int rows, int perPage);
std::pair<int, int> pageRows(int page, int rows, int perPage);

class BoardContent : public QObject {
    Q_OBJECT
public:
    // The lists the board shows.
    static QList<LiveLists::List> lists();

    explicit BoardContent(LiveLists &live, QObject *parent = nullptr);

    // Opens the board's lists (reads them now) and builds the rows.
    void open();
    // Builds the rows again from the lists as they are (also at `now`, for tests).
    void rebuild(const QDateTime &now = QDateTime::currentDateTime());

    const QList<BoardVehicle> &vehicles() const { return m_vehicles; }
    const QList<BoardService> &services() const { return m_services; }
    const QList<BoardPerson> &people() const { return m_people; }
    // When the rows were last built from a read of the lists.
    QDateTime lastRead() const { return m_lastRead; }

signals:
    void changed();

private:
    LiveLists &m_live;
    QList<BoardVehicle> m_vehicles;
    QList<BoardService> m_services;
    QList<BoardPerson> m_people;
    QHash<qlonglong, BoardVehicle> m_seen;   // by period: the state and since when it was seen
    QDateTime m_lastRead;
    bool m_built = false;
};

} // namespace quadrillo
