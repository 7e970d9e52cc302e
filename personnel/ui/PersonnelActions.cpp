// The personnel windows in the shell: "Gestione Personale" (long-lived,
// behind the GESTVOL password), "Elenco Personale e Rubrica", "Elenco Soci"
// (behind the SOCI password) and the manual clock-in of the dashboard
// (long-lived).
#include "data/ModServ.h"
#include "personnel/ui/FrmInsertVol.h"
#include "personnel/ui/FrmSoci.h"
#include "personnel/ui/FrmTimbraturaManuale.h"
#include "personnel/ui/FrmVolontari.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/SectionAccess.h"

namespace quadrillo {
namespace {

// Static initialisation of this constant performs the registrations, so nothing has to call them
// explicitly. The && chain runs them in order, and one that yielded false would keep the later
// ones from running. The lambdas fetch ModServ::instance() when they are invoked, not while
// statics are still being initialised.
const bool registered =
    registerStartupWindow(StartupWindow::FrmInsertVol,
                          [](QWidget &main) { FrmInsertVol::ensureInstance(ModServ::instance(), &main); }) &&
    registerAction(MainAction::VolunteerMgmt,
                   [](QWidget &origin) {
                       // The password comes first: a refusal returns before the window is fetched
                       // or shown.
                       if (!requestSectionAccess(ModServ::instance(), QStringLiteral("GESTVOL"), &origin))
                           return;
                       FrmInsertVol::ensureInstance(ModServ::instance(), origin.window()).exec();
                   }) &&
    registerAction(MainAction::VolunteerList,
                   [](QWidget &origin) {
                       // A local dialog: exec() blocks until it closes and the destructor then
                       // runs, so each opening starts from a new window.
                       FrmVolontari directory(ModServ::instance(), origin.window());
                       directory.exec();
                   }) &&
    registerAction(MainAction::Associates,
                   [](QWidget &origin) {
                       if (!requestSectionAccess(ModServ::instance(), QStringLiteral("SOCI"), &origin))
                           return;
                       // Built only after access is granted, so a refusal constructs no window.
                       FrmSoci members(origin.window(), ModServ::instance());
                       members.exec();
                   }) &&
    registerStartupWindow(StartupWindow::FrmTimbraturaManuale,
                          [](QWidget &mainWindow) { FrmTimbraturaManuale::ensureInstance(ModServ::instance(), &mainWindow); }) &&
    registerAction(DashboardEntry::NuovoIngresso, [](QWidget &origin) {
        FrmTimbraturaManuale::ensureInstance(ModServ::instance(), origin.window()).exec();
    });

} // namespace
} // namespace quadrillo
