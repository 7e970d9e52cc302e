// Live lists across desks: two data modules on two connections. What one
// stores reaches the other's lists within the poll interval; each change is
// read once by the lists' owner, only in the lists that show it, whether it
// was stored at this desk (at once, on commit) or at another (through the
// poller); what other desks change waits while a modal window is open; a lost
// connection is reported and caught up.
#include "data/ChangeCounters.h"
#include "data/Errors.h"
#include "data/LiveLists.h"
#include "data/UnitOfWork.h"
#include "tests/support/CutProxy.h"
#include "tests/support/TestSupport.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>
#include <map>

using namespace quadrillo;
using List = LiveLists::List;

namespace {
constexpr int kWithin = 2000;   // what an operator may wait for another desk's change

// The reads of every live list since it was taken.
struct Reads {
    const LiveLists &live;
    std::map<List, int> start;
    explicit Reads(const LiveLists &lists) : live(lists)
    {
        for (List list : LiveLists::all())
            start[list] = live.reads(list);
    }
    std::map<List, int> since() const
    {
        std::map<List, int> moved;
        for (List list : LiveLists::all())
            if (live.reads(list) != start.at(list))
                moved[list] = live.reads(list) - start.at(list);
        return moved;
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
    // The desk with every live list open, following the other desks.
    LiveLists &liveDesk()
    {
        LiveLists &live = mod->liveLists();
        live.readNow(LiveLists::all());
        mod->startLiveUpdates();
        QTest::qWait(1300);   // the first read only takes the counters in
        return live;
    }

private slots:
    void init()
    {
        test::recreateDatabase(true);
        startDesk();
        // A period with a crew, so that the crews' list has a master row.
        test::execOnOtherDesk({"INSERT INTO orari_disponibilita_mezzi (inizio, tipo, convenzione, mezzo, stato, "
                               "posizione) VALUES (NOW(), '118', 'H24', 'A1', 'LIBERO', 'SEDE')",
                               "INSERT INTO orari_disponibilita_equipaggio (id_orari, autista, inizio) "
                               "SELECT MAX(id_orari), 'ROSSI MARIO', NOW() FROM orari_disponibilita_mezzi"});
        otherFolder = std::make_unique<test::ProgramFolder>();
        other = test::makeModServ(*otherFolder);
    }
    void cleanup()
    {
        other.reset();
        stopDesk();
    }

    // Each list that shows the change is read once; the others not at all.
    void otherDesksChangeIsReadOnceWhereItShows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<int>>("lists");
        QTest::newRow("service") << "INSERT INTO servizi (num, tipo, data_serv) VALUES (9001, '118', CURDATE())"
                                 << QList<int>{int(List::Last10Service), int(List::ServicesUnderWay)};
        QTest::newRow("vehicle") << "INSERT INTO orari_disponibilita_mezzi (inizio, tipo, convenzione, mezzo, stato, "
                                    "posizione) VALUES (NOW(), '118', 'H24', 'A2', 'LIBERO', 'SEDE')"
                                 << QList<int>{int(List::MezziActive), int(List::OrariDispo), int(List::DispoEquipaggi)};
        QTest::newRow("state") << "UPDATE orari_disponibilita_mezzi SET stato = 'PARTITO' WHERE mezzo = 'A1'"
                               << QList<int>{int(List::MezziActive), int(List::OrariDispo), int(List::DispoEquipaggi)};
        QTest::newRow("crew") << "UPDATE orari_disponibilita_equipaggio SET milite = 'BIANCHI LUCA'"
                              << QList<int>{int(List::MezziActive), int(List::DispoEquipaggi), int(List::OpenCrews)};
        QTest::newRow("attendance") << "INSERT INTO orari_presenza_personale (matricola, ingresso) "
                                       "SELECT MIN(matricola), NOW() FROM personale"
                                    << QList<int>{int(List::PersonaleDisponibile)};
    }
    void otherDesksChangeIsReadOnceWhereItShows()
    {
        QFETCH(QString, change);
        QFETCH(QList<int>, lists);
        LiveLists &live = liveDesk();
        QSignalSpy connection(&mod->changes(), &ChangePoller::connectionChanged);
        Reads reads(live);

        QElapsedTimer clock;
        clock.start();
        storeOnOtherDesk(change);
        QTRY_VERIFY_WITH_TIMEOUT(!reads.since().empty(), kWithin);
        QVERIFY(clock.elapsed() <= kWithin);
        QTest::qWait(1200);   // and nothing else comes
        std::map<List, int> expected;
        for (int list : lists)
            expected[List(list)] = 1;
        QCOMPARE(reads.since(), expected);
        QVERIFY(connection.isEmpty());
        if (lists.contains(int(List::Last10Service)))
            QVERIFY(mod->qryLast10Service->locate("num", 9001));
    }

