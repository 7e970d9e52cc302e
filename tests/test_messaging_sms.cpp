// The SMS archive on the real database and beside the real SMS daemon
// (gnokii smsd with its fake phone driver, started by scripts/smsd.sh): the
// move to the trash and back with a failure in the middle, the read marks,
// composing for a shift team, the export, and messages sent and received
// through the daemon.
#include "data/Errors.h"
#include "data/Utils.h"
#include "messaging/SmsGateway.h"
#include "messaging/ui/frmSms.h"
#include "shell/ui/Application.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Widgets.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace quadrillo;

namespace {
using test::child;

QString text(const QString &sql) { return test::scalarOnOtherDesk(sql).toString(); }
// An int is wide enough for the counts and ids of a freshly created database.
int number(const QString &sql) { return test::scalarOnOtherDesk(sql).toInt(); }

// An SMS-DELIVER PDU in hex as a phone stores it (no service centre, UCS-2
// text), optionally one part of a concatenated message.
QString deliverPdu(const QString &from, const QString &body, int ref = 0, int total = 0, int part = 0)
{
    // Phones store digits in pairs with the halves swapped and fill an odd count with F: 12345
    // becomes 2143F5.
    auto swapped = [](QString digits) {
        if (digits.size() % 2)
            digits += 'F';
        QString out;
        for (int i = 0; i < digits.size(); i += 2)
            out += digits.mid(i + 1, 1) + digits.mid(i, 1);
        return out;
    };
    const QString digits = QString(from).remove('+');
    QByteArray data;
    // One part of a longer message starts with a six-byte header: 05 for the bytes that follow, 00
    // and 03 for the element and its length, then reference, total and part. Part 1 of 2 with
    // reference 7 gives 050003070201.
    if (total > 0)
        data += QByteArray::fromHex(QString("050003%1%2%3").arg(ref, 2, 16, QChar('0')).arg(total, 2, 16, QChar('0'))
                                        .arg(part, 2, 16, QChar('0')).toLatin1());
    // UCS-2 goes high byte first: è, U+00E8, becomes 00 E8.
    for (QChar c : body)
        data += char(c.unicode() >> 8), data += char(c.unicode() & 0xff);
    QString pdu = "00";
    // The bit 0x40, added for a part, says that the text begins with a header. Without it the six
    // bytes would be read as characters.
    pdu += QString("%1").arg(total > 0 ? 0x44 : 0x04, 2, 16, QChar('0'));
    // The length counts digits, without the filler and not in bytes. The number +393331110001 has
    // twelve, so it is written 0C, then 91 for the international format, then 933313110010.
    pdu += QString("%1").arg(digits.size(), 2, 16, QChar('0')) + "91" + swapped(digits);
    // 00 is the protocol and 08 the UCS-2 coding. The time stamp has two digits each for year,
    // month, day, hour, minute and second, swapped like the number, and 00 for the time zone.
    pdu += "0008" + swapped("261215103000") + "00";
    // With UCS-2 the length is in bytes and includes the header: "Prima parte, " has 13
    // characters, so 26 bytes and 6 of header make 32, written 20. One SMS holds 140 bytes, so
    // bodies passed in must stay short.
    pdu += QString("%1").arg(data.size(), 2, 16, QChar('0')) + data.toHex();
    return pdu.toUpper();
}

// Polls until done() holds or ms have passed. qWait() runs the event loop between looks, so the
// window stays alive meanwhile.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (done())
            return true;
        QTest::qWait(200);
    }
    // One more look after the deadline, as the change may have come during the last pause.
    return done();
}
} // namespace

class SmsTest : public QObject, public test::Desk {
    Q_OBJECT
    std::unique_ptr<frmSms> window;

    // smsOn sets the SMSD option that sending depends on. The number given here is the sender that
    // queued messages must carry.
    void open(bool smsOn = true)
    {
        startDesk(true, QString("[OPTIONS]\nSMSD=%1\nNUMEROSMS=+390331000000\n").arg(smsOn ? "True" : "False"));
        // Opened here only if the start has not done so already, and before the window is built on
        // it.
        if (!mod->qrySmsInbox->isOpen())
            mod->OpenSMS();
        window = std::make_unique<frmSms>(*mod);
        window->show();
    }

private slots:
    // A fresh database each time lets the checks count whole tables.
    void init() { test::recreateDatabase(true); }
    void cleanup()
    {
        // The window was built on a reference to mod, so it has to go before the desk is stopped.
        window.reset();
        stopDesk();
    }

