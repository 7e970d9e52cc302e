// The service list in the shell: created with the long-lived windows at
// start-up, shown modally by "Elenco Servizi"; the dashboard's "Visualizza
// missione" (and its double-click) opens the summary of the chosen service.
#include "data/ModServ.h"
#include "services/ui/FrmElServ.h"
#include "services/ui/FrmReport.h"
#include "shell/ui/Extensions.h"

namespace quadrillo {

namespace {
void showServiceList(QWidget &origin)
{
    FrmElServ::ensureInstance(&origin, ModServ::instance().connection()).exec();
}

void viewSelectedService(QWidget &origin)
{
    ModServ &mod = ModServ::instance();
    DataSet *services = mod.qryLast10Service;
    if (services->isOpen() && services->currentRow() >= 0)
        FrmReport::showService(&origin, mod.connection(), services->value(QStringLiteral("id_servizio")).toLongLong());
}

const bool registered =
    registerStartupWindow(QStringLiteral("FrmElServ"),
                          [](QWidget &main) { FrmElServ::ensureInstance(&main, ModServ::instance().connection()); }) &&
    registerAction(QStringLiteral("FrmAuto.acnServiceList"), showServiceList) &&
    registerAction(QStringLiteral("FrmMain.mnuVisualizzaMissione"), viewSelectedService);
} // namespace

} // namespace quadrillo
