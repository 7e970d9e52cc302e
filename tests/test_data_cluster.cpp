// Desks on a three-node Galera cluster on loopback (scripts/galera.sh, started
// by test.sh): four desks on three nodes saving complete 118 missions at once
// (every save stored once, sheet numbers distinct, nothing shown to the
// operator); a node killed while a desk saves on it, between the statements
// and between COMMIT and its answer (stored exactly once); start-up with the
// first listed node down; a node cut off from the others (error 1047); live
// updates from a writer on one node to an observer on another within 2 s.
#include "data/ChangeCounters.h"
#include "data/Errors.h"
#include "data/ScriptRunner.h"
#include "data/UnitOfWork.h"
#include "services/ServiceRecord.h"
#include "services/dmdServizi.h"
#include "tests/support/CutProxy.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QScopeGuard>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <QtTest>
#include <atomic>
#include <mutex>
#include <thread>

using namespace quadrillo;

namespace {
QList<ServerAddress> nodes()
{
    return parseServerList(qEnvironmentVariable("QUADRILLO_TEST_GALERA_HOSTS"), 3306);
}

// scripts/galera.sh on the test cluster: "kill", "restart", "isolate", "rejoin" of node n (from 0).
void galera(const char *command, int node)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(qEnvironmentVariable("QUADRILLO_TEST_GALERA_SCRIPT"),
                 {QLatin1String(command), QString::number(node + 1), qEnvironmentVariable("QUADRILLO_TEST_GALERA_DIR")});
    if (!script.waitForFinished(120000) || script.exitCode() != 0)
        qFatal("galera.sh %s %d failed", command, node + 1);
}