    // A save of this desk: the lists that show it are read once, before the
    // save returns, with the current row kept; the poller's report of the
    // same change a second later reads nothing more.
    void ownSaveIsReadOnceAtCommit()
    {
        LiveLists &live = liveDesk();
        DataSet *vehicles = mod->qryMezziActive;
        test::execOnOtherDesk({"INSERT INTO orari_disponibilita_mezzi (inizio, tipo, convenzione, mezzo, stato, "
                               "posizione) VALUES (NOW(), '118', 'H24', 'A2', 'LIBERO', 'SEDE')"});
        QTRY_COMPARE_WITH_TIMEOUT(vehicles->count(), 2, kWithin);
        QVERIFY(vehicles->locate("mezzo", "A2"));
        const QVariant selected = vehicles->value("id_orari");
        QTest::qWait(1200);
        Reads reads(live);
        QSignalSpy told(&live, &LiveLists::refreshed);

        UnitOfWork(mod->connection())
            .addStep([&] {
                mod->connection().exec("UPDATE orari_disponibilita_mezzi SET stato = 'POSTO' WHERE mezzo = 'A1'");
            })
            .commit();
        const std::map<List, int> atCommit{{List::MezziActive, 1}, {List::OrariDispo, 1}, {List::DispoEquipaggi, 1}};
        QCOMPARE(reads.since(), atCommit);
        QCOMPARE(told.size(), 3);
        QCOMPARE(vehicles->value("id_orari"), selected);   // still on A2
        QVERIFY(vehicles->locate("mezzo", "A1"));   // (the crews' list follows the selection)
        QCOMPARE(vehicles->value("stato").toString(), QString("POSTO"));

        Reads later(live);
        QTest::qWait(1500);   // the poller sees the counter move: already read
        QVERIFY(later.since().empty());

        // A save that touches no live list reads none.
        UnitOfWork(mod->connection())
            .addStep([&] { mod->connection().exec("UPDATE park SET telefono = '0331 1' WHERE cod_auto = 'A1'"); })
            .commit();
        QTest::qWait(1500);
        QVERIFY(later.since().empty());
    }

    // A change while a modal window is open waits for it; the five-minute
    // safety net too. Neither is dropped, and each list is read once.
    void otherDesksChangesWaitForTheHold()
    {
        LiveLists &live = liveDesk();
        bool modal = true;
        live.setHold([&] { return modal; });
        Reads reads(live);
        storeOnOtherDesk("INSERT INTO servizi (num, tipo) VALUES (9002, '118')");
        QTRY_VERIFY_WITH_TIMEOUT(live.hasDue(), kWithin);
        storeOnOtherDesk("INSERT INTO servizi (num, tipo) VALUES (9003, '118')");
        QTest::qWait(1200);
        QVERIFY(reads.since().empty());

        modal = false;   // the window closed: read by the owner's own retry
        QTRY_VERIFY_WITH_TIMEOUT(!reads.since().empty(), 1000);
        QCOMPARE(reads.since(), (std::map<List, int>{{List::Last10Service, 1}, {List::ServicesUnderWay, 1}}));
        QVERIFY(mod->qryLast10Service->locate("num", 9003));

        modal = true;
        Reads again(live);
        live.markAllDue();
        QVERIFY(again.since().empty());
        modal = false;
        QVERIFY(!live.flush().isEmpty());
        std::map<List, int> once;
        for (List list : LiveLists::all())
            once[list] = 1;
        QCOMPARE(again.since(), once);
        live.setHold({});
    }

