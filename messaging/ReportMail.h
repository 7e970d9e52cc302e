#pragma once
// Sending an error report to the maintainers: straight to the mail server
// (SMTP through the mail transport plugin, messaging/MailTransport.h:
// libcurl, STARTTLS when the server offers it), or, when the
// workstation's mail program is to be used, through the local mail transfer
// program ("sendmail -t"). The calls block: run them off the user-interface
// thread (see messaging/ui/ErrorReporting.h).
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace quadrillo {

class ModServ;

inline constexpr auto MailAgent = "Quadrillo Centralino";

struct MailSettings {
    bool useClient = false;
    QString mailTo;
    QString smtpHost;
    int smtpPort = 25;
    QString version;
    int connectTimeoutSeconds = 15;
    int totalTimeoutSeconds = 60;
};

// From the held settings of a data module (section DEBUG) and its version
// number.
MailSettings mailSettingsOf(const ModServ &mod);
// Those of the report desk (messaging/ErrorReport.h); the defaults without one.
MailSettings reportMailSettings();

// "Errore in Quadrillo " + version.
QString reportSubject(const QString &version);

// The whole message: headers (From and To `mailTo`, the subject, the mail
// agent, "x-application-version", "x-application-name"), a plain UTF-8 body
// in quoted-printable. Lines end with CRLF, or LF when `lf` (sendmail).
QByteArray composeReportMail(const MailSettings &settings, const QString &body,
                             const QDateTime &now = QDateTime::currentDateTime(), bool lf = false);

struct SendOutcome {
    bool sent = false;
    QString error;   // why not, when not sent
};

// Checks what the message would need (an address, a host) without sending.
QString mailSettingsProblem(const MailSettings &settings, bool forSmtp);

SendOutcome sendReportBySmtp(const MailSettings &settings, const QString &body);

// The local mail transfer program ("sendmail" on the search path or in the
// system folders); empty when none is installed.
QString findSendmail();
SendOutcome sendReportThroughSendmail(const MailSettings &settings, const QString &body, const QString &program);

} // namespace quadrillo
