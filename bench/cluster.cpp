// quadrillo-bench-cluster: desks on a three-node Galera cluster.
//  1. Saves per second of 4 desks (each its own data module and session,
//     saving complete 118 missions with one transported person, without
//     pause) spread over the 3 nodes, against the same 4 desks all on one
//     node; the refused runs the units ran again (certification conflicts)
//     and the messages the desks would have shown.
//  2. Live updates across nodes: a desk stores services through one node at
//     random moments, another desk's change poller reads a second node;
//     median and worst from commit to the poller's signal.
//  3. Failover: a desk saving without pause on node 1 when node 1 is
//     killed (scripts/galera.sh kill); the time from the kill to the next
//     save stored, then node 1 is started again.
//   quadrillo-bench-cluster --hosts H1:P1,H2:P2,H3:P3 --user U --galera-dir DIR [--seconds S] [--changes N]
// The password is read from QUADRILLO_DB_PASSWORD; quadrillo_5 must exist.
#include "data/ChangeCounters.h"
#include "data/Errors.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/UnitOfWork.h"
#include "services/ServiceRecord.h"
#include "services/dmdServizi.h"
#include "bench/Mission.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace quadrillo;

namespace {
// Only main's thread writes here; the desk threads report through counters that are read once they
// have ended.
QTextStream out(stdout);

// Stands in for the operator: it answers at once and keeps a count, so desks never wait on a
// message. One instance serves the desk threads together, hence the mutex around both members.
class CountingPrompter : public Prompter {
public:
    PromptAnswer show(const PromptMessage &message) override
    {
        QMutexLocker lock(&m_mutex);
        // Later messages only raise the count; the first text is kept because main prints it as a
        // sample.
        if (m_first.isEmpty())
            m_first = message.text;
        ++m_count;
        // A yes/no question gets No and anything else Ok, so a desk goes on without agreeing to
        // what was asked.
        return message.buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
    }
    QString chooseFile(const FilePrompt &) override { return {}; }
    int count()
    {
        QMutexLocker lock(&m_mutex);
        return m_count;
    }
    QString first()
    {
        QMutexLocker lock(&m_mutex);
        return m_first;
    }

private:
    QMutex m_mutex;
    int m_count = 0;
    QString m_first;
};

// main installs this same object with setPrompter, so the counts read here cover the messages of
// every desk in the process.
std::shared_ptr<CountingPrompter> prompts = std::make_shared<CountingPrompter>();
QString galeraScript, galeraDir;
std::mutex naming;   // connection names are chosen by looking at the taken ones

// A desk's program folder: servizi.ini listing the servers in this order.
std::unique_ptr<QTemporaryDir> deskFolder(const ConnectionSettings &account, const QList<ServerAddress> &servers)
{
    // QTemporaryDir deletes its folder when destroyed, so the caller must hold the returned
    // pointer for as long as a desk uses the path.
    auto dir = std::make_unique<QTemporaryDir>();
    QStringList hosts;
    for (const ServerAddress &server : servers)
        hosts << server.text();
    QFile ini(dir->filePath(QStringLiteral("servizi.ini")));
    ini.open(QIODevice::WriteOnly);
    // Access is narrowed to the owner before the password is written, not after.
    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ini.write(QStringLiteral("[DATABASE]\nHOSTNAME=%1\nUSER NAME=%2\nPASSWORD=%3\n[FEED]\nFEEDRSS=False\n")
                  .arg(hosts.join(u','), account.user, account.password)
                  .toUtf8());
    return dir;
}

QList<ServerAddress> rotated(const QList<ServerAddress> &nodes, int first)
{
    // The order is turned, not cut: nodes 1, 2, 3 with first = 2 give 3, 1, 2. A desk so starts
    // from its own node and still knows the other two. first must not be negative.
    QList<ServerAddress> ordered;
    for (int i = 0; i < nodes.size(); ++i)
        ordered << nodes[(first + i) % nodes.size()];
    return ordered;
}

// A new 118 record (its sheet number drawn), the whole mission, saved.
bool saveMission(ModServ &mod)
{
    // No record means no save; the caller counts it as a failure like a refused Save.
    std::unique_ptr<ServiceRecord> record = ServiceRecord::create(mod, QStringLiteral("frmServizi"));
    if (!record)
        return false;
    bench::fillMission(*record);
    return record->Save();
}

// Result of one run. retried and shown are differences of process-wide counters, so two runs must
// not overlap in time.
struct SaveRun {
    double perSecond = 0;
    long long retried = 0;
    int shown = 0;
    int failed = 0;
};

// `desks` desks saving without pause for `seconds`, desk d on the first node of `servers(d)`.
SaveRun saveRun(const ConnectionSettings &account, int desks, int seconds,
                const std::function<QList<ServerAddress>(int)> &servers)
{
    // Declared before the threads and released after the joins, so each servizi.ini outlasts the
    // desk that reads it.
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    for (int d = 0; d < desks; ++d)
        folders.push_back(deskFolder(account, servers(d)));
    // Both counters keep growing over the life of the process; the values before the run are
    // subtracted at the end, so the second run does not include the first.
    const long long retriedBefore = UnitOfWork::refusedRunsRetried();
    const int shownBefore = prompts->count();
    std::atomic<int> saved{0}, failed{0};
    std::atomic<bool> go{false}, stop{false};
    std::vector<std::thread> threads;
    for (int d = 0; d < desks; ++d) {
        // Captured by value below: this variable ends with its loop pass, while the thread goes
        // on.
        const QString path = folders[d]->path();
        threads.emplace_back([&, path] {
            std::unique_ptr<ModServ> mod;
            {
                // Held only while the data module is made. Saving runs outside the lock, otherwise
                // the desks would take turns and the rate would mean nothing.
                std::lock_guard<std::mutex> lock(naming);
                mod = std::make_unique<ModServ>(path, [] { throw Error(QStringLiteral("unsupported schema")); });
            }
            // Desks wait here so that connecting stays out of the timed period and they start
            // together.
            while (!go)
                QThread::msleep(1);
            // stop is looked at between saves, so a save under way is finished before the thread
            // ends.
            while (!stop) {
                if (saveMission(*mod))
                    ++saved;
                else
                    ++failed;
            }
            // The module is destroyed on the thread that made it, as Qt requires of database
            // connections, and under the same lock because its connection name is given up here.
            std::lock_guard<std::mutex> lock(naming);
            mod.reset();
        });
    }
    QThread::msleep(500);   // every desk connected
    QElapsedTimer clock;
    clock.start();
    go = true;
    QThread::sleep(seconds);
    stop = true;
    // Read before the joins, so closing the desks does not lengthen the period: 300 saves in 15 s
    // give 20 per second.
    const double elapsed = clock.nsecsElapsed() / 1e9;
    for (std::thread &t : threads)
        t.join();
    // The threads have ended, so the counters no longer move.
    return {saved / elapsed, UnitOfWork::refusedRunsRetried() - retriedBefore, prompts->count() - shownBefore,
            failed.load()};
}

// Nearest rank, on a copy so the caller's order stays. For 10, 20, 30, 40 and p = 0.5 the position
// is 0.5 * 3 + 0.5 = 2, giving 30. The cap keeps p = 1 on the last element. At least one value is
// needed.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, size_t(p * (values.size() - 1) + 0.5)));
}

