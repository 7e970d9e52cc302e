#pragma once
// Opening service records in the main window's tab strip: the main window's
// "Nuova Missione" and the dashboard's "Nuova missione 118".
#include <QVariant>

namespace quadrillo {

class ModServ;
class frmServizi;

// A new record in a new tab, selected; nullptr when none could be opened
// (the reason has been shown).
frmServizi *openNewRecord(ModServ &mod);
// A new "118" record for the vehicle period `idOrari` (code `mezzo`), with
// the vehicle chosen as the frame chooses it: period, crew, client.
frmServizi *openMission118(ModServ &mod, const QVariant &idOrari, const QString &mezzo);

} // namespace quadrillo
