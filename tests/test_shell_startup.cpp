// Start-up: the schema version check with the real program, one copy per
// user, and the splash lines of the dataset opening.
#include "shell/SingleInstance.h"
#include "shell/ui/Application.h"
#include "shell/ui/FrmAuto.h"
#include "shell/ui/FrmIntro.h"
#include "shell/ui/FrmMain.h"
#include "shell/ui/Startup.h"
#include "data/ui/ScreenFit.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QSignalSpy>
#include <QtTest>

using namespace quadrillo;

namespace {
// Stands in for the splash window and keeps what the dataset opening reports, in the order of the
// calls.
struct RecordingReporter : StartupReporter {
    QStringList lines;
    QList<int> positions;
    // The fixed beginning is added here, so an empty text is recorded as the beginning alone. The
    // last line expected by splashLinesInOrder is exactly that.
    void StatusUpdate(const QString &text) override { lines << QStringLiteral("Caricamento in corso...") + text; }
    void SplashUpdate(int position) override { positions << position; }
};

// Copies the program into the folder (it reads servizi.ini beside itself)
// and runs it with its scripted prompter.
struct ProgramRun {
    // Stays -1 when the program did not finish in time or never started. A crash gives -2, so a
    // test for a value above 0 accepts only a regular exit with an error code.
    int exitCode = -1;
    QString prompts;
};

// Runs the program to its end and blocks meanwhile, without turning the event loop of this
// process. Signals meant for the test are delivered only afterwards.
ProgramRun runProgram(const test::ProgramFolder &folder, int timeoutMs = 60000)
{
    const QString source = qEnvironmentVariable("QUADRILLO_BIN_DIR") + QStringLiteral("/quadrillo");
    const QString target = folder.path() + QStringLiteral("/quadrillo");
    // QFile::copy does not overwrite, so a copy left by an earlier run in the same folder has to
    // go first.
    QFile::remove(target);
    QFile::copy(source, target);
    const QString log = folder.path() + QStringLiteral("/prompts.log");
    // A log left from an earlier run would otherwise be read as the output of this one.
    QFile::remove(log);
    QProcess process;
    process.start(target, {QStringLiteral("--prompt-log"), log, QStringLiteral("--quit-when-ready")});
    ProgramRun run;
    // On a timeout the log is not read: the caller gets -1 and no prompts.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    QFile file(log);
    // A missing log gives empty prompts, the same as a run without messages. Tests that expect
    // silence therefore compare the exit code too.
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
        // The version row is changed after the database is rebuilt and before the program starts,
        // because the program checks it during start-up.
        test::execOnOtherDesk({change});
        test::ProgramFolder folder;
        const ProgramRun run = runProgram(folder);
        // The whole log is compared, so a second message after this one would fail the test too.
        QCOMPARE(run.prompts, QStringLiteral("error: Attenzione, lo schema di questo database non è supportato.\n"));
        // Zero would mean a normal start; -1 and -2 mean a hang or a crash. Only a deliberate
        // error exit passes.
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

    // The run ends once the desk is closed, without Qt's teardown: every
    // session the program opened (the desk's, the live updates', the
    // suggestion reads' started at start-up) has been closed by then, so the
    // server sees each one end (no "Aborted connection" in its log for the
    // program's account) and none is left.
    void endOfRunClosesEverySession()
    {
        test::recreateDatabase(true);
        const QString serverLog = test::scalarOnOtherDesk(QStringLiteral("SELECT @@log_error")).toString();
        QVERIFY2(QFileInfo(serverLog).isReadable(), qPrintable(serverLog));
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT @@log_warnings >= 2")).toInt(), 1);
        test::execOnOtherDesk({"DROP USER IF EXISTS 'uscita_test'@'%'",
                               "CREATE USER 'uscita_test'@'%' IDENTIFIED BY 'Uscita-1'",
                               "GRANT ALL ON quadrillo_5.* TO 'uscita_test'@'%'"});
        const ConnectionSettings server = test::serverSettings();
        test::ProgramFolder folder;
        folder.writeIni(QStringLiteral("[DATABASE]\nHOSTNAME=%1\nPORT=%2\nUSER NAME=uscita_test\nPASSWORD=Uscita-1\n\n"
                                       "[FEED]\nFEEDRSS=False\n\n[OPTIONS]\nAUTOCOMPLETE=True\nMOTIVI=SQL\nCOMUNI=SQL\n"
                                       "OSPEDALI=SQL\nTRASPORTATI=SQL\n")
                            .arg(server.host)
                            .arg(server.port));
        auto aborted = [&] {
            QFile file(serverLog);
            static const QRegularExpression line(QStringLiteral("Aborted connection .* user: 'uscita_test'"));
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).count(line) : -1;
        };
        const int before = aborted();
        for (int run = 0; run < 3; ++run) {
            const ProgramRun ended = runProgram(folder);
            QCOMPARE(ended.exitCode, 0);
            QCOMPARE(ended.prompts, QString());
        }
        const QString left = QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE user = 'uscita_test'");
        QTRY_COMPARE(test::scalarOnOtherDesk(left).toInt(), 0);
        QCOMPARE(aborted(), before);
    }

