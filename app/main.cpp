// Entry of Quadrillo: one copy per user, the data module first, then the main
// window and the windows that live for the whole run.
#include "data/ErrorHandler.h"
#include "data/ModServ.h"
#include "data/ui/Accessibility.h"
#include "data/ui/ScreenFit.h"
#include "shell/FirstRun.h"
#include "shell/SingleInstance.h"
#include "shell/ui/Application.h"
#include "shell/ui/DeskTexts.h"
#include "shell/ui/DialogPrompter.h"
#include "shell/ui/FrmAuto.h"
#include "shell/ui/FrmTabellone.h"
#include "data/LoggingPrompter.h"
#include "messaging/CrashReport.h"
#include "messaging/ErrorReport.h"
#include "messaging/ui/ErrorReporting.h"
#include "shell/ui/FirstRunAssistant.h"
#include "shell/ui/RunEnd.h"
#include "shell/ui/Startup.h"

#include <QCommandLineParser>
#include <QDir>
#include <QScopeGuard>
#include <QTimer>
#include <cstdio>

using namespace quadrillo;

namespace {
struct Options {
    QCommandLineParser parser;
    const QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays the version and the configuration file in use.")};
    const QCommandLineOption promptLog{
        QStringLiteral("prompt-log"),
        QStringLiteral("Scripted runs: write every message to <file> and answer it with its default button."),
        QStringLiteral("file")};
    const QCommandLineOption quitWhenReady{QStringLiteral("quit-when-ready"),
                                           QStringLiteral("Scripted runs: end as soon as start-up is complete "
                                                          "(\"pronto!\": the main window shown and the dashboard read).")};
    const QCommandLineOption demoServer{
        QStringLiteral("demo-server"),
        QStringLiteral("The private MariaDB server of the demo database, which keeps running after the program ends: "
                       "'stop' stops it (the next start starts it again); 'remove' stops it and removes it with all "
                       "its data and the configuration file that names it."),
        QStringLiteral("stop|remove")};
    const QCommandLineOption board{QStringLiteral("board"),
                                   QStringLiteral("Shows only the wall board \"Tabellone\" (needs only SELECT).")};
    const QCommandLineOption boardWriting{
        QStringLiteral("board-allow-writing"),
        QStringLiteral("With --board: accept a database account that could also change the register.")};

    Options()
    {
        parser.setApplicationDescription(QStringLiteral("Quadrillo Centralino %1").arg(QLatin1String(ProgramVersion)));
        parser.addHelpOption();
        parser.addOptions({version, promptLog, quitWhenReady, demoServer, board, boardWriting});
    }
};

// --help, --version and --demo-server answer on the terminal and need no
// display.
bool terminalOnly(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-h" || argument == "--help" || argument == "--help-all" || argument == "-v" ||
            argument == "--version" || argument.startsWith("--demo-server"))
            return true;
    }
    return false;
}

int answerOnTerminal(const Options &options, const QString &programFolder)
{
    const ConfigPlaces places = ConfigPlaces::standard(programFolder);
    if (options.parser.isSet(options.version)) {
        std::printf("%s %s\n%s\n", ApplicationTitle, ProgramVersion,
                    qPrintable(describeConfigFile(places, findConfigFile(places))));
        return 0;
    }
    const QString what = options.parser.value(options.demoServer);
    const QString data = DemoDesk::standardDataFolder();
    DemoServerOutcome outcome;
    if (what == QLatin1String("stop"))
        outcome = stopDemoServer(programFolder, data);
    else if (what == QLatin1String("remove"))
        outcome = removeDemoServer(programFolder, data,
                                   {QDir(places.programFolder).filePath(QStringLiteral("servizi.ini")), places.userFile()});
    else
        outcome.text = QStringLiteral("--demo-server: stop oppure remove");
    std::fprintf(outcome.ok ? stdout : stderr, "%s\n", qPrintable(outcome.text));
    return outcome.ok ? 0 : 1;
}

