// The error report: the text of the report, the dialog that every unhandled
// error reaches (an exception escaping an event handler, an error on a
// worker thread), the plain box while it is open, and the report a crash
// writes for the next start.
#include "data/ErrorHandler.h"
#include "data/Errors.h"
#include "messaging/CrashReport.h"
#include "messaging/ErrorReport.h"
#include "messaging/ui/ErrorReportDialog.h"
#include "messaging/ui/ErrorReporting.h"
#include "shell/ui/Application.h"
#include "tests/support/TestSupport.h"

#include <QClipboard>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>
#include <functional>

using namespace quadrillo;

namespace {
// Runs `act` once a report dialog is open with its details built (polling,
// so that a dialog that never shows fails the test instead of blocking it).
void whenReportShows(std::function<void(ErrorReportDialog *)> act)
{
    // Both are shared because whenReportShows returns before the first poll, and because each
    // timer gets its own copy of the function: a counter held by value would be counted separately
    // in each copy.
    auto attempts = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, attempts, poll] {
        // With no modal widget, or one of another kind, the cast gives null and the polling goes
        // on.
        auto *dialog = qobject_cast<ErrorReportDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible() && dialog->detailsBuilt()) {
            // `act` runs while the dialog is still open and has to close it, since nothing here
            // does.
            act(dialog);
            return;
        }
        // The 500th look gives up without a word: 499 waits of 10 ms are about five seconds. The
        // caller notices because its Seen::shown is still false.
        if (++*attempts < 500)
            QTimer::singleShot(10, *poll);
    };
    // Even the first look waits for an event loop, so a test calls this before the step that opens
    // the dialog.
    QTimer::singleShot(0, *poll);
}

// An object whose event handler fails the way a window's slot may.
class FailingHandler : public QObject {
public:
    // Only QEvent::User throws; other events keep their normal handling, so the object can be used
    // and destroyed as usual.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw DbError(QStringLiteral("Lock wait timeout exceeded; try restarting transaction"),
                          QStringLiteral("UPDATE servizi SET ..."));
        return QObject::event(event);
    }
};

// What the dialog showed, copied while it was open. The tests compare it after the dialog is
// closed, because a failed QCOMPARE inside the callback would return from the callback alone and
// leave the dialog open.
struct Seen {
    bool shown = false;
    QString caption, message, report, clipboard, details, detailsCaption, tooltip, sendTooltip;
    bool detailsEnabled = false, sendEnabled = false, detailsVisible = false, messageReadOnly = false;
};

// Leaves `clipboard`, `detailsCaption` and `detailsVisible` alone: they depend on keys and clicks,
// so the test that makes those fills them in.
void record(ErrorReportDialog *d, Seen &seen)
{
    seen.shown = true;
    seen.caption = d->windowTitle();
    seen.message = d->messageBox()->toPlainText();
    seen.report = d->reportText();
    seen.details = d->detailsBox()->toPlainText();
    seen.detailsEnabled = d->detailsButton()->isEnabled();
    seen.sendEnabled = d->sendButton()->isEnabled();
    seen.messageReadOnly = d->messageBox()->isReadOnly();
    seen.tooltip = d->messageBox()->toolTip();
    seen.sendTooltip = d->sendButton()->toolTip();
}

// Body of the second process that the crash test starts. argv[2] is the folder for the report and
// argv[3] the way to crash; main() has checked that both are there.
int crashChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    installCrashHandler(QString::fromLocal8Bit(argv[2]));
    if (qstrcmp(argv[3], "abort") == 0)
        abort();
    // volatile makes the compiler keep the write, which then raises SIGSEGV. Any mode other than
    // "abort" ends up here.
    volatile int *nowhere = nullptr;
    *nowhere = 1;
    // Reached only if the write did not crash; the parent then sees a normal exit and its
    // CrashExit check fails.
    return 0;
}
} // namespace

// Errors are raised in the ways the program meets them: thrown from an event handler, thrown on a
// worker thread, or as a signal in a child process. The dialog under test is the real one, while
// plain boxes go to `prompts`, which records them instead of showing them.
class ErrorReportTest : public QObject {
    Q_OBJECT
    std::shared_ptr<test::ScriptedPrompter> prompts;

private slots:
    // The report of a desk needs the database, whichever test ran before.
    void initTestCase() { test::recreateDatabase(); }

    // Qt Test runs this before each test function and each data row, so messages recorded by one
    // test do not count in the next.
    void init()
    {
        prompts = test::installScriptedPrompter();
        installErrorReportDialog();
    }

