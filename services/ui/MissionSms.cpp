/*
 * Holds one window-opening function in a function-local static, ready even for registration during
 * static initialisation, and calls it, or shows a notice while it is empty.
 */
#include "services/ui/MissionSms.h"

#include "data/Utils.h"

namespace quadrillo {

namespace {
MissionSmsWindow &registered()
{
    static MissionSmsWindow window;
    return window;
}
} // namespace

bool registerMissionSmsWindow(MissionSmsWindow window)
{
    registered() = std::move(window);
    return true;
}

void showMissionSms(QWidget &owner, dmdServizi &dm)
{
    if (const MissionSmsWindow &window = registered())
        window(owner, dm);
    else
        ShowNotImplemented();
}

} // namespace quadrillo
