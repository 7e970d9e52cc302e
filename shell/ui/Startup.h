#pragma once
// The start-up of the program after the data module: the main window and the
// dashboard, with the splash progress.
#include <QString>

namespace quadrillo {

class FrmAuto;

// Creates the main window (which opens the shared datasets) and the
// dashboard; an error in the dashboard's creation is reported and start-up
// goes on.
FrmAuto *createStartupWindows();

} // namespace quadrillo
