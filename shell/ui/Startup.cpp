#include "shell/ui/Startup.h"

#include "data/ErrorHandler.h"
#include "data/ModServ.h"
#include "shell/ui/Application.h"
#include "shell/ui/FrmAuto.h"
#include "shell/ui/FrmIntro.h"

#include <functional>
#include <vector>

namespace quadrillo {

namespace {
using WindowStep = std::function<void(FrmAuto *)>;

struct StartupGroup {
    std::vector<WindowStep> windows;
    int progressAfter;
};
} // namespace

FrmAuto *createStartupWindows()
{
    auto *main = new FrmAuto();
    FrmIntro *splash = main->splash();

    // FrmManuale comes here.

    ModServ::instance().SetVersionNumber(QLatin1String(ProgramVersion));
    if (splash)
        splash->SetVersion(QLatin1String(ProgramVersion));
    if (splash)
        splash->StatusUpdate(QStringLiteral("Creazione Interfaccie"));

    const std::vector<StartupGroup> groups = {
        {{/* frmOpzioni, FrmMissioneMancante, FrmTimbraturaManuale */}, 15},
        {{/* FrmDBDump, FrmElServ */}, 40},
        {{/* FrmPassword, FrmInsertVol */}, 60},
        {{/* frmAbout, FrmMain */}, 75},
        {{/* frmDispoMezzi, FrmShowSocio */}, 85},
        {{/* FrmModelli */}, 95},
        {{/* FrmChangePassword, FrmFind */}, 100},
    };
    for (const StartupGroup &group : groups) {
        for (const WindowStep &create : group.windows)
            guarded([&] { create(main); });
        if (splash)
            splash->SplashUpdate(group.progressAfter);
    }
    if (splash)
        splash->StatusUpdate(QStringLiteral("pronto!"));
    return main;
}

} // namespace quadrillo
