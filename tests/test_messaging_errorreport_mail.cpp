// Sending the error report: to a real SMTP server started here on
// 127.0.0.1 (Debian's python3-aiosmtpd), through the local mail transfer
// program, and the failures that must never be reported as sent.
#include "messaging/ErrorReport.h"
#include "messaging/ReportMail.h"
#include "messaging/ui/ErrorReporting.h"
#include "shell/ui/Application.h"
#include "tests/support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QProcess>
#include <QTcpServer>
#include <QtTest>

using namespace quadrillo;

namespace {
// Serves as sender and recipient alike, so the tests expect it in both From and To.
const QString MailTo = QStringLiteral("assistenza@croce.example");

// Records every message it accepts as one JSON line: envelope, headers and
// the decoded body.
const char *const ServerScript = R"PY(
import sys, json, email, email.policy
from aiosmtpd.controller import Controller
port, out = int(sys.argv[1]), sys.argv[2]
class Recorder:
    async def handle_DATA(self, server, session, envelope):
        msg = email.message_from_bytes(envelope.content, policy=email.policy.default)
        record = {"from": envelope.mail_from, "to": envelope.rcpt_tos,
                  "headers": {k.lower(): str(v) for k, v in msg.items()},
                  "body": msg.get_content()}
        with open(out, "a") as f:
            f.write(json.dumps(record) + "\n")
        return "250 OK"
tls = {}
if len(sys.argv) > 4:
    import ssl
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(sys.argv[3], sys.argv[4])
    tls = {"tls_context": context, "require_starttls": True}
controller = Controller(Recorder(), hostname="127.0.0.1", port=port, **tls)
controller.start()
print("ready", flush=True)
sys.stdin.read()
controller.stop()
)PY";

