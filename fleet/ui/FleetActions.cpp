// Where the fleet plugs into the shell: the availability window (created at
// its first opening and kept), the main window's "Disponibilità Mezzi ed Equipaggi" and the dashboard's
// vehicle and personnel entries. The dashboard re-reads its lists after each
// of its entries returns.
#include "data/DataSet.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "fleet/VehiclePeriods.h"
#include "fleet/ui/FrmCambiaSostaColonnina.h"
#include "fleet/ui/FrmModificaStato.h"
#include "fleet/ui/FrmStaccoMezzo.h"
#include "fleet/ui/frmDispoMezzi.h"
#include "personnel/Attendance.h"
#include "shell/ui/Extensions.h"

namespace quadrillo {

namespace {

// Gives an invalid QVariant when the list is closed or has no current row; callers see it as id 0
// or as no period.
QVariant selectedVehicle(const QString &field)
{
    DataSet *vehicles = ModServ::instance().qryMezziActive;
    if (!vehicles->isOpen() || vehicles->currentRow() < 0)
        return {};
    return vehicles->value(field);
}

// The clock-out through the availability window when it exists (its lists
// follow), otherwise straight.
void clockOut(int idPresenza, const QDateTime &time)
{
    // instance() only looks for the window and may give null, unlike ensureInstance, so a
    // clock-out does not create it.
    if (frmDispoMezzi *window = frmDispoMezzi::instance())
        window->TimbraturaUscita(idPresenza, time);
    else
    {
        ModServ &mod = ModServ::instance();
        TimbraturaUscita(mod, idPresenza, time, VehiclePeriods::crewCheck(mod.connection()));
    }
}

// Serves the dialogs built from module, owner and period id. The constructor already tries to open
// the period, so opened() must be asked before exec; otherwise a refused dialog would still
// appear.
template <typename Dialog>
void openOnSelectedVehicle(QWidget &origin)
{
    Dialog dialog(ModServ::instance(), origin.window(), selectedVehicle(QStringLiteral("id_orari")));
    if (dialog.opened())
        dialog.exec();
}

// The page is selected and the crew put into editing before the window is shown, so it opens ready
// to edit.
void modificaEquipaggio(QWidget &origin)
{
    frmDispoMezzi &window = frmDispoMezzi::ensureInstance(ModServ::instance(), origin.window());
    window.selectPage(frmDispoMezzi::Page::Crews);
    // An invalid, NULL or zero id all give 0 here. The || stops there, so editing is attempted
    // only for a row with a crew; a refused edit leads to the same message.
    if (selectedVehicle(QStringLiteral("id_equipaggio")).toInt() == 0 || !window.acnModifyEquipeExecute()) {
        showInformation(QStringLiteral("Impossibile modificare l'equipaggio di un mezzo senza equipaggio assegnato."));
        return;
    }
    window.exec();
}

const bool registered = [] {
    registerAction(MainAction::DispoMezzi, [](QWidget &origin) {
        frmDispoMezzi::ensureInstance(ModServ::instance(), origin.window()).showPage(frmDispoMezzi::Page::Mezzi);
    });
    registerAction(DashboardEntry::DispoMezzi, [](QWidget &origin) {
        frmDispoMezzi::ensureInstance(ModServ::instance(), origin.window()).showPage(frmDispoMezzi::Page::Mezzi);
    });
    registerAction(DashboardEntry::DispoPersonale, [](QWidget &origin) {
        frmDispoMezzi::ensureInstance(ModServ::instance(), origin.window()).showPage(frmDispoMezzi::Page::Crews);
    });
    registerAction(DashboardEntry::UscitaSelezionato, [](QWidget &) {
        UscitaSelezionato(ModServ::instance().QryPersonaleiDisponibile, clockOut);
    });
    registerAction(DashboardEntry::UscitaTutti, [](QWidget &) {
        UscitaTutti(ModServ::instance().QryPersonaleiDisponibile, clockOut);
    });
    registerAction(DashboardEntry::ModificaEquipaggio, modificaEquipaggio);
    registerAction(DashboardEntry::CambiaColonnina, openOnSelectedVehicle<FrmCambiaSostaColonnina>);
    registerAction(DashboardEntry::ModificaStato, openOnSelectedVehicle<FrmModificaStato>);
    registerAction(DashboardEntry::FineDisponibilita, openOnSelectedVehicle<FrmStaccoMezzo>);
    return true;
}();

} // namespace

} // namespace quadrillo
