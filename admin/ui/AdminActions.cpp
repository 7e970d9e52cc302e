// The administration windows in the shell: the settings, the options and the
// database maintenance. The registries' windows (clients, templates) register
// in registries/ui/RegistriesActions.cpp.
#include "admin/ui/FrmDBDump.h"
#include "admin/ui/frmImpostazioni.h"
#include "admin/ui/frmOpzioni.h"
#include "data/ModServ.h"
#include "shell/ui/Extensions.h"

namespace quadrillo {
namespace {

const bool registered =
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
