// Saves through a relay that breaks the connection at each client command
// in turn, before the server sees it or after it ran with the answer lost:
// after the cut and at most one retry by the operator the record is stored
// exactly once, and a save that failed said so. Also the unit of work's own
// rules: steps and editors in one transaction, everything pending again
// after a refusal.
#include "data/Errors.h"
#include "data/UnitOfWork.h"
#include "services/ServiceRecord.h"
#include "tests/support/CutProxy.h"
#include "tests/support/TestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QtTest>
#include <future>
#include <thread>

using namespace quadrillo;

namespace {
int number(const QString &sql) { return test::scalarOnOtherDesk(sql).toInt(); }

// A session of its own on the test server.
QSqlDatabase openSession(const QString &name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", name);
    const ConnectionSettings s = test::serverSettings();
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setDatabaseName("quadrillo_5");
    db.open();
    return db;
}

// Whether a transaction is waiting for a row lock now. The engine's status
// report reads the lock table itself; information_schema.innodb_lock_waits
// and innodb_trx come from a cache that is refreshed only after 0.1 s
// without readers, so a poll faster than that goes on seeing the first
// picture (a wait that began after it never shows).
bool aTransactionWaitsForALock()
{
    bool waits = false;
    {
        QSqlDatabase db = openSession("lock-status");
        QSqlQuery q(db);
        if (q.exec("SHOW ENGINE INNODB STATUS") && q.next())
            waits = q.value(2).toString().contains("TRX HAS BEEN WAITING");
    }
    QSqlDatabase::removeDatabase("lock-status");
    return waits;
}

// A 118 vehicle in service with an active crew; returns its period.
int putInService()
{
    test::execOnOtherDesk({
        "INSERT INTO orari_disponibilita_mezzi (inizio, tipo, convenzione, mezzo, stato, posizione) "
        "VALUES (NOW(), '118', 'H24', 'A1', 'LIBERO', 'SEDE')",
        "INSERT INTO orari_disponibilita_equipaggio (id_orari, autista, cs, milite, centralino, m_dae, inizio) "
        "SELECT MAX(id_orari), 'BIANCHI LUCA', 'ROSSI MARIO', 'VERDI ANNA', 'RICCI PAOLO', 'DAE-1', NOW() "
        "FROM orari_disponibilita_mezzi",
    });
    return number("SELECT MAX(id_orari) FROM orari_disponibilita_mezzi");
}

void addPerson(dmdServizi &dm, const QString &name)
{
    const int row = dm.addTrasportato();
    dm.DataSetTrasport->setValue(row, "nominativo", name);
    dm.DataSetTrasport->setValue(row, "indirizzo", "VIA MANZONI 3");
    dm.DataSetTrasport->setValue(row, "paese", "TRADATE");
}

using Cut = test::CutProxy::Cut;
} // namespace

class UnitOfWorkTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::CutProxy> proxy;
    std::shared_ptr<test::ScriptedPrompter> prompts;
    std::unique_ptr<test::ProgramFolder> folder;
    std::unique_ptr<ModServ> mod;
    std::unique_ptr<ServiceRecord> record;
    int period = 0;

    // A desk whose connection runs through the relay, on a register with one
    // vehicle in service and no service.
    void startDesk()
    {
        record.reset();
        mod.reset();
        test::execOnOtherDesk({"DELETE FROM trasport", "DELETE FROM servizi", "DELETE FROM orari_disponibilita_equipaggio",
                               "DELETE FROM orari_disponibilita_mezzi", "UPDATE sequence SET id = 100"});
        period = putInService();
        proxy->disarm();
        prompts = test::installScriptedPrompter();
        const ConnectionSettings server = test::serverSettings();
        folder = std::make_unique<test::ProgramFolder>();
        folder->writeIni(QString("[DATABASE]\nHOSTNAME=127.0.0.1\nPORT=%1\nUSER NAME=%2\nPASSWORD=%3\n\n"
                                 "[FEED]\nFEEDRSS=False\n\n")
                             .arg(proxy->port())
                             .arg(server.user, server.password));
        mod = test::makeModServ(*folder);
        record = ServiceRecord::create(*mod, "frmServizi");
        QVERIFY(record);
        dmdServizi &dm = record->dm();
        dm.setValue("tipo", "118");
        QVERIFY(dm.chooseOperationalPeriod(period, true));
        dm.setValue("luogo", "VIA ROMA 1");
        dm.setValue("motivo", "MALORE");
        dm.setValue("trasp_a", "GIALLO");
    }

    // A live record already written once, finished with two persons and the
    // vehicle out of service: everything the final save writes.
    void prepareCompleteSave()
    {
        startDesk();
        dmdServizi &dm = record->dm();
        dm.setValue("ora_part", "08.30");   // the first live write
        QCOMPARE(prompts->texts(), QStringList());
        for (const char *phase : {"ora_posto", "ora_caric", "ora_dest", "ora_lib"})
            dm.DataSetServizi->setValue(phase, "09.00");   // as a correction would, without live writes
        dm.setValue("stato", "TRASPORTATO");
        addPerson(dm, "ESPOSITO GENNARO");
        addPerson(dm, "COLOMBO GIULIA");
        QVERIFY(dm.endAvailabilityOnSave());
    }

    // The record stored once, with its two persons, the vehicle and its crew
    // out of service.
    void verifyCompleteSave()
    {
        QCOMPARE(number("SELECT COUNT(*) FROM servizi"), 1);
        QCOMPARE(number("SELECT COUNT(*) FROM servizi WHERE num = 101 AND stato = 'TRASPORTATO' AND ora_lib = '09.00'"), 1);
        QCOMPARE(number("SELECT COUNT(*) FROM trasport"), 2);
        QCOMPARE(number("SELECT COUNT(*) FROM trasport t JOIN servizi s ON s.id_servizio = t.id_servizio AND s.num = t.num"), 2);
        QCOMPARE(number(QString("SELECT COUNT(*) FROM orari_disponibilita_mezzi WHERE id_orari = %1 AND fine IS NOT NULL "
                                "AND stato = 'STACCATO'").arg(period)), 1);
        QCOMPARE(number("SELECT COUNT(*) FROM orari_disponibilita_equipaggio WHERE fine IS NULL"), 0);
    }

    // Runs `save` with the cut at each command it sends; `retry` is the
    // operator trying again after a reported failure.
    void sweep(const std::function<void()> &prepare, const std::function<bool()> &save,
               const std::function<bool()> &retry, const std::function<void()> &verify)
    {
        prepare();
        proxy->arm(1 << 30, Cut::BeforeCommand);   // counts only
        QVERIFY(save());
        const int commands = proxy->commandsSeen();
        const QList<QByteArray> seen = proxy->commands();
        QVERIFY2(commands >= 3, "the save sent too few commands to be swept");
        verify();
        for (Cut how : {Cut::BeforeCommand, Cut::AfterAnswer}) {
            for (int at = 1; at <= commands; ++at) {
                const QByteArray where = QByteArray(how == Cut::BeforeCommand ? "before " : "after ") +
                                         QByteArray::number(at) + " (" + seen.value(at - 1) + ")";
                prepare();
                prompts->clear();
                proxy->arm(at, how);
                const bool saved = save();
                if (!proxy->fired())
                    qWarning() << "seen" << seen << "now" << proxy->commands() << prompts->texts();
                QVERIFY2(proxy->fired(), where.constData());
                if (saved) {
                    QVERIFY2(prompts->messages.isEmpty(), where.constData());
                } else {
                    // Reported once, then stored by the operator's retry.
                    QVERIFY2(prompts->messages.size() == 1, where.constData());
                    QVERIFY2(retry(), where.constData());
                }
                verify();
                if (QTest::currentTestFailed()) {
                    qWarning() << "cut" << where << prompts->texts();
                    return;
                }
            }
        }
    }

