// quadrillo-bench-live: the live lists across desks on the bench register.
//  1. From a commit at one desk to the other desk's dashboard list showing
//     it: this process stores services one at a time at random moments; a
//     second process (the same program with --observe) runs a desk's change
//     poller and dashboard refresh and prints when each service appears in
//     its list of the last services. Median and worst of the changes.
//  2. What 50 desks polling cost the server: queries per second and the
//     server process's CPU share while 50 pollers run, against 50 idle
//     connections over the same time.
//  3. What 5 wall boards cost the server: 5 idle connections, then the same
//     5 beside 5 boards (each a data module whose poller and live lists feed
//     the board's content), while a desk stores a service every 2 s.
#include "data/ChangeCounters.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/ServerOptions.h"
#include "data/UnitOfWork.h"
#include "shell/Board.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace quadrillo;

namespace {
QTextStream out(stdout);

// Wall-clock time in microseconds. CLOCK_REALTIME is shared by the whole machine, so a stamp
// printed by the observing process can be subtracted from one taken here. 5 s and 2345678 ns give
// 5002345.
qint64 nowUs()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Installed in both roles before a ModServ exists, so a prompt is answered at once instead of
// holding up a timing.
class SilentPrompter : public Prompter {
public:
    PromptAnswer show(const PromptMessage &) override { return PromptAnswer::Ok; }
    QString chooseFile(const FilePrompt &) override { return {}; }
};

// The observing process gets nothing but the folder on its command line; the server's address and
// login reach it through this file. The permissions are narrowed before the password is written.
// User and password go into one arg() call, so a "%4" inside the user name is not taken for a
// place marker.
void writeIni(const QString &folder, const ConnectionSettings &server)
{
    QFile ini(folder + QStringLiteral("/servizi.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ini.write(QStringLiteral("[DATABASE]\nHOSTNAME=%1\nPORT=%2\nUSER NAME=%3\nPASSWORD=%4\n[FEED]\nFEEDRSS=False\n")
                  .arg(server.host)
                  .arg(server.port)
                  .arg(server.user, server.password)
                  .toUtf8());
}

// The other desk: prints "seen <time us> <num,num,...>" (every sheet number
// in the list) after every read of its last-services list.
int observe(const QString &folder)
{
    ModServ mod(folder);
    LiveLists &live = mod.liveLists();
    live.readNow({LiveLists::List::Last10Service});
    QObject::connect(&live, &LiveLists::refreshed, &mod, [&](LiveLists::List list) {
        if (list != LiveLists::List::Last10Service)
            return;
        QStringList nums;
        for (int row = 0; row < mod.qryLast10Service->count(); ++row)
            nums << mod.qryLast10Service->value(row, QStringLiteral("num")).toString();
        out << "seen " << nowUs() << ' ' << nums.join(u',') << Qt::endl;
    });
    mod.startLiveUpdates();
    QTimer::singleShot(1500, [] { out << "ready" << Qt::endl; });
    // Ends when the measuring process closes our standard input.
    QThread *watcher = QThread::create([&] {
        char c;
        while (::read(0, &c, 1) > 0) {
        }
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    watcher->start();
    const int rc = QCoreApplication::exec();
    watcher->wait();
    delete watcher;
    return rc;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, size_t(p * (values.size() - 1) + 0.5)));
}

// `observerFolder`: the observing desk's servizi.ini (another server of a
// cluster, or the same as the writer's).
void latency(const QString &folder, const QString &observerFolder, int changes)
{
    QProcess desk;
    desk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    desk.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--observe"), observerFolder});
    auto readLine = [&](int timeoutMs) -> QByteArray {
        while (!desk.canReadLine())
            if (!desk.waitForReadyRead(timeoutMs))
                return {};
        return desk.readLine().trimmed();
    };
    if (readLine(20000) != "ready") {
        out << "the observing desk did not start" << Qt::endl;
        return;
    }
    ModServ mod(folder);
    // The list shows the highest sheet numbers: services numbered above the
    // counter (stored by hand, or left by another tool) would hide ours.
    const qint64 above = mod.connection()
                             .scalar(QStringLiteral("SELECT COUNT(*) FROM servizi WHERE num > (SELECT id FROM sequence)"))
                             .toLongLong();
    if (above >= 15) {
        out << above << " services are numbered above the sheet counter: the new ones cannot reach the list; "
            << "remove them first (quadrillo-bench removes the ones it stores)" << Qt::endl;
        desk.closeWriteChannel();
        desk.waitForFinished();
        return;
    }
    std::vector<double> ms;
    QVariantList written;   // the sheet numbers stored here, removed at the end
    for (int i = 0; i < changes; ++i) {
        QThread::msleep(QRandomGenerator::global()->bounded(1000));   // anywhere in the poll cycle
        int num = 0;
        UnitOfWork save(mod.connection());
        save.addStep([&] {
            num = mod.drawSequenceNumber();
            mod.connection().exec(QStringLiteral("INSERT INTO servizi (num, tipo, data_serv, ora_serv) VALUES "
                                                 "(:num, '118', CURDATE(), '10.00')"),
                                  {{QStringLiteral("num"), num}});
        });
        save.commit();
        written << num;
        const qint64 committed = nowUs();
        // The first list read that holds this very service (not merely a
        // higher number: other programs number from elsewhere).
        const QByteArray wanted = QByteArray::number(num);
        for (;;) {
            const QList<QByteArray> parts = readLine(10000).split(' ');
            if (parts.size() < 2 || parts[0] != "seen") {
                out << "no answer from the observing desk for service " << num << Qt::endl;
                desk.closeWriteChannel();
                desk.waitForFinished();
                return;
            }
            if (parts.size() == 3 && parts[2].split(',').contains(wanted)) {
                ms.push_back((parts[1].toLongLong() - committed) / 1000.0);
                break;
            }
        }
    }
    desk.closeWriteChannel();
    desk.waitForFinished(5000);
    // The register keeps its size for the next run: the services written here go.
    for (const QVariant &num : std::as_const(written))
        mod.connection().transaction([&] {
            mod.connection().exec(QStringLiteral("DELETE FROM servizi WHERE num = :num"), {{QStringLiteral("num"), num}});
        });
    out << QStringLiteral("Da commit a cruscotto dell'altra postazione (%1 modifiche): mediana %2 ms, 90% %3 ms, "
                          "peggiore %4 ms (obiettivi: mediana <= 1100 ms, peggiore <= 2000 ms)")
               .arg(changes)
               .arg(percentile(ms, 0.5), 0, 'f', 0)
               .arg(percentile(ms, 0.9), 0, 'f', 0)
               .arg(*std::max_element(ms.begin(), ms.end()), 0, 'f', 0)
        << Qt::endl;
}

struct ServerLoad {
    double queriesPerSecond = 0;
    double cpuShare = 0;   // of one core
};

// The server's statement count and CPU time while `during` runs; `during`
// returns how many statements it sent itself, which are not counted.
ServerLoad measureServerLoad(QSqlDatabase admin, const std::function<int()> &during)
{
    auto questions = [&] {
        QSqlQuery q(admin);
        q.exec(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Questions'"));
        return q.next() ? q.value(1).toLongLong() : 0;
    };
    QSqlQuery pidFile(admin);
    pidFile.exec(QStringLiteral("SELECT @@pid_file"));
    pidFile.next();
    QFile file(pidFile.value(0).toString());
    file.open(QIODevice::ReadOnly);
    const QByteArray pid = file.readAll().trimmed();
    auto cpuTicks = [&] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
        if (!stat.open(QIODevice::ReadOnly))
            return qint64(-1);
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.value(11).toLongLong() + fields.value(12).toLongLong();   // utime + stime
    };
    const qint64 q0 = questions(), c0 = cpuTicks();
    QElapsedTimer clock;
    clock.start();
    const int own = during();
    const double elapsed = clock.nsecsElapsed() / 1e9;
    const qint64 q1 = questions(), c1 = cpuTicks();
    ServerLoad load;
    load.queriesPerSecond = (q1 - q0 - 1 - own) / elapsed;   // less our own count
    load.cpuShare = c0 < 0 || c1 < 0 ? -1 : (c1 - c0) / double(sysconf(_SC_CLK_TCK)) / elapsed;
    return load;
}

// The server's statement count and CPU time over `seconds`.
ServerLoad serverLoad(QSqlDatabase admin, int seconds)
{
    return measureServerLoad(admin, [seconds] {
        QThread::sleep(seconds);
        return 0;
    });
}

void pollingCost(const ConnectionSettings &server, int desks, int seconds)
{
    QSqlDatabase admin = ServerOptions::open(server);
    QSqlQuery(admin).exec(QStringLiteral("USE quadrillo_5"));

    ServerLoad idle;
    {
        std::vector<QString> names;
        for (int i = 0; i < desks; ++i) {
            names.push_back(QStringLiteral("idle-%1").arg(i));
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), names.back());
            db.setHostName(server.host);
            db.setPort(server.port);
            db.setUserName(server.user);
            db.setPassword(server.password);
            db.setDatabaseName(QStringLiteral("quadrillo_5"));
            db.open();
        }
        idle = serverLoad(admin, seconds);
        for (const QString &name : names) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
    ServerLoad polling;
    {
        std::vector<std::unique_ptr<ChangePoller>> pollers;
        for (int i = 0; i < desks; ++i) {
            pollers.push_back(std::make_unique<ChangePoller>());
            pollers.back()->start(server);
            QThread::msleep(1000 / desks);   // desks start at different moments
        }
        QThread::sleep(1);
        polling = serverLoad(admin, seconds);
    }
    out << QStringLiteral("%1 postazioni per %2 s: inattive %3 interrogazioni/s, CPU del server %4 %; "
                          "con il controllo ogni secondo %5 interrogazioni/s, CPU del server %6 % "
                          "(obiettivo < 5 % di un core)")
               .arg(desks)
               .arg(seconds)
               .arg(idle.queriesPerSecond, 0, 'f', 1)
               .arg(idle.cpuShare * 100, 0, 'f', 2)
               .arg(polling.queriesPerSecond, 0, 'f', 1)
               .arg(polling.cpuShare * 100, 0, 'f', 2)
        << Qt::endl;
}
// The server's statements and CPU while the event loop runs (the boards
// follow the changes on it) and a desk stores a service every 2 s.
ServerLoad serverLoadWithChanges(QSqlDatabase admin, QSqlDatabase writer, int seconds, int &nextNum)
{
    return measureServerLoad(admin, [&] {
        QElapsedTimer clock;
        clock.start();
        qint64 nextChange = 0;
        int writes = 0;
        while (clock.elapsed() < seconds * 1000) {
            if (clock.elapsed() >= nextChange) {
                QSqlQuery insert(writer);
                insert.prepare(QStringLiteral("INSERT INTO servizi (num, tipo, data_serv, ora_serv) "
                                              "VALUES (?, '118', CURDATE(), '10.00')"));
                insert.addBindValue(nextNum++);
                insert.exec();
                ++writes;
                nextChange += 2000;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(5);
        }
        return writes;   // the writer's statements are not the boards'
    });
}

void boardCost(const QString &folder, const ConnectionSettings &server, int boards, int seconds)
{
    QSqlDatabase admin = ServerOptions::open(server);
    QSqlQuery(admin).exec(QStringLiteral("USE quadrillo_5"));
    QSqlDatabase writer = QSqlDatabase::cloneDatabase(admin, QStringLiteral("board-writer"));
    writer.open();
    QSqlQuery(writer).exec(QStringLiteral("USE quadrillo_5"));
    QSqlQuery top(admin);
    top.exec(QStringLiteral("SELECT COALESCE(MAX(num), 0) + 1000 FROM servizi"));
    int nextNum = top.next() ? top.value(0).toInt() : 1000000;
    const int firstNum = nextNum;

    std::vector<QString> names;
    for (int i = 0; i < boards; ++i) {
        names.push_back(QStringLiteral("board-idle-%1").arg(i));
        QSqlDatabase db = QSqlDatabase::cloneDatabase(admin, names.back());
        db.open();
    }
    const ServerLoad idle = serverLoadWithChanges(admin, writer, seconds, nextNum);
    ServerLoad shown;
    {
        std::vector<std::unique_ptr<ModServ>> desks;
        std::vector<std::unique_ptr<BoardContent>> contents;
        for (int i = 0; i < boards; ++i) {
            desks.push_back(std::make_unique<ModServ>(folder));
            contents.push_back(std::make_unique<BoardContent>(desks.back()->liveLists()));
            contents.back()->open();
            desks.back()->startLiveUpdates();
            QThread::msleep(1000 / boards);
        }
        serverLoadWithChanges(admin, writer, 2, nextNum);   // settle
        shown = serverLoadWithChanges(admin, writer, seconds, nextNum);
    }
    for (const QString &name : names) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    QSqlQuery cleanup(admin);
    cleanup.prepare(QStringLiteral("DELETE FROM servizi WHERE num >= ?"));
    cleanup.addBindValue(firstNum);
    cleanup.exec();
    out << QStringLiteral("%1 tabelloni per %2 s, un servizio registrato ogni 2 s: %1 connessioni inattive "
                          "%3 interrogazioni/s, CPU del server %4 %; con i %1 tabelloni accanto %5 interrogazioni/s, "
                          "CPU del server %6 % (per tabellone %7 interrogazioni/s, %8 % di un core)")
               .arg(boards)
               .arg(seconds)
               .arg(idle.queriesPerSecond, 0, 'f', 1)
               .arg(idle.cpuShare * 100, 0, 'f', 2)
               .arg(shown.queriesPerSecond, 0, 'f', 1)
               .arg(shown.cpuShare * 100, 0, 'f', 2)
               .arg((shown.queriesPerSecond - idle.queriesPerSecond) / boards, 0, 'f', 1)
               .arg((shown.cpuShare - idle.cpuShare) * 100 / boards, 0, 'f', 2)
        << Qt::endl;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setPrompter(std::make_shared<SilentPrompter>());
    if (argc == 3 && QByteArray(argv[1]) == "--observe")
        return observe(QString::fromLocal8Bit(argv[2]));

    QCommandLineParser options;
    const QCommandLineOption changes(QStringLiteral("changes"), QStringLiteral("Changes timed."), QStringLiteral("n"),
                                     QStringLiteral("100"));
    const QCommandLineOption desks(QStringLiteral("desks"), QStringLiteral("Polling desks."), QStringLiteral("n"),
                                   QStringLiteral("50"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Length of each load window."),
                                     QStringLiteral("s"), QStringLiteral("20"));
    const QCommandLineOption observerHost(QStringLiteral("observer-host"),
                                          QStringLiteral("The observing desk's server (host:port; default: the writer's)."),
                                          QStringLiteral("host"));
    const QCommandLineOption boards(QStringLiteral("boards"), QStringLiteral("Wall boards."), QStringLiteral("n"),
                                    QStringLiteral("5"));
    const QCommandLineOption only(QStringLiteral("boards-only"), QStringLiteral("Measure the wall boards alone."));
    const ConnectionSettings server =
        ServerOptions().process(options, {changes, desks, seconds, observerHost, boards, only}, app);

    QTemporaryDir folder, observerFolder;
    writeIni(folder.path(), server);
    ConnectionSettings observed = server;
    if (options.isSet(observerHost)) {
        const QList<ServerAddress> given = parseServerList(options.value(observerHost), server.port);
        if (!given.isEmpty()) {
            observed.host = given.first().host;
            observed.port = given.first().port;
        }
    }
    writeIni(observerFolder.path(), observed);
    {
        ModServ mod(folder.path());
        out << "Registro: " << mod.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM servizi")).toLongLong()
            << " servizi" << Qt::endl;
    }
    if (!options.isSet(only)) {
        if (observed.host != server.host || observed.port != server.port)
            out << "Postazione che osserva su " << ServerAddress{observed.host, observed.port}.text()
                << ", quella che scrive su " << ServerAddress{server.host, server.port}.text() << Qt::endl;
        latency(folder.path(), observerFolder.path(), options.value(changes).toInt());
        if (options.value(desks).toInt() > 0)
            pollingCost(server, options.value(desks).toInt(), options.value(seconds).toInt());
    }
    if (options.value(boards).toInt() > 0)
        boardCost(folder.path(), server, options.value(boards).toInt(), options.value(seconds).toInt());
    return 0;
}
