// Where the messaging windows plug into the main window.
#include "data/ModServ.h"
#include "messaging/ui/frmSms.h"
#include "shell/ui/Extensions.h"

namespace quadrillo {

namespace {
// "Archivio SMS": the shell refuses it while SMS handling is off.
void showSmsArchive(QWidget &)
{
    frmSms &window = frmSms::ensureInstance(ModServ::instance());
    window.show();
    window.raise();
    window.activateWindow();
}

const bool registered = registerAction(MainAction::Sms, showSmsArchive);
} // namespace

} // namespace quadrillo
