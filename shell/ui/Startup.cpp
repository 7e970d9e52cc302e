/*
 * Creates the main window first, then looks up the creator of each long-lived window by name and
 * runs it with the main window as its argument. Splash text and progress follow the groups; the
 * splash pointer is tested before each use because it may be null.
 */
#include "shell/ui/Startup.h"

#include "data/ErrorHandler.h"
#include "data/ModServ.h"
#include "shell/ui/Application.h"
#include "shell/ui/FrmAuto.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmIntro.h"

namespace quadrillo {

namespace {
struct StartupGroup {
    QStringList windows;
    // Splash progress shown once the whole group has been tried: 15 after the first group, 100
    // after the last.
    int progressAfter;
};
} // namespace

FrmAuto *createStartupWindows()
{
    auto *main = new FrmAuto(ModServ::instance());
    FrmIntro *splash = main->splash();

    auto create = [main](const QString &name) {
        // A name with no registered creator is skipped without a message, and the progress still
        // moves on.
        if (WindowCreator creator = startupWindow(name))
            guarded([&] { creator(*main); });
    };
    create(StartupWindow::FrmManuale);

    ModServ::instance().SetVersionNumber(QLatin1String(ProgramVersion));
    if (splash)
        splash->SetVersion(QLatin1String(ProgramVersion));
    if (splash)
        splash->StatusUpdate(QStringLiteral("Creazione Interfaccie"));

    const StartupGroup groups[] = {
        {{StartupWindow::frmOpzioni, StartupWindow::FrmMissioneMancante, StartupWindow::FrmTimbraturaManuale}, 15},
        {{StartupWindow::FrmDBDump, StartupWindow::FrmElServ}, 40},
        {{StartupWindow::FrmPassword, StartupWindow::FrmInsertVol}, 60},
        {{StartupWindow::frmAbout, StartupWindow::FrmMain}, 75},
        {{StartupWindow::frmDispoMezzi, StartupWindow::FrmShowSocio}, 85},
        {{StartupWindow::FrmModelli}, 95},
        {{StartupWindow::FrmChangePassword, StartupWindow::FrmFind}, 100},
    };
    for (const StartupGroup &group : groups) {
        for (const QString &name : group.windows)
            create(name);
        if (splash)
            splash->SplashUpdate(group.progressAfter);
    }
    if (splash)
        splash->StatusUpdate(QStringLiteral("pronto!"));
    return main;
}

} // namespace quadrillo
