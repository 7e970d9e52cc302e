#pragma once
// The mission SMS window ("Invio SMS"), opened modally by the "&S.M.S."
// button of a service frame with the record's data module. The window
// registers itself here; until it does, the button tells the operator that
// the function is not available yet.
#include <QWidget>
#include <functional>

namespace quadrillo {

class dmdServizi;

using MissionSmsWindow = std::function<void(QWidget &owner, dmdServizi &dm)>;
bool registerMissionSmsWindow(MissionSmsWindow window);
// Shows the registered window modally, or the "not implemented" notice.
void showMissionSms(QWidget &owner, dmdServizi &dm);

} // namespace quadrillo
