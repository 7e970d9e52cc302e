#include "shell/ui/Startup.h"

#include "data/ErrorHandler.h"
#include "data/ModServ.h"
#include "shell/ui/Application.h"
#include "shell/ui/FrmAuto.h"
#include "shell/ui/FrmIntro.h"
#include "shell/ui/FrmMain.h"

namespace quadrillo {

FrmAuto *createStartupWindows()
{
    ModServ &mod = ModServ::instance();
    auto *main = new FrmAuto(mod);   // the splash, the shared datasets, the map menus, the title
    FrmIntro *splash = main->splash();

    mod.SetVersionNumber(QLatin1String(ProgramVersion));
    if (splash) {
        splash->SetVersion(QLatin1String(ProgramVersion));
        splash->StatusUpdate(QStringLiteral("Creazione Interfaccie"));
    }
    // The dashboard, hidden until the main window puts it in its first tab.
    // Every other window is created at its first opening.
    guarded([&] { (new FrmMain(mod, main))->hide(); });
    if (splash) {
        splash->SplashUpdate(100);
        splash->StatusUpdate(QStringLiteral("pronto!"));
    }
    return main;
}

} // namespace quadrillo
