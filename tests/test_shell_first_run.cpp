// The first-run assistant: a desk with no configuration file names its server
// account (refused before anything is written when it does not work) or has a
// private demo desk built; the file it writes is found and used by the next
// start.
#include "data/IniFile.h"
#include "data/ModServ.h"
#include "data/Utils.h"
#include "shell/FirstRun.h"
#include "shell/ui/FirstRunAssistant.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Widgets.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWidgets>

using namespace quadrillo;

namespace {
// Qt reports the owner's rights twice, as Owner and as User bits, when the process owns the file,
// so both pairs are in the mask. Tests use it as `permissions & ~OwnerOnly`: mode 0600 leaves
// nothing, while 0640 leaves ReadGroup and fails.
const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                           QFileDevice::WriteUser;

const QString Association = QStringLiteral("Croce Verde di Prova");

// Works through the real widgets, looked up by object name, so renaming one in the form breaks
// these tests. It presses no button: the caller decides whether to test or to save.
void fill(FirstRunAssistant &assistant, const ConnectionSettings &account)
{
    test::child<QLineEdit>(&assistant, "edtAssociazione")->setText(Association);
    test::child<QRadioButton>(&assistant, "radServer")->setChecked(true);
    test::child<QLineEdit>(&assistant, "edtHost")->setText(account.host);
    test::child<QSpinBox>(&assistant, "spnPort")->setValue(account.port);
    test::child<QLineEdit>(&assistant, "edtUser")->setText(account.user);
    test::child<QLineEdit>(&assistant, "edtPassword")->setText(account.password);
}
} // namespace

