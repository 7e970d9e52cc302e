#pragma once
// The owner of the vehicles' availability periods (orari_disponibilita_mezzi)
// and of their crews (orari_disponibilita_equipaggio): every statement on the
// two tables outside the main data module's shared lists is here, and the
// other areas call these named operations. A period or crew is operational
// while its `fine` is NULL; the writes below only ever touch open rows.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace quadrillo {

class Connection;
class DataSet;

class VehiclePeriods {
public:
    explicit VehiclePeriods(Connection &connection);

    // ---- what editors and lists of the two tables read
    // Periods that started between :dal and :al (all, or the open ones only).
    static QString periodsStartedSql(bool onlyOperative);
    // Makes `ds` the editor of one period, :id_orari, written back located by
    // every value it had when read.
    static void makePeriodEditor(DataSet &ds);
    // Makes `ds` the editor of one crew row, :id_equipaggio.
    static void makeCrewEditor(DataSet &ds);
    // Makes `ds` the editor of the active crews of period :id_orari.
    static void makeActiveCrewsEditor(DataSet &ds);
    // The open periods of park vehicles, each with its active crew if any:
    // id (the period), id_equipaggio, mezzo, convenzione, posizione, stato,
    // tipo and telefono of the vehicle.
    static QString operationalVehiclesSql();

    // ---- named operations (run inside the caller's unit of work when it has one)
    // Whether period `idOrari` is still open.
    bool isOpen(const QVariant &idOrari);
    // How many periods of vehicle `mezzo` are open (a vehicle has at most one).
    int openCount(const QVariant &mezzo);
    // The state word / position of an open period; false when the period was
    // not open (nothing written).
    bool setState(const QVariant &idOrari, const QVariant &word);
    bool setPosition(const QVariant &idOrari, const QVariant &word);

    struct End {
        QDateTime fine;
        QString stato;             // "STACCATO"
        QVariant motivo;           // motivi_stacco.motivo
        QVariant note;             // written only when valid (a NULL QVariant of type QByteArray clears it)
    };
    // Ends an open period and, at the same instant, every crew still active
    // on it. With `expected` (column → value as last read) the period is
    // ended only while it still holds those values. False when the period was
    // no longer open or no longer as expected: then nothing is written.
    bool endWithCrew(const QVariant &idOrari, const End &end, const QVariantMap &expected = {});
    // Ends the crews still active on the period, at `fine`.
    void endActiveCrews(const QVariant &idOrari, const QDateTime &fine);

    // Deletes every period and crew (the yearly emptying of the register),
    // inside the caller's transaction.
    void emptyAll();

    // Whether the person with card number `matricola` is named in a role of a
    // crew still active (the DAE responsible does not count).
    bool inActiveCrew(const QVariant &matricola);
    // The same, as the clock-out of the attendance asks it.
    static std::function<bool(const QVariant &)> crewCheck(Connection &connection);

    static QString periodsTable() { return QStringLiteral("orari_disponibilita_mezzi"); }
    static QString crewsTable() { return QStringLiteral("orari_disponibilita_equipaggio"); }

private:
    Connection &m_connection;
};

} // namespace quadrillo
