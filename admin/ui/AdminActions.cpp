// The registries in the shell: "Gestione Clienti" (created, shown modally and
// freed on each use) and the service templates (long-lived).
#include "admin/ui/FrmCliente.h"
#include "admin/ui/FrmModelli.h"
#include "shell/ui/Extensions.h"

namespace quadrillo {
namespace {

const bool registered =
    registerAction(MainAction::GestioneClienti, [](QWidget &origin) { FrmCliente::manage(&origin); }) &&
    registerStartupWindow(StartupWindow::FrmModelli,
                          [](QWidget &mainWindow) { FrmModelli::ensureInstance(&mainWindow); }) &&
    registerAction(MainAction::Modelli, [](QWidget &origin) { FrmModelli::showModal(&origin); });

} // namespace
} // namespace quadrillo
