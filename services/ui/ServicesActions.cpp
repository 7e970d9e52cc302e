// The service records in the shell: "Nuova Missione" opens an empty record
// in a new tab; the dashboard's "Nuova missione 118" opens one for the
// selected vehicle, or offers to put a vehicle in service when none is; the
// dashboard's correction and the missing-number window; "Elenco Servizi" (the
// long-lived service list, created at its first opening) and the dashboard's
// "Visualizza missione" (the summary of the selected service); the 118
// mission's own frame; the member search of "Registro Trasportati" (the
// members' "Ricerca Soci" over the record's connection: the member chosen
// becomes the person).
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "personnel/ui/FrmShowSocio.h"
#include "services/dmdServizi.h"
#include "services/ui/Frame118.h"
#include "services/ui/FrmChiusuraMissione.h"
#include "services/ui/FrmCaricato.h"
#include "services/ui/FrmElServ.h"
#include "services/ui/FrmMissioneMancante.h"
#include "services/ui/FrmModificaMissione.h"
#include "services/ui/FrmReport.h"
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
    openMission118(ModServ::instance(), vehicles->value(QStringLiteral("id_orari")), vehicles->value(QStringLiteral("mezzo")).toString());
}

// The dashboard asked the ELSERV password before calling.
void correctSelectedService(QWidget &origin)
{
    DataSet *services = ModServ::instance().qryLast10Service;
    if (services->isOpen() && services->currentRow() >= 0)
        FrmModificaMissione::correctGranted(ModServ::instance(), origin, services->value(QStringLiteral("id_servizio")).toInt());
}

void insertMissingNumber(QWidget &origin)
{
    FrmMissioneMancante window(&origin, ModServ::instance().connection());
    window.exec();
}

void showServiceList(QWidget &origin)
{
    FrmElServ::ensureInstance(ModServ::instance(), &origin).exec();
}

void viewSelectedService(QWidget &origin)
{
    ModServ &mod = ModServ::instance();
    DataSet *services = mod.qryLast10Service;
    if (services->isOpen() && services->currentRow() >= 0)
        FrmReport::showService(&origin, mod.connection(), services->value(QStringLiteral("id_servizio")).toLongLong());
}

std::optional<MemberChoice> searchMemberForPerson(QWidget &parent, dmdServizi &dm, const QString &searchText)
{
    const std::optional<MemberPick> member =
        FrmShowSocio::choose(&parent, dm.DataSetTrasport->connection(), searchText);
    if (!member)
        return std::nullopt;
    return MemberChoice{member->nominativo, member->indirizzo, member->dataDiNascita,
                        member->cap,        member->citta,     member->luogoDiNascita};
}

const bool registered = registerServiceFrame(1, [](QWidget *owner, FrameHost &host, bool isLive, dmdServizi &dm, int cod) {
                            return static_cast<ServiceFrame *>(new Frame118(owner, host, isLive, dm, cod));
                        }) &&
                        FrmCaricato::setMemberSearch(searchMemberForPerson) &&
                        registerAction(MainAction::NewMission, [](QWidget &) { openNewRecord(ModServ::instance()); }) &&
                        registerAction(DashboardEntry::NuovaMissione118, newMission118) &&
                        registerAction(DashboardEntry::ModificaMissione, correctSelectedService) &&
                        registerAction(MainAction::MissioneMancante, insertMissingNumber) &&
                        registerAction(MainAction::ServiceList, showServiceList) &&
                        registerAction(DashboardEntry::VisualizzaMissione, viewSelectedService);
} // namespace

} // namespace quadrillo
