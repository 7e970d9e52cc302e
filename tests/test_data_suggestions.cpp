// The suggestion lists of the text boxes never hold up the window: a box gets
// the list held at once, the register is read in the background on a session
// of its own, and what the desk stores joins the lists at once.
#include "data/Errors.h"
#include "data/Suggestions.h"
#include "data/Utils.h"
#include "services/ServiceRecord.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace quadrillo;

namespace {
const QString kOptions = QStringLiteral("[OPTIONS]\nAUTOCOMPLETE=True\nMOTIVI=SQL\nCOMUNI=SQL\nTRASPORTATI=SQL\n");

// A session of another desk that stays open while the test runs.
struct HeldSession {
    QString name = QStringLiteral("held-session");
    QSqlDatabase db;
    HeldSession()
    {
        const ConnectionSettings s = test::serverSettings();
        db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(QStringLiteral("quadrillo_5"));
        if (!db.open())
            qFatal("held session: %s", qPrintable(db.lastError().text()));
    }
    ~HeldSession()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    void exec(const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql))
            qFatal("held session: %s", qPrintable(q.lastError().text()));
    }
};
} // namespace

class SuggestionsTest : public QObject, test::Desk {
    Q_OBJECT
private slots:
    void init()
    {
        test::recreateDatabase(true);
        test::execOnOtherDesk({QStringLiteral("INSERT INTO servizi (num, tipo, motivo, luogo_citta) VALUES "
                                              "(901, '118', 'MALORE', 'TRADATE'), (902, '118', 'CADUTA', 'VARESE')")});
    }
    void cleanup() { stopDesk(); }

