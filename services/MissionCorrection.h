#pragma once
// Correcting a stored service ("Modifica Missione") without the window: its
// own data module, not live, on the stored record; the type change with its
// defaults question, the "Scheda Annullata" switch, the save with the checks
// of "Registra" in one transaction, the discard and the close rule.
#include "services/Cancellation.h"
#include "services/dmdServizi.h"

#include <memory>
#include <optional>

namespace quadrillo {

class MissionCorrection {
public:
    // Opens the data module and reads service `idServizio`, in edit.
    // Throws Error when the service does not exist or cannot be read.
    MissionCorrection(ModServ &mod, const QString &ownerName, int idServizio);
    ~MissionCorrection();

    dmdServizi &dm() { return *m_dm; }
    bool isEditing() const { return m_dm->isEditing(); }
    // deleted = 1: `tipo` holds a reason of mod_error, no frame is built.
    bool isCancelled() const;
    // The code of the frame to build, -1 for none (cancelled or no type).
    int frameCode() const;

    // A new type was chosen (`tipo` already holds it): asks whether the
    // mission flags and colour codes go back to their defaults, then sets
    // the values of the new type. Returns the code of the frame to build.
    int typeChanged();

    // "Scheda Annullata" ticked or unticked while editing. Ticked, the type is
    // remembered and emptied so that a reason is chosen; unticked, the type
    // comes back. Returns the code of the frame to build (-1 when cancelled).
    int setCancelled(bool cancelled);

    enum class Outcome { Refused, Failed, Saved };
    // "Salva": the checks of "Registra" (a cancelled record: its reason),
    // then the record and its persons in one transaction. On failure the
    // message has been shown and every change stays in memory, in edit.
    Outcome save();
    // "Annulla": every pending change of the record and its persons is dropped.
    void discard();
    // True when the stored service no longer is the one read (or last saved)
    // here: another desk changed or removed it. Throws DbError.
    bool changedElsewhere() const;
    // True when the record or its persons differ from what was read (or last
    // saved): a value written back unchanged is no change.
    bool hasChanges() const;
    // Closing: true when the window may close. With changes asks whether to
    // save (Yes saves, and closes only when saved; No discards; Cancel stays).
    bool canClose();

private:
    std::unique_ptr<dmdServizi> m_dm;
    // While "Scheda Annullata" has been ticked in this session.
    std::optional<Cancellation> m_cancellation;
};

} // namespace quadrillo
