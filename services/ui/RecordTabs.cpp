#include "services/ui/RecordTabs.h"

#include "data/ModServ.h"
#include "data/Prompt.h"
#include "services/ServiceCodes.h"
#include "services/ui/FrmMissioneMancante.h"
#include "services/ui/FrmModificaMissione.h"
#include "services/ui/FrmSmsMissione.h"
#include "services/ui/MissionSms.h"
#include "services/ui/frmServizi.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmAuto.h"

#include <QTabWidget>

namespace quadrillo {

frmServizi *openNewRecord()
{
    FrmAuto *main = FrmAuto::instance();
    if (!main)
        return nullptr;
    frmServizi *window = frmServizi::create(main);
    if (!window)
        return nullptr;
    try {
        window->addToTabs(main->TabControl1());
    } catch (...) {
        delete window;   // a half-built record is not left behind
        throw;
    }
    return window;
}

frmServizi *openMission118(const QVariant &idOrari, const QString &mezzo)
{
    frmServizi *window = openNewRecord();
    if (!window)
        return nullptr;
    dmdServizi &dm = window->dm();
    dm.setValue(QStringLiteral("tipo"), Tipo118);
    window->TIPOClick();
    // The same choice as picking the vehicle in the frame; a period ended
    // meanwhile leaves only the vehicle's code.
    if (idOrari.isNull() || !dm.chooseOperationalPeriod(idOrari.toInt(), true))
        dm.setValue(QStringLiteral("mezzo"), mezzo);
    window->vehicleChosen(mezzo);
    return window;
}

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
            if (ActionHandler availability = actionHandler(QStringLiteral("FrmAuto.acnDispoMezzi")))
                availability(origin);
        return;
    }
    openMission118(vehicles->value(QStringLiteral("id_orari")), vehicles->value(QStringLiteral("mezzo")).toString());
}

// The dashboard asked the ELSERV password before calling.
void correctSelectedService(QWidget &origin)
{
    DataSet *services = ModServ::instance().qryLast10Service;
    if (services->isOpen() && services->currentRow() >= 0)
        FrmModificaMissione::correctGranted(origin, services->value(QStringLiteral("id_servizio")).toInt());
}

void insertMissingNumber(QWidget &origin)
{
    FrmMissioneMancante window(&origin, ModServ::instance().connection());
    window.exec();
}

void sendMissionSms(QWidget &owner, dmdServizi &dm)
{
    ModServ &mod = ModServ::instance();
    if (!mod.settings.smsd) {
        showError(QStringLiteral("SMS Disabilitati"));
        return;
    }
    FrmSmsMissione window(&owner, dm, mod.connection(), true);
    window.exec();
}

const bool registered = registerAction(QStringLiteral("FrmAuto.acnNewMission"), [](QWidget &) { openNewRecord(); }) &&
                        registerAction(QStringLiteral("FrmMain.mnuNuovaMissione118"), newMission118) &&
                        registerAction(QStringLiteral("FrmMain.mnuModificaMissione"), correctSelectedService) &&
                        registerAction(QStringLiteral("FrmAuto.acnMissioneMancante"), insertMissingNumber) &&
                        registerMissionSmsWindow(sendMissionSms);
} // namespace

} // namespace quadrillo