private slots:
    void initTestCase()
    {
        test::recreateDatabase(true);
        const ConnectionSettings server = test::serverSettings();
        proxy = std::make_unique<test::CutProxy>(server.host, server.port);
    }
    void cleanup()
    {
        record.reset();
        mod.reset();
    }
    void cleanupTestCase() { proxy.reset(); }

    void completeSaveSurvivesACutAtEveryCommand()
    {
        sweep([this] { prepareCompleteSave(); }, [this] { return record->Save(); },
              [this] { return record->Save(); }, [this] { verifyCompleteSave(); });
    }

    void firstLiveWriteSurvivesACutAtEveryCommand()
    {
        const auto write = [this] {
            try {
                record->dm().SaveAndEdit();
                return true;
            } catch (const DbError &e) {
                prompts->messages << PromptMessage{PromptKind::Error, {}, e.message(), PromptButtons::Ok};
                return false;
            }
        };
        sweep([this] { startDesk(); }, write, write, [this] {
            QCOMPARE(number("SELECT COUNT(*) FROM servizi"), 1);
            QCOMPARE(number("SELECT COUNT(*) FROM servizi WHERE num = 101 AND luogo = 'VIA ROMA 1'"), 1);
            QVERIFY(record->dm().idServizio() == number("SELECT id_servizio FROM servizi"));
        });
    }

    // A phase time stored, and the connection cut as the record is read
    // back: read again at once on a new session, nothing to say. When the
    // server stays away, the operator is told that the time was stored, not
    // the raw loss, and the next phase is stored over the record read again.
    void phaseTimeStoredWhenTheReReadIsCut_data()
    {
        QTest::addColumn<bool>("serverStaysAway");
        QTest::newRow("cut") << false;
        QTest::newRow("cut, server away") << true;
    }
    void phaseTimeStoredWhenTheReReadIsCut()
    {
        QFETCH(bool, serverStaysAway);
        startDesk();
        proxy->arm(1 << 30, Cut::BeforeCommand);   // counts only
        record->dm().setValue("ora_part", "08.30");
        const QList<QByteArray> seen = proxy->commands();
        int reread = 0;
        for (int i = 0, committed = 0; i < seen.size() && !reread; ++i) {
            committed = committed || seen[i].contains("COMMIT");
            if (committed && seen[i].contains("FROM servizi"))
                reread = i + 1;
        }
        QVERIFY2(reread > 0, seen.join('\n').constData());

        startDesk();
        proxy->arm(reread, Cut::BeforeCommand, serverStaysAway);
        record->dm().setValue("ora_part", "08.30");
        proxy->setDown(false);
        QVERIFY(proxy->fired());
        if (serverStaysAway)
        {
            // One warning, saying what was stored (and what could not follow).
            QCOMPARE(prompts->messages.size(), 1);
            QCOMPARE(prompts->messages.first().kind, PromptKind::Warning);
            QVERIFY(prompts->texts().first().startsWith(storedNotRereadText(QStringLiteral("PARTITO"), QStringLiteral("08.30"))));
            QVERIFY(!prompts->texts().first().contains(QStringLiteral("Lost connection")));
        }
        else
            QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join('\n')));
        QCOMPARE(number("SELECT COUNT(*) FROM servizi WHERE ora_part = '08.30'"), 1);
        prompts->clear();
        record->dm().setValue("ora_posto", "08.40");
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join('\n')));
        QCOMPARE(number("SELECT COUNT(*) FROM servizi WHERE ora_part = '08.30' AND ora_posto = '08.40'"), 1);
        QCOMPARE(number(QString("SELECT COUNT(*) FROM orari_disponibilita_mezzi WHERE id_orari = %1 AND stato = 'POSTO'")
                            .arg(period)), 1);
    }

    // The server restarted: while it starts no session opens; as soon as it
    // answers again, the next save is stored at the first try.
    void serverRestartThenOneSaveStoresAtFirstTry()
    {
        startDesk();
        record->dm().setValue("ora_part", "08.30");
        QCOMPARE(prompts->texts(), QStringList());
        const QString session = mod->connection().scalar("SELECT CONNECTION_ID()").toString();
        proxy->setDown(true);
        test::execOnOtherDesk({QStringLiteral("KILL %1").arg(session)});
        QVERIFY_THROWS_EXCEPTION(DbError, mod->connection().execText("SELECT 1"));   // the session is gone
        QVERIFY_THROWS_EXCEPTION(DbError, mod->connection().execText("SELECT 1"));   // and none opens
        proxy->setDown(false);
        record->dm().setValue("ora_posto", "08.40");
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join('\n')));
        QCOMPARE(number("SELECT COUNT(*) FROM servizi WHERE ora_posto = '08.40'"), 1);
    }

    void lostAnswerToCommitIsResolvedWithoutARetry()
    {
        // The server committed and the answer never came: the token tells.
        prepareCompleteSave();
        proxy->arm(1 << 30, Cut::BeforeCommand);
        QVERIFY(record->Save());
        const QList<QByteArray> seen = proxy->commands();
        int commit = 0;
        for (int i = 0; i < seen.size(); ++i)
            if (seen[i] == "Q COMMIT")
                commit = i + 1;
        QVERIFY(commit > 0);
        prepareCompleteSave();
        prompts->clear();
        proxy->arm(commit, Cut::AfterAnswer);
        QVERIFY(record->Save());
        QVERIFY(proxy->fired());
        QCOMPARE(prompts->texts(), QStringList());
        verifyCompleteSave();
        // Marked stored: a second save writes nothing again.
        QVERIFY(!record->dm().DataSetTrasport->hasPendingChanges());
    }

    void stepsAndEditorsShareOneTransaction()
    {
        startDesk();
        DataSet *park = mod->TblPark;
        park->open();
        const int before = park->count();
        park->appendRow();
        park->setValue("cod_auto", "Z9");
        bool stepUndone = false;
        UnitOfWork save(mod->connection());
        save.add(park).addStep([] { throw Error("refused"); }, [&] { stepUndone = true; });
        QVERIFY_THROWS_EXCEPTION(Error, save.commit());
        QVERIFY(stepUndone);
        QVERIFY(park->hasPendingChanges());
        QCOMPARE(number("SELECT COUNT(*) FROM park WHERE cod_auto = 'Z9'"), 0);

        // Nested units join the outer transaction and share its fate.
        DataSet *colonnine = mod->TblColonnine;
        colonnine->open();
        colonnine->appendRow();
        colonnine->setValue("colonnina", "NUOVA");
        UnitOfWork outer(mod->connection());
        outer.add(park).addStep([&] { UnitOfWork::apply(mod->connection(), {colonnine}); });
        outer.addStep([] { throw DbError("refused late"); });
        QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
        QVERIFY(colonnine->hasPendingChanges());
        QCOMPARE(number("SELECT COUNT(*) FROM colonnine WHERE colonnina = 'NUOVA'"), 0);

        UnitOfWork::apply(mod->connection(), {park, colonnine});
        QVERIFY(!park->hasPendingChanges() && !colonnine->hasPendingChanges());
        QCOMPARE(number("SELECT COUNT(*) FROM park"), before + 1);
        QCOMPARE(number("SELECT COUNT(*) FROM colonnine WHERE colonnina = 'NUOVA'"), 1);
    }

    // Another desk holds row 1 and many more and waits for row 2, which this
    // desk's save locked first; the save then wants row 1: the server refuses
    // ours (the lighter, and the one that closed the cycle) as a deadlock. The
    // unit runs it again, whole, and it passes once the other desk committed.
    void deadlockIsRetriedOnceAndStoresOnce()
    {
        startDesk();
        QStringList rows = {"DROP TABLE IF EXISTS lock_probe", "CREATE TABLE lock_probe (id INT PRIMARY KEY, n INT) ENGINE=InnoDB"};
        for (int id = 1; id <= 30; ++id)
            rows << QStringLiteral("INSERT INTO lock_probe VALUES (%1, 0)").arg(id);
        test::execOnOtherDesk(rows);

        std::promise<void> otherLocked, thisHoldsRow2;
        QStringList otherFailed;   // the other desk's statements that failed
        std::thread other([&] {
            {
                QSqlDatabase db = openSession("deadlock-other");
                QSqlQuery q(db);
                auto run = [&](const QString &sql) {
                    if (!q.exec(sql))
                        otherFailed << sql + QStringLiteral(": ") + q.lastError().text();
                };
                run("START TRANSACTION");
                for (int id = 1; id <= 30; ++id)   // by key: row 2 stays free
                    if (id != 2)
                        run(QStringLiteral("UPDATE lock_probe SET n = n + 10 WHERE id = %1").arg(id));
                otherLocked.set_value();
                thisHoldsRow2.get_future().wait();
                run("UPDATE lock_probe SET n = n + 10 WHERE id = 2");   // waits for it
                run("COMMIT");
                db.close();
            }
            QSqlDatabase::removeDatabase("deadlock-other");
        });
        auto finishOther = qScopeGuard([&] {   // also when a check below fails
            try {
                thisHoldsRow2.set_value();
            } catch (const std::future_error &) {
            }
            other.join();
        });
        otherLocked.get_future().wait();

        int runs = 0;
        UnitOfWork save(mod->connection());
        save.addStep([&] {
            ++runs;
            mod->connection().exec("UPDATE lock_probe SET n = n + 1 WHERE id = 2");
            if (runs == 1) {
                thisHoldsRow2.set_value();
                QTRY_VERIFY(aTransactionWaitsForALock());
            }
            mod->connection().exec("UPDATE lock_probe SET n = n + 1 WHERE id = 1");   // the cycle closes
        });
        save.commit();
        finishOther.dismiss();
        other.join();

        QVERIFY2(otherFailed.isEmpty(), qPrintable(otherFailed.join(u'\n')));
        QCOMPARE(runs, 2);
        // Both desks' changes, each once.
        QCOMPARE(number("SELECT n FROM lock_probe WHERE id = 1"), 11);
        QCOMPARE(number("SELECT n FROM lock_probe WHERE id = 2"), 11);
        QCOMPARE(number("SELECT SUM(n) FROM lock_probe"), 30 * 10 + 2);
        test::execOnOtherDesk({"DROP TABLE lock_probe"});
    }

    void sheetNumberIsNeverStoredTwice()
    {
        startDesk();
        QVERIFY(record->Save());
        QVERIFY_THROWS_EXCEPTION(DbError, test::execOnOtherDesk({"INSERT INTO servizi (num, tipo) VALUES (101, '118')"}));
        QCOMPARE(number("SELECT COUNT(*) FROM servizi WHERE num = 101"), 1);
    }
};

QTEST_GUILESS_MAIN(UnitOfWorkTest)
#include "test_data_unitofwork.moc"
