#pragma once
// The program-wide error report: installs the report dialog as the handler
// of unhandled errors (data/ErrorHandler.h), shows it (or, when one is
// already open, the plain error box), sends reports, and offers at start-up
// the report a crash left behind.
#include "messaging/ErrorReport.h"

#include <QString>

class QWidget;

namespace quadrillo {

// From now on every unhandled error shows the report dialog. Errors reported
// on a worker thread are handed to the user-interface thread first.
void installErrorReportDialog();

// Shows the report of an error reported now (what the installed handler
// does). While a report dialog is open the plain error box shows instead.
void showErrorReport(const QString &className, const QString &message);
// Shows a prepared report (a crash report).
void showErrorReport(const ErrorReport &report);
bool errorReportShowing();

// "&Send": mails the report text as configured (section DEBUG): SMTP, or the
// workstation's mail program ("sendmail -t", else the desktop's mail
// composer, pre-filled). "Errore inviato a " + MAILTO shows only when the
// message really left; a failure says why. The window stays usable while
// the message goes out.
void sendErrorReport(const QString &reportText);

// At start-up: when a crash left its report, shows it in the report dialog,
// from which the operator may send it.
void offerPendingCrashReport(QWidget *parent = nullptr);

// Texts of the sending outcome.
QString sentText(const QString &mailTo);            // "Errore inviato a " + MAILTO
QString sendFailedText(const QString &reason);
QString composerOpenedText(const QString &mailTo);

} // namespace quadrillo
