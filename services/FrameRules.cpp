/*
 * Works out what an outcome, a colour code or an availability choice means for a service record.
 * The outcome path runs in three steps: outcomeCode() turns the word into a number,
 * outcomeEffect() turns that into a description of the changes, and applyOutcome() writes the
 * record's share, leaving the visibility flags to the caller. chooseAvailability() works directly
 * on the record and on the vehicle's period and crew datasets, first dropping their pending
 * changes and the end time, then applying the new choice.
 */
#include "services/FrameRules.h"

#include "data/DataSet.h"
#include "data/Formats.h"
#include "services/dmdServizi.h"

#include <QDateTime>
#include <QStringList>

namespace quadrillo::framerules {

OutcomeEffect outcomeEffect(int cod)
{
    OutcomeEffect e;
    switch (cod) {
    case 0:   // no transport, white code
        e.transportCode = QStringLiteral("BIANCO");
        e.clearDestination = true;
        e.transportCodeShown = e.transportCodeLocked = true;
        break;
    case 1:
    case 2:
    case 3:   // with transport
        e.transport = true;
        e.transportCodeShown = true;
        // The optional holds a null QVariant, which clears the code; leaving the optional empty
        // would keep the old one.
        e.transportCode = QVariant();
        break;
    case 4:   // no transport, black code
        e.transportCode = QStringLiteral("NERO");
        e.clearDestination = true;
        e.transportCodeShown = e.transportCodeLocked = true;
        break;
    case 5:   // interrupted
        e.interrupted = true;
        e.transportCode = QVariant();
        e.clearDestination = true;
        break;
    case 6:   // no transport
        e.transportCode = QVariant();
        e.clearDestination = true;
        break;
    // Also reached with -1 from outcomeCode(): all flags stay false and the record is left as it
    // is.
    default:
        break;
    }
    return e;
}

int outcomeCode(const DataSet &stato, const QString &word)
{
    if (!stato.isOpen() || word.isEmpty())
        return -1;
    // The first row with the word decides; a `cod` of " 4 " gives 4, while one that is not a
    // number gives -1.
    for (int row = 0; row < stato.count(); ++row) {
        if (stato.value(row, QStringLiteral("statobolla")).toString() != word)
            continue;
        bool ok = false;
        const int cod = stato.value(row, QStringLiteral("cod")).toString().trimmed().toInt(&ok);
        return ok ? cod : -1;
    }
    return -1;
}

void applyOutcome(dmdServizi &dm, const OutcomeEffect &effect)
{
    if (effect.transportCode)
        dm.setValue(QStringLiteral("trasp_r"), *effect.transportCode);
    if (effect.clearDestination)
        for (const char *field : {"destinaz", "destinaz_citta", "ora_dest"})
            dm.setValue(QLatin1String(field), QVariant());
}

CodeColour codeColour(const QString &word)
{
    if (word == QLatin1String("BIANCO") || word == QLatin1String("NERO"))
        return CodeColour::White;
    if (word == QLatin1String("VERDE"))
        return CodeColour::Green;
    if (word == QLatin1String("GIALLO"))
        return CodeColour::Yellow;
    if (word == QLatin1String("ROSSO"))
        return CodeColour::Red;
    return CodeColour::Unchanged;
}

bool refusedAsDispatchCode(const QString &word)
{
    return word == QLatin1String("BIANCO") || word == QLatin1String("NERO");
}

QStringList availabilityItems()
{
    // availabilityChoice() maps by position, so a change of order here needs the same change in
    // its cases.
    return {QStringLiteral("DISPONIBILE IN SEDE"), QStringLiteral("NON DISPONIBILE"),
            QStringLiteral("DISPONIBILE IN COLONNINA"), QStringLiteral("SERVIZIO IN ITINERE")};
}

std::optional<AvailabilityChoice> availabilityChoice(const QString &item)
{
    switch (availabilityItems().indexOf(item)) {
    case 0: return AvailabilityChoice::AtSeat;
    case 1: return AvailabilityChoice::OutOfService;
    case 2: return AvailabilityChoice::AtStandbyPoint;
    case 3: return AvailabilityChoice::OnTheRoad;
    // indexOf() gives -1 for text that is not in the list.
    default: return std::nullopt;
    }
}

namespace {
// Ends the row of an availability or crew dataset when it exists and is
// still open (read again: another desk may have ended it meanwhile); true
// when it was ended.
bool endOpenRow(DataSet *rows, const QDateTime &now)
{
    if (!rows->isOpen())
        return false;
    rows->refresh();
    // Checked after refresh(), which may leave no current row.
    if (rows->currentRow() < 0)
        return false;
    if (!rows->value(QStringLiteral("fine")).isNull())
        return false;
    rows->setValue(QStringLiteral("fine"), now);
    return true;
}
} // namespace

void chooseAvailability(dmdServizi &dm, AvailabilityChoice choice, const QDateTime &now)
{
    // An earlier "NON DISPONIBILE" not yet saved is taken back.
    for (DataSet *rows : {dm.DataSetDispoEquipaggi, dm.DataSetOrariDispo})
        if (rows->isOpen() && rows->hasPendingChanges())
            rows->cancelUpdates();
    // Emptied for each choice, so going from out of service to at seat leaves no end time behind.
    if (!dm.value(QStringLiteral("ora_fine")).isNull())
        dm.setValue(QStringLiteral("ora_fine"), QVariant());

    switch (choice) {
    case AvailabilityChoice::AtSeat:
        dm.AggPosizione(QStringLiteral("SEDE"));
        break;
    case AvailabilityChoice::AtStandbyPoint:
        break;
    case AvailabilityChoice::OutOfService:
        endOpenRow(dm.DataSetDispoEquipaggi, now);
        // The crew row is ended first and its result is ignored, since a vehicle may have no crew.
        // The state is written only if this call ended the period, so a period closed elsewhere
        // keeps its own.
        if (endOpenRow(dm.DataSetOrariDispo, now))
            dm.DataSetOrariDispo->setValue(QStringLiteral("stato"), StatoStaccato);
        dm.setValue(QStringLiteral("ora_fine"), formatTime(now.time()));
        break;
    case AvailabilityChoice::OnTheRoad:
        dm.setValue(QStringLiteral("ora_fine"), formatTime(now.time()));
        dm.AggPosizione(QStringLiteral("IN ITINERE"));
        break;
    }
}

} // namespace quadrillo::framerules
