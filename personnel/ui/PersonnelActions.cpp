// The personnel windows in the shell: "Gestione Personale" (long-lived,
// behind the GESTVOL password) and "Elenco Personale e Rubrica".
#include "personnel/ui/FrmInsertVol.h"
#include "personnel/ui/FrmVolontari.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/SectionAccess.h"

namespace quadrillo {
namespace {

const bool registered =
    registerStartupWindow(QStringLiteral("FrmInsertVol"), [](QWidget &main) { FrmInsertVol::ensureInstance(&main); }) &&
    registerAction(QStringLiteral("FrmAuto.acnVolunteerMgmt"),
                   [](QWidget &origin) {
                       if (!requestSectionAccess(QStringLiteral("GESTVOL"), &origin))
                           return;
                       FrmInsertVol::ensureInstance(origin.window()).exec();
                   }) &&
    registerAction(QStringLiteral("FrmAuto.acnVolunteerList"), [](QWidget &origin) {
        FrmVolontari directory(origin.window());
        directory.exec();
    });

} // namespace
} // namespace quadrillo
