// Where the fleet plugs into the shell: the availability window at start-up,
// the main window's "Disponibilità Mezzi ed Equipaggi" and the dashboard's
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

namespace quadrillo::fleet {

namespace {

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
    if (frmDispoMezzi *window = frmDispoMezzi::instance())
        window->TimbraturaUscita(idPresenza, time);
    else
    {
        ModServ &mod = ModServ::instance();
        personnel::TimbraturaUscita(mod, idPresenza, time, VehiclePeriods::crewCheck(mod.connection()));
    }
}

template <typename Dialog>
void openOnSelectedVehicle(QWidget &origin)
{
    Dialog dialog(origin.window(), selectedVehicle(QStringLiteral("id_orari")));
    if (dialog.opened())
        dialog.exec();
}

void modificaEquipaggio(QWidget &origin)
{
    frmDispoMezzi &window = frmDispoMezzi::ensureInstance(origin.window());
    window.selectPage(frmDispoMezzi::Page::Equipaggi);
    if (selectedVehicle(QStringLiteral("id_equipaggio")).toInt() == 0 || !window.acnModifyEquipeExecute()) {
        showInformation(QStringLiteral("Impossibile modificare l'equipaggio di un mezzo senza equipaggio assegnato."));
        return;
    }
    window.exec();
}

const bool registered = [] {
    registerStartupWindow(QStringLiteral("frmDispoMezzi"),
                          [](QWidget &mainWindow) { frmDispoMezzi::ensureInstance(&mainWindow); });
    registerAction(QStringLiteral("FrmAuto.acnDispoMezzi"), [](QWidget &origin) {
        frmDispoMezzi::ensureInstance(origin.window()).showPage(frmDispoMezzi::Page::Mezzi);
        refreshDashboard();
    });
    registerAction(QStringLiteral("FrmMain.mnuDispoMezzi"), [](QWidget &origin) {
        frmDispoMezzi::ensureInstance(origin.window()).showPage(frmDispoMezzi::Page::Mezzi);
    });
    registerAction(QStringLiteral("FrmMain.mnuDispoPersonale"), [](QWidget &origin) {
        frmDispoMezzi::ensureInstance(origin.window()).showPage(frmDispoMezzi::Page::Equipaggi);
    });
    registerAction(QStringLiteral("FrmMain.mnuUscitaSelezionato"), [](QWidget &) {
        personnel::UscitaSelezionato(ModServ::instance().QryPersonaleiDisponibile, clockOut);
    });
    registerAction(QStringLiteral("FrmMain.mnuUscitaTutti"), [](QWidget &) {
        personnel::UscitaTutti(ModServ::instance().QryPersonaleiDisponibile, clockOut);
    });
    registerAction(QStringLiteral("FrmMain.mnuModificaEquipaggio"), modificaEquipaggio);
    registerAction(QStringLiteral("FrmMain.mnuCambiaColonnina"), openOnSelectedVehicle<FrmCambiaSostaColonnina>);
    registerAction(QStringLiteral("FrmMain.mnuModificaStato"), openOnSelectedVehicle<FrmModificaStato>);
    registerAction(QStringLiteral("FrmMain.mnuFineDisponibilita"), openOnSelectedVehicle<FrmStaccoMezzo>);
    return true;
}();

} // namespace

} // namespace quadrillo::fleet
