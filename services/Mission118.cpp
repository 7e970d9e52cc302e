/*
 * Carries the rules of a mission from its outcome to the vehicle's release and the closing
 * summary. The outcome word is looked up in TblStato, turned into an effect and written to the
 * record; the availability choice then sets the end time, position and, if enabled, placeholder
 * passengers. VehicleAfterMission keeps the last choice, so choose() must come before
 * chooseStandby(). The summary only reads the record.
 */
#include "services/Mission118.h"

#include "data/Formats.h"
#include "data/Prompt.h"
#include "data/Utils.h"
#include "services/RecordChecks.h"
#include "services/ServiceCodes.h"

#include <algorithm>

namespace quadrillo {

namespace {
// Sets a record column unless it already holds the value (NULL and an empty
// text count as the same).
void setIfDifferent(dmdServizi &dm, const char *field, const QVariant &value)
{
    const QString name = QLatin1String(field);
    const QVariant current = dm.value(name);
    // Compared as text, so choosing the same outcome twice writes nothing and the record is not
    // touched without need.
    if (isBlank(value) ? isBlank(current) : (!current.isNull() && current.toString() == value.toString()))
        return;
    dm.setValue(name, value);
}

QString text(const dmdServizi &dm, const char *field)
{
    const QVariant v = dm.value(QLatin1String(field));
    return v.isNull() ? QString() : v.toString();
}
} // namespace

// ---------------------------------------------------------------- outcome

OutcomeEffect outcomeEffect(int cod)
{
    OutcomeEffect e;
    e.cod = cod;
    // The flags describe known codes only; for -1 or 7 all three stay false, and applyOutcome()
    // then changes nothing.
    e.transport = cod >= 1 && cod <= 3;
    e.fixedTransportColour = cod == 0 || cod == 4;
    e.interrupted = cod == 5;
    return e;
}

int outcomeCode(const dmdServizi &dm)
{
    // -1 covers a missing record, a closed table, an empty or unknown word and a `cod` that is not
    // a number, so callers need one test.
    if (!dm.hasRecord() || !dm.TblStato->isOpen())
        return -1;
    const QString stato = text(dm, "stato");
    if (stato.isEmpty())
        return -1;
    for (int row = 0; row < dm.TblStato->count(); ++row) {
        if (dm.TblStato->value(row, QStringLiteral("statobolla")).toString() != stato)
            continue;
        bool ok = false;
        const int cod = dm.TblStato->value(row, QStringLiteral("cod")).toString().trimmed().toInt(&ok);
        return ok ? cod : -1;
    }
    return -1;
}

void applyOutcome(dmdServizi &dm, const OutcomeEffect &effect)
{
    if (!dm.hasRecord())
        return;
    // Code 2 empties `trasp_r` but keeps the destination, code 5 empties both, and code 4 writes
    // "NERO" and empties the destination. Listing the codes, rather than testing for no transport,
    // keeps an unknown code from erasing data.
    const bool noDestination = effect.cod == 0 || effect.cod == 4 || effect.cod == 5 || effect.cod == 6;
    if (effect.cod == 0)
        setIfDifferent(dm, "trasp_r", QStringLiteral("BIANCO"));
    else if (effect.cod == 4)
        setIfDifferent(dm, "trasp_r", QStringLiteral("NERO"));
    else if (effect.transport || effect.cod == 5 || effect.cod == 6)
        setIfDifferent(dm, "trasp_r", QVariant());
    if (noDestination) {
        setIfDifferent(dm, "destinaz", QVariant());
        setIfDifferent(dm, "destinaz_citta", QVariant());
        setIfDifferent(dm, "ora_dest", QVariant());
    }
}

// ---------------------------------------------------------------- colour codes

ColourTone colourTone(const QString &word)
{
    if (word == QLatin1String("BIANCO") || word == QLatin1String("NERO"))
        return ColourTone::White;
    if (word == QLatin1String("VERDE"))
        return ColourTone::Lime;
    if (word == QLatin1String("GIALLO"))
        return ColourTone::Yellow;
    if (word == QLatin1String("ROSSO"))
        return ColourTone::Red;
    return ColourTone::Unchanged;
}

bool refusedAsDispatchColour(const QString &word)
{
    return word == QLatin1String("BIANCO") || word == QLatin1String("NERO");
}

// ---------------------------------------------------------------- after the mission

QStringList availabilityItems()
{
    // availabilityText() uses the choice's numeric value as an index, so the order here has to
    // follow that of the Availability values.
    return {QStringLiteral("DISPONIBILE IN SEDE"), QStringLiteral("NON DISPONIBILE"),
            QStringLiteral("DISPONIBILE IN COLONNINA"), QStringLiteral("SERVIZIO IN ITINERE")};
}

QString availabilityText(Availability choice, const QString &reason)
{
    if (choice == Availability::None)
        return {};
    const QString item = availabilityItems().at(int(choice));
    if (choice == Availability::OutOfService)
        return item + QStringLiteral(" (") + reason + u')';
    return item;
}

VehicleAfterMission::VehicleAfterMission(dmdServizi &dm, Options options) : m_dm(dm), m_options(options) {}

void VehicleAfterMission::setEndTime(bool now)
{
    setIfDifferent(m_dm, "ora_fine", now ? QVariant(formatTime(QTime::currentTime())) : QVariant());
}

// The record's end time is left as it is, unlike in choose().
void VehicleAfterMission::reset()
{
    m_dm.keepAvailability();
    m_choice = Availability::None;
}

void VehicleAfterMission::choose(Availability choice, int patients)
{
    // Comes before the switch so that endAvailabilityOnSave() has the last word when OutOfService
    // is chosen.
    m_dm.keepAvailability();
    m_choice = choice;
    if (!m_dm.hasRecord())
        return;
    // Cleared for each choice and set again only for OutOfService and OnTheRoad, so a move back to
    // AtSeat leaves no end time.
    setEndTime(false);
    switch (choice) {
    case Availability::AtSeat:
        m_dm.AggPosizione(QStringLiteral("SEDE"));
        break;
    // The position waits for chooseStandby(), which knows the point.
    case Availability::AtStandby:
        if (m_options.dummyPersons)
            offerDummyPersons(patients);
        break;
    case Availability::OutOfService:
        // The vehicle's state is left alone: its period now has an end.
        m_dm.endAvailabilityOnSave();
        setEndTime(true);
        break;
    case Availability::OnTheRoad:
        setEndTime(true);
        m_dm.AggPosizione(QStringLiteral("IN ITINERE"));
        if (m_options.dummyPersons)
            offerDummyPersons(patients);
        break;
    case Availability::None:
        break;
    }
}

void VehicleAfterMission::chooseStandby(const QString &point)
{
    // A point that arrives after another choice is ignored, so it cannot overwrite that choice's
    // position.
    if (m_choice != Availability::AtStandby || point.isEmpty() || !m_options.standbyPosition)
        return;
    m_dm.AggPosizione(QStringLiteral("IN ITINERE -> ") + point);
}

bool VehicleAfterMission::offerDummyPersons(int patients)
{
    if (text(m_dm, "stato") != OutcomeRegolare || m_dm.DataSetTrasport->count() > 0)
        return false;
    const PromptAnswer answer =
        prompter().show({PromptKind::Confirmation, {}, DummyPersonsQuestion, PromptButtons::OkCancel});
    if (answer != PromptAnswer::Ok)
        return false;
    // Has to precede the loop: run after it, it would discard the rows just added.
    m_dm.DataSetTrasport->cancelUpdates();
    // A count of 0 still gives one person, and 5 gives two.
    for (int i = 0; i < std::clamp(patients, 1, 2); ++i) {
        const int row = m_dm.addTrasportato();
        DataSet *persons = m_dm.DataSetTrasport;
        persons->setValue(row, QStringLiteral("nominativo"), DummyPersonName);
        persons->setValue(row, QStringLiteral("indirizzo"), QStringLiteral("N/A"));
        persons->setValue(row, QStringLiteral("cap"), 0);
        persons->setValue(row, QStringLiteral("paese"), QStringLiteral("N/A"));
        persons->setValue(row, QStringLiteral("socio"), 0);
    }
    return true;
}

// ---------------------------------------------------------------- summary

MissionSummary missionSummary(const dmdServizi &dm)
{
    MissionSummary s;
    // Returns before `attesa` gets its "n/a".
    if (!dm.hasRecord())
        return s;
    s.numero = text(dm, "num118");
    s.mezzo = text(dm, "mezzo");
    s.partenza = text(dm, "luogo_partenza");
    s.esito = text(dm, "stato");
    s.oraPartenza = text(dm, "ora_part");
    s.oraPosto = text(dm, "ora_posto");
    s.oraCaricato = text(dm, "ora_caric");
    s.oraDestinazione = text(dm, "ora_dest");
    s.oraLibero = text(dm, "ora_lib");
    s.oraRientro = text(dm, "ora_rientro");
    s.destinazione = text(dm, "destinaz");
    // A town without a destination is left out of the summary.
    if (!s.destinazione.isEmpty())
        s.comune = text(dm, "destinaz_citta");
    s.codiceTrasporto = text(dm, "trasp_r");

    s.attesa = QStringLiteral("n/a");
    const QTime from = parseTime(s.oraDestinazione), to = parseTime(s.oraRientro);
    // The span runs from `ora_dest` to `ora_rientro`, while `ora_lib` only has to be filled in:
    // 10.15 and 10.50 give "35 Minuti". Otherwise "n/a" stays.
    if (!s.oraLibero.isEmpty() && from.isValid() && to.isValid())
        s.attesa = QString::number(TimeToMinutes(ElapsedTime(from, to))) + QStringLiteral(" Minuti");
    return s;
}

} // namespace quadrillo
