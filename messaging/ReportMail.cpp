/*
 * Composes an error report as a plain text mail and sends it either straight to an SMTP server
 * through the transport plugin or through a local sendmail program. Both ways first check the
 * settings with mailSettingsProblem, then build the message with composeReportMail, and block
 * until the transfer ends or times out. The result is a SendOutcome holding success and, on
 * failure, the reason. Settings are copied out of the data module beforehand, so the sending
 * functions do not touch it.
 */
#include "messaging/ReportMail.h"

#include "data/ModServ.h"
#include "data/FeaturePlugins.h"
#include "messaging/ErrorReport.h"
#include "messaging/MailTransport.h"

#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUuid>


namespace quadrillo {

MailSettings mailSettingsOf(const ModServ &mod)
{
    MailSettings s;
    s.useClient = mod.settings.useClient;
    s.mailTo = mod.settings.mailTo;
    s.smtpHost = mod.settings.smtpHost;
    // Zero or a negative port means the standard port 25. A port above 65535 passes here and is
    // refused later by mailSettingsProblem.
    s.smtpPort = mod.settings.smtpPort > 0 ? mod.settings.smtpPort : 25;
    s.version = mod.VersionNumber();
    return s;
}

MailSettings reportMailSettings()
{
    const ModServ *desk = reportDesk();
    return desk ? mailSettingsOf(*desk) : MailSettings{};
}

QString reportSubject(const QString &version)
{
    return QStringLiteral("Errore in Quadrillo ") + version;
}

namespace {
bool isPlainAscii(const QString &text)
{
    // Control characters count as not plain, so a line break in a value is encoded by headerValue
    // and cannot begin a new header line.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// RFC 2047 for a header value that is not plain ASCII.
QByteArray headerValue(const QString &text)
{
    if (isPlainAscii(text))
        return text.toLatin1();
    // The UTF-8 bytes go out as Base64: "é" becomes "=?UTF-8?B?w6k=?=".
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray quotedPrintable(const QString &text, const QByteArray &eol)
{
    QString normal = text;
    // Line breaks are made uniform first, so that the split below sees one kind and the result
    // carries only the caller's eol.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray out;
    QList<QByteArray> lines = normal.toUtf8().split('\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();   // the text's own last line break
    for (const QByteArray &line : lines) {
        QByteArray current;
        for (int i = 0; i < line.size(); ++i) {
            const auto c = static_cast<unsigned char>(line.at(i));
            const bool last = i == line.size() - 1;
            QByteArray piece;
            // A blank at the end of a line is encoded, since mail programs may strip it: "a "
            // becomes "a=20". The equals sign opens an escape and so becomes "=3D"; bytes outside
            // ASCII are encoded one by one, "è" as "=C3=A8".
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                piece = QByteArray(1, char(c));
            else
                piece = "=" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
            // Quoted-printable allows 76 characters in a line; 75 leaves room for the "=" that
            // marks a soft break. Since a piece is added whole, an escape is never split: at 73
            // characters a three-character escape moves to the next line.
            if (current.size() + piece.size() > 75) {
                out += current + "=" + eol;
                current.clear();
            }
            // A dot opening a line is encoded, so that no transfer agent
            // takes a lone dot for the end of the message.
            if (current.isEmpty() && c == '.')
                piece = "=2E";
            // The dot test has to come after the wrapping above, which may have just emptied
            // current and made this character the first of a line.
            current += piece;
        }
        out += current + eol;
    }
    return out;
}

QByteArray rfc2822Date(const QDateTime &when)
{
    // Minutes from UTC. The sign is taken separately and the rest computed from the absolute
    // value: -210 gives "-0330", 330 gives "+0530".
    const int offset = when.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps day and month names in English, as mail headers require, whatever the
    // user's language.
    return (QLocale::c().toString(when, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) + zone).toLatin1();
}

} // namespace

QByteArray composeReportMail(const MailSettings &settings, const QString &body, const QDateTime &now, bool lf)
{
    // The line end is used for headers and body alike: "\n" for sendmail, CRLF for SMTP, as
    // SmtpTransfer::message requires.
    const QByteArray eol = lf ? "\n" : "\r\n";
    // Goes into the headers unencoded, so the settings must have passed mailSettingsProblem
    // before.
    const QByteArray address = settings.mailTo.toLatin1();
    QByteArray m;
    m += "Date: " + rfc2822Date(now) + eol;
    m += "From: " + address + eol;
    m += "To: " + address + eol;
    m += "Subject: " + headerValue(reportSubject(settings.version)) + eol;
    m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@quadrillo.invalid>" + eol;
    m += "MIME-Version: 1.0" + eol;
    m += "Content-Type: text/plain; charset=UTF-8" + eol;
    m += "Content-Transfer-Encoding: quoted-printable" + eol;
    m += QByteArray("X-Mailer: ") + MailAgent + eol;
    m += "x-application-version: " + headerValue(settings.version) + eol;
    m += QByteArray("x-application-name: ") + MailAgent + eol;
    // The empty line ends the headers; a header added after it would become part of the body.
    m += eol;
    m += quotedPrintable(body, eol);
    return m;
}

QString mailSettingsProblem(const MailSettings &settings, bool forSmtp)
{
    // One plain address: it goes into headers and the envelope as it is.
    static const QRegularExpression address(QStringLiteral("^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9.-]+$"));
    if (!address.match(settings.mailTo).hasMatch())
        return QStringLiteral("indirizzo del destinatario (MAILTO) non valido: \"%1\"").arg(settings.mailTo);
    if (forSmtp) {
        // Either a name or IPv4 address, or an IPv6 address in square brackets: "[::1]" is
        // accepted, "::1" is not. An empty host is refused too.
        static const QRegularExpression host(QStringLiteral("^([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])$"));
        if (!host.match(settings.smtpHost).hasMatch())
            return QStringLiteral("server di posta (SMTPHOST) non valido: \"%1\"").arg(settings.smtpHost);
        if (settings.smtpPort <= 0 || settings.smtpPort > 65535)
            return QStringLiteral("porta del server di posta (SMTPPORT) non valida: %1").arg(settings.smtpPort);
    }
    return {};
}

SendOutcome sendReportBySmtp(const MailSettings &settings, const QString &body)
{
    if (const QString problem = mailSettingsProblem(settings, true); !problem.isEmpty())
        return {false, problem};
    // The transport is a plugin library, read at the first report sent this
    // way (on a worker thread).
    QString problem;
    auto *transport = loadFeaturePlugin<MailTransport>(QString::fromLatin1(MailTransportFile),
                                                       QuadrilloMailTransport_iid, problem);
    if (!transport)
        return {false, QStringLiteral("invio della posta non disponibile: ") + problem};
    SmtpTransfer transfer;
    transfer.host = settings.smtpHost;
    transfer.port = settings.smtpPort;
    transfer.envelope = "<" + settings.mailTo.toLatin1() + ">";
    transfer.message = composeReportMail(settings, body);
    transfer.connectTimeoutSeconds = settings.connectTimeoutSeconds;
    transfer.totalTimeoutSeconds = settings.totalTimeoutSeconds;
    // The transport reports success as an empty text, so the same string gives both the flag and
    // the reason.
    const QString error = transport->send(transfer);
    return {error.isEmpty(), error};
}

QString findSendmail()
{
    QString found = QStandardPaths::findExecutable(QStringLiteral("sendmail"));
    // The system directories are tried second because they are often absent from an ordinary
    // user's PATH. The result is empty when neither search finds the program.
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("sendmail"),
                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/lib"),
                                                QStringLiteral("/usr/local/sbin")});
    return found;
}

SendOutcome sendReportThroughSendmail(const MailSettings &settings, const QString &body, const QString &program)
{
    // Host and port are not checked, since sendmail uses its own configuration for delivery.
    if (const QString problem = mailSettingsProblem(settings, false); !problem.isEmpty())
        return {false, problem};
    QProcess process;
    // Error output is merged into standard output, so that readAll below can quote it in the
    // failure text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // -t: recipients from the headers; -oi: a lone dot does not end the message.
    process.start(program, {QStringLiteral("-t"), QStringLiteral("-oi")});
    if (!process.waitForStarted(10000))
        return {false, process.errorString()};
    process.write(composeReportMail(settings, body, QDateTime::currentDateTime(), true));
    // With the channel closed, sendmail sees the end of its input, which is what ends the message
    // under -oi. Without this it would keep waiting until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(settings.totalTimeoutSeconds * 1000)) {
        process.kill();
        process.waitForFinished(2000);
        return {false, QStringLiteral("il programma di posta non ha risposto")};
    }
    // A crash and a nonzero exit code both count as failure. Exit code 0 means that the program
    // took the message, not that it has been delivered.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
        return {false, QStringLiteral("%1 ha risposto con il codice %2%3")
                           .arg(program)
                           .arg(process.exitCode())
                           .arg(output.isEmpty() ? QString() : QStringLiteral(": ") + output)};
    }
    return {true, {}};
}

} // namespace quadrillo