    // In the "line breaks" row both \r\n and a lone \r become \n, and the final \n is dropped
    // before the full stop is added, so the stop does not land on a line of its own.
    void messageEndsWithOneFullStop_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("without") << "Connessione persa" << "Connessione persa.";
        QTest::newRow("with") << "Connessione persa." << "Connessione persa.";
        QTest::newRow("line breaks") << "Prima riga\r\nseconda\rterza\n" << "Prima riga\nseconda\nterza.";
        QTest::newRow("empty") << "" << ".";
    }
    void messageEndsWithOneFullStop()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(normaliseErrorMessage(text), shown);
    }

    void reportLayout()
    {
        ErrorReport report = makeErrorReport(QStringLiteral("DbError"), QStringLiteral("Tabella bloccata"));
        report.buildDetails();
        const QStringList lines = report.text().split(QLatin1Char('\n'));
        QCOMPARE(lines.at(0), QStringLiteral("Tabella bloccata."));
        QCOMPARE(lines.at(1), QStringLiteral("Exception class: DbError"));
        // Sixteen lower-case hex digits, zero-padded: the full width of a 64-bit address.
        QVERIFY2(QRegularExpression(QStringLiteral("^Exception address: [0-9a-f]{16}$")).match(lines.at(2)).hasMatch(),
                 qPrintable(lines.at(2)));
        QCOMPARE(lines.at(3), QString(78, QLatin1Char('-')));
        QVERIFY(lines.at(4).startsWith(QStringLiteral("Stack list")));
        // The stack starts at the caller, not in the reporting machinery.
        QVERIFY2(lines.at(5).contains(QStringLiteral("test_messaging_errorreport")), qPrintable(lines.at(5)));
        // Each search begins below the section found before it, so the order is checked as well as
        // the presence. A missing or misplaced section runs `at` to the end and fails under its
        // own name.
        int previous = 4;
        for (const char *section : {"System   : ", "Processor: ", "Memory   : ", "Display  : ", "List of loaded modules:",
                                    "Active controls:"}) {
            int at = previous + 1;
            while (at < lines.size() && !lines.at(at).startsWith(QLatin1String(section)))
                ++at;
            QVERIFY2(at < lines.size(), section);
            previous = at;
        }
        QVERIFY(report.details.contains(QStringLiteral("libquadrillo_core.so")));
        // The machine's figures are read, not left as "?".
        QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
        QVERIFY(cpuinfo.open(QIODevice::ReadOnly));
        // Takes the text between the first and second "model name", that is the first processor's
        // entry, then its first line, then what follows the colon: "\t: Some CPU\nstepping..."
        // gives "Some CPU".
        const QString model = QString::fromLocal8Bit(cpuinfo.readAll()).section(QStringLiteral("model name"), 1, 1)
                                  .section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(':'), 1).trimmed();
        QVERIFY(!model.isEmpty());
        // QStringList::contains compares whole lines, so extra text on the processor line fails
        // too.
        QVERIFY2(lines.contains(QStringLiteral("Processor: %1, %2, %3 processors")
                                    .arg(model, QSysInfo::currentCpuArchitecture())
                                    .arg(QThread::idealThreadCount())),
                 qPrintable(report.details));
        // Total and program size must start with a non-zero digit; available memory may be 0.
        // MultilineOption lets ^ and $ match at each line of the details.
        QVERIFY2(QRegularExpression(QStringLiteral("^Memory   : [1-9]\\d* MB total, \\d+ MB available; program [1-9]\\d* MB$"),
                                    QRegularExpression::MultilineOption)
                     .match(report.details)
                     .hasMatch(),
                 qPrintable(report.details));

        // With a thread name given, the details carry a "Thread:" line directly after the class,
        // where the first report has its address line.
        ErrorReport fromWorker = makeErrorReport(QStringLiteral("Error"), QStringLiteral("x"), QStringLiteral("Segnalazioni"));
        fromWorker.buildDetails();
        QVERIFY(fromWorker.details.startsWith(QStringLiteral("Exception class: Error\nThread: Segnalazioni\n---")));
    }

    void reportCarriesNoSecrets()
    {
        test::ProgramFolder folder(QStringLiteral("[OPTIONS]\nNOME ASSOCIAZIONE=Croce Riservata\n"));
        auto mod = test::makeModServ(folder);
        setReportDesk(mod.get());   // as start-up does
        // Declared after `mod`, so it runs first on leaving, also when a check returns early: the
        // reporting never keeps a pointer to a destroyed desk.
        const auto noDesk = qScopeGuard([] { setReportDesk(nullptr); });
        const QString dbPassword = test::serverSettings().password;
        qputenv("QUADRILLO_PROBE", "valore-di-ambiente-riservato");
        // The password is put in the message itself, so the masking has to cover the error's text
        // and not just the details.
        ErrorReport report = makeErrorReport(QStringLiteral("DbError"),
                                             QStringLiteral("Access denied (password '%1')").arg(dbPassword));
        report.buildDetails();
        const QString text = report.text();
        // An empty string is contained in every text, so an empty password would fail the next
        // check for a misleading reason; this one names the cause.
        QVERIFY(!dbPassword.isEmpty());
        QVERIFY(!text.contains(dbPassword));
        QVERIFY(text.contains(QStringLiteral("********")));
        QVERIFY(!text.contains(QStringLiteral("valore-di-ambiente-riservato")));
        QVERIFY(!text.contains(QStringLiteral("Croce Riservata")));
        QVERIFY(!text.contains(QStringLiteral("HOSTNAME")));
        qunsetenv("QUADRILLO_PROBE");
    }

    void exceptionFromAnEventHandlerReachesTheDialog()
    {
        Seen seen;
        QString secondMessage;
        whenReportShows([&](ErrorReportDialog *d) {
            record(d, seen);
            // Ctrl+C anywhere copies the whole report.
            QApplication::clipboard()->clear();
            QTest::keyClick(d->messageBox(), Qt::Key_C, Qt::ControlModifier);
            seen.clipboard = QApplication::clipboard()->text();
            // Details show and hide, the caption telling which.
            d->detailsButton()->click();
            seen.detailsCaption = d->detailsButton()->text();
            seen.detailsVisible = d->detailsBox()->isVisible();
            d->detailsButton()->click();
            seen.detailsCaption += QLatin1Char('|') + d->detailsButton()->text();
            // A second error while the dialog is open: the plain error box.
            reportUnhandledMessage(QStringLiteral("Error"), QStringLiteral("Secondo errore"));
            d->okButton()->click();
        });
        // The handler has to live until the event is delivered, which happens while QTRY_VERIFY
        // below runs the event loop. Qt takes over the posted event and deletes it.
        FailingHandler handler;
        QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
        QTRY_VERIFY_WITH_TIMEOUT(seen.shown, 10000);

        QCOMPARE(seen.caption, QStringLiteral("Quadrillo Centralino - application error"));
        QCOMPARE(seen.message, QStringLiteral("Lock wait timeout exceeded; try restarting transaction."));
        QVERIFY(seen.messageReadOnly);
        QCOMPARE(seen.tooltip, QStringLiteral("Use Ctrl+C to copy the report to the clipboard"));
        QCOMPARE(seen.sendTooltip, QStringLiteral("Send bug report using default mail client"));
        QVERIFY(seen.report.startsWith(seen.message + QStringLiteral("\nException class: DbError\nException address: ")));
        QVERIFY(seen.report.endsWith(seen.details));
        // The stack starts where the error surfaced, not in the reporting.
        const QString firstFrame = seen.details.section(QLatin1Char('\n'), 4, 4);
        QVERIFY2(firstFrame.contains(QStringLiteral("Application::notify")), qPrintable(firstFrame));
        QVERIFY(seen.detailsEnabled);
        QVERIFY(seen.sendEnabled);
        QCOMPARE(seen.clipboard, seen.report);
        QVERIFY(seen.detailsVisible);
        // The first click opens the details and turns the caption to "<< &Details"; the second
        // closes them and brings back "&Details >>".
        QCOMPARE(seen.detailsCaption, QStringLiteral("<< &Details|&Details >>"));
        // Only the second error went to the plain box; the first is absent because the dialog
        // showed it.
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Secondo errore.")});
        QCOMPARE(prompts->messages.first().kind, PromptKind::Error);
        QVERIFY(!errorReportShowing());
    }

    void errorOnAWorkerThreadIsShownOnTheInterfaceThread()
    {
        Seen seen;
        bool onInterfaceThread = false;
        whenReportShows([&](ErrorReportDialog *d) {
            record(d, seen);
            onInterfaceThread = QThread::currentThread() == qApp->thread();
            d->accept();
        });
        QThread *worker = QThread::create([] {
            // guarded() has to catch the error on this thread: an exception leaving a thread's
            // function would end the program.
            guarded([] { throw Error(QStringLiteral("Lettura delle segnalazioni fallita")); });
        });
        // The report prints this object name on its "Thread:" line, so it is set before the thread
        // can fail.
        worker->setObjectName(QStringLiteral("Segnalazioni"));
        worker->start();
        // wait() blocks the interface thread, so the worker must hand over its error and finish
        // without waiting for the dialog. The dialog opens only when QTRY_VERIFY runs the events.
        QVERIFY(worker->wait(5000));
        delete worker;
        QTRY_VERIFY_WITH_TIMEOUT(seen.shown, 10000);
        QVERIFY(onInterfaceThread);
        QCOMPARE(seen.message, QStringLiteral("Lettura delle segnalazioni fallita."));
        QVERIFY2(seen.details.startsWith(QStringLiteral("Exception class: Error\nThread: Segnalazioni\n")),
                 qPrintable(seen.details.left(200)));
    }

    void crashWritesTheReportBeforeTheProgramEnds_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("signal");
        QTest::newRow("segmentation fault") << "segv" << "SIGSEGV";
        QTest::newRow("abort") << "abort" << "SIGABRT";
    }
    void crashWritesTheReportBeforeTheProgramEnds()
    {
        QFETCH(QString, mode);
        QFETCH(QString, signal);
        QTemporaryDir folder;
        QProcess child;
        // The test program starts itself again, and main() sends this argument list to
        // crashChild(), so the crash does not end the test run.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--crash-child"), folder.path(), mode});
        QVERIFY(child.waitForFinished(30000));
        // CrashExit means the signal still ended the child after the report was written; a handler
        // that left through exit() would fail here.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QFile file(crashReportPath(folder.path()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(file.readAll());
        file.close();
        const QStringList lines = written.split(QLatin1Char('\n'));
        QCOMPARE(lines.at(0), QStringLiteral("Exception class: ") + signal);
        QVERIFY(lines.at(1).startsWith(QStringLiteral("Exception address: ")));
        QCOMPARE(lines.at(2), QString(78, QLatin1Char('-')));
        QCOMPARE(lines.at(3), QStringLiteral("Stack list:"));
        QVERIFY(written.contains(QStringLiteral("test_messaging_errorreport")));
        QVERIFY(written.contains(QStringLiteral("System   : ")));
        QVERIFY(written.contains(QStringLiteral("List of loaded modules:")));
        QVERIFY(written.contains(QStringLiteral("libquadrillo_core.so")));

        // The next start finds it once, with the day and time of the crash.
        const PendingCrashReport pending = takePendingCrashReport(folder.path());
        QVERIFY(pending.found);
        QCOMPARE(pending.details, written);
        QVERIFY2(QRegularExpression(QStringLiteral("^Quadrillo si è chiuso per un errore grave \\(%1\\) il "
                                                   "\\d\\d/\\d\\d/\\d{4} alle \\d\\d\\.\\d\\d\\.$").arg(signal))
                     .match(pending.message).hasMatch(),
                 qPrintable(pending.message));
        // Taking the report moves it away: a second call finds nothing, and the text stays under
        // the name for the previous crash.
        QVERIFY(!takePendingCrashReport(folder.path()).found);
        QVERIFY(QFile::exists(folder.path() + QStringLiteral("/rapporto-arresto-precedente.txt")));
    }

    void nextStartOffersTheCrashReport()
    {
        QTemporaryDir home;
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        // Set before crashReportFolder() is first called here, so that the report is written and
        // looked for under the temporary folder.
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        QDir().mkpath(crashReportFolder());
        const QString details = QStringLiteral("Exception class: SIGSEGV\nException address: 00000000004011d6\n") +
                                QString(78, QLatin1Char('-')) + QStringLiteral("\nStack list:\n");
        QFile file(crashReportPath(crashReportFolder()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(details.toUtf8());
        file.close();

        Seen seen;
        whenReportShows([&](ErrorReportDialog *d) {
            record(d, seen);
            d->accept();
        });
        // Returns only once the dialog is closed, so `seen` can be checked at once, without
        // waiting. The polling therefore has to be set up before this call.
        offerPendingCrashReport();
        // Put back before the checks, since a failed check leaves the function at once.
        qputenv("XDG_DATA_HOME", saved);
        QVERIFY(seen.shown);
        QVERIFY(seen.message.startsWith(QStringLiteral("Quadrillo si è chiuso per un errore grave (SIGSEGV) il ")));
        QCOMPARE(seen.report, seen.message + QLatin1Char('\n') + details);
        QVERIFY(seen.sendEnabled);
        QVERIFY(!QFile::exists(file.fileName()));
    }
};

int main(int argc, char **argv)
{
    // Decided before Application or any test object exists, so the child creates just its own
    // QCoreApplication. Four arguments are the program, the switch, the folder and the mode.
    if (argc >= 4 && qstrcmp(argv[1], "--crash-child") == 0)
        return crashChild(argc, argv);
    Application app(argc, argv);
    ErrorReportTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_messaging_errorreport.moc"
