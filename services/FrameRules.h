#pragma once
// Rules of the service frames that need no window: what an outcome does to
// the record, how the colour codes are taken, and where the vehicle goes
// when the mission is over (doctor car and night doctor).
#include <QString>
#include <QVariant>
#include <optional>

class QDateTime;

namespace quadrillo {
class DataSet;
class dmdServizi;
}

namespace quadrillo::framerules {

// ---- outcome (stato.cod)
struct OutcomeEffect {
    bool transport = false;          // 1-3: destination, loaded and at-destination times shown
    bool interrupted = false;        // 5: "Ora Interrotta :", no on-scene time
    bool transportCodeShown = false; // the transport code stays visible
    bool transportCodeLocked = false;// ... but cannot be changed (0 and 4)
    bool clearDestination = false;   // destinaz, destinaz_citta, ora_dest := NULL
    // The new transport code: a word, NULL to clear it, nullopt to leave it.
    std::optional<QVariant> transportCode;
};

// What choosing an outcome of code `cod` does; codes above 6 (or unknown)
// do only the common part.
OutcomeEffect outcomeEffect(int cod);
// `cod` of the outcome word in a `stato` table (id, cod, statobolla); -1
// when the word is not there.
int outcomeCode(const DataSet &stato, const QString &word);
// Writes the record's part of the effect.
void applyOutcome(dmdServizi &dm, const OutcomeEffect &effect);

// ---- colour codes (codici_colore.modo)
enum class CodeColour { Unchanged, White, Green, Yellow, Red };
CodeColour codeColour(const QString &word);
// "BIANCO" and "NERO" are not a dispatch code ("Codice invio").
bool refusedAsDispatchCode(const QString &word);

// ---- where the vehicle goes after the mission ("Disponibilità :")
enum class AvailabilityChoice { AtSeat, OutOfService, AtStandbyPoint, OnTheRoad };
// The fixed items of the list, in their order.
QStringList availabilityItems();
std::optional<AvailabilityChoice> availabilityChoice(const QString &item);

// Applies a choice to a live record and the vehicle chosen for it:
// - first drops what an earlier "NON DISPONIBILE" left pending (the period
//   and crew go back to operational) and clears `ora_fine`;
// - at the seat: position "SEDE";
// - at a standby point: nothing more here (the point, once chosen, may give
//   the position);
// - out of service: the open crew row and the open period of the vehicle
//   get `fine` = `now`, the period the state "STACCATO", the record
//   `ora_fine`; rows that do not exist (no crew, a vehicle of the whole
//   park) are not created, rows already ended elsewhere are left alone.
//   The period and crew are written by the record's save, in its
//   transaction;
// - on the road: `ora_fine` (state "LIBERO"), then position "IN ITINERE".
// Positions and states move only for the types that move a vehicle.
void chooseAvailability(dmdServizi &dm, AvailabilityChoice choice, const QDateTime &now);

inline const QString StatoStaccato = QStringLiteral("STACCATO");

} // namespace quadrillo::framerules
