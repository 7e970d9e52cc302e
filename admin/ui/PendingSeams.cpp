/*
 * Runs the handlers registered under fixed keys, and does nothing for a key without one.
 */
#include "admin/ui/PendingSeams.h"

#include "shell/ui/Extensions.h"

namespace quadrillo {

namespace {
void runIfRegistered(const QString &key)
{
    if (ActionHandler handler = actionHandler(key)) {
        // Exists only to satisfy the handler's parameter and is destroyed right after the call.
        QWidget none;
        handler(none);
    }
}
} // namespace

void refreshMapMenus()
{
    runIfRegistered(QStringLiteral("FrmAuto.refreshMapMenus"));
    runIfRegistered(QStringLiteral("FrmStrade.refreshMapMenus"));
}

void refreshFeeds()
{
    runIfRegistered(QStringLiteral("FrmMain.RefreshRss"));
}

} // namespace quadrillo
