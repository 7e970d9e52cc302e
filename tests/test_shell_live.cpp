// Live lists across desks: two data modules on two connections; what one
// stores reaches the other's dashboard refresh within the poll interval, only
// the changed lists are re-read, a re-read due under a modal window waits for
// its closing, and a lost connection is reported and caught up.
#include "data/ChangeCounters.h"
#include "data/Errors.h"
#include "shell/LiveRefresh.h"
#include "tests/support/CutProxy.h"
#include "tests/support/TestSupport.h"

#include <QSignalSpy>
#include <QtTest>
#include <map>

using namespace quadrillo;

namespace {
constexpr int kWithin = 2000;   // what an operator may wait for another desk's change

// The dashboard's refresh logic on desk `mod`, counting the reads per grid.
struct Dashboard {
    ModServ &mod;
    std::map<DashboardGrid, int> reads;
    bool modal = false;
    LiveRefresh refresh{[this](DashboardGrid grid) {
                            ++reads[grid];
                            (grid == DashboardGrid::Mezzi       ? mod.qryMezziActive
                             : grid == DashboardGrid::Servizi   ? mod.qryLast10Service
                                                                : mod.QryPersonaleiDisponibile)
                                ->refresh();
                        },
                        [this] { return modal; }};

    explicit Dashboard(ModServ &desk) : mod(desk)
    {
        QObject::connect(&mod.changes(), &ChangePoller::changed, &mod,
                         [this](const QStringList &lists) { refresh.listsChanged(lists); });
    }
    int total() const
    {
        int n = 0;
        for (const auto &[grid, count] : reads)
            n += count;
        return n;
    }
};
} // namespace

class LiveTest : public QObject, public test::Desk {
    Q_OBJECT
    std::unique_ptr<test::ProgramFolder> otherFolder;
    std::unique_ptr<ModServ> other;

    // Desk B stores a change the way every save does: one unit of work.
    void storeOnOtherDesk(const QString &sql)
    {
        other->connection().transaction([&] { other->connection().exec(sql); });
    }

private slots:
    void init()
    {
        test::recreateDatabase(true);
        startDesk();
        otherFolder = std::make_unique<test::ProgramFolder>();
        other = test::makeModServ(*otherFolder);
    }
    void cleanup()
    {
        other.reset();
        stopDesk();
    }

    void otherDesksChangeReachesOnlyItsList_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("grid");
        QTest::newRow("service") << "INSERT INTO servizi (num, tipo, data_serv) VALUES (9001, '118', CURDATE())"
                                 << int(DashboardGrid::Servizi);
        QTest::newRow("vehicle") << "INSERT INTO orari_disponibilita_mezzi (inizio, tipo, convenzione, mezzo, stato, "
                                    "posizione) VALUES (NOW(), '118', 'H24', 'A1', 'LIBERO', 'SEDE')"
                                 << int(DashboardGrid::Mezzi);
        QTest::newRow("crew") << "INSERT INTO orari_disponibilita_equipaggio (id_orari, autista, inizio) VALUES "
                                 "(1, 'ROSSI MARIO', NOW())"
                              << int(DashboardGrid::Mezzi);
        QTest::newRow("attendance") << "INSERT INTO orari_presenza_personale (matricola, ingresso) "
                                       "SELECT MIN(matricola), NOW() FROM personale"
                                    << int(DashboardGrid::Personale);
    }
    void otherDesksChangeReachesOnlyItsList()
    {
        QFETCH(QString, change);
        QFETCH(int, grid);
        Dashboard dashboard(*mod);
        QSignalSpy connection(&mod->changes(), &ChangePoller::connectionChanged);
        mod->startLiveUpdates();
        QTest::qWait(1300);   // the first read only takes the counters in
        QCOMPARE(dashboard.total(), 0);
        QVERIFY(connection.isEmpty());

        QElapsedTimer clock;
        clock.start();
        storeOnOtherDesk(change);
        QTRY_VERIFY_WITH_TIMEOUT(dashboard.total() > 0, kWithin);
        QVERIFY(clock.elapsed() <= kWithin);
        QTest::qWait(1200);   // and nothing else comes
        QCOMPARE(dashboard.reads, (std::map<DashboardGrid, int>{{DashboardGrid(grid), 1}}));
        if (DashboardGrid(grid) == DashboardGrid::Servizi)
            QVERIFY(mod->qryLast10Service->locate("num", 9001));
    }

    // A change while a modal window is open waits for it; the five-minute
    // timer's re-read too. Neither is dropped, and each list is read once.
    void dueReadsWaitForTheModalWindow()
    {
        Dashboard dashboard(*mod);
        mod->startLiveUpdates();
        QTest::qWait(1300);
        dashboard.modal = true;
        storeOnOtherDesk("INSERT INTO servizi (num, tipo) VALUES (9002, '118')");
        QTRY_VERIFY_WITH_TIMEOUT(!dashboard.refresh.due().empty(), kWithin);
        storeOnOtherDesk("INSERT INTO servizi (num, tipo) VALUES (9003, '118')");
        QTest::qWait(1200);
        QCOMPARE(dashboard.total(), 0);
        QCOMPARE(dashboard.refresh.due(), std::set<DashboardGrid>{DashboardGrid::Servizi});

        dashboard.modal = false;
        dashboard.refresh.flush();
        QCOMPARE(dashboard.reads, (std::map<DashboardGrid, int>{{DashboardGrid::Servizi, 1}}));
        QVERIFY(mod->qryLast10Service->locate("num", 9003));

        dashboard.modal = true;
        dashboard.refresh.allDue();
        QCOMPARE(dashboard.total(), 1);
        dashboard.modal = false;
        QCOMPARE(dashboard.refresh.flush().size(), size_t(3));
    }

    // The poller's session cut: the desk is told, and when the server answers
    // again every list is re-read, since what changed meanwhile is unknown.
    void lostConnectionIsReportedAndCaughtUp()
    {
        const ConnectionSettings server = test::serverSettings();
        test::CutProxy proxy(server.host, server.port);
        ConnectionSettings viaProxy = server;
        viaProxy.host = "127.0.0.1";
        viaProxy.port = proxy.port();

        ChangePoller poller;
        QSignalSpy connection(&poller, &ChangePoller::connectionChanged);
        QSignalSpy changed(&poller, &ChangePoller::changed);
        poller.start(viaProxy, 300);
        QTest::qWait(700);
        QVERIFY(connection.isEmpty() && changed.isEmpty());

        proxy.arm(1, test::CutProxy::Cut::AfterAnswer);
        QTRY_COMPARE_WITH_TIMEOUT(connection.size(), 2, 3000);
        QCOMPARE(connection.at(0).at(0).toBool(), false);
        QCOMPARE(connection.at(1).at(0).toBool(), true);
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toStringList(), LiveList::all());
        QVERIFY(poller.isConnected());

        // A server that cannot be reached at all is reported once, not every second.
        ConnectionSettings nowhere = server;
        nowhere.host = "127.0.0.1";
        nowhere.port = 1;
        ChangePoller lost;
        QSignalSpy lostConnection(&lost, &ChangePoller::connectionChanged);
        lost.start(nowhere, 200);
        QTRY_COMPARE(lostConnection.size(), 1);
        QTest::qWait(800);
        QCOMPARE(lostConnection.size(), 1);
        QVERIFY(!lost.isConnected());
    }
};

QTEST_GUILESS_MAIN(LiveTest)
#include "test_shell_live.moc"
