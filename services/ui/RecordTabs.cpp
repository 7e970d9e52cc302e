#include "services/ui/RecordTabs.h"

#include "data/ui/TabStrip.h"
#include "services/ServiceCodes.h"
#include "services/ui/frmServizi.h"

#include <QTabWidget>

namespace quadrillo {

frmServizi *openNewRecord(ModServ &mod)
{
    const TabStrip strip = tabStrip();
    if (!strip.window || !strip.tabs)
        return nullptr;
    frmServizi *window = frmServizi::create(mod, strip.window);
    if (!window)
        return nullptr;
    try {
        window->addToTabs(strip.tabs);
    } catch (...) {
        delete window;   // a half-built record is not left behind
        throw;
    }
    return window;
}

frmServizi *openMission118(ModServ &mod, const QVariant &idOrari, const QString &mezzo)
{
    frmServizi *window = openNewRecord(mod);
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
    // Vehicle and crew are set: the operator starts with the call's data.
    if (QWidget *first = window->findChild<QWidget *>(QStringLiteral("NUM118")); first && first->isEnabled())
        first->setFocus();
    return window;
}

} // namespace quadrillo
