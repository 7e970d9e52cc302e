#pragma once
// The end of a run. main() calls it once the desk is closed: its windows
// deleted (the shared datasets closed with the main window), the data module
// gone (its sessions closed on the server, the live updates' thread ended,
// the suggestion reads stopped) and the one-copy socket removed. What is left
// then is Qt's own teardown and the libraries' static destructors, which
// keep nothing of the run and take a couple of milliseconds, so the process
// ends at once instead.
//
// Qt's teardown still runs when part of it matters:
// - the clipboard holds what this program copied: only Qt's teardown hands
//   it to the desktop's clipboard keeper, so that it outlives the program;
// - work runs on Qt's shared thread pool (a backup being written, a password
//   check): the teardown waits for it.
// A database session still open anywhere is closed first either way.
namespace quadrillo {

// Ends the process with `code` when nothing but Qt's teardown is left;
// otherwise returns `code` for main() to return.
int endRun(int code);

} // namespace quadrillo
