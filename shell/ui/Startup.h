#pragma once
// The start-up of the program after the data module: the main window and the
// dashboard, with the splash progress. The main window shows at once; the
// dashboard reads its lists right after the window's first paint, and only
// then does the splash say "pronto!".
#include <QString>
#include <functional>

namespace quadrillo {

class FrmAuto;

// Creates the main window (which opens the shared datasets) and the
// dashboard; an error in the dashboard's creation is reported and start-up
// goes on without it.
FrmAuto *createStartupWindows();

// Runs `ready` once the desk can be used: the main window shown and painted
// and the dashboard's lists read, whatever they found (right as that read
// ends, after the splash said "pronto!"). From the event loop at once when
// there is no dashboard or it is ready already.
void whenDeskReady(FrmAuto *main, const std::function<void()> &ready);

} // namespace quadrillo
