#include "shell/ui/Startup.h"

#include "data/ErrorHandler.h"
#include "data/ModServ.h"
#include "shell/ui/Application.h"
#include "shell/ui/FrmAuto.h"
#include "shell/ui/FrmIntro.h"
#include "shell/ui/FrmMain.h"

#include <QPointer>
#include <QTimer>

namespace quadrillo {

namespace {
void showReady(FrmIntro *splash)
{
    if (!splash)
        return;
    splash->SplashUpdate(100);
    splash->StatusUpdate(QStringLiteral("pronto!"));
}
} // namespace

FrmAuto *createStartupWindows()
{
    ModServ &mod = ModServ::instance();
    auto *main = new FrmAuto(mod);   // the splash, the shared datasets, the map menus, the title
    QPointer<FrmIntro> splash = main->splash();

    mod.SetVersionNumber(QLatin1String(ProgramVersion));
    if (splash) {
        splash->SetVersion(QLatin1String(ProgramVersion));
        splash->StatusUpdate(QStringLiteral("Creazione Interfaccie"));
    }
    // The dashboard, hidden until the main window puts it in its first tab.
    // Every other window is created at its first opening.
    FrmMain *dashboard = nullptr;
    guarded([&] {
        dashboard = new FrmMain(mod, main);
        dashboard->hide();
    });
    if (!dashboard) {
        showReady(splash);
        return main;
    }
    if (splash)
        splash->SplashUpdate(75);
    // Its lists are read once the main window is painted; then the desk can be used.
    QObject::connect(dashboard, &FrmMain::firstReadStarted, main, [splash] {
        if (splash)
            splash->StatusUpdate(QStringLiteral("\"Principale\""));
    });
    QObject::connect(dashboard, &FrmMain::ready, main, [splash] { showReady(splash); });
    return main;
}

void whenDeskReady(FrmAuto *main, const std::function<void()> &ready)
{
    FrmMain *dashboard = FrmMain::instance();
    if (!dashboard || dashboard->isReady()) {
        QTimer::singleShot(0, main, ready);
        return;
    }
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(dashboard, &FrmMain::ready, main, [once, ready] {
        QObject::disconnect(*once);
        ready();
    });
}

} // namespace quadrillo