// `quadrillo --board`: the wall board alone, one copy per user beside a desk.
// No window but the board: messages go to the log (or the standard error),
// only a refused account is said on screen too.
int runBoardOnly(const QString &programFolder, const QString &log, bool allowWriting, bool quitWhenReady)
{
    SingleInstance instance{QString::fromLatin1(ApplicationTitle) + QStringLiteral(" Tabellone")};
    if (instance.raiseRunningCopy())
        return 0;
    installAccessibilityConventions();
    auto logging = std::make_shared<LoggingPrompter>(log.isEmpty() ? QStringLiteral("/dev/stderr") : log);
    setPrompter(logging);
    instance.listen();
    ModServ modServ(programFolder);
    if (log.isEmpty())   // the refusal is said on screen (scripted runs: in the log)
        setPrompter(std::make_shared<DialogPrompter>());
    FrmTabellone *board = startBoardOnly(modServ, allowWriting);
    setPrompter(logging);
    if (!board)
        return 3;
    modServ.startLiveUpdates();
    QObject::connect(&instance, &SingleInstance::raiseRequested, board, [board] { board->raise(); });
    showFullScreenOn(board);
    if (quitWhenReady)
        QTimer::singleShot(0, board, [board] { board->close(); });
    const int result = QCoreApplication::exec();
    delete board;
    return result;
}

// The desk: one copy per user, the data module, the main window. Everything
// of it is closed when this returns (see endRun).
int runDesk(const QString &programFolder, const QString &promptLog, bool quitWhenReady)
{
    SingleInstance instance{QString::fromLatin1(ApplicationTitle)};
    if (instance.raiseRunningCopy())
        return 0;   // the running copy comes forward; this one creates nothing
    installAccessibilityConventions();

    const bool scripted = !promptLog.isEmpty();
    if (scripted) {
        // No operator: unhandled errors go to the log as plain error messages.
        setPrompter(std::make_shared<LoggingPrompter>(promptLog));
    } else {
        setPrompter(std::make_shared<DialogPrompter>());
        installErrorReportDialog();
    }
    installCrashHandler();

    instance.listen();

    prepareConfiguration(programFolder, !scripted);
    ModServ modServ(programFolder);
    setReportDesk(&modServ);
    const auto noReportDesk = qScopeGuard([] { setReportDesk(nullptr); });
    FrmAuto *main = createStartupWindows();
    // The other desks' changes reach the dashboard within a second or two.
    modServ.startLiveUpdates();
    QObject::connect(&instance, &SingleInstance::raiseRequested, main, [main] {
        main->setWindowState((main->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        main->raise();
        main->activateWindow();
    });
    showMaximizedOnScreen(main);
    if (!scripted)   // a crash of the last run left its report: offer to send it
        QTimer::singleShot(0, main, [main] { offerPendingCrashReport(main); });
    if (quitWhenReady)
        whenDeskReady(main, [main] { main->close(); });   // "pronto!": the dashboard has been read
    const int result = QCoreApplication::exec();
    modServ.changes().finishSoon();   // the live updates' thread ends while the windows are deleted
    delete main;
    return result;
}
} // namespace

int main(int argc, char **argv)
{
    if (terminalOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationVersion(QLatin1String(ProgramVersion));
        Options options;
        options.parser.process(app);   // --help ends here
        return answerOnTerminal(options, QCoreApplication::applicationDirPath());
    }

    // The street window's web view (a plugin loaded later) needs the shared
    // graphics context made with the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Application app(argc, argv);
    Options parsed;
    parsed.parser.process(app);
    const QCommandLineParser &options = parsed.parser;
    const QCommandLineOption &promptLog = parsed.promptLog;
    const QCommandLineOption &quitWhenReady = parsed.quitWhenReady;
    loadQtTranslations(app);           // Qt's dialogs and context menus in Italian
    installDesktopWindowTitles(app);   // "Quadrillo — Elenco Servizi" in the window list
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (options.isSet(parsed.board))
        return endRun(runBoardOnly(programFolder, options.isSet(promptLog) ? options.value(promptLog) : QString(),
                                   options.isSet(parsed.boardWriting), options.isSet(quitWhenReady)));
    return endRun(runDesk(programFolder, options.isSet(promptLog) ? options.value(promptLog) : QString(),
                          options.isSet(quitWhenReady)));
}