    // An editor with unsaved changes is not read under the operator's hands:
    // it stays due and is read once its changes are cancelled.
    void editorBeingEditedWaits()
    {
        LiveLists &live = liveDesk();
        DataSet *periods = mod->DataSetOrariDispo;
        periods->setValue("posizione", "COLONNINA 1");
        Reads reads(live);
        storeOnOtherDesk("UPDATE orari_disponibilita_mezzi SET stato = 'PARTITO' WHERE mezzo = 'A1'");
        QTRY_VERIFY_WITH_TIMEOUT(reads.since().count(List::MezziActive), kWithin);
        QTest::qWait(500);
        QVERIFY(!reads.since().count(List::OrariDispo));
        QCOMPARE(periods->value("posizione").toString(), QString("COLONNINA 1"));
        periods->cancelUpdates();
        QTRY_COMPARE_WITH_TIMEOUT(reads.since().count(List::OrariDispo), size_t(1), 1000);
        QCOMPARE(periods->value("stato").toString(), QString("PARTITO"));
    }

    // The server drops the desk's own session (a restart does): the next
    // reads take a new session and say nothing; every list is read again.
    void deskSessionDroppedByTheServerIsReplacedQuietly()
    {
        LiveLists &live = liveDesk();
        QSqlQuery id = mod->connection().exec("SELECT CONNECTION_ID()");
        QVERIFY(id.next());
        test::execOnOtherDesk({QString("KILL CONNECTION %1").arg(id.value(0).toLongLong())});
        const int before = live.reads(List::MezziActive);
        live.markAllDue();
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        QCOMPARE(live.reads(List::MezziActive), before + 1);
    }

    // At the end of a run the poller finishes in the background: its session
    // ends on the server, a change made meanwhile is not reported, and stop()
    // then only waits for the thread.
    void pollerFinishesInTheBackground()
    {
        test::execOnOtherDesk({"DROP USER IF EXISTS 'poller_test'@'%'",
                               "CREATE USER 'poller_test'@'%' IDENTIFIED BY 'Poller-1'",
                               "GRANT SELECT ON quadrillo_5.* TO 'poller_test'@'%'"});
        ConnectionSettings account = test::serverSettings();
        account.user = "poller_test";
        account.password = "Poller-1";
        const QString sessions("SELECT COUNT(*) FROM information_schema.processlist WHERE user = 'poller_test'");
        ChangePoller poller;
        QSignalSpy changed(&poller, &ChangePoller::changed);
        poller.start(account, 100);
        QTRY_COMPARE(test::scalarOnOtherDesk(sessions).toInt(), 1);
        QTest::qWait(250);   // the counters taken in
        poller.finishSoon();
        storeOnOtherDesk("UPDATE orari_disponibilita_mezzi SET stato = 'PARTITO'");
        QTRY_COMPARE(test::scalarOnOtherDesk(sessions).toInt(), 0);
        QTest::qWait(300);
        QVERIFY(changed.isEmpty());
        QVERIFY(poller.isRunning());
        poller.stop();
        QVERIFY(!poller.isRunning());
        poller.start(account, 100);   // and it starts again
        QTRY_COMPARE(test::scalarOnOtherDesk(sessions).toInt(), 1);
        storeOnOtherDesk("UPDATE orari_disponibilita_mezzi SET stato = 'LIBERO'");
        QTRY_VERIFY(!changed.isEmpty());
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
