#pragma once
// Fatal signals (segmentation fault, abort, bus error, arithmetic error,
// illegal instruction): before the program ends, the report with the stack is
// written to the user's data folder; the next start finds it and offers to
// send it.
#include <QString>

namespace quadrillo {

// ~/.local/share/quadrillo (XDG data home), where the report is written.
QString crashReportFolder();
QString crashReportPath(const QString &folder);

// Installs the handlers for the fatal signals. Everything the handler needs
// is prepared here; the handler itself only writes what was prepared, the
// signal, the address and the stack, then lets the signal end the program.
void installCrashHandler(const QString &folder = crashReportFolder());

struct PendingCrashReport {
    bool found = false;
    QString message;   // what the dialog shows
    QString details;   // as written at the crash
};

// Reads the report left by a crash, if any, and moves it aside (it is
// offered once; the last one stays in the folder as "...-precedente.txt").
PendingCrashReport takePendingCrashReport(const QString &folder = crashReportFolder());

} // namespace quadrillo