// Port 0 lets the system pick an unused one. The probe closes on return, which leaves the number
// for a server to take, or for nobody where a refused connection is wanted.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Tries the system's own interpreter first, the one a Debian package installs its modules for,
// then whichever python3 comes first on the path. An empty result means that neither can import
// the module.
QString pythonWithAiosmtpd()
{
    for (const QString &candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess check;
        check.start(candidate, {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
        // An interpreter that is missing, hangs, crashes or fails the import is passed over. The
        // exit code means something only after a normal exit, so that is checked first.
        if (check.waitForFinished(20000) && check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0)
            return candidate;
    }
    return {};
}

// A report with what a mail transfer may mangle: accented letters, a long
// line, a line that is a lone dot, trailing blanks.
QString sampleReport()
{
    // In SMTP a lone dot ends the message, and the receiver strips the first dot from other lines,
    // so both dot lines survive only if the sender doubles that dot. The text has no final line
    // break; the server test expects exactly one to be added.
    return QStringLiteral("Errore di connessione al database: perché è caduta.\n"
                          "Exception class: DbError\nException address: 00007f0000001234\n") +
           QString(78, QLatin1Char('-')) + QStringLiteral("\n.\n.riga con punto\nfine riga con spazi   \n") +
           QString(120, QLatin1Char('x'));
}
} // namespace

// One plain server runs for the whole class and appends what it accepts to the received file. That
// file is removed before each test, so messages() tells what the current test has sent.
class ErrorReportMailTest : public QObject {
    Q_OBJECT
    std::shared_ptr<test::ScriptedPrompter> prompts;
    // Declared before the server process and so destroyed after it: the folder outlives the
    // program that writes into it.
    QTemporaryDir work;
    QProcess server;
    quint16 serverPort = 0;
    QString received;

    // Reads the file again at each call. The server creates it with its first message, so a
    // missing file gives an empty list. The piece after the last line break is empty and is
    // skipped.
    QList<QJsonObject> messages()
    {
        QList<QJsonObject> out;
        QFile file(received);
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    out << QJsonDocument::fromJson(line).object();
        return out;
    }

private slots:
    void initTestCase()
    {
        test::recreateDatabase();
        const QString python = pythonWithAiosmtpd();
        QVERIFY2(!python.isEmpty(), "python3 with aiosmtpd (Debian package python3-aiosmtpd) is needed");
        received = work.filePath(QStringLiteral("received.jsonl"));
        serverPort = freePort();
        // With -c the remaining arguments become argv[1] and up, here the port and the output
        // file. The script turns on TLS only when it also gets a certificate and a key.
        server.start(python, {QStringLiteral("-c"), QString::fromLatin1(ServerScript), QString::number(serverPort), received});
        QVERIFY(server.waitForStarted(10000));
        // The script prints its line after the controller has started, so from here on the port
        // takes connections and no test can come too early.
        QVERIFY(server.waitForReadyRead(20000));
        QCOMPARE(server.readLine().trimmed(), QByteArray("ready"));
    }
    void cleanupTestCase()
    {
        // The script sits in sys.stdin.read(). Closing its input ends that read and lets it stop
        // the controller; kill() is left for a server that does not end in ten seconds.
        server.closeWriteChannel();
        if (!server.waitForFinished(10000))
            server.kill();
    }
    void init()
    {
        prompts = test::installScriptedPrompter();
        // The server opens the file anew for each message, so deleting it between tests does not
        // disturb it.
        QFile::remove(received);
    }
    // Qt Test calls this after a failed test too, so the next one does not begin with a pointer to
    // a desk that died with the previous test function.
    void cleanup() { setReportDesk(nullptr); }

    void reportReachesTheSmtpServer()
    {
        test::ProgramFolder folder(QStringLiteral("[DEBUG]\nUSECLIENT=False\nMAILTO=%1\nSMTPHOST=127.0.0.1\nSMTPPORT=%2\n")
                                       .arg(MailTo)
                                       .arg(serverPort));
        auto mod = test::makeModServ(folder);
        setReportDesk(mod.get());   // as start-up does
        // Set before sending, as the version goes into the subject and into a header.
        mod->SetVersionNumber(QStringLiteral("5.0"));
        // Sending is over when this returns, the box included, so the checks need no wait. The
        // server writes its record before it answers 250, so a message reported as sent is already
        // in the file.
        sendErrorReport(sampleReport());

        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Errore inviato a ") + MailTo});
        QCOMPARE(prompts->messages.first().kind, PromptKind::Information);
        const QList<QJsonObject> got = messages();
        QCOMPARE(got.size(), 1);
        const QJsonObject mail = got.first();
        // The envelope addresses, which decide the delivery, travel apart from the headers that a
        // mail reader shows, so each pair is checked by itself.
        QCOMPARE(mail.value(QStringLiteral("from")).toString(), MailTo);
        QCOMPARE(mail.value(QStringLiteral("to")).toArray(), QJsonArray{MailTo});
        const QJsonObject headers = mail.value(QStringLiteral("headers")).toObject();
        // The script stores header names in lower case, so they are looked up that way whatever
        // case was sent.
        QCOMPARE(headers.value(QStringLiteral("subject")).toString(), QStringLiteral("Errore in Quadrillo 5.0"));
        QCOMPARE(headers.value(QStringLiteral("from")).toString(), MailTo);
        QCOMPARE(headers.value(QStringLiteral("to")).toString(), MailTo);
        QCOMPARE(headers.value(QStringLiteral("x-application-name")).toString(), QStringLiteral("Quadrillo Centralino"));
        QCOMPARE(headers.value(QStringLiteral("x-application-version")).toString(), QStringLiteral("5.0"));
        QCOMPARE(headers.value(QStringLiteral("x-mailer")).toString(), QStringLiteral("Quadrillo Centralino"));
        // Only its presence is checked, as the value changes with each run.
        QVERIFY(headers.contains(QStringLiteral("date")));
        QString body = mail.value(QStringLiteral("body")).toString();
        // Mail travels with CR LF line ends, while the report has bare LF, so the CRs go before
        // the comparison.
        body.remove(QLatin1Char('\r'));
        // Full equality shows that accents, the long line, the dots and the trailing blanks all
        // came through unchanged.
        QCOMPARE(body, sampleReport() + QLatin1Char('\n'));
    }

    // debug is the rest of the [DEBUG] section. reason is a word that the error box must contain
    // in any case of letters, so that the user learns what to look at.
    void failuresAreNeverReportedAsSent_data()
    {
        QTest::addColumn<QString>("debug");
        QTest::addColumn<QString>("reason");
        // Nobody listens on the port from freePort(), so the connection is refused.
        QTest::newRow("refused connection")
            << QStringLiteral("MAILTO=%1\nSMTPHOST=127.0.0.1\nSMTPPORT=%2\n").arg(MailTo).arg(freePort())
            << QStringLiteral("connect");
        // The port here is that of the running server, already set because Qt Test calls data
        // functions after initTestCase(). A connection would work, so the failure must come from
        // the setting, and the box has to name its key.
        QTest::newRow("two addresses") << QStringLiteral("MAILTO=%1, altro@croce.example\nSMTPHOST=127.0.0.1\nSMTPPORT=%2\n")
                                              .arg(MailTo)
                                              .arg(serverPort)
                                       << QStringLiteral("MAILTO");
        QTest::newRow("host with a path") << QStringLiteral("MAILTO=%1\nSMTPHOST=127.0.0.1/x\nSMTPPORT=%2\n").arg(MailTo).arg(serverPort)
                                          << QStringLiteral("SMTPHOST");
    }
    void failuresAreNeverReportedAsSent()
    {
        QFETCH(QString, debug);
        QFETCH(QString, reason);
        test::ProgramFolder folder(QStringLiteral("[DEBUG]\nUSECLIENT=False\n") + debug);
        auto mod = test::makeModServ(folder);
        setReportDesk(mod.get());   // as start-up does
        sendErrorReport(sampleReport());
        // Exactly one box: a success message beside the error would make two.
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages.first().kind, PromptKind::Error);
        const QString text = prompts->messages.first().text;
        QVERIFY2(text.startsWith(QStringLiteral("Invio dell'errore non riuscito:\n")), qPrintable(text));
        QVERIFY2(text.contains(reason, Qt::CaseInsensitive), qPrintable(text));
        // Matters most for the rows that point at the running server, where a message could have
        // arrived.
        QVERIFY(messages().isEmpty());
    }

    void serverOfferingStartTlsGetsOnlyAnEncryptedMessage()
    {
        // The server offers STARTTLS with a certificate nobody vouches for:
        // the report goes encrypted or not at all, never in clear.
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty())
            QSKIP("openssl is needed to make the server's certificate");
        const QString cert = work.filePath(QStringLiteral("cert.pem")), key = work.filePath(QStringLiteral("key.pem"));
        QProcess make;
        // The certificate is signed with its own key, so no authority known to the sender stands
        // behind it. The -nodes option leaves the key without a passphrase, which nobody could
        // type in for the server.
        make.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                             QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                             QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
        QVERIFY(make.waitForFinished(60000) && make.exitCode() == 0);
        const quint16 port = freePort();
        QProcess tlsServer;
        // The certificate and the key bring sys.argv to five entries, which meets the script's
        // test for more than four. This server then demands STARTTLS, and it writes to the same
        // file that messages() reads.
        tlsServer.start(pythonWithAiosmtpd(), {QStringLiteral("-c"), QString::fromLatin1(ServerScript), QString::number(port),
                                               received, cert, key});
        QVERIFY(tlsServer.waitForReadyRead(20000));

        // USECLIENT is left out, so the default applies, which is to talk to the server; the next
        // test checks that default.
        test::ProgramFolder folder(QStringLiteral("[DEBUG]\nMAILTO=%1\nSMTPHOST=127.0.0.1\nSMTPPORT=%2\n").arg(MailTo).arg(port));
        auto mod = test::makeModServ(folder);
        setReportDesk(mod.get());   // as start-up does
        sendErrorReport(sampleReport());
        // Shut down before the checks, since a failed one leaves the function at once.
        tlsServer.closeWriteChannel();
        if (!tlsServer.waitForFinished(10000))
            tlsServer.kill();

        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages.first().kind, PromptKind::Error);
        // The box must name the certificate. Another text would mean that the sending failed for
        // some other reason and that the refusal was not tested.
        QVERIFY2(prompts->messages.first().text.contains(QStringLiteral("certificate"), Qt::CaseInsensitive),
                 qPrintable(prompts->messages.first().text));
        QVERIFY(messages().isEmpty());
    }

    // Only reads the settings and sends nothing, so the host need not exist. USECLIENT and
    // SMTPPORT are missing on purpose: false and 25 are what their absence must give.
    void defaultsGoToPort25OfTheServer()
    {
        test::ProgramFolder folder(QStringLiteral("[DEBUG]\nSMTPHOST=posta.croce.example\nMAILTO=%1\n").arg(MailTo));
        auto mod = test::makeModServ(folder);
        mod->SetVersionNumber(QStringLiteral("5.0"));
        const MailSettings settings = mailSettingsOf(*mod);
        QVERIFY(!settings.useClient);
        QCOMPARE(settings.smtpPort, 25);
        QCOMPARE(settings.smtpHost, QStringLiteral("posta.croce.example"));
        QCOMPARE(settings.mailTo, MailTo);
        QCOMPARE(settings.version, QStringLiteral("5.0"));
    }

    void workstationMailProgram_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::newRow("accepted") << 0;
        QTest::newRow("refused") << 75;
    }
    void workstationMailProgram()
    {
        QFETCH(int, exitCode);
        // A stand-in for the local mail transfer program, first on the path.
        QTemporaryDir bin;
        // The name has to be exactly this one for the search along the path to find it.
        const QString script = bin.filePath(QStringLiteral("sendmail"));
        {
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Saves its arguments and its input beside itself, then ends with the wanted code.
            // With 0 the bracket test succeeds and echo is skipped; with 75 it prints "coda piena"
            // first, which the error box must pass on.
            file.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1/args'\ncat > '%1/message'\n"
                                      "[ %2 -eq 0 ] || echo 'coda piena'\nexit %2\n")
                           .arg(bin.path())
                           .arg(exitCode)
                           .toUtf8());
            file.close();
            // A new file has no execute bit, and the search along the path would skip it.
            file.setPermissions(file.permissions() | QFile::ExeOwner);
        }
        const QByteArray path = qgetenv("PATH");
        // The old path stays behind the new folder because the script itself needs cat.
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
        test::ProgramFolder folder(QStringLiteral("[DEBUG]\nUSECLIENT=True\nMAILTO=%1\n").arg(MailTo));
        auto mod = test::makeModServ(folder);
        setReportDesk(mod.get());   // as start-up does
        mod->SetVersionNumber(QStringLiteral("5.0"));
        sendErrorReport(sampleReport());
        // Put back before the checks, as a failed one would leave the changed path to later tests.
        qputenv("PATH", path);

        QFile args(bin.filePath(QStringLiteral("args")));
        QVERIFY(args.open(QIODevice::ReadOnly));
        // With -t the program takes the recipients from the headers, so the To line checked below
        // decides the delivery. With -oi a lone dot, which the sample has, does not end the input.
        QCOMPARE(args.readAll().trimmed(), QByteArray("-t -oi"));
        QFile message(bin.filePath(QStringLiteral("message")));
        QVERIFY(message.open(QIODevice::ReadOnly));
        const QByteArray sent = message.readAll();
        // The leading line break pins the header to the start of a line. Lines end in bare LF
        // here, as the text goes to a local program and not over SMTP.
        QVERIFY(sent.contains("\nTo: " + MailTo.toLatin1() + "\n"));
        QVERIFY(sent.contains("\nSubject: Errore in Quadrillo 5.0\n"));
        QVERIFY(sent.contains("\nx-application-name: Quadrillo Centralino\n"));
        QCOMPARE(prompts->messages.size(), 1);
        if (exitCode == 0) {
            QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Errore inviato a ") + MailTo});
        } else {
            QCOMPARE(prompts->messages.first().kind, PromptKind::Error);
            QVERIFY2(prompts->messages.first().text.contains(QStringLiteral("coda piena")),
                     qPrintable(prompts->messages.first().text));
        }
    }
};

int main(int argc, char **argv)
{
    // Made by hand in place of QTEST_MAIN, which would create a plain QApplication and not the
    // program's own class.
    Application app(argc, argv);
    ErrorReportMailTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_messaging_errorreport_mail.moc"