    void secondCopyRaisesTheFirstAndEnds()
    {
        // This process plays the first copy.
        SingleInstance first{QString::fromLatin1(ApplicationTitle)};
        // The name must be taken before the program runs, or the program would find nobody
        // listening and go on as the first copy.
        QVERIFY(first.listen());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        test::ProgramFolder folder;   // no database needed: the second copy creates nothing
        // The host belongs to a range reserved for documentation, so no server answers there. An
        // attempt to open the database would show as a message or as a delay.
        folder.writeIni(QStringLiteral("[DATABASE]\nHOSTNAME=192.0.2.1\n"));
        QElapsedTimer clock;
        clock.start();
        const ProgramRun run = runProgram(folder, 20000);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.prompts, QString());
        // The limit is well below the 20 seconds allowed for the run, so a copy that ends only
        // after waiting for something fails here.
        QVERIFY(clock.elapsed() < 5000);
        // The request usually arrives while the loop turns inside wait(). If it was delivered
        // before, wait() would see nothing new and the count decides.
        QVERIFY(raised.wait(2000) || raised.count() == 1);
    }

    // The socket lies in the user's private folder; a listener whose peer
    // is not of this user is not obeyed (the program starts and takes the
    // name), and a caller that is not of this user is ignored.
    void singleInstanceObeysOnlyItsOwnUser()
    {
        // The process number keeps the socket apart from that of a running program and from other
        // runs of this test.
        const QString title = QStringLiteral("Quadrillo prova %1").arg(QCoreApplication::applicationPid());
        const QString name = SingleInstance::socketName(title);
        QVERIFY(!name.isEmpty());
        const QString folder = QFileInfo(name).path();
        QVERIFY(folder != QDir::tempPath());
        QCOMPARE(QFileInfo(folder).ownerId(), uint(::getuid()));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
        // The mask keeps the bits of group and others: 0700 gives 0, while 0755 would give 055 and
        // fail.
        QCOMPARE(int(info.st_mode & 077), 0);   // nobody else may enter

        QLocalServer stranger;
        // A socket file left behind by a crashed run would make listen() fail.
        QLocalServer::removeServer(name);
        QVERIFY(stranger.listen(name));
        // This takes the place of the peer check and rejects everybody, which lets one user play
        // both sides.
        auto notOurs = [](qintptr) { return false; };
        SingleInstance starting(title, notOurs);
        QVERIFY(!starting.raiseRunningCopy());
        // The connection did arrive, so the refusal above came from the peer check and not from a
        // missing listener.
        QVERIFY(stranger.waitForNewConnection(1000));
        QLocalSocket *asked = stranger.nextPendingConnection();
        QVERIFY(!asked->waitForReadyRead(300));   // no request was sent to it
        // Built without a check of its own, so the default one applies. It accepts the callers
        // below, which run as the same user.
        SingleInstance first(title);
        QVERIFY(first.listen());   // the name is taken over

        // One of ours is obeyed; a caller whose peer check fails asks in vain.
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        SingleInstance other(title);
        QVERIFY(other.raiseRunningCopy());
        QVERIFY(raised.wait(2000));
        // A second title gives a second socket name, so the caller below cannot reach the first
        // listener by mistake.
        SingleInstance picky(title + QStringLiteral(" 2"), notOurs);
        QVERIFY(picky.listen());
        QSignalSpy pickyRaised(&picky, &SingleInstance::raiseRequested);
        SingleInstance caller(title + QStringLiteral(" 2"));
        // The result is left aside, since the caller may well connect. What counts is that no
        // raise request comes out at the other end.
        caller.raiseRunningCopy();
        QVERIFY(!pickyRaised.wait(500));
    }

    // A copy that crashed leaves its socket's name behind: nobody answers
    // on it, so the next start does not count as a second copy, takes the
    // name over and is found by the copies after it; a copy that ends
    // removes its name. The board's name is not the desk's.
    void nameLeftByACrashIsTakenOver()
    {
        const QString title = QStringLiteral("Quadrillo prova %1").arg(QCoreApplication::applicationPid());
        const QString name = SingleInstance::socketName(title);
        QVERIFY(SingleInstance::socketName(title + QStringLiteral(" Tabellone")) != name);
        {
            const int crashed = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, QFile::encodeName(name).constData(), sizeof address.sun_path);
            ::unlink(address.sun_path);
            QCOMPARE(::bind(crashed, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
            QCOMPARE(::listen(crashed, 1), 0);
            ::close(crashed);   // the name stays, nobody listens
        }
        QVERIFY(QFileInfo::exists(name));
        {
            SingleInstance next(title);
            QVERIFY(!next.raiseRunningCopy());
            QVERIFY(next.listen());
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(name).constData(), &info), 0);
            QCOMPARE(int(info.st_mode & 077), 0);
            QSignalSpy raised(&next, &SingleInstance::raiseRequested);
            SingleInstance later(title);
            QVERIFY(later.raiseRunningCopy());
            QVERIFY(raised.wait(2000));
            // A caller that connects and says nothing else is not a request.
            QLocalSocket silent;
            silent.connectToServer(name);
            QVERIFY(silent.waitForConnected(1000));
            QSignalSpy closed(&silent, &QLocalSocket::disconnected);
            silent.write("hello\n");
            QVERIFY(closed.wait(2000));   // answered by closing
            QCOMPARE(raised.count(), 1);
        }
        QVERIFY(!QFileInfo::exists(name));
        SingleInstance afterEnd(title);
        QVERIFY(!afterEnd.raiseRunningCopy());
    }

    // servizi.ini holds the password: a file others can read is reported
    // with the offer to fix it; a private file, or one with no password, is not.
    void readableConfigurationIsReported_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("password");
        QTest::addColumn<bool>("fix");
        // The mode the file must have afterwards: 0644 becomes 0600 when the offer is accepted,
        // and 0640 stays when it is not.
        QTest::addColumn<int>("expectedMode");
        QTest::addColumn<int>("questions");
        QTest::newRow("readable by all, fixed") << 0644 << true << true << 0600 << 1;
        QTest::newRow("readable by the group, left") << 0640 << true << false << 0640 << 1;
        QTest::newRow("private") << 0600 << true << false << 0600 << 0;
        QTest::newRow("no password in it") << 0644 << false << false << 0644 << 0;
    }

    void readableConfigurationIsReported()
    {
        QFETCH(int, mode);
        QFETCH(bool, password);
        QFETCH(bool, fix);
        QFETCH(int, expectedMode);
        QFETCH(int, questions);
        test::recreateDatabase();
        auto prompts = test::installScriptedPrompter();
        test::ProgramFolder folder;
        // The ini file is written again without a PASSWORD line. In the other cases the file made
        // by the folder is used as it is.
        if (!password) {
            const ConnectionSettings s = test::serverSettings();
            folder.writeIni(QStringLiteral("[DATABASE]\nHOSTNAME=%1\nPORT=%2\nUSER NAME=%3\n").arg(s.host).arg(s.port).arg(s.user));
        }
        // The mode is set after the last write and before the data module is made, since the check
        // runs while the module is being made.
        QVERIFY(::chmod(QFile::encodeName(folder.iniPath()).constData(), mode_t(mode)) == 0);
        // The answer has to wait in the queue beforehand, because the question is asked inside
        // makeModServ.
        if (fix)
            prompts->queue(PromptAnswer::Yes);
        auto mod = test::makeModServ(folder);
        QStringList asked;
        // Only questions with Yes and No are counted; a plain notice during the start does not
        // change the result.
        for (const PromptMessage &m : prompts->messages)
            if (m.buttons == PromptButtons::YesNo)
                asked << m.text;
        QCOMPARE(asked.size(), questions);
        if (questions)
            QVERIFY(asked[0].contains(QStringLiteral("leggibile da altri utenti")));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(folder.iniPath()).constData(), &info), 0);
        // The mask drops the file type bits that stat() returns together with the permissions.
        QCOMPARE(int(info.st_mode & 0777), expectedMode);
    }

    // A server that cannot be reached is reported once at start-up, not by
    // every step that would use it.
    void unreachableServerIsReportedOnce()
    {
        QTcpServer closed;   // a port nobody listens on once closed
        // No port is given, so the system picks a free one. Once it is closed, a connection to it
        // is refused at once instead of running into a timeout.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        test::ProgramFolder folder;
        // The count below covers the whole log, so the feed is switched off and cannot add a
        // message about something else.
        folder.writeIni(QStringLiteral("[DATABASE]\nHOSTNAME=127.0.0.1\nPORT=%1\nUSER NAME=x\nPASSWORD=y\n\n"
                                       "[FEED]\nFEEDRSS=False\n").arg(port));
        const ProgramRun run = runProgram(folder);
        // With the multiline option the anchor matches at every line start. A message of several
        // lines still counts once, as only its first line carries the kind.
        static const QRegularExpression message(QStringLiteral("^(information|warning|error|confirmation): "),
                                                QRegularExpression::MultilineOption);
        QCOMPARE(run.prompts.count(message), 1);
        QVERIFY2(run.prompts.startsWith(QStringLiteral("error: ")), qPrintable(run.prompts));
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
        // One line for each list really read (the editors read by a key wait
        // for their windows, the dashboard reads its lists after its first paint).
        for (const char *title : {"Posizione", "Squadre feriali", "Squadre festivi", "Titoli di studio", "Autparco",
                                  "Colonnine", "Elenco Clienti", "Ospedali", "Prezzi", "Qualifiche soccorritore",
                                  "Qualifiche autista", "Stradario", "Orari disponibilità mezzi", "Elenco personale"})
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
            QCOMPARE(main->splash()->statusText(), QStringLiteral("Caricamento in corso...Creazione Interfaccie"));
            QCOMPARE(main->splash()->versionText(), QStringLiteral("Version 5.0"));
            QCOMPARE(main->splash()->progress(), 75);
            QCOMPARE(mod->VersionNumber(), QStringLiteral("5.0"));
            bool ready = false;
            whenDeskReady(main.get(), [&] { ready = true; });
            main->show();
            QTRY_VERIFY(ready);
            QCOMPARE(main->splash()->statusText(), QStringLiteral("Caricamento in corso...pronto!"));
            QCOMPARE(main->splash()->progress(), 100);
        }
        QVERIFY(prompts->messages.isEmpty());
    }

    // The splash is drawn at each step without an event loop (start-up reads
    // in between): what is on screen after each line or bar step is already
    // the whole splash as it is now. It is white inside a 2 px black border,
    // and its bar is the style's own to the pixel (a stock bar on white).
    void splashShowsEachStepAtOnce()
    {
        auto screenOf = [](QWidget *window) {
            return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        FrmIntro splash;
        splash.show();
        splash.SplashUpdate(5);
        auto showsNow = [&] { return screenOf(&splash) == splash.grab().toImage().convertToFormat(QImage::Format_RGB32); };
        QVERIFY(showsNow());
        for (const QString &line : {QStringLiteral("\"Posizione\""), QStringLiteral("\"Orari disponibilità mezzi\""),
                                    QString()}) {
            splash.StatusUpdate(line);
            QVERIFY2(showsNow(), qPrintable(line));
        }
        splash.SetVersion(QStringLiteral("5.0"));   // the window grows by the version's line
        QVERIFY(showsNow());
        for (int position : {75, 100}) {
            splash.SplashUpdate(position);
            QVERIFY2(showsNow(), qPrintable(QString::number(position)));
        }

        const QImage screen = screenOf(&splash);
        for (const QPoint &border : {QPoint(0, 0), QPoint(1, 1), QPoint(screen.width() - 1, screen.height() / 2),
                                     QPoint(screen.width() / 2, screen.height() - 2)})
            QCOMPARE(QColor(screen.pixel(border)), QColor(Qt::black));
        QCOMPARE(QColor(screen.pixel(2, 2)), QColor(Qt::white));
        const QLabel *status = splash.findChild<QLabel *>(QStringLiteral("lblStatus"));
        QCOMPARE(QColor(screen.pixel(status->mapTo(&splash, QPoint(status->width() - 1, 0)))), QColor(Qt::white));

        const QProgressBar *bar = splash.findChild<QProgressBar *>(QStringLiteral("progress"));
        QWidget white;
        QPalette palette = white.palette();
        palette.setColor(QPalette::Window, Qt::white);
        white.setPalette(palette);
        white.setAutoFillBackground(true);
        white.setWindowFlags(Qt::FramelessWindowHint);
        auto *stock = new QProgressBar(&white);
        QPalette own = QApplication::palette(stock);
        own.setResolveMask(~QPalette::ResolveMask(0));   // not the white of its parent
        stock->setPalette(own);
        stock->setTextVisible(false);
        stock->setGeometry(QRect(QPoint(0, 0), bar->size()));
        white.resize(bar->size());
        white.show();
        QVERIFY(QTest::qWaitForWindowExposed(&white));
        for (int position : {0, 5, 9, 10, 30, 75, 99, 100}) {
            splash.SplashUpdate(position);
            stock->setValue(position);
            white.repaint();
            QVERIFY2(screenOf(&splash).copy(QRect(bar->mapTo(&splash, QPoint(0, 0)), bar->size())) ==
                         screenOf(&white).copy(stock->geometry()),
                     qPrintable(QString::number(position)));
        }
    }

    // The pictures of start-up are drawn at build time into raw pixels read
    // in place. The main window's: every action that shows one, and the
    // window's icon, is a picture of its own size (an SVG icon offers no
    // sizes; a missing file leaves a null icon), and each has its twice-sized
    // twin, which is taken on a screen scaled above 1 so that it stays sharp
    // there. The splash shows its source picture pixel for pixel.
    void startUpPicturesAreDrawnAtBuildTime()
    {
        test::recreateDatabase(true);
        auto prompts = test::installScriptedPrompter();
        test::ProgramFolder folder;
        auto mod = test::makeModServ(folder);
        std::unique_ptr<FrmAuto> main(createStartupWindows());
        QList<std::pair<QString, QIcon>> pictures{{QStringLiteral("windowIcon"), main->windowIcon()}};
        for (QAction *action : main->findChildren<QAction *>())
            if (!action->icon().isNull())
                pictures.append({action->objectName(), action->icon()});
        QCOMPARE(pictures.size(), 24);   // the window's and 23 actions'
        for (const auto &[name, icon] : pictures) {
            const QList<QSize> sizes = icon.availableSizes();
            QVERIFY2(sizes.size() == 1, qPrintable(name + QStringLiteral(": %1 sizes").arg(sizes.size())));
            QVERIFY2(sizes.at(0) == QSize(32, 32) || name == QLatin1String("windowIcon"), qPrintable(name));
        }
        // Each file: its width and height, then its premultiplied rows.
        const auto sizeOf = [](const QString &file) {
            QFile picture(file);
            quint32 size[2] = {0, 0};
            if (!picture.open(QIODevice::ReadOnly) || picture.read(reinterpret_cast<char *>(size), sizeof size) != sizeof size ||
                picture.size() != qint64(sizeof size) + qint64(size[0]) * size[1] * 4)
                return QSize();
            return QSize(int(size[0]), int(size[1]));
        };
        QStringList files{QStringLiteral(":/icons/quadrillo.argb32")};
        for (const QString &file : QDir(QStringLiteral(":/icons/actions")).entryList({QStringLiteral("*.argb32")}))
            if (!file.contains(u'@'))
                files << QStringLiteral(":/icons/actions/") + file;
        QCOMPARE(files.size(), 23);
        for (const QString &file : files) {
            const QSize one = sizeOf(file), twice = sizeOf(QString(file).replace(QLatin1String(".argb32"), QLatin1String("@2x.argb32")));
            QVERIFY2(!one.isEmpty() && twice == one * 2, qPrintable(file));
        }
        QCOMPARE(main->windowIcon().availableSizes(), QList<QSize>{QSize(64, 64)});
        const QImage drawn = main->findChild<QAction *>(QStringLiteral("acnNewMission"))->icon().pixmap(32, 32).toImage();
        QCOMPARE(drawn.pixelColor(16, 16).alpha(), 255);   // the picture itself, not an empty square
        const QLabel *splash = main->splash()->findChild<QLabel *>(QStringLiteral("picture"));
        QVERIFY(splash);
        const QImage source = QImage(QStringLiteral(QUADRILLO_SOURCE_DIR "/resources/icons/splash.png"))
                                  .convertToFormat(QImage::Format_RGB32);
        QVERIFY(!source.isNull());
        QCOMPARE(splash->pixmap().toImage().convertToFormat(QImage::Format_RGB32), source);
        QVERIFY(prompts->messages.isEmpty());
    }

    // Shown maximised, the main window comes up at the size the window
    // system gives it: it is laid out once and painted once before the
    // dashboard is read (no second layout and paint when the maximised size
    // arrives).
    void mainWindowIsShownAtItsMaximisedSize()
    {
        test::recreateDatabase(true);
        auto prompts = test::installScriptedPrompter();
        test::ProgramFolder folder;
        auto mod = test::makeModServ(folder);
        std::unique_ptr<FrmAuto> main(createStartupWindows());
        FrmMain *dashboard = FrmMain::instance();
        QVERIFY(dashboard);
        struct Count : QObject {
            QEvent::Type type;
            int count = 0;
            explicit Count(QEvent::Type t) : type(t) {}
            bool eventFilter(QObject *, QEvent *event) override
            {
                count += event->type() == type;
                return false;
            }
        } resized(QEvent::Resize), painted(QEvent::Paint);
        int paintsBeforeRead = -1;
        connect(dashboard, &FrmMain::firstReadStarted, this, [&] { paintsBeforeRead = painted.count; });
        showMaximizedOnScreen(main.get());
        main->installEventFilter(&resized);
        dashboard->installEventFilter(&painted);
        QTRY_VERIFY(dashboard->isReady());
        QCOMPARE(resized.count, 0);
        QCOMPARE(paintsBeforeRead, 1);
        QVERIFY(main->screen()->availableGeometry().contains(main->frameGeometry()));
        QVERIFY(prompts->messages.isEmpty());
    }

    // The main window shows at once with the dashboard's grids empty; the
    // lists are read right after its first paint (the splash says so), and
    // "pronto!" waits for them.
    void dashboardIsReadAfterTheFirstPaint()
    {
        test::recreateDatabase(true);
        auto prompts = test::installScriptedPrompter();
        test::ProgramFolder folder;
        auto mod = test::makeModServ(folder);
        test::execOnOtherDesk({"INSERT INTO servizi (num, tipo, data_serv) VALUES (9001, '118', CURDATE())"});
        std::unique_ptr<FrmAuto> main(createStartupWindows());
        FrmMain *dashboard = FrmMain::instance();
        QVERIFY(dashboard);
        struct PaintCount : QObject {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                paints += event->type() == QEvent::Paint;
                return false;
            }
        } painted;
        dashboard->installEventFilter(&painted);
        int paintsBeforeRead = -1;
        bool listsClosedThen = false;
        QString splashThen;
        connect(dashboard, &FrmMain::firstReadStarted, this, [&] {
            paintsBeforeRead = painted.paints;
            listsClosedThen = !mod->qryLast10Service->isOpen() && !mod->qryMezziActive->isOpen() &&
                              !mod->QryPersonaleiDisponibile->isOpen();
            splashThen = main->splash()->statusText();
        });
        bool ready = false;
        whenDeskReady(main.get(), [&] {
            ready = mod->qryLast10Service->isOpen() && mod->qryLast10Service->locate("num", 9001) &&
                    main->splash()->statusText().endsWith(QLatin1String("pronto!"));
        });
        QVERIFY(!dashboard->isReady());
        main->show();
        QVERIFY(!mod->qryLast10Service->isOpen());   // shown, not read yet
        QTRY_VERIFY(dashboard->isReady());
        QVERIFY(paintsBeforeRead > 0);
        QVERIFY(listsClosedThen);
        QCOMPARE(splashThen, QStringLiteral("Caricamento in corso...\"Principale\""));
        QTRY_VERIFY(ready);
        bool again = false;   // asked when ready already: at once
        whenDeskReady(main.get(), [&] { again = true; });
        QTRY_VERIFY(again);
        QCOMPARE(mod->liveLists().reads(LiveLists::List::Last10Service), 1);
        QVERIFY(prompts->messages.isEmpty());
    }
};

int main(int argc, char **argv)
{
    // The program's own application class is needed here, so QTEST_MAIN, which would create a
    // plain QApplication, is not used. It has to exist before any widget.
    Application app(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_shell_startup.moc"
