// The administration windows in the shell: "Gestione Clienti" (created, shown
// modally and freed on each use), the service templates (long-lived), the
// settings, the options and the database maintenance.
#include "admin/ui/FrmCliente.h"
#include "admin/ui/FrmDBDump.h"
#include "admin/ui/FrmModelli.h"
#include "admin/ui/frmImpostazioni.h"
#include "admin/ui/frmOpzioni.h"
#include "data/ModServ.h"
#include "shell/ui/Extensions.h"

namespace quadrillo {
namespace {

const bool registered =
    registerAction(MainAction::GestioneClienti, [](QWidget &origin) { FrmCliente::manage(ModServ::instance(), &origin); }) &&
    registerStartupWindow(StartupWindow::FrmModelli,
                          [](QWidget &mainWindow) { FrmModelli::ensureInstance(ModServ::instance(), &mainWindow); }) &&
    registerAction(MainAction::Modelli, [](QWidget &origin) { FrmModelli::showModal(ModServ::instance(), &origin); }) &&
    registerAction(MainAction::Impostazioni,
                   [](QWidget &origin) { openAdminSettings(ModServ::instance(), origin); }) &&
    registerAction(MainAction::Opzioni,
                   [](QWidget &origin) { frmOpzioni::ensureInstance(ModServ::instance(), &origin).exec(); }) &&
    registerAction(MainAction::MangeDB, [](QWidget &origin) {
        FrmDBDump window(ModServ::instance(), &origin);
        window.exec();
    });

} // namespace
} // namespace quadrillo