// Each test drives the assistant through its widgets and then judges it by what remains outside
// it: the file on disk, the messages caught by the scripted prompter and the state of the server.
// The slots share one temporary home, so they rely on init() to take away what the previous one
// left.
class FirstRunTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before every test function and again before every data row, so each row
    // meets a fresh database and no configuration file.
    void init()
    {
        QVERIFY(m_home.isValid());
        // Has to come before any path is worked out: the standard place of the file depends on it,
        // and child processes inherit it from this process.
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        QFile::remove(m_home.filePath(QStringLiteral("config/quadrillo/servizi.ini")));
        test::recreateDatabase();
        m_prompts = test::installScriptedPrompter();
    }

    void refusedAccountWritesNothing_data()
    {
        // Either the bare word "password", which spoils only the account typed in, or an SQL
        // statement that spoils the database itself.
        QTest::addColumn<QString>("change");   // what is wrong with the account
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << "password" << "Connessione al server non riuscita";
        QTest::newRow("no register there") << "DROP DATABASE quadrillo_5" << "il database quadrillo_5 non è leggibile";
        QTest::newRow("other schema version") << "UPDATE quadrillo_5.versione SET minorRelease = 1"
                                              << "lo schema di questo database non è supportato";
    }

    void refusedAccountWritesNothing()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        ConnectionSettings account = test::serverSettings();
        // The statement runs before the assistant opens, so the account stays right and only the
        // database behind it is wrong. The next init() rebuilds what was dropped or altered.
        if (change == QLatin1String("password"))
            account.password += QStringLiteral("x");
        else
            test::execOnOtherDesk({change});
        const QString file = m_home.filePath(QStringLiteral("config/quadrillo/servizi.ini"));
        FirstRunAssistant assistant(file, m_home.path(), m_home.filePath(QStringLiteral("data")));
        fill(assistant, account);
        test::child<QPushButton>(&assistant, "btnTest")->click();
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY2(m_prompts->messages.first().text.contains(message), qPrintable(m_prompts->messages.first().text));
        // Saving is tried although the test has just failed: it has to refuse by itself, with a
        // second message, and leave the window open.
        test::child<QPushButton>(&assistant, "btnSave")->click();
        QCOMPARE(m_prompts->messages.size(), 2);
        QVERIFY(!QFileInfo::exists(file));
        // Rejected is also the result of a dialog that has not finished, so this shows that saving
        // did not accept it.
        QCOMPARE(assistant.result(), int(QDialog::Rejected));
        QVERIFY(test::child<QLabel>(&assistant, "lblStatus")->text().contains(QStringLiteral("non è stata scritta")));
    }

    // The account that works is written where the next start looks, for the
    // owner's eyes only, with the association's name and the feeds off until
    // their addresses are set; the data module connects with it, and the
    // program starts on it without a single message.
    void writesWorkingFile()
    {
        const QString programFolder = m_home.filePath(QStringLiteral("bin"));
        QDir().mkpath(programFolder);
        // The path is asked of the program's own lookup and then compared with the one spelled
        // out, so writer and reader are held to the same place.
        const QString file = ConfigPlaces::standard(programFolder).userFile();
        QCOMPARE(file, m_home.filePath(QStringLiteral("config/quadrillo/servizi.ini")));

        FirstRunAssistant assistant(file, programFolder, m_home.filePath(QStringLiteral("data")));
        fill(assistant, test::serverSettings());
        test::child<QPushButton>(&assistant, "btnTest")->click();
        QCOMPARE(test::child<QLabel>(&assistant, "lblStatus")->text(), QStringLiteral("Connessione riuscita: il database è pronto."));
        test::child<QPushButton>(&assistant, "btnSave")->click();
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->texts().join(u'\n')));
        QCOMPARE(assistant.result(), int(QDialog::Accepted));
        QCOMPARE(QFile::permissions(file) & ~OwnerOnly, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(QFileInfo(file).absolutePath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());

        // Only the program folder is handed over, not the file, so the configPath() check proves
        // that the file was found by searching. The callback fails the test if the schema is
        // refused.
        ModServ mod(programFolder, [] { QFAIL("schema refused"); });
        QCOMPARE(mod.configPath(), file);
        QVERIFY(mod.connection().isConnected());
        QCOMPARE(mod.connection().scalar(QStringLiteral("SELECT majorRelease FROM versione")).toInt(), 5);
        QVERIFY(m_prompts->messages.isEmpty());
        QCOMPARE(ReadSetting(mod, QStringLiteral("OPTIONS"), QStringLiteral("NOME ASSOCIAZIONE")), Association);
        QVERIFY(!mod.settings.feedRss);

        const QString bin = qEnvironmentVariable("QUADRILLO_BIN_DIR");
        // The checks above need no built program and have already run by now; only the start of
        // the real executable is skipped.
        if (bin.isEmpty())
            QSKIP("QUADRILLO_BIN_DIR not set (run through ctest)");
        const QString program = programFolder + QStringLiteral("/quadrillo");
        // A copy runs instead of the built program, so that its own folder is the test's `bin` and
        // not the build folder.
        QVERIFY(QFile::copy(bin + QStringLiteral("/quadrillo"), program));
        const QString log = m_home.filePath(QStringLiteral("prompts.log"));
        QDir().mkpath(m_home.filePath(QStringLiteral("run")));
        // A runtime directory is expected to belong to its user with mode 0700; Qt warns about
        // other modes.
        QFile::setPermissions(m_home.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Taken from this process, so it already carries the XDG_CONFIG_HOME set in init(); that
        // is how the child finds the file just saved.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(program, {QStringLiteral("--prompt-log"), log, QStringLiteral("--quit-when-ready")});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        QFile messages(log);
        // A log that was never created counts as no message, the same as an empty one.
        QVERIFY(!messages.open(QIODevice::ReadOnly) || messages.readAll().isEmpty());
    }

    // "Create a private demo database": the same scripts as run.sh build a
    // server of this user; the file names it, so a later start brings it up
    // again when it has stopped.
    void demoDesk()
    {
        const QString bin = qEnvironmentVariable("QUADRILLO_BIN_DIR");
        if (bin.isEmpty())
            QSKIP("QUADRILLO_BIN_DIR not set (run through ctest)");
        const QString file = m_home.filePath(QStringLiteral("config/quadrillo/servizi.ini"));
        // The user's data folder, as the program finds it ($XDG_DATA_HOME/quadrillo).
        const QString data = m_home.filePath(QStringLiteral("share/quadrillo"));
        FirstRunAssistant assistant(file, bin, data);
        test::child<QRadioButton>(&assistant, "radDemo")->setChecked(true);
        // The name is asked first.
        test::child<QPushButton>(&assistant, "btnSave")->click();
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY(m_prompts->texts().first().startsWith(QStringLiteral("Indicare il nome dell'associazione")));
        // Emptied so that the count of 1 after the build covers the closing message alone.
        m_prompts->clear();
        test::child<QLineEdit>(&assistant, "edtAssociazione")->setText(Association);
        QVERIFY(!test::child<QGroupBox>(&assistant, "grpServer")->isEnabled());
        // Set up before the click, so that the end of the build cannot be missed.
        QSignalSpy done(&assistant, &QDialog::finished);
        test::child<QPushButton>(&assistant, "btnSave")->click();
        // The click returns while the build is still going on; the button stays disabled
        // meanwhile, so a second build cannot be started from it.
        QVERIFY(!test::child<QPushButton>(&assistant, "btnSave")->isEnabled());
        // Done, or refused with a message (the window then stays open).
        QTRY_VERIFY_WITH_TIMEOUT(!done.isEmpty() || !m_prompts->messages.isEmpty(), 240000);
        QVERIFY2(!done.isEmpty(), qPrintable(m_prompts->texts().join(u'\n')));
        QCOMPARE(assistant.result(), int(QDialog::Accepted));
        // A failed QVERIFY or QCOMPARE returns from the function at once; the destructor still
        // runs then, so the server does not outlive the test. Its two strings also serve the
        // checks below.
        struct Stop {
            QString script, folder;
            ~Stop() { QProcess::execute(script, {QStringLiteral("stop"), folder}); }
        } stop{bin + QStringLiteral("/scripts/privatedb.sh"), data + QStringLiteral("/mariadb")};
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY(m_prompts->messages.first().text.contains(data + QStringLiteral("/password-sezioni.txt")));
        QVERIFY(m_prompts->messages.first().text.contains(QStringLiteral("quadrillo --demo-server stop")));
        QVERIFY(m_prompts->messages.first().text.contains(QStringLiteral("quadrillo --demo-server remove")));
        QCOMPARE(QFile::permissions(file) & ~OwnerOnly, QFileDevice::Permissions());

        const IniFile ini = IniFile::load(file);
        QCOMPARE(ini.value(QStringLiteral("PRIVATE SERVER"), QStringLiteral("FOLDER"), {}), stop.folder);
        QCOMPARE(ini.value(QStringLiteral("OPTIONS"), QStringLiteral("NOME ASSOCIAZIONE"), {}), Association);
        QCOMPARE(ini.value(QStringLiteral("OPTIONS"), QStringLiteral("SMSD"), {}), QStringLiteral("True"));
        QCOMPARE(ini.value(QStringLiteral("FEED"), QStringLiteral("FEEDRSS"), {}), QStringLiteral("False"));
        HeldSettings held;
        ConnectionSettings account;
        // The account comes from the saved file and not from the test, so the check that follows
        // tries what a later start would use.
        readStartupSettings(ini, held, account);
        QCOMPARE(account.user, QStringLiteral("quadrillo"));
        // An empty string means that the account works; otherwise the text says why not.
        QCOMPARE(checkServerAccount(account), QString());

        // Stopped and seen to be unreachable first, so that the success after startPrivateServer()
        // can only come from that call.
        QProcess::execute(stop.script, {QStringLiteral("stop"), stop.folder});
        QVERIFY(!checkServerAccount(account).isEmpty());
        QVERIFY(startPrivateServer(bin, ini));
        QCOMPARE(checkServerAccount(account), QString());

        // The commands of the manual page: stop, then remove with its data.
        auto demoServer = [&](const QString &what) {
            // Gives the program's exit code, or -1 when it has not finished in 90 seconds and -2
            // when it crashed; neither can be mistaken for the 0 and 1 expected below.
            // XDG_DATA_HOME is `share`, which makes the program's data folder the same
            // `share/quadrillo` as `data`.
            QProcess run;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("share")));
            run.setProcessEnvironment(environment);
            run.start(bin + QStringLiteral("/quadrillo"), {QStringLiteral("--demo-server"), what});
            if (!run.waitForFinished(90000))
                return -1;
            return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -2;
        };
        QCOMPARE(demoServer(QStringLiteral("stop")), 0);
        QVERIFY(!checkServerAccount(account).isEmpty());
        // Stopping keeps the data; only the removal below may delete it, together with the
        // configuration file and the password files.
        QVERIFY(QFileInfo::exists(stop.folder + QStringLiteral("/data")));
        QCOMPARE(demoServer(QStringLiteral("remove")), 0);
        for (const QString &gone : {stop.folder, file, data + QStringLiteral("/admin.cnf"),
                                    data + QStringLiteral("/password-sezioni.txt")})
            QVERIFY2(!QFileInfo::exists(gone), qPrintable(gone));
        QCOMPARE(demoServer(QStringLiteral("wrong")), 1);
    }

private:
    // Deleted with everything in it when the test object goes, after the last slot.
    QTemporaryDir m_home;
    std::shared_ptr<test::ScriptedPrompter> m_prompts;
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(FirstRunTest)
#include "test_shell_first_run.moc"
