#include "services/Cancellation.h"

#include "data/Prompt.h"
#include "services/RecordChecks.h"

namespace quadrillo {

Cancellation::Cancellation(dmdServizi &dm) : m_dm(dm)
{
    m_tipo = m_dm.value(QStringLiteral("tipo"));
    if (m_dm.isEditing())
        m_dm.setValue(QStringLiteral("tipo"), QVariant());
}

bool Cancellation::confirm()
{
    if (!m_dm.isEditing())
        return false;
    if (isBlank(m_dm.value(QStringLiteral("tipo")))) {
        prompter().show({PromptKind::Warning, {}, QStringLiteral("Specificare il motivo."), PromptButtons::Cancel});
        return false;
    }
    m_dm.setValue(QStringLiteral("deleted"), 1);
    for (const char *field : {"mezzo", "cliente", "motivo", "luogo", "luogo_citta", "autista", "stato"})
        if (isBlank(m_dm.value(QLatin1String(field))))
            m_dm.setValue(QLatin1String(field), QStringLiteral("n/a"));
    if (m_dm.value(QStringLiteral("km")).isNull())
        m_dm.setValue(QStringLiteral("km"), 0);
    if (isBlank(m_dm.value(QStringLiteral("ora_fine"))))
        m_dm.setValue(QStringLiteral("ora_fine"), m_dm.value(QStringLiteral("ora_serv")));
    if (!isBlank(m_dm.value(QStringLiteral("note"))))
        m_dm.setValue(QStringLiteral("vnote"), QStringLiteral("True"));
    return true;
}

void Cancellation::reject()
{
    if (m_dm.isEditing())
        m_dm.setValue(QStringLiteral("tipo"), m_tipo);
}

} // namespace quadrillo
