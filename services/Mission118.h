#pragma once
// The rules of a 118 mission that need no window: what the outcome does to
// the record and to the form, the colours of the colour codes, where the
// vehicle goes after the mission ("Stato mezzo") and the closing summary
// ("Chiusura Missione"). The doctor-car and night-doctor frames use the same
// rules with the parts they lack switched off.
#include "services/dmdServizi.h"

#include <QString>
#include <QStringList>

namespace quadrillo {

// ---------------------------------------------------------------- outcome
// What the outcome (`stato.cod` of the chosen word) does.
struct OutcomeEffect {
    int cod = -1;                        // -1: no outcome, or a word not in `stato`
    bool transport = false;              // 1-3: loaded and destination times, destination, transport code, patients
    bool fixedTransportColour = false;   // 0 and 4: the transport code is set and cannot be changed
    bool interrupted = false;            // 5: "Ora Interrotta :" and no on-scene time
};
OutcomeEffect outcomeEffect(int cod);
// `cod` of the record's outcome word, -1 when it has none or the word is not listed.
int outcomeCode(const dmdServizi &dm);
// Writes into the record what the outcome sets: the transport code ("BIANCO"
// for 0, "NERO" for 4, none for the others) and, without a transport, no
// destination and no destination time. Columns already holding the value are
// not touched (a live record is written only when a phase time changes).
void applyOutcome(dmdServizi &dm, const OutcomeEffect &effect);

// ---------------------------------------------------------------- colour codes
enum class ColourTone { Unchanged, White, Lime, Yellow, Red };
// The background of a colour-code lookup for the word (both codes alike).
ColourTone colourTone(const QString &word);
// "BIANCO" and "NERO" are no dispatch codes ("Codice invio").
bool refusedAsDispatchColour(const QString &word);
inline const QString InvalidColourMessage = QStringLiteral("Il codice colore specificato non è valido");

// ---------------------------------------------------------------- after the mission
enum class Availability { None = -1, AtSeat = 0, OutOfService = 1, AtStandby = 2, OnTheRoad = 3 };
// The items of "Disponibilità :", in the order of Availability.
QStringList availabilityItems();
// "Disponibilità :" as the summary reads it: the item, and for "NON
// DISPONIBILE" the reason between brackets.
QString availabilityText(Availability choice, const QString &reason);

inline const QString DummyPersonsQuestion = QStringLiteral(
    "Vuoi che vengano inseriti dei dati fittizzi nella voce trasportato?\r\nQuesto ti permetterà di chiudere la scheda "
    "senza dover aspettare i dati del paziente ");
inline const QString DummyPersonName = QStringLiteral("vedere bolla cartacea");

// Where the vehicle goes after the mission, and what that does to the record,
// the vehicle's period and its crew.
class VehicleAfterMission {
public:
    struct Options {
        bool dummyPersons = true;      // offer placeholder transported persons
        bool standbyPosition = true;   // a standby point writes the vehicle's position
    };
    VehicleAfterMission(dmdServizi &dm, Options options);
    explicit VehicleAfterMission(dmdServizi &dm) : VehicleAfterMission(dm, Options{}) {}

    Availability choice() const { return m_choice; }
    // Drops an end of availability not yet saved and the end time, then:
    // at the seat: position "SEDE"; at a standby point: waits for the point
    // (and offers placeholder persons); out of service: the period and crew
    // end with the next save and the end time is now; still on the road: the
    // end time is now, position "IN ITINERE", placeholder persons offered.
    // `patients` (1 or 2) is how many placeholder persons are offered.
    void choose(Availability choice, int patients = 1);
    // The standby point chosen after "DISPONIBILE IN COLONNINA".
    void chooseStandby(const QString &point);
    // Forgets the choice and an end of availability not yet saved (another
    // vehicle was chosen).
    void reset();

    // Asks whether to add placeholder persons ("REGOLARE" outcome and nobody
    // registered yet) and adds them on OK; true when added.
    bool offerDummyPersons(int patients);

private:
    void setEndTime(bool now);

    dmdServizi &m_dm;
    Options m_options;
    Availability m_choice = Availability::None;
};

// ---------------------------------------------------------------- summary
// The values of "Chiusura Missione"; empty for a column without a value.
struct MissionSummary {
    QString numero, mezzo, partenza, esito;
    QString oraPartenza, oraPosto, oraCaricato, oraDestinazione, oraLibero, attesa, oraRientro;
    QString destinazione, comune, codiceTrasporto;
};
// "Tempo di attesa" is the whole minutes from the destination time to the
// return time (across midnight) + " Minuti" when the free, destination and
// return times are all set, "n/a" otherwise.
MissionSummary missionSummary(const dmdServizi &dm);

} // namespace quadrillo
