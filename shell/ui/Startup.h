#pragma once
// The start-up of the program after the data module: the main window and the
// windows that live for the whole run, with the splash progress.
#include <QString>

namespace quadrillo {

class FrmAuto;

// Creates the main window and the long-lived windows in their fixed order;
// an error in one window's creation is reported and start-up goes on.
FrmAuto *createStartupWindows();

} // namespace quadrillo
