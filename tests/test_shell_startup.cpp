// Start-up: the schema version check with the real program, one copy per
// user, and the splash lines of the dataset opening.
#include "shell/SingleInstance.h"
#include "shell/ui/Application.h"
#include "shell/ui/FrmAuto.h"
#include "shell/ui/Startup.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using namespace quadrillo;

namespace {
struct RecordingReporter : StartupReporter {
    QStringList lines;
    QList<int> positions;
    void StatusUpdate(const QString &text) override { lines << QStringLiteral("Caricamento in corso...") + text; }
    void SplashUpdate(int position) override { positions << position; }
};

// Copies the program into the folder (it reads servizi.ini beside itself)
// and runs it with its scripted prompter.
struct ProgramRun {
    int exitCode = -1;
    QString prompts;
};

ProgramRun runProgram(const test::ProgramFolder &folder, int timeoutMs = 60000)
{
    const QString source = qEnvironmentVariable("QUADRILLO_BIN_DIR") + QStringLiteral("/quadrillo");
    const QString target = folder.path() + QStringLiteral("/quadrillo");
    QFile::remove(target);
    QFile::copy(source, target);
    const QString log = folder.path() + QStringLiteral("/prompts.log");
    QFile::remove(log);
    QProcess process;
    process.start(target, {QStringLiteral("--prompt-log"), log, QStringLiteral("--quit-when-ready")});
    ProgramRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    QFile file(log);
    if (file.open(QIODevice::ReadOnly))
        run.prompts = QString::fromUtf8(file.readAll());
    return run;
}
} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void unsupportedSchemaEndsWithTheMessage_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("5.1") << "UPDATE versione SET majorRelease=5, minorRelease=1";
        QTest::newRow("4.5") << "UPDATE versione SET majorRelease=4, minorRelease=5";
        QTest::newRow("empty") << "DELETE FROM versione";
    }

    void unsupportedSchemaEndsWithTheMessage()
    {
        QFETCH(QString, change);
        test::recreateDatabase();
        test::execOnOtherDesk({change});
        test::ProgramFolder folder;
        const ProgramRun run = runProgram(folder);
        QCOMPARE(run.prompts, QStringLiteral("error: Attenzione, lo schema di questo database non è supportato.\n"));
        QVERIFY(run.exitCode > 0);
    }

    void supportedSchemaStartsAndEnds()
    {
        test::recreateDatabase(true);
        test::ProgramFolder folder;
        const ProgramRun run = runProgram(folder);
        QCOMPARE(run.prompts, QString());
        QCOMPARE(run.exitCode, 0);
    }

    void secondCopyRaisesTheFirstAndEnds()
    {
        // This process plays the first copy.
        SingleInstance first{QString::fromLatin1(ApplicationTitle)};
        QVERIFY(first.listen());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        test::ProgramFolder folder;   // no database needed: the second copy creates nothing
        folder.writeIni(QStringLiteral("[DATABASE]\nHOSTNAME=192.0.2.1\n"));
        QElapsedTimer clock;
        clock.start();
        const ProgramRun run = runProgram(folder, 20000);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.prompts, QString());
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(raised.wait(2000) || raised.count() == 1);
    }

    void splashLinesInOrder_data()
    {
        QTest::addColumn<bool>("sms");
        QTest::newRow("SMS off") << false;
        QTest::newRow("SMS on") << true;
    }

    void splashLinesInOrder()
    {
        QFETCH(bool, sms);
        test::recreateDatabase();
        auto prompts = test::installScriptedPrompter();
        test::ProgramFolder folder(sms ? QStringLiteral("[OPTIONS]\nSMSD=True\n") : QString());
        auto mod = test::makeModServ(folder);
        RecordingReporter reporter;
        mod->OpenDatasets(&reporter);
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));

        QStringList expected;
        for (const char *title : {"Elenco servizi", "Trasportati", "Personale", "Posizione", "Squadre feriali",
                                  "Squadre festivi", "Titoli di studio", "Password", "Autparco", "Colonnine",
                                  "Modelli servizi", "Elenco Clienti", "Ospedali", "Prezzi", "Elenco soci",
                                  "Elenco soci rinnovi", "Elenco soci familiari", "Qualifiche soccorritore",
                                  "Qualifiche autista", "Stradario", "Corsi", "Vestiario", "Vaccinazioni", "Rubrica",
                                  "Orari disponibilità mezzi", "Orari disponibilità equipaggi", "Elenco personale",
                                  "Elenco personale presente"})
            expected << QStringLiteral("Caricamento in corso...\"%1\"").arg(QString::fromUtf8(title));
        if (sms)
            expected << QStringLiteral("Caricamento in corso...\"S.M.S.\"");
        expected << QStringLiteral("Caricamento in corso...");
        QCOMPARE(reporter.lines, expected);
        QCOMPARE(mod->qrySmsInbox->isOpen(), sms);
    }

    void mainWindowCaptionAndSplash()
    {
        test::recreateDatabase(true);
        auto prompts = test::installScriptedPrompter();
        for (const QString &name : {QString(), QStringLiteral("Croce Verde")}) {
            test::ProgramFolder folder(name.isEmpty() ? QString() : QStringLiteral("[OPTIONS]\nNOME ASSOCIAZIONE=%1\n").arg(name));
            auto mod = test::makeModServ(folder);
            std::unique_ptr<FrmAuto> main(createStartupWindows());
            QCOMPARE(main->windowTitle(), name.isEmpty() ? QStringLiteral("Quadrillo") : QStringLiteral("Quadrillo - ") + name);
            QCOMPARE(main->statusPanel(0)->text(), name);
            QVERIFY(main->splash());
            QCOMPARE(main->splash()->statusText(), QStringLiteral("Caricamento in corso...pronto!"));
            QCOMPARE(main->splash()->versionText(), QStringLiteral("Version 5.0"));
            QCOMPARE(main->splash()->progress(), 100);
            QCOMPARE(mod->VersionNumber(), QStringLiteral("5.0"));
        }
        QVERIFY(prompts->messages.isEmpty());
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_shell_startup.moc"
