// The personnel windows in the shell: "Gestione Personale" (behind the
// GESTVOL password), "Elenco Personale e Rubrica", "Elenco Soci" (behind the
// SOCI password) and the manual clock-in of the dashboard. "Gestione
// Personale" and the clock-in are created at their first opening and kept.
#include "data/ModServ.h"
#include "personnel/ui/FrmInsertVol.h"
#include "personnel/ui/FrmSoci.h"
#include "personnel/ui/FrmTimbraturaManuale.h"
#include "personnel/ui/FrmVolontari.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/SectionAccess.h"

namespace quadrillo {
namespace {

const bool registered =
    registerAction(MainAction::VolunteerMgmt,
                   [](QWidget &origin) {
                       if (!requestSectionAccess(ModServ::instance(), QStringLiteral("GESTVOL"), &origin))
                           return;
                       FrmInsertVol::ensureInstance(ModServ::instance(), origin.window()).exec();
                   }) &&
    registerAction(MainAction::VolunteerList,
                   [](QWidget &origin) {
                       FrmVolontari directory(ModServ::instance(), origin.window());
                       directory.exec();
                   }) &&
    registerAction(MainAction::Associates,
                   [](QWidget &origin) {
                       if (!requestSectionAccess(ModServ::instance(), QStringLiteral("SOCI"), &origin))
                           return;
                       FrmSoci members(origin.window(), ModServ::instance());
                       members.exec();
                   }) &&
    registerAction(DashboardEntry::NuovoIngresso, [](QWidget &origin) {
        FrmTimbraturaManuale::ensureInstance(ModServ::instance(), origin.window()).exec();
    });

} // namespace
} // namespace quadrillo
