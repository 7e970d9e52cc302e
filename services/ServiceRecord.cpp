/*
 * Carries one service record from creation to closing around a dmdServizi it owns. create() hands
 * out a record only once the data module is open and numbered; checkAndSave() and cancelService()
 * both end in Save(), which turns the exceptions of saving into messages and a plain true or
 * false.
 */
#include "services/ServiceRecord.h"

#include "data/ErrorHandler.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "services/RecordChecks.h"

namespace quadrillo {

// The datasets are opened before the number is drawn, so a failed opening uses up no sheet number.
// On either failure the unique_ptr releases the half-built record.
std::unique_ptr<ServiceRecord> ServiceRecord::create(ModServ &mod, const QString &ownerName)
{
    std::unique_ptr<ServiceRecord> record(new ServiceRecord);
    int number = 0;
    try {
        record->m_dm = std::make_unique<dmdServizi>(mod, ownerName);
        record->m_dm->IsLive = true;
        record->m_dm->OpenRecordDatasets();
    } catch (const Error &e) {
        showError(QStringLiteral("Impossibile aprire una nuova scheda, risorse non sufficienti.\r\n\r\n") + e.message());
        return nullptr;
    }
    try {
        number = mod.drawSequenceNumber();
    } catch (const Error &e) {
        showError(QStringLiteral("Impossibile ottenere il numero di scheda.\r\n\r\nprovare a riavviare il programma per "
                                 "vedere se il problema si risolve\r\n\r\n") +
                  e.message());
        return nullptr;
    }
    record->m_dm->newRecord(number);
    return record;
}

int ServiceRecord::typeChosen(bool replacingFrame)
{
    if (replacingFrame)
        m_dm->clearForTypeChange();
    return m_dm->typeCode();
}

void ServiceRecord::frameBuilt(int cod)
{
    m_dm->applyTypeDefaults(cod);
}

bool passesRecordChecks(dmdServizi &dm)
{
    const auto failed = firstFailingCheck([&dm](const QString &field) { return dm.value(field); }, dm.typeCode(),
                                          dm.DataSetTrasport->count(),
                                          [](const QString &question) { return AskYesNo(question); });
    // A check that is a question has already been put to the operator, so a refusal there gets no
    // second message.
    if (failed && !failed->question)
        showWarning(failed->message);
    return !failed;
}

ServiceRecord::Outcome ServiceRecord::checkAndSave()
{
    if (!passesRecordChecks(*m_dm))
        return Outcome::Refused;
    return Save() ? Outcome::Saved : Outcome::Failed;
}

bool ServiceRecord::Save()
{
    return saveReporting(*m_dm);
}

// The last handler takes the database errors the earlier ones did not; other exceptions pass on to
// the caller.
bool ServiceRecord::saveReporting(dmdServizi &dm)
{
    try {
        dm.Save();
        return true;
    } catch (const InvalidFieldValues &e) {
        showWarning(InvalidValuesPrefix + e.message());
    } catch (const RequiredFieldsMissing &e) {
        showWarning(MissingFieldsPrefix + e.message());
    } catch (const ConflictError &e) {
        showWarning(e.message());
    } catch (const DbError &e) {
        showError(saveFailureText(e));
    }
    return false;
}

// Skips the checks of checkAndSave(), so an incomplete record can be cancelled. Pending persons
// must be dropped before Save(), which would otherwise write them.
ServiceRecord::Outcome ServiceRecord::cancelService(const std::function<bool(dmdServizi &)> &cancelDialog)
{
    if (!cancelDialog(*m_dm))
        return Outcome::Refused;
    m_dm->DataSetTrasport->cancelUpdates();
    return Save() ? Outcome::Saved : Outcome::Failed;
}

bool ServiceRecord::canClose() const
{
    if (!m_dm->isEditing())
        return true;
    prompter().show({PromptKind::Warning, {}, QStringLiteral("Attenzione , Modifiche in corso"), PromptButtons::Cancel});
    return false;
}

} // namespace quadrillo
