#include "services/ui/RecordTabs.h"

#include "data/ui/TabStrip.h"
#include "services/ServiceCodes.h"
#include "services/ui/frmServizi.h"

#include <QTabWidget>

namespace quadrillo {

frmServizi *openNewRecord()
{
    const TabStrip strip = tabStrip();
    if (!strip.window || !strip.tabs)
        return nullptr;
    frmServizi *window = frmServizi::create(strip.window);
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

} // namespace quadrillo