    // The copy and the deletion go together: with the deletion refused by
    // the server, the message stays where it was and no copy is left.
    void trashAndBack()
    {
        open();
        // The trigger refuses the deletion half of the move. If the copy and the deletion were not
        // one transaction, the copy would stay in the trash.
        test::execOnOtherDesk({
            "INSERT INTO inbox (`number`, phone, `text`, smsdate, insertdate, processed) VALUES "
            "('+393331110001', '+390331000000', 'Arrivati in sede', '2026-12-15 10:00:00', '2026-12-15 10:00:05', 1)",
            "INSERT INTO outbox (processed, `number`, `text`, phone) VALUES ('1', '3401120001', 'Rientrate', '+390331000000')",
            "CREATE TRIGGER refuse_delete BEFORE DELETE ON inbox FOR EACH ROW "
            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'cancellazione rifiutata'",
        });
        window->AcnGetExecute();
        window->ShowFolder(false, SmsFolder::Inbox);
        // The answer is queued first because the question is asked, and answered, inside the
        // action.
        prompts->queue(PromptAnswer::Ok);
        window->AcnDeleteExecute();
        QCOMPARE(prompts->messages.first().text, QString("Vuoi sposatare il messaggio nel cestino?"));
        QCOMPARE(prompts->messages.size(), 2);   // and the failure, said
        QCOMPARE(number("SELECT COUNT(*) FROM inbox"), 1);
        QCOMPARE(number("SELECT COUNT(*) FROM trash"), 0);

        test::execOnOtherDesk({"DROP TRIGGER refuse_delete"});
        prompts->clear();
        prompts->queue(PromptAnswer::Ok);
        window->AcnDeleteExecute();
        QCOMPARE(number("SELECT COUNT(*) FROM inbox"), 0);
        // The trash row keeps the name of its table in `from`, and smsdate, five seconds before
        // insertdate here, goes into processed_date. Restoring has to turn both back.
        QCOMPARE(text("SELECT CONCAT_WS('|', `from`, `number`, `text`, processed, processed_date, insertdate) FROM trash"),
                 QString("inbox|+393331110001|Arrivati in sede|1|2026-12-15 10:00:00|2026-12-15 10:00:05"));

        // The action works on the folder shown, so the same call now moves the sent message.
        window->ShowFolder(false, SmsFolder::Outbox);
        prompts->queue(PromptAnswer::Ok);
        window->AcnDeleteExecute();
        QCOMPARE(number("SELECT COUNT(*) FROM outbox"), 0);
        QCOMPARE(number("SELECT COUNT(*) FROM trash"), 2);

        // Back from the trash: a failure leaves it in the trash alone.
        SmsGateway gateway(mod->connection());
        // restoreFromTrash() takes the id of the trash row, so both rows are looked up by their
        // origin.
        const qint64 fromInbox = number("SELECT id FROM trash WHERE `from`='inbox'");
        const qint64 fromOutbox = number("SELECT id FROM trash WHERE `from`='outbox'");
        test::execOnOtherDesk({"CREATE TRIGGER refuse_delete BEFORE DELETE ON trash FOR EACH ROW "
                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'cancellazione rifiutata'"});
        // The gateway is called directly and its DbError reaches the test. The window's own action
        // above turned the same failure into a prompt.
        QVERIFY_THROWS_EXCEPTION(DbError, gateway.restoreFromTrash(fromInbox));
        // No row here shows that the copy back into the inbox was undone as well.
        QCOMPARE(number("SELECT COUNT(*) FROM inbox"), 0);
        QCOMPARE(number("SELECT COUNT(*) FROM trash"), 2);
        test::execOnOtherDesk({"DROP TRIGGER refuse_delete"});
        QVERIFY(gateway.restoreFromTrash(fromInbox));
        QVERIFY(gateway.restoreFromTrash(fromOutbox));
        QCOMPARE(text("SELECT CONCAT_WS('|', `number`, smsdate, processed) FROM inbox"),
                 QString("+393331110001|2026-12-15 10:00:00|1"));
        // A message already sent comes back as sent: the daemon does not send it again.
        QCOMPARE(text("SELECT CONCAT_WS('|', `number`, processed) FROM outbox"), QString("3401120001|1"));
        QCOMPARE(number("SELECT COUNT(*) FROM trash"), 0);
    }

    // Staying on an unread message marks it after 500 ms; moving on within
    // that time marks only the second. The grid stays on the row shown.
    void readMarks()
    {
        open();
        test::execOnOtherDesk({"INSERT INTO inbox (`number`, `text`, smsdate, processed) VALUES "
                               "('+393331110001', 'uno', '2026-12-15 10:00:00', 0),"
                               "('+393331110002', 'due', '2026-12-15 09:00:00', 0),"
                               "('+393331110003', '<b>tre</b>', '2026-12-15 08:00:00', 0)"});
        window->AcnGetExecute();
        QCOMPARE(child<QPushButton>(window.get(), "btnInbox")->text(), QString("Inbox (3)"));
        window->ShowFolder(false, SmsFolder::Inbox);
        DataSet *inbox = window->folderDataset(SmsFolder::Inbox);
        // Moving on before the first mark is due (no event is handled in
        // between, so its timer cannot run out however slow the machine).
        inbox->setCurrentRow(0);
        window->autoMarkRead();
        QVERIFY(window->updatePending());
        QCOMPARE(text("SELECT GROUP_CONCAT(processed ORDER BY id) FROM inbox"), QString("0,0,0"));
        inbox->setCurrentRow(1);
        QElapsedTimer staying;
        staying.start();
        window->autoMarkRead();
        QTRY_VERIFY_WITH_TIMEOUT(!window->updatePending(), 10000);
        // A late machine only makes the mark later; never before its time
        // (less the 5% a coarse timer may fire early).
        QVERIFY2(staying.elapsed() >= 475, qPrintable(QString::number(staying.elapsed())));
        QCOMPARE(text("SELECT GROUP_CONCAT(processed ORDER BY id) FROM inbox"), QString("0,1,0"));
        QCOMPARE(inbox->value("text").toString(), QString("due"));
        QCOMPARE(child<QPushButton>(window.get(), "btnInbox")->text(), QString("Inbox (2)"));

        // A message's text is plain text, markup included.
        inbox->setCurrentRow(2);
        QCOMPARE(child<QPlainTextEdit>(window.get(), "memTextInbox")->toPlainText(), QString("<b>tre</b>"));

        // "Non letto" in the Outbox: waiting again, counted among the unsent.
        test::execOnOtherDesk({"INSERT INTO outbox (processed, `number`, `text`) VALUES ('1', '3401120001', 'x')"});
        window->AcnGetExecute();
        window->ShowFolder(false, SmsFolder::Outbox);
        window->AcnMarkUnreadExecute();
        QTRY_VERIFY_WITH_TIMEOUT(!window->updatePending(), 10000);
        QCOMPARE(child<QPushButton>(window.get(), "btnOutbox")->text(), QString("Outbox (1)"));
    }

    // A 400-character text to a weekday team of three queues three pieces
    // per member, from the association's number; the panel is cleared.
    void composeForTeam()
    {
        open();
        // Volunteers 1, 3 and 8 go to team 3 and everybody else to team 1, so the team has exactly
        // these members whatever the test data held before.
        test::execOnOtherDesk({"UPDATE personale SET id_feriale = IF(id_volontario IN (1, 3, 8), 3, 1)"});
        // The change was made outside the program, so the dataset is read again before the panel
        // opens.
        mod->TblSq_feriale->refresh();
        window->ShowFolder(true);
        child<QRadioButton>(window.get(), "rbFeriale")->click();
        auto *team = child<QComboBox>(window.get(), "cmbFeriale");
        // Choosing the weekday team enables its own list and must leave the one for vehicles
        // disabled.
        QVERIFY(team->isEnabled() && !child<QComboBox>(window.get(), "cmbMezzo")->isEnabled());
        team->setCurrentIndex(team->findText("MARTEDI"));
        // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user.
        // The test emits it to have the recipients filled in.
        emit team->activated(team->currentIndex());
        QCOMPARE(window->recipients(), QStringList({"3331110001", "3331110003", "3331110008"}));
        child<QPlainTextEdit>(window.get(), "memMessaggio")->setPlainText(QString(400, 'k'));
        window->btnInviaClick();
        // 400 characters split into 159, 159 and 82. The order of the ids shows that each member's
        // pieces are queued together and in reading order.
        QCOMPARE(text("SELECT GROUP_CONCAT(CONCAT(`number`, ':', CHAR_LENGTH(`text`)) ORDER BY id) FROM outbox"),
                 QString("3331110001:159,3331110001:159,3331110001:82,3331110003:159,3331110003:159,3331110003:82,"
                         "3331110008:159,3331110008:159,3331110008:82"));
        // processed = 0 marks a row as still waiting for the daemon, and all nine must be.
        QCOMPARE(number("SELECT COUNT(*) FROM outbox WHERE processed = 0 AND phone = '+390331000000'"), 9);
        QVERIFY(window->recipients().isEmpty());
        QVERIFY(child<QPlainTextEdit>(window.get(), "memMessaggio")->toPlainText().isEmpty());
        // After sending, the choice is back on vehicles, although the test had switched it to
        // weekday teams.
        QVERIFY(child<QRadioButton>(window.get(), "rbMezzo")->isChecked());
    }

    void sendRefusedWhileSmsOff()
    {
        open(false);
        window->ShowFolder(true);
        // The text is left empty, yet the only message expected is the one about the setting, so
        // that check has to come first.
        child<QPlainTextEdit>(window.get(), "memNumeri")->setPlainText("3331110001");
        window->btnInviaClick();
        QCOMPARE(prompts->texts(), QStringList{"SMS Disabilitati"});
        QCOMPARE(number("SELECT COUNT(*) FROM outbox"), 0);
    }

    void exportMessage()
    {
        open();
        test::execOnOtherDesk({"INSERT INTO outbox (processed, `number`, `text`, phone, insertdate) VALUES "
                               "('1', '3401120001', 'Rientrate', '+390331000000', '2026-12-15 09:05:00')"});
        window->AcnGetExecute();
        window->ShowFolder(false, SmsFolder::Outbox);
        QTemporaryDir dir;
        // Given without an extension: the export adds .eml, as the file opened below shows.
        prompts->queueFile(dir.filePath("messaggio"));
        window->AncSaveExecute();
        QCOMPARE(prompts->filePrompts.first().caption, QString("Save as ..."));
        QFile file(dir.filePath("messaggio.eml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The date comes from insertdate, with day and month names in English as mail headers have
        // them, although the subject is Italian.
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QString("To: 3401120001\nFrom: +390331000000\nSubject: S.M.S Inviato\n"
                         "Date: Tue, 15 Dec 2026 09:05:00\n\nRientrate\n"));
        QCOMPARE(prompts->texts(), QStringList{"File " + dir.filePath("messaggio.eml") + " salvato!"});
        // No further file name is queued, so the next save dialog counts as cancelled.
        prompts->clear();
        window->AncSaveExecute();   // cancelled: nothing written, nothing said
        QVERIFY(prompts->texts().isEmpty());
    }

    // A hostile number or sender cannot add header lines (a Bcc: of its own)
    // nor start the body early: every line break in them becomes a blank.
    // The body is written as it was received.
    void exportKeepsHeadersOnTheirLines()
    {
        const QDateTime date(QDate(2026, 12, 15), QTime(9, 5));
        const struct {
            const char *name;
            bool outgoing;
            QString number, phone, text, written;
        } cases[] = {
            {"crlf in the number", true, "3401120001\r\nBcc: spia@example.org", "+390331000000", "Rientrate",
             "To: 3401120001 Bcc: spia@example.org\nFrom: +390331000000\nSubject: S.M.S Inviato\n"
             "Date: Tue, 15 Dec 2026 09:05:00\n\nRientrate\n"},
            {"lf in the sender", false, "+393331112222\nBcc: spia@example.org", "+390331000000", "Ciao",
             "From: +393331112222 Bcc: spia@example.org\nTo: +390331000000\nSubject: S.M.S Ricevuto\n"
             "Date: Tue, 15 Dec 2026 09:05:00\n\nCiao\n"},
            {"lone cr, tab", true, "340\r\tBcc: x@example.org", "+39\t0331", "T",
             "To: 340 Bcc: x@example.org\nFrom: +39 0331\nSubject: S.M.S Inviato\n"
             "Date: Tue, 15 Dec 2026 09:05:00\n\nT\n"},
            {"an early body", false, "340\r\n\r\nCorpo falso", "\n+390331000000\n", "Vero",
             "From: 340 Corpo falso\nTo: +390331000000\nSubject: S.M.S Ricevuto\n"
             "Date: Tue, 15 Dec 2026 09:05:00\n\nVero\n"},
            {"unicode line separators", true, QString("340") + QChar(0x2028) + "Bcc: a@b" + QChar(0x85) + "Cc: c@d",
             QString("+39") + QChar(0x2029) + "0331", "T",
             "To: 340 Bcc: a@b Cc: c@d\nFrom: +39 0331\nSubject: S.M.S Inviato\n"
             "Date: Tue, 15 Dec 2026 09:05:00\n\nT\n"},
            {"body kept as it is", true, "340", "+390331000000", "Riga uno\r\nBcc: corpo@example.org\n\nFine",
             "To: 340\nFrom: +390331000000\nSubject: S.M.S Inviato\n"
             "Date: Tue, 15 Dec 2026 09:05:00\n\nRiga uno\r\nBcc: corpo@example.org\n\nFine\n"},
        };
        for (const auto &c : cases) {
            SmsExport message;
            message.outgoing = c.outgoing;
            message.number = c.number;
            message.phone = c.phone;
            message.text = c.text;
            message.date = date;
            const QString written = smsExportText(message);
            QVERIFY2(written == c.written, qPrintable(QString("%1:\n%2").arg(c.name, written)));
        }
    }

    // End to end with the daemon: a message queued from the window is sent
    // exactly once and shown as handled; messages dropped into the phone's
    // folder arrive unread, a two-part one joined.
    void throughTheDaemon()
    {
        if (QStandardPaths::findExecutable("smsd", {"/usr/sbin", "/usr/bin"}).isEmpty())
            QFAIL("smsd is not installed (package gnokii-smsd-mysql)");
        open();
        QTemporaryDir dir;
        const ConnectionSettings server = test::serverSettings();
        QFile cnf(dir.filePath("admin.cnf"));
        QVERIFY(cnf.open(QIODevice::WriteOnly));
        cnf.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        cnf.write(QString("[client]\nuser=%1\npassword=%2\nhost=%3\nport=%4\n")
                      .arg(server.user, server.password, server.host)
                      .arg(server.port)
                      .toUtf8());
        cnf.close();
        const QString script = QStringLiteral(QUADRILLO_SOURCE_DIR "/scripts/smsd.sh");
        const QString daemonDir = dir.filePath("smsd");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SMSD_ADMIN_CNF", cnf.fileName());
        env.insert("SMSD_DB_HOST", server.host);
        env.insert("SMSD_DB_PORT", QString::number(server.port));
        env.insert("SMSD_DB_NAME", "quadrillo_5");
        auto run = [&](const QString &command) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start("bash", {script, command, daemonDir});
            p.waitForFinished(30000);
            return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAll()));
        };
        const auto started = run("start");
        QVERIFY2(started.first == 0, qPrintable(started.second));
        auto stop = qScopeGuard([&] { run("stop"); });

        // Out: from the compose panel, to a vehicle's phone.
        window->ShowFolder(true);
        auto *vehicle = child<QComboBox>(window.get(), "cmbMezzo");
        vehicle->setCurrentIndex(vehicle->findText("A2"));
        emit vehicle->activated(vehicle->currentIndex());
        child<QPlainTextEdit>(window.get(), "memMessaggio")->setPlainText("Rientrare in sede");
        window->btnInviaClick();
        QVERIFY(waitFor([] { return number("SELECT COUNT(*) FROM outbox WHERE processed <> 0") == 1; }, 15000));
        QTest::qWait(4000);   // several more cycles of the daemon
        QCOMPARE(text("SELECT CONCAT_WS('|', `number`, processed, error, processed_date IS NOT NULL) FROM outbox"),
                 QString("3401120002|1|0|1"));
        QFile log(daemonDir + "/smsd.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(log.readAll()).count("Sending to 3401120002 successful."), 1);
        window->AcnGetExecute();
        QCOMPARE(child<QPushButton>(window.get(), "btnOutbox")->text(), QString("Outbox"));

        // In: one single message and one in two parts. The daemon (gnokii
        // smsd 0.6.30 with its fake phone) is handed one file at a time, in an
        // empty folder, as a phone hands over one message at a time: it reads
        // the folder by position and removes a message by its position once
        // stored, so a file arriving in between can be removed unread; and a
        // file it reads empty or cut stops its reading of the folder. So each
        // file is written beside the folder, renamed into it whole, and the
        // next one waits until the daemon has taken it.
        const QString folder = daemonDir + "/inbox/";
        auto drop = [&](const QString &name, const QString &pdu) {
            const QString written = daemonDir + "/" + name + ".part";
            QFile f(written);
            if (!f.open(QIODevice::WriteOnly) || f.write(pdu.toLatin1() + "\n") <= 0)
                return false;
            f.close();
            return QFile::rename(written, folder + name) &&
                   waitFor([&] { return !QFile::exists(folder + name); }, 15000);
        };
        QVERIFY(drop("a", deliverPdu("+393331110001", "Arrivati al P.S. è tutto ok")));
        QVERIFY(waitFor([] { return number("SELECT COUNT(*) FROM inbox") == 1; }, 15000));
        // The daemon asks whether all the parts of a message are in on the
        // session of its sending thread, from its reading thread, while the
        // sending thread polls the outbox on that same session: when the two
        // meet the parts stay apart in multipartinbox and the daemon takes no
        // further message until it is started again (its own fault, seen in
        // the server's log; nothing of this program runs there). Then the
        // message is sent again, under a reference number of its own, to a
        // restarted daemon; what is checked stays the same.
        int reference = 7;
        for (int attempt = 1;; ++attempt) {
            if (drop(QString("b%1").arg(reference), deliverPdu("+393331110003", "Prima parte, ", reference, 2, 1)) &&
                drop(QString("c%1").arg(reference), deliverPdu("+393331110003", "seconda parte", reference, 2, 2)) &&
                waitFor([] { return number("SELECT COUNT(*) FROM inbox") == 2; }, 15000))
                break;
            QVERIFY2(attempt < 3, "the daemon joined no two-part message in three tries");
            qInfo("the daemon left the parts of message %d apart; sending it again", reference);
            run("stop");
            for (const QString &left : QDir(folder).entryList(QDir::Files))
                QFile::remove(folder + left);
            const auto restarted = run("start");
            QVERIFY2(restarted.first == 0, qPrintable(restarted.second));
            ++reference;
        }
        window->AcnGetExecute();
        QCOMPARE(child<QPushButton>(window.get(), "btnInbox")->text(), QString("Inbox (2)"));
        QCOMPARE(text("SELECT GROUP_CONCAT(CONCAT_WS('|', `number`, `text`, processed) ORDER BY `number`) FROM inbox"),
                 QString("+393331110001|Arrivati al P.S. è tutto ok|0,+393331110003|Prima parte, seconda parte|0"));
        QCOMPARE(number(QString("SELECT COUNT(*) FROM multipartinbox WHERE refnum = %1").arg(reference)), 2);
        auto *grid = child<QTableView>(window.get(), "gridInbox");
        QVERIFY(grid->model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    }
};

int main(int argc, char **argv)
{
    // Created before the test object and so destroyed after it, so that no window outlives the
    // application.
    Application app(argc, argv);
    SmsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_messaging_sms.moc"
