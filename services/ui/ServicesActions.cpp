// The service records in the shell: "Nuova Missione" opens an empty record
// in a new tab; the dashboard's "Nuova missione 118" opens one for the
// selected vehicle, or offers to put a vehicle in service when none is.
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "services/ui/RecordTabs.h"
#include "shell/ui/Extensions.h"

namespace quadrillo {

namespace {
void newMission118(QWidget &origin)
{
    DataSet *vehicles = ModServ::instance().qryMezziActive;
    if (!vehicles->isOpen() || vehicles->currentRow() < 0 || vehicles->value(QStringLiteral("mezzo")).isNull()) {
        const PromptAnswer answer =
            prompter().show({PromptKind::Information, {},
                             QStringLiteral("Nessun mezzo operativo selezionato, vuoi aggiungerne uno ora?"),
                             PromptButtons::YesNo});
        if (answer == PromptAnswer::Yes)
            if (ActionHandler availability = actionHandler(MainAction::DispoMezzi))
                availability(origin);
        return;
    }
    openMission118(vehicles->value(QStringLiteral("id_orari")), vehicles->value(QStringLiteral("mezzo")).toString());
}

const bool registered = registerAction(MainAction::NewMission, [](QWidget &) { openNewRecord(); }) &&
                        registerAction(DashboardEntry::NuovaMissione118, newMission118);
} // namespace

} // namespace quadrillo
