// The personnel windows in the shell: "Gestione Personale" (long-lived,
// behind the GESTVOL password), "Elenco Personale e Rubrica" and "Elenco
// Soci" (behind the SOCI password).
#include "data/ModServ.h"
#include "personnel/ui/FrmInsertVol.h"
#include "personnel/ui/FrmSoci.h"
#include "personnel/ui/FrmVolontari.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/SectionAccess.h"

namespace quadrillo {
namespace {

const bool registered =
    registerStartupWindow(QStringLiteral("FrmInsertVol"), [](QWidget &main) { FrmInsertVol::instance(&main); }) &&
    registerAction(QStringLiteral("FrmAuto.acnVolunteerMgmt"),
                   [](QWidget &origin) {
                       if (!requestSectionAccess(QStringLiteral("GESTVOL"), &origin))
                           return;
                       FrmInsertVol::instance(origin.window())->exec();
                   }) &&
    registerAction(QStringLiteral("FrmAuto.acnVolunteerList"), [](QWidget &origin) {
        FrmVolontari directory(origin.window());
        directory.exec();
    }) &&
    registerAction(QStringLiteral("FrmAuto.acnAssociates"), [](QWidget &origin) {
        if (!requestSectionAccess(QStringLiteral("SOCI"), &origin))
            return;
        FrmSoci members(origin.window(), ModServ::instance());
        members.exec();
    });

} // namespace
} // namespace quadrillo