void liveAcrossNodes(const ConnectionSettings &account, const QList<ServerAddress> &nodes, int changes)
{
    // Turned by two, the list begins with node 3, the writing node named in the printed line.
    auto folder = deskFolder(account, rotated(nodes, 2));
    ModServ writer(folder->path());
    ConnectionSettings observed = account;
    observed.host = nodes[1].host;
    observed.port = nodes[1].port;
    ChangePoller poller;
    QElapsedTimer sinceCommit;
    // -1 means that no signal has been taken for the current change.
    qint64 seenAfter = -1;
    QEventLoop loop;
    QObject::connect(&poller, &ChangePoller::changed, &loop, [&](const QStringList &lists) {
        // A signal is timed only if it names the services, the commit clock is running and none
        // has been taken yet for this change; others are passed over.
        if (lists.contains(LiveList::Services) && sinceCommit.isValid() && seenAfter < 0) {
            seenAfter = sinceCommit.elapsed();
            loop.quit();
        }
    });
    poller.start(observed);
    // Gives the poller 1.5 s of event loop to get going. The commit clock is still invalid, so
    // signals in this time neither count nor end the wait.
    QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    loop.exec();
    std::vector<double> ms;
    // COALESCE turns the NULL of an empty table into 0. The test rows are numbered far above this:
    // with 5000 as the highest, they begin at 1005000.
    const int first = writer.connection().scalar(QStringLiteral("SELECT COALESCE(MAX(num), 0) FROM servizi")).toInt();
    for (int i = 0; i < changes; ++i) {
        QThread::msleep(QRandomGenerator::global()->bounded(1000));   // anywhere in the poll cycle
        seenAfter = -1;
        sinceCommit.invalidate();
        UnitOfWork save(writer.connection());
        save.addStep([&] {
            writer.connection().exec(QStringLiteral("INSERT INTO servizi (num, tipo, data_serv, ora_serv) VALUES "
                                                    "(:num, '118', CURDATE(), '10.00')"),
                                     {{QStringLiteral("num"), first + 1000000 + i}});
        });
        save.commit();
        // Started once commit has returned, so the figure is the delay of the signal alone,
        // without the time of the save.
        sinceCommit.start();
        QTimer timeout;
        // Made anew for each change: destroyed at the end of the pass, it cannot end the wait of
        // the next one.
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(10000);
        if (seenAfter < 0)
            loop.exec();
        if (seenAfter < 0) {
            out << "the poller on node 2 saw no change within 10 s" << Qt::endl;
            return;
        }
        ms.push_back(double(seenAfter));
    }
    // Takes the test rows out again. With first = 5000 it deletes numbers above 1004999, which
    // begins exactly at the first inserted row and leaves the earlier register alone.
    writer.connection().transaction([&] {
        writer.connection().exec(QStringLiteral("DELETE FROM servizi WHERE num > :first"),
                                 {{QStringLiteral("first"), first + 1000000 - 1}});
    });
    out << QStringLiteral("Aggiornamento in tempo reale tra nodi (scrive il nodo 3, legge il nodo 2; %1 modifiche): "
                          "mediana %2 ms, peggiore %3 ms (obiettivi: mediana <= 1100 ms, peggiore <= 2000 ms)")
               .arg(changes)
               .arg(percentile(ms, 0.5), 0, 'f', 0)
               .arg(*std::max_element(ms.begin(), ms.end()), 0, 'f', 0)
        << Qt::endl;
}

