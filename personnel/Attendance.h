#pragma once
// Attendance clocking without any window: the lists of absent and present
// people, the clock-in, and TimbraturaUscita, the one clock-out routine, which
// refuses anyone named in a role of an active crew.
#include <QDateTime>
#include <QObject>
#include <functional>

namespace quadrillo {
class Connection;
class DataSet;
class ModServ;
}

namespace quadrillo {

enum class ClockOut {
    Done,       // `uscita` written
    Refused,    // named in an active crew: message shown, nothing written
    NotOpen,    // the attendance row is no longer open: nothing done
};

// Whether the person with card number `matricola` is named in a role of an
// active crew (the DAE responsible does not count). The crews are the
// fleet's: it hands this check over (VehiclePeriods::crewCheck).
using CrewCheck = std::function<bool(const QVariant &matricola)>;

// Clocks the open attendance `idPresenza` out at `time`, refused for anyone
// `inActiveCrew` names.
ClockOut TimbraturaUscita(ModServ &mod, int idPresenza, const QDateTime &time, const CrewCheck &inActiveCrew);
// Opens an attendance row for `matricola` at `time`.
void TimbraturaIngresso(ModServ &mod, int matricola, const QDateTime &time);
// Empties the attendance register (the yearly reset), inside the caller's
// transaction when there is one. Throws DbError.
void clearAttendance(Connection &connection);

// The clock-out entries of the personnel grids. `list` is the grid's dataset
// (it has `id_presenza` and `nominativo`); `clockOut` is called for each
// attendance to close, with the time taken after the answer.
using ClockOutCall = std::function<void(int idPresenza, const QDateTime &time)>;
// "Timbra 'uscita' selezionato": the list's current person.
void UscitaSelezionato(DataSet *list, const ClockOutCall &clockOut);
// "Timbra 'uscita' per tutti": every listed person, first to last.
void UscitaTutti(DataSet *list, const ClockOutCall &clockOut);

// The row of `list` whose `matricola` is the whole number typed, or -1.
int FindMatricola(DataSet *list, const QString &typed);

// The lists of one window: absent active people (who may clock in) and
// present people (who may clock out or be put in a crew).
class Attendance : public QObject {
    Q_OBJECT
public:
    explicit Attendance(ModServ &mod, QObject *parent = nullptr);

    DataSet *qryPersonaleAssente() const { return m_assenti; }
    DataSet *QryPersonalePresente() const { return m_presenti; }

    void openLists();
    void closeLists();
    // Re-reads the lists that are open.
    void refreshLists();

    void TimbraturaIngresso(int matricola, const QDateTime &time);
    // The check of the clock-out; without one nobody counts as in a crew.
    void setCrewCheck(CrewCheck inActiveCrew) { m_inActiveCrew = std::move(inActiveCrew); }
    // The clock-out routine; the lists are re-read when open.
    ClockOut TimbraturaUscita(int idPresenza, const QDateTime &time);

private:
    ModServ &m_mod;
    DataSet *m_assenti;
    DataSet *m_presenti;
    CrewCheck m_inActiveCrew;
};

} // namespace quadrillo
