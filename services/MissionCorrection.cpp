/*
 * Edits one stored service in a data module of its own, from loading the record to saving or
 * dropping the changes. The type change and the cancellation switch alter the record in memory and
 * return the code of the frame the caller has to build. The switch, the save and the discard share
 * m_cancellation, which is set only by a cancellation made in this session and emptied by
 * unticking, saving or discarding. The close rule picks between leaving at once, saving and
 * discarding.
 */
#include "services/MissionCorrection.h"

#include "data/ModServ.h"
#include "data/Prompt.h"
#include "services/ServiceHistory.h"
#include "services/ServiceRecord.h"
#include "services/ServiceRecords.h"

namespace quadrillo {

namespace {
const QString kDeleted = QStringLiteral("deleted");
const QString kTipo = QStringLiteral("tipo");
} // namespace

MissionCorrection::MissionCorrection(ModServ &mod, const QString &ownerName, int idServizio)
    : m_dm(std::make_unique<dmdServizi>(mod, ownerName))
{
    m_dm->IsLive = false;
    try {
        m_dm->OpenRecordDatasets();
        m_dm->loadRecord(idServizio);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the datasets are
        // closed here before the error goes on.
        m_dm->CloseRecordDatasets();
        throw;
    }
}

MissionCorrection::~MissionCorrection()
{
    m_dm->CloseRecordDatasets();
}

bool MissionCorrection::isCancelled() const
{
    return m_dm->value(kDeleted).toInt() == 1;
}

int MissionCorrection::frameCode() const
{
    return isCancelled() ? -1 : m_dm->typeCode();
}

int MissionCorrection::typeChanged()
{
    if (AskYesNo(QStringLiteral("Cambiando genere di servizio non sarà possibile modificare alcuni campi\r\n"
                                "Vuoi impostarli ai valori di default?"))) {
        for (const char *flag : {"msb", "msa", "msaonb", "vvf", "poliz", "eli", "vnote", "dae"})
            m_dm->setValue(QLatin1String(flag), QStringLiteral("False"));
        m_dm->setValue(QStringLiteral("trasp_a"), QVariant());
        m_dm->setValue(QStringLiteral("trasp_r"), QVariant());
    }
    // Answering no above keeps the flags and colour codes, but the defaults of the new type are
    // applied in both cases.
    const int cod = m_dm->typeCode();
    m_dm->applyTypeDefaults(cod);
    return cod;
}

int MissionCorrection::setCancelled(bool cancelled)
{
    if (!isEditing())
        return frameCode();
    // Only a real transition acts. Ticking twice would otherwise build a second Cancellation over
    // a `tipo` that is already emptied and lose the remembered type.
    if (cancelled && !isCancelled()) {
        m_cancellation.emplace(*m_dm);   // remembers the type and empties it
        m_dm->setValue(kDeleted, 1);
    } else if (!cancelled && isCancelled()) {
        if (m_cancellation) {
            // reject() must come before reset(), which destroys the object that remembers the
            // type.
            m_cancellation->reject();
            m_cancellation.reset();
        } else {
            // Cancelled before this correction: the reason is no type.
            m_dm->setValue(kTipo, QVariant());
        }
        m_dm->setValue(kDeleted, 0);
    }
    return frameCode();
}

MissionCorrection::Outcome MissionCorrection::save()
{
    if (!isEditing())
        return Outcome::Refused;
    // `tipo` holds a reason here and not a service type, so Cancellation::prepare takes the place
    // of the record checks.
    if (isCancelled()) {
        // The reason, and the placeholders a cancelled record carries.
        if (!Cancellation::prepare(*m_dm))
            return Outcome::Refused;
    } else if (!passesRecordChecks(*m_dm)) {
        return Outcome::Refused;
    }
    // A correction over a service another desk changed meanwhile is refused
    // with what changed.
    if (!ServiceRecord::saveReporting(*m_dm))
        return Outcome::Failed;
    // Emptied only after a successful save, so that after a failure unticking can still bring the
    // type back. Once saved, unticking takes the other branch of setCancelled and leaves `tipo`
    // empty.
    m_cancellation.reset();
    return Outcome::Saved;
}

bool MissionCorrection::changedElsewhere() const
{
    const DataSet &record = *m_dm->DataSetServizi;
    const int row = record.currentRow();
    if (row < 0 || record.rowState(row) == DataSet::RowState::Inserted)
        return false;
    const qint64 id = record.originalValue(row, QStringLiteral("id_servizio")).toLongLong();
    const std::optional<QVariantMap> stored = ServiceRecords(m_dm->mod().connection()).service(id);
    if (!stored)
        return true;
    // The stored values are compared with the originals and not with the edited values, so the
    // operator's own pending edits do not count. Columns the dataset lacks are skipped.
    for (auto field = stored->cbegin(); field != stored->cend(); ++field)
        if (record.hasField(field.key()) &&
            ServiceHistory::shown(field.value()) != ServiceHistory::shown(record.originalValue(row, field.key())))
            return true;
    return false;
}

void MissionCorrection::discard()
{
    m_dm->DataSetServizi->cancelUpdates();
    m_dm->DataSetTrasport->cancelUpdates();
    m_cancellation.reset();
    m_dm->setEditing(false);
}

bool MissionCorrection::hasChanges() const
{
    return m_dm->DataSetServizi->hasPendingChanges() || m_dm->DataSetTrasport->hasPendingChanges();
}

bool MissionCorrection::canClose()
{
    if (!isEditing())
        return true;
    if (!hasChanges()) {
        // Opened and left as it was: nothing to ask about.
        discard();
        return true;
    }
    const PromptAnswer answer = prompter().show(
        {PromptKind::Confirmation, {},
         QStringLiteral("Attenzione , Modifiche non salvate.\r\nSalvare le modifiche prima di uscire?"),
         PromptButtons::YesNoCancel});
    // A refused or failed save answers false as well, so the window stays open with the changes
    // still in it.
    switch (answer) {
    case PromptAnswer::Yes:
        return save() == Outcome::Saved;
    case PromptAnswer::No:
        discard();
        return true;
    default:
        return false;
    }
}

} // namespace quadrillo
