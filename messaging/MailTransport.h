#pragma once
// The SMTP transfer of one message, in a plugin library (messaging/plugins,
// libquadrillo_mail.so): the only part of the program that links libcurl,
// whose TLS, Kerberos and LDAP libraries would otherwise be read and started
// at every start of the program. messaging/ReportMail loads it at the first
// report sent straight to a mail server.
#include <QByteArray>
#include <QString>
#include <QtPlugin>

namespace quadrillo {

struct SmtpTransfer {
    QString host;
    int port = 25;
    QByteArray envelope;   // "<address>": sender and recipient alike
    QByteArray message;    // the whole message, lines ending with CRLF
    int connectTimeoutSeconds = 15;
    int totalTimeoutSeconds = 60;
};

class MailTransport {
public:
    virtual ~MailTransport() = default;
    // Connects, sends (STARTTLS when the server offers it) and disconnects;
    // empty when the server took the message, otherwise why not. Blocks;
    // safe from any thread.
    virtual QString send(const SmtpTransfer &transfer) = 0;
};

// The plugin's file.
inline constexpr char MailTransportFile[] = "libquadrillo_mail.so";

} // namespace quadrillo

#define QuadrilloMailTransport_iid "org.quadrillo.MailTransport/1"
Q_DECLARE_INTERFACE(quadrillo::MailTransport, QuadrilloMailTransport_iid)
