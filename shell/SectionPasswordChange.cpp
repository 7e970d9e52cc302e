/*
 * Decides which boxes of the password window are enabled and which error shows, and carries out
 * the change. A valid current password opens the new boxes, and two equal, non-empty new ones
 * enable the change. change() does everything in one call; a window that asks the server itself
 * calls readyToChange() first and changeEnded() with the answer.
 */
#include "shell/SectionPasswordChange.h"

#include "data/SectionPasswords.h"

namespace quadrillo {

QString SectionPasswordChange::invalidPasswordText()
{
    return QStringLiteral("ATTENZIONE: La password inserita non è valida");
}

QString SectionPasswordChange::mismatchText()
{
    return QStringLiteral("ATTENZIONE: Le password devono essere uguali");
}

QString SectionPasswordChange::changedText()
{
    return QStringLiteral("Password cambiata");
}

QString SectionPasswordChange::failedText()
{
    return QStringLiteral("Errore durante il cambio della password");
}

void SectionPasswordChange::reset()
{
    m_newBoxes = false;
    m_change = false;
    m_currentValid = false;
    m_error.clear();
}

void SectionPasswordChange::currentEdited(const QString &sectionTitle, const QString &current,
                                          const QString &password, const QString &confirmation)
{
    // Everything is closed before the check, so if it throws, the previous answer does not stay in
    // force.
    m_currentValid = false;
    m_newBoxes = false;
    m_change = false;
    if (current.isEmpty()) {
        m_error.clear();
        return;
    }
    currentChecked(CheckSectionPassword(m_connection, current, SectionCode(sectionTitle)), password, confirmation);
}

void SectionPasswordChange::currentChecked(bool valid, const QString &password, const QString &confirmation)
{
    m_currentValid = valid;
    m_newBoxes = valid;
    m_change = valid && !password.isEmpty() && password == confirmation;
    m_error = valid ? QString() : invalidPasswordText();
}

void SectionPasswordChange::newEdited(const QString &password, const QString &confirmation)
{
    // The error is left alone here, so the message about the current password is not replaced by
    // the one about the new ones.
    if (!m_currentValid) {
        m_change = false;
        return;
    }
    m_change = !password.isEmpty() && password == confirmation;
    m_error = m_change ? QString() : mismatchText();
}

SectionPasswordChange::Outcome SectionPasswordChange::change(const QString &sectionTitle, const QString &current,
                                                             const QString &password, const QString &confirmation)
{
    if (!readyToChange(current, password, confirmation))
        return Outcome::Refused;
    const QString code = SectionCode(sectionTitle);
    // Checked again because the text may have changed since the last check while typing.
    if (!CheckSectionPassword(m_connection, current, code))
        return changeEnded(false, false);
    return changeEnded(true, ChangeSectionPassword(m_connection, current, password, code));
}

bool SectionPasswordChange::readyToChange(const QString &current, const QString &password,
                                          const QString &confirmation)
{
    if (current.isEmpty()) {
        // reset() clears the error too, so the message must be set after it.
        reset();
        m_error = invalidPasswordText();
        return false;
    }
    // The new boxes stay as they are, so the operator can correct them.
    if (password.isEmpty() || password != confirmation) {
        m_change = false;
        m_error = mismatchText();
        return false;
    }
    return true;
}

SectionPasswordChange::Outcome SectionPasswordChange::changeEnded(bool currentOpened, bool newOpens)
{
    if (!currentOpened) {
        reset();
        m_error = invalidPasswordText();
        return Outcome::Refused;
    }
    // The state is kept and no error is set: the outcome alone tells of the failure.
    if (!newOpens)
        return Outcome::Failed;
    reset();
    return Outcome::Changed;
}

} // namespace quadrillo