// A statement on node n, on a connection of its own.
QVariant onNode(int node, const QString &sql, const QString &database = QStringLiteral("quadrillo_5"))
{
    const QString name = QStringLiteral("node-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QVariant result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        const ConnectionSettings account = test::serverSettings();
        db.setHostName(nodes()[node].host);
        db.setPort(nodes()[node].port);
        db.setUserName(account.user);
        db.setPassword(account.password);
        db.setDatabaseName(database);
        if (!db.open())
            throw DbError(db.lastError().text());
        if (database.isEmpty()) {
            QSqlQuery(db).exec(QStringLiteral("DROP DATABASE IF EXISTS quadrillo_5"));
            runSqlScript(db, creationScript(QStringLiteral("quadrillo_5"), readScriptFile(test::schemaPath())));
        } else {
            QSqlQuery q(db);
            // What the cluster committed before, applied on this node first.
            q.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
            if (!q.exec(sql))
                throw DbError(q.lastError().text(), sql);
            if (q.next())
                result = q.value(0);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

int count(const QString &sql, int node = 1) { return onNode(node, sql).toInt(); }

// servizi.ini of a desk listing the servers in the order given.
QString iniFor(const QList<ServerAddress> &servers)
{
    QStringList hosts;
    for (const ServerAddress &server : servers)
        hosts << server.text();
    const ConnectionSettings account = test::serverSettings();
    return QStringLiteral("[DATABASE]\nHOSTNAME=%1\nUSER NAME=%2\nPASSWORD=%3\n\n[FEED]\nFEEDRSS=False\n")
        .arg(hosts.join(u','), account.user, account.password);
}

// The nodes listed from node `first` on.
QList<ServerAddress> from(int first)
{
    QList<ServerAddress> all = nodes(), ordered;
    for (int i = 0; i < all.size(); ++i)
        ordered << all[(first + i) % all.size()];
    return ordered;
}

// Records every message, from any thread.
class LockedPrompter : public Prompter {
public:
    PromptAnswer show(const PromptMessage &message) override
    {
        QMutexLocker lock(&m_mutex);
        m_texts << message.text;
        return message.buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
    }
    QString chooseFile(const FilePrompt &) override { return {}; }
    QStringList texts()
    {
        QMutexLocker lock(&m_mutex);
        return m_texts;
    }

private:
    QMutex m_mutex;
    QStringList m_texts;
};

const QVariantMap kMission{
    {"mezzo", "A1"}, {"cliente", "118 H24"}, {"cs", "ROSSI MARIO"}, {"autista", "BIANCHI LUCA"},
    {"milite", "VERDI ANNA"}, {"centralino", "RICCI PAOLO"}, {"num118", "1209876"}, {"luogo", "VIA ROMA 12"},
    {"luogo_citta", "TRADATE (VA)"}, {"motivo", "MALORE"}, {"trasp_a", "GIALLO"}, {"trasp_r", "VERDE"},
    {"stato", "REGOLARE"}, {"destinaz", "H. CIVILE"}, {"destinaz_citta", "VARESE (VA)"}, {"ora_part", "10.02"},
    {"ora_posto", "10.11"}, {"ora_caric", "10.25"}, {"ora_dest", "10.41"}, {"ora_lib", "10.58"},
    {"ora_rientro", "11.00"}, {"ora_fine", "11.20"}, {"km", 23}};

// A desk of its own: opens a 118 record, fills the whole mission with one
// transported person and saves it. False when the record did not open or save.
bool saveMission(ModServ &mod, int desk)
{
    std::unique_ptr<ServiceRecord> record = ServiceRecord::create(mod, QStringLiteral("frmServizi"));
    if (!record)
        return false;
    dmdServizi &dm = record->dm();
    dm.setValue(QStringLiteral("tipo"), QStringLiteral("118"));
    for (auto it = kMission.cbegin(); it != kMission.cend(); ++it)
        dm.setValue(it.key(), it.value());
    dm.setValue(QStringLiteral("centralino"), QStringLiteral("DESK %1").arg(desk));
    const int person = dm.addTrasportato();
    dm.DataSetTrasport->setValue(person, QStringLiteral("nominativo"), QStringLiteral("FERRARI GIUSEPPE"));
    dm.DataSetTrasport->setValue(person, QStringLiteral("indirizzo"), QStringLiteral("VIA ROMA 12"));
    dm.DataSetTrasport->setValue(person, QStringLiteral("paese"), QStringLiteral("TRADATE"));
    return record->Save();
}

// One test save: a service and its person, in one unit; `between` runs
// between the two statements of the first run.
void saveService(Connection &connection, int num, const std::function<void()> &between = {})
{
    bool first = true;
    UnitOfWork save(connection);
    save.addStep([&] {
        connection.exec(QStringLiteral("INSERT INTO servizi (num, tipo, data_serv) VALUES (:num, '118', CURDATE())"),
                        {{QStringLiteral("num"), num}});
        if (first && between) {
            first = false;
            between();
        }
        connection.exec(QStringLiteral("INSERT INTO trasport (id_servizio, num, nominativo, indirizzo, paese) "
                                       "VALUES (LAST_INSERT_ID(), :num, 'ESPOSITO GENNARO', 'VIA MANZONI 3', 'TRADATE')"),
                        {{QStringLiteral("num"), num}});
    });
    save.commit();
}
} // namespace

class ClusterTest : public QObject {
    Q_OBJECT
    std::shared_ptr<LockedPrompter> prompts;

    std::unique_ptr<ModServ> desk(test::ProgramFolder &folder, const QList<ServerAddress> &servers)
    {
        folder.writeIni(iniFor(servers));
        return test::makeModServ(folder);
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet("QUADRILLO_TEST_GALERA_ERROR"))
            QFAIL(qPrintable(qEnvironmentVariable("QUADRILLO_TEST_GALERA_ERROR")));
        if (nodes().size() != 3)
            QSKIP("No Galera cluster: galera-4 is not installed here (test.sh starts one where it is)");
    }

    void init()
    {
        onNode(0, {}, {});   // a fresh quadrillo_5, on the whole cluster
        prompts = std::make_shared<LockedPrompter>();
        setPrompter(prompts);
    }

    void fourDesksOnThreeNodesSaveAtOnce()
    {
        constexpr int Desks = 4, Missions = 25;
        std::atomic<int> failed{0};
        std::mutex names;
        std::vector<std::unique_ptr<test::ProgramFolder>> folders;
        std::vector<std::thread> threads;
        QElapsedTimer clock;
        clock.start();
        for (int d = 0; d < Desks; ++d) {
            folders.push_back(std::make_unique<test::ProgramFolder>());
            folders.back()->writeIni(iniFor(from(d % 3)));
            const QString path = folders.back()->path();
            threads.emplace_back([path, d, &failed, &names] {
                std::unique_lock<std::mutex> naming(names);   // connection names are chosen by looking
                auto mod = std::make_unique<ModServ>(path, [] { throw Error(QStringLiteral("unsupported schema")); });
                naming.unlock();
                for (int m = 0; m < Missions; ++m)
                    if (!saveMission(*mod, d))
                        ++failed;
                naming.lock();
                mod.reset();
            });
        }
        for (std::thread &t : threads)
            t.join();
        qInfo("%d missions of %d desks on 3 nodes in %lld ms", Desks * Missions, Desks, clock.elapsed());
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join(u'\n')));
        QCOMPARE(failed.load(), 0);
        for (int node = 0; node < 3; ++node) {
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM servizi"), node), Desks * Missions);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT num) FROM servizi"), node), Desks * Missions);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM trasport"), node), Desks * Missions);
        }
        for (int d = 0; d < Desks; ++d)
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM servizi WHERE centralino = 'DESK %1'").arg(d)), Missions);
    }

    // The desk's node is killed while it saves on it: the unit moves on to the
    // next node and the save is stored exactly once, with nothing asked.
    void nodeKilledWhileSaving_data()
    {
        QTest::addColumn<bool>("atCommit");
        QTest::newRow("between the statements") << false;
        QTest::newRow("between COMMIT and its answer") << true;
    }

    void nodeKilledWhileSaving()
    {
        QFETCH(bool, atCommit);
        // The desk reaches node 0 through a relay that can drop the answer
        // to COMMIT; nodes 1 and 2 directly.
        test::CutProxy proxy(nodes()[0].host, nodes()[0].port);
        QList<ServerAddress> servers = from(0);
        servers[0] = {QStringLiteral("127.0.0.1"), proxy.port()};
        test::ProgramFolder folder;
        std::unique_ptr<ModServ> mod = desk(folder, servers);
        Connection &c = mod->connection();
        saveService(c, 1);   // the statements prepared: the next saves send the same commands
        proxy.arm(1 << 30, test::CutProxy::Cut::BeforeCommand);   // counts only
        saveService(c, 2);
        const int commit = int(proxy.commands().indexOf("Q COMMIT")) + 1;
        QVERIFY2(commit > 0, qPrintable(QString::fromLatin1(proxy.commands().join(' '))));
        QCOMPARE(c.currentServer().port, proxy.port());

        if (atCommit) {
            // Node 0 commits, its answer is lost, and node 0 dies.
            proxy.arm(commit, test::CutProxy::Cut::AfterAnswer);
            // Killed once the answer is gone: the save waits for it meanwhile.
            std::atomic<bool> saveReturned{false};
            std::thread killer([&proxy, &saveReturned] {
                while (!proxy.fired() && !saveReturned.load())
                    QThread::usleep(200);
                galera("kill", 0);
            });
            auto joinKiller = qScopeGuard([&] {
                saveReturned = true;
                killer.join();
            });
            saveService(c, 3);
            joinKiller.dismiss();
            saveReturned = true;
            killer.join();
            QVERIFY(proxy.fired());
        } else {
            saveService(c, 3, [] { galera("kill", 0); });
        }
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join(u'\n')));
        QCOMPARE(c.currentServer(), nodes()[1]);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM servizi WHERE num = 3")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM trasport WHERE num = 3")), 1);
        // And the desk goes on recording.
        saveService(c, 4);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM servizi WHERE num = 4"), 2), 1);
        mod.reset();
        galera("restart", 0);
    }

    void startsWithTheFirstListedNodeDown()
    {
        galera("kill", 0);
        test::ProgramFolder folder;
        std::unique_ptr<ModServ> mod = desk(folder, from(0));
        mod->OpenDatasets();
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join(u'\n')));
        QVERIFY(mod->connection().isConnected());
        QCOMPARE(mod->serverInUse(), nodes()[1].text());
        QVERIFY(saveMission(*mod, 0));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM servizi"), 2), 1);
        mod.reset();
        galera("restart", 0);
    }

    // A node cut off from the others answers 1047: a desk on it moves to the
    // next node at its next statement (a read answers as if nothing
    // happened), and a desk starting with it listed first passes it over.
    void isolatedNodeIsPassedOver()
    {
        test::ProgramFolder first, second;
        std::unique_ptr<ModServ> onIt = desk(first, from(0));
        QCOMPARE(onIt->serverInUse(), nodes()[0].text());
        QSignalSpy moved(onIt.get(), &ModServ::serverChanged);
        galera("isolate", 0);
        QCOMPARE(onIt->connection().scalar(QStringLiteral("SELECT COUNT(*) FROM servizi")).toInt(), 0);
        QCOMPARE(onIt->serverInUse(), nodes()[1].text());
        QCOMPARE(moved.count(), 1);
        QVERIFY(saveMission(*onIt, 0));

        std::unique_ptr<ModServ> starting = desk(second, from(0));
        starting->OpenDatasets();
        QCOMPARE(starting->serverInUse(), nodes()[1].text());
        QVERIFY(saveMission(*starting, 1));
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join(u'\n')));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM servizi"), 2), 2);
        onIt.reset();
        starting.reset();
        galera("rejoin", 0);
    }

    // A change stored through one node shows at a desk polling another one
    // within two seconds.
    void liveUpdatesAcrossNodes()
    {
        test::ProgramFolder writerFolder;
        std::unique_ptr<ModServ> writer = desk(writerFolder, from(2));
        ChangePoller observer;
        ConnectionSettings onNode1 = test::serverSettings();
        onNode1.host = nodes()[1].host;
        onNode1.port = nodes()[1].port;
        QElapsedTimer sinceCommit;
        qint64 seenAfter = -1;
        connect(&observer, &ChangePoller::changed, this, [&](const QStringList &lists) {
            if (lists.contains(LiveList::Services) && sinceCommit.isValid() && seenAfter < 0)
                seenAfter = sinceCommit.elapsed();
        });
        observer.start(onNode1);
        // Its first read taken: a save before it would only set its starting
        // point, so saves go on until one is reported.
        for (int primer = 0;; ++primer) {
            QVERIFY2(primer < 20, "the observer reports no change");
            seenAfter = -1;
            sinceCommit.start();
            saveService(writer->connection(), 100 + primer);
            if (QTest::qWaitFor([&] { return seenAfter >= 0; }, 3000))
                break;
        }
        qint64 worst = 0;
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(QRandomGenerator::global()->bounded(1000));   // anywhere in the poll cycle
            seenAfter = -1;
            sinceCommit.invalidate();
            saveService(writer->connection(), 10 + i);
            sinceCommit.start();
            QTRY_VERIFY_WITH_TIMEOUT(seenAfter >= 0, 5000);
            worst = std::max(worst, seenAfter);
        }
        qInfo("live updates across nodes: worst %lld ms", worst);
        QVERIFY2(worst <= 2000, qPrintable(QString::number(worst)));
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(ClusterTest)
#include "test_data_cluster.moc"
