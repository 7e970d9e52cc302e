/*
 * Drives the editing of the persons carried in one service, on the data set owned by dmdServizi.
 * One flag, m_editing, decides which actions are open, and a change of it goes through setEditing
 * so that the window is told by stateChanged. Typing and choosing a member change the pending
 * rows; saving hands them to dmdServizi, which checks and writes them. The flag describes the
 * current row only: rows left behind may still hold unsaved changes.
 */
#include "services/TransportedEditor.h"

#include "data/ModServ.h"
#include "data/Prompt.h"
#include "services/RecordChecks.h"
#include "shell/StreetRegister.h"

namespace quadrillo {

bool transportSuggestionsOn(const HeldSettings &settings)
{
    return settings.autoComplete && settings.trasportati == QLatin1String("SQL");
}

TransportedEditor::TransportedEditor(dmdServizi &dm, QObject *parent) : QObject(parent), m_dm(dm) {}

void TransportedEditor::setEditing(bool editing)
{
    m_editing = editing;
    emit stateChanged();
}

void TransportedEditor::start()
{
    if (rows()->isEmpty())
        acnNew();
    else
        emit stateChanged();
}

void TransportedEditor::acnNew()
{
    if (!canNew())
        return;
    m_dm.addTrasportato();
    setEditing(true);
}

void TransportedEditor::acnDelete()
{
    if (!canDelete())
        return;
    rows()->deleteRow(rows()->currentRow());
    setEditing(false);
}

void TransportedEditor::acnUndo()
{
    rows()->cancelUpdates();
    setEditing(false);
}

// Each failure returns before the editing flag is cleared, so the operator can correct the values
// and save again, and requestClose keeps the dialog open. Conflicts are caught ahead of the
// general DbError because they are shown as a warning with their own text.
bool TransportedEditor::acnSave()
{
    try {
        m_dm.saveTrasportati();
    } catch (const InvalidFieldValues &e) {
        showWarning(InvalidValuesPrefix + e.message());
        return false;
    } catch (const RequiredFieldsMissing &e) {
        showWarning(MissingFieldsPrefix + e.message());
        return false;
    } catch (const ConflictError &e) {
        showWarning(e.message());
        return false;
    } catch (const DbError &e) {
        showError(saveFailureText(e));
        return false;
    }
    setEditing(false);
    return true;
}

void TransportedEditor::setField(const QString &field, const QVariant &value)
{
    if (rows()->currentRow() < 0)
        return;
    // Blank text is stored as null, so clearing a field and never filling it are the same value.
    const QVariant stored = value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty() ? QVariant() : value;
    const QVariant before = rows()->value(field);
    if (before.isNull() && stored.isNull())
        return;
    // Comparing as text makes a typed "20121" equal to a stored number 20121; leaving a field
    // unchanged then does not start an edit.
    if (!before.isNull() && !stored.isNull() && before.toString() == stored.toString())
        return;
    rows()->setValue(field, stored);
    rowEdited();
}

void TransportedEditor::rowEdited()
{
    if (!m_editing)
        setEditing(true);
}

void TransportedEditor::selectRow(int row)
{
    if (row == rows()->currentRow())
        return;
    // The flag is cleared without saving or cancelling anything.
    rows()->setCurrentRow(row);
    setEditing(false);
}

void TransportedEditor::townEntered(const QString &town)
{
    // A postcode already present is kept, even when the town is changed afterwards.
    if (!m_editing || town.trimmed().isEmpty() || rows()->currentRow() < 0 || !rows()->value(QStringLiteral("cap")).isNull())
        return;
    const std::optional<TownDetails> found = StreetRegister(m_dm.mod().connection()).townDetails(town.trimmed());
    if (!found || isBlank(found->cap))
        return;
    bool numeric = false;
    const int cap = found->cap.trimmed().toInt(&numeric);
    // The register holds the postcode as text while the person's field takes a number; text that
    // is not a number leaves the field null.
    if (numeric)
        rows()->setValue(QStringLiteral("cap"), cap);
}

void TransportedEditor::applyMember(const MemberChoice &member)
{
    if (rows()->currentRow() < 0)
        return;
    // Empty text is turned into null, as setField does for typed values.
    auto text = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    rows()->setValue(QStringLiteral("nominativo"), text(member.nominativo));
    rows()->setValue(QStringLiteral("indirizzo"), text(member.indirizzo));
    rows()->setValue(QStringLiteral("datan"), member.datan.isValid() ? QVariant(member.datan) : QVariant());
    bool numeric = false;
    const int cap = member.cap.toString().trimmed().toInt(&numeric);
    // Unlike townEntered, this overwrites the postcode already there, with null when the member's
    // own is not a number.
    rows()->setValue(QStringLiteral("cap"), numeric ? QVariant(cap) : QVariant());
    rows()->setValue(QStringLiteral("paese"), text(member.paese));
    rows()->setValue(QStringLiteral("luogon"), text(member.luogon));
    rows()->setValue(QStringLiteral("socio"), 1);
    setEditing(true);
}

bool TransportedEditor::requestClose()
{
    if (!m_editing)
        return true;
    const PromptAnswer answer =
        prompter().show({PromptKind::Warning, {}, QStringLiteral("Attenzione modifiche non salvate, salvare prima di uscire?"),
                         PromptButtons::YesNoCancel});
    switch (answer) {
    case PromptAnswer::Yes:
        return acnSave();   // a refused save keeps the dialog open with its data
    case PromptAnswer::No:
        acnUndo();
        return true;
    default:
        return false;
    }
}

} // namespace quadrillo