    // While the register cannot be read (another session holds the table),
    // a focus still returns at once; the list reaches the box when it comes.
    void focusDoesNotWaitForTheRegister()
    {
        startDesk(false, kOptions);
        Suggestions &lists = mod->suggestions();
        QSignalSpy updated(&lists, &Suggestions::updated);
        HeldSession other;
        other.exec(QStringLiteral("LOCK TABLES servizi WRITE"));

        QElapsedTimer clock;
        clock.start();
        QStringList motivi{QStringLiteral("stale")};
        FillAutoCompleteList(*mod, QStringLiteral("motivo"), motivi);   // what a focus of the box runs
        QVERIFY2(clock.elapsed() < 50, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(motivi.isEmpty());
        QVERIFY(!lists.holds(QStringLiteral("servizi"), QStringLiteral("motivo")));
        QTest::qWait(300);
        QCOMPARE(updated.count(), 0);   // still waiting for the table

        other.exec(QStringLiteral("UNLOCK TABLES"));
        QVERIFY(lists.waitUntilIdle());
        QCOMPARE(updated.count(), 1);
        QCOMPARE(updated[0][1].toString(), QStringLiteral("motivo"));
        QCOMPARE(updated[0][2].toStringList(), (QStringList{QStringLiteral("CADUTA"), QStringLiteral("MALORE")}));
        FillAutoCompleteList(*mod, QStringLiteral("motivo"), motivi);
        QCOMPARE(motivi, (QStringList{QStringLiteral("CADUTA"), QStringLiteral("MALORE")}));
    }

    // Start-up reads the lists the settings ask for; a save adds its values at
    // once; another desk's values come with the next read after the refresh age.
    void listsFollowTheRegister()
    {
        startDesk(true, kOptions);
        Suggestions &lists = mod->suggestions();
        QVERIFY(lists.waitUntilIdle());
        QVERIFY(lists.holds(QStringLiteral("servizi"), QStringLiteral("motivo")));
        QVERIFY(lists.holds(QStringLiteral("trasport"), QStringLiteral("nominativo")));
        QVERIFY(!lists.holds(QStringLiteral("servizi"), QStringLiteral("destinaz")));   // OSPEDALI is not SQL

        auto record = ServiceRecord::create(*mod, QStringLiteral("frmServizi"));
        QVERIFY(record);
        dmdServizi &dm = record->dm();
        dm.setValue(QStringLiteral("tipo"), QStringLiteral("TRASPORTO"));
        record->frameBuilt(record->typeChosen(false));
        dm.setValue(QStringLiteral("motivo"), QStringLiteral("DIALISI"));
        dm.setValue(QStringLiteral("luogo_citta"), QStringLiteral("tradate"));   // the same town in other letters
        const int row = dm.addTrasportato();
        dm.DataSetTrasport->setValue(row, QStringLiteral("nominativo"), QStringLiteral("NERI ADA"));
        dm.DataSetTrasport->setValue(row, QStringLiteral("indirizzo"), QStringLiteral("VIA MANZONI 3"));
        dm.DataSetTrasport->setValue(row, QStringLiteral("paese"), QStringLiteral("TRADATE"));
        QVERIFY2(record->Save(), qPrintable(prompts->texts().join('\n')));
        QCOMPARE(lists.values(QStringLiteral("servizi"), QStringLiteral("motivo")),
                 (QStringList{QStringLiteral("CADUTA"), QStringLiteral("DIALISI"), QStringLiteral("MALORE")}));
        QCOMPARE(lists.values(QStringLiteral("servizi"), QStringLiteral("luogo_citta")),
                 (QStringList{QStringLiteral("TRADATE"), QStringLiteral("VARESE")}));
        QCOMPARE(lists.values(QStringLiteral("trasport"), QStringLiteral("nominativo")),
                 QStringList{QStringLiteral("NERI ADA")});
        QVERIFY(lists.waitUntilIdle(0));   // nothing read for that

        test::execOnOtherDesk({QStringLiteral("INSERT INTO servizi (num, tipo, motivo) VALUES (903, '118', 'USTIONE')")});
        lists.setRefreshAge(0);
        lists.values(QStringLiteral("servizi"), QStringLiteral("motivo"));
        QVERIFY(lists.waitUntilIdle());
        QVERIFY(lists.values(QStringLiteral("servizi"), QStringLiteral("motivo")).contains(QStringLiteral("USTIONE")));
    }

    // Closing does not wait for the register: with eight reads asked for and
    // one of them held up by another session's lock, the lists stop at once
    // and no reading session is left on the server.
    void closingEndsTheReads()
    {
        startDesk(false, kOptions);
        Suggestions &lists = mod->suggestions();
        HeldSession other;
        other.exec(QStringLiteral("LOCK TABLES servizi WRITE, trasport WRITE"));
        QSignalSpy updated(&lists, &Suggestions::updated);
        for (const char *column : {"motivo", "luogo_citta", "destinaz_citta", "destinaz"})
            lists.values(QStringLiteral("servizi"), QLatin1String(column));
        for (const char *column : {"nominativo", "indirizzo", "cap", "paese"})
            lists.values(QStringLiteral("trasport"), QLatin1String(column));
        const QString readers = QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist "
                                               "WHERE info LIKE 'SELECT % GROUP BY %' AND id <> CONNECTION_ID()");
        QElapsedTimer waited;
        waited.start();
        while (test::scalarOnOtherDesk(readers).toInt() == 0 && waited.elapsed() < 5000)
            QTest::qWait(10);
        QCOMPARE(test::scalarOnOtherDesk(readers).toInt(), 1);   // one reader, waiting for the lock

        QElapsedTimer clock;
        clock.start();
        lists.stop();
        const qint64 stopped = clock.elapsed();
        QVERIFY2(stopped < 2000, qPrintable(QString::number(stopped)));   // not until the lock ends
        // The server ends a killed session on its own thread, a moment after
        // KILL has answered; the lock still holds meanwhile.
        QTRY_COMPARE_WITH_TIMEOUT(test::scalarOnOtherDesk(readers).toInt(), 0, 5000);
        other.exec(QStringLiteral("UNLOCK TABLES"));
        QTest::qWait(100);
        QCOMPARE(updated.count(), 0);
        QCOMPARE(test::scalarOnOtherDesk(readers).toInt(), 0);   // nothing queued ran after the lock
        QVERIFY(lists.values(QStringLiteral("servizi"), QStringLiteral("motivo")).isEmpty());   // and nothing starts
        QVERIFY(lists.waitUntilIdle(0));
    }

    // A read that fails keeps the list held and is told, never thrown at the window.
    void failedReadKeepsTheList()
    {
        startDesk(true, kOptions);
        Suggestions &lists = mod->suggestions();
        QVERIFY(lists.waitUntilIdle());
        QSignalSpy failed(&lists, &Suggestions::readFailed);
        test::execOnOtherDesk({QStringLiteral("ALTER TABLE servizi RENAME COLUMN motivo TO motivo_old")});
        lists.setRefreshAge(0);
        QCOMPARE(lists.values(QStringLiteral("servizi"), QStringLiteral("motivo")),
                 (QStringList{QStringLiteral("CADUTA"), QStringLiteral("MALORE")}));
        QVERIFY(lists.waitUntilIdle());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(lists.values(QStringLiteral("servizi"), QStringLiteral("motivo")),
                 (QStringList{QStringLiteral("CADUTA"), QStringLiteral("MALORE")}));
        QVERIFY_THROWS_EXCEPTION(Error, lists.values(QStringLiteral("password"), QStringLiteral("password")));
    }
};

QTEST_MAIN(SuggestionsTest)
#include "test_data_suggestions.moc"
