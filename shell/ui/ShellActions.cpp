// The shell's own windows in the registry: the dashboard (created at start-up,
// hidden until the main window puts it in its first tab, and the one that
// re-reads the live lists), the section password window and "Cambio Password".
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmChangePassword.h"
#include "shell/ui/FrmMain.h"
#include "shell/ui/FrmPassword.h"

namespace quadrillo {
namespace {

const bool registered =
    registerStartupWindow(StartupWindow::FrmMain,
                          [](QWidget &mainWindow) {
                              auto *dashboard = new FrmMain(&mainWindow);
                              dashboard->hide();
                          }) &&
    registerDashboardRefresh([] {
        if (FrmMain *dashboard = FrmMain::instance())
            dashboard->RefreshQuery();
    }) &&
    registerStartupWindow(StartupWindow::FrmPassword,
                          [](QWidget &mainWindow) { FrmPassword::ensureInstance(&mainWindow); }) &&
    registerStartupWindow(StartupWindow::FrmChangePassword,
                          [](QWidget &mainWindow) { FrmChangePassword::ensureInstance(&mainWindow); }) &&
    registerAction(MainAction::CambioPassword,
                   [](QWidget &origin) { FrmChangePassword::ensureInstance(origin.window()).exec(); });

} // namespace
} // namespace quadrillo