// Waits until the script ends; true only for exit code 0, so a script that cannot start or crashes
// counts as failed. node counts from 1, unlike the indexes of the node list.
bool galera(const char *command, int node)
{
    return QProcess::execute(galeraScript, {QLatin1String(command), QString::number(node), galeraDir}) == 0;
}

void failover(const ConnectionSettings &account, const QList<ServerAddress> &nodes)
{
    // Node 1 comes first in this desk's list, since it is the one to be killed.
    auto folder = deskFolder(account, nodes);
    const int shownBefore = prompts->count();
    std::atomic<bool> stop{false};
    // Both are milliseconds on the clock below, with -1 for "not yet". The desk thread writes
    // firstAfter, the main thread killedAt.
    std::atomic<qint64> killedAt{-1}, firstAfter{-1};
    std::atomic<int> failed{0};
    QElapsedTimer clock;
    clock.start();
    std::thread desk([&] {
        std::unique_ptr<ModServ> mod;
        {
            std::lock_guard<std::mutex> lock(naming);
            mod = std::make_unique<ModServ>(folder->path());
        }
        while (!stop) {
            const bool ok = saveMission(*mod);
            // Taken after the save has returned, so the figure includes the whole of the save that
            // got through.
            const qint64 now = clock.elapsed();
            if (!ok)
                ++failed;
            else if (killedAt >= 0 && firstAfter < 0)
                firstAfter = now;
        }
        std::lock_guard<std::mutex> lock(naming);
        mod.reset();
    });
    // Two seconds for the desk to connect and be saving steadily before the node goes.
    QThread::sleep(2);
    // From the moment node 1 is gone: a save under way then is finished on
    // another node, or the next one is stored there.
    const bool killed = galera("kill", 1);
    killedAt = clock.elapsed();
    // At most 300 waits of 100 ms, which is the 30 s named in the message below; it ends early
    // once a save is stored.
    for (int i = 0; i < 300 && firstAfter < 0; ++i)
        QThread::msleep(100);
    stop = true;
    desk.join();
    if (!killed || firstAfter < 0) {
        out << "Failover: no save stored within 30 s of killing node 1" << Qt::endl;
    } else {
        // Both times come from the same clock: killed at 2400 and stored at 3900 print 1500 ms.
        out << QStringLiteral("Failover: dal nodo 1 spento al primo salvataggio registrato %1 ms (obiettivo < 5000 ms); "
                              "registrazioni non riuscite %2, messaggi mostrati %3")
                   .arg(firstAfter - killedAt)
                   .arg(failed.load())
                   .arg(prompts->count() - shownBefore)
            << Qt::endl;
    }
    // Asked for in either outcome, so that the cluster can return to three nodes.
    galera("restart", 1);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Set before any data module exists, so no message of a desk goes uncounted.
    setPrompter(prompts);
    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption hosts(QStringLiteral("hosts"), QStringLiteral("The three nodes, host:port,..."),
                                   QStringLiteral("list"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Server user."), QStringLiteral("user"));
    const QCommandLineOption dir(QStringLiteral("galera-dir"), QStringLiteral("The cluster's folder (scripts/galera.sh)."),
                                 QStringLiteral("dir"));
    // The default path is joined at compile time, so the build must define QUADRILLO_SOURCE_DIR as
    // a string literal.
    const QCommandLineOption script(QStringLiteral("galera-script"), QStringLiteral("scripts/galera.sh."),
                                    QStringLiteral("path"), QStringLiteral(QUADRILLO_SOURCE_DIR "/scripts/galera.sh"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Length of each save run."),
                                     QStringLiteral("s"), QStringLiteral("15"));
    const QCommandLineOption changes(QStringLiteral("changes"), QStringLiteral("Live changes timed."),
                                     QStringLiteral("n"), QStringLiteral("50"));
    options.addOptions({hosts, user, dir, script, seconds, changes});
    options.process(app);
    const QList<ServerAddress> nodes = parseServerList(options.value(hosts), 3306);
    // The steps below index nodes 1 to 3 directly and spread desks with d % 3, so they rely on
    // exactly three.
    if (nodes.size() != 3) {
        out << "--hosts must name three nodes" << Qt::endl;
        return 2;
    }
    galeraScript = options.value(script);
    galeraDir = options.value(dir);
    ConnectionSettings account;
    account.user = options.value(user);
    account.password = qEnvironmentVariable("QUADRILLO_DB_PASSWORD");
    const int s = options.value(seconds).toInt();

    constexpr int Desks = 4;
    // The same list for every desk: node 1 is first for all four.
    const SaveRun one = saveRun(account, Desks, s, [&](int) { return nodes; });
    // Desks 0, 1, 2, 3 start on nodes 1, 2, 3, 1, so one node carries two of them.
    const SaveRun three = saveRun(account, Desks, s, [&](int d) { return rotated(nodes, d % 3); });
    // The ratio is three nodes over one: 36 saves per second against 40 print 0.90.
    out << QStringLiteral("Registrazioni complete al secondo, %1 postazioni: su un nodo %2, su tre nodi %3 "
                          "(rapporto %4, obiettivo >= 0.8)")
               .arg(Desks)
               .arg(one.perSecond, 0, 'f', 1)
               .arg(three.perSecond, 0, 'f', 1)
               .arg(three.perSecond / one.perSecond, 0, 'f', 2)
        << Qt::endl;
    out << QStringLiteral("Conflitti ripetuti: su un nodo %1, su tre nodi %2; messaggi mostrati: %3 e %4, "
                          "registrazioni non riuscite: %5 e %6 (obiettivo 0)")
               .arg(one.retried)
               .arg(three.retried)
               .arg(one.shown)
               .arg(three.shown)
               .arg(one.failed)
               .arg(three.failed)
        << Qt::endl;
    if (!prompts->first().isEmpty())
        out << "  primo messaggio: " << prompts->first() << Qt::endl;
    liveAcrossNodes(account, nodes, options.value(changes).toInt());
    // Comes last because it takes a node down, which would disturb the other measurements. Without
    // --galera-dir it is left out.
    if (!galeraDir.isEmpty())
        failover(account, nodes);
    return 0;
}
