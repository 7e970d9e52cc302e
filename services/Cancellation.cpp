/*
 * Turns the record being edited into a cancelled one, using `tipo` to hold the reason. The
 * constructor saves and empties `tipo`, the reason is then entered there, and confirm() or
 * reject() ends the exchange; only column values are set here.
 */
#include "services/Cancellation.h"

#include "data/Prompt.h"
#include "services/RecordChecks.h"

namespace quadrillo {

Cancellation::Cancellation(dmdServizi &dm) : m_dm(dm)
{
    // Read before the column is emptied, or reject() would have nothing to put back.
    m_tipo = m_dm.value(QStringLiteral("tipo"));
    if (m_dm.isEditing())
        m_dm.setValue(QStringLiteral("tipo"), QVariant());
}

bool Cancellation::confirm()
{
    if (!m_dm.isEditing())
        return false;
    return prepare(m_dm);
}

bool Cancellation::prepare(dmdServizi &dm)
{
    if (isBlank(dm.value(QStringLiteral("tipo")))) {
        prompter().show({PromptKind::Warning, {}, QStringLiteral("Specificare il motivo."), PromptButtons::Cancel});
        return false;
    }
    dm.setValue(QStringLiteral("deleted"), 1);
    for (const char *field : {"mezzo", "cliente", "motivo", "luogo", "luogo_citta", "autista", "stato"})
        if (isBlank(dm.value(QLatin1String(field))))
            dm.setValue(QLatin1String(field), QStringLiteral("n/a"));
    // Tests for NULL only, so a recorded distance stays.
    if (dm.value(QStringLiteral("km")).isNull())
        dm.setValue(QStringLiteral("km"), 0);
    // A service without an end time ends when it began: "10.15" then stands in both columns.
    if (isBlank(dm.value(QStringLiteral("ora_fine"))))
        dm.setValue(QStringLiteral("ora_fine"), dm.value(QStringLiteral("ora_serv")));
    if (!isBlank(dm.value(QStringLiteral("note"))))
        dm.setValue(QStringLiteral("vnote"), QStringLiteral("True"));
    return true;
}

void Cancellation::reject()
{
    if (m_dm.isEditing())
        m_dm.setValue(QStringLiteral("tipo"), m_tipo);
}

} // namespace quadrillo
