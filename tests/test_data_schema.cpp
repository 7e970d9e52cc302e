// The creation script on a real server, and the sheet-number procedure.
#include "data/Errors.h"
#include "data/ScriptRunner.h"
#include "tests/support/TestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <thread>

using namespace quadrillo;

namespace {
// Checks the creation script and the sheet-number procedure against a live MySQL server. The tests
// that need a database recreate it themselves, since there is no shared init(), and can therefore
// run in any order. openDesk() only prepares a named connection with quadrillo_5 selected; callers
// open it, and may change its settings first. The sequence tests cover both ways of drawing a
// number: direct SQL calls from two threads, and drawSequenceNumber() on the module.
QSqlDatabase openDesk(const QString &name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    const ConnectionSettings s = test::serverSettings();
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setDatabaseName(QStringLiteral("quadrillo_5"));
    return db;
}
} // namespace

class SchemaTest : public QObject {
    Q_OBJECT
private slots:
    void loadsFromScratchInStrictMode()
    {
        test::recreateDatabase(true);
        QVERIFY(test::scalarOnOtherDesk(QStringLiteral("SELECT @@GLOBAL.sql_mode")).toString().contains(QStringLiteral("STRICT_TRANS_TABLES")));
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT CONCAT(majorRelease,'.',minorRelease) FROM versione")).toString(),
                 QStringLiteral("5.0"));
        // Views are listed in information_schema.tables too, so adding or dropping a table or a
        // view in the script means changing this number.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral(
                     "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema='quadrillo_5'")).toInt(), 44);
        // The program's own inserts that name few columns work in strict mode.
        test::execOnOtherDesk({
            QStringLiteral("INSERT INTO servizi (num, tipo) VALUES (1, '118')"),
            QStringLiteral("INSERT INTO outbox (processed, number, text, phone) VALUES ('0', '3331234567', 'prova', '3330000000')"),
            QStringLiteral("INSERT INTO orari_disponibilita_mezzi (mezzo, posizione) VALUES ('A1', 'IN ITINERE -> COLONNINA NORD 12')"),
        });
        // None of these eight columns is named in the insert above, so each must default to
        // 'False'. CONCAT gives NULL if one part is NULL, so a missing default fails here as well.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT CONCAT(dae,msa,msaonb,eli,vvf,poliz,vnote,msb) FROM servizi")).toString(),
                 QStringLiteral("False").repeated(8));
        // No section password is built in.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral(
                     "SELECT COUNT(*) FROM password WHERE password <> 'LOCKED'")).toInt(), 0);
    }

    void secondLoadFailsCleanly()
    {
        test::recreateDatabase();
        QSqlDatabase db = openDesk(QStringLiteral("second"));
        // Clears the schema chosen by openDesk(), so the connection opens without a default one
        // and the script has to create and select its own.
        db.setDatabaseName(QString());
        QVERIFY(db.open());
        QStringList ran;
        try {
            runSqlScript(db, creationScript(QStringLiteral("quadrillo_5"), readScriptFile(test::schemaPath())),
                         [&](const QString &s) { ran << s; });
            QFAIL("the second load must fail");
        } catch (const DbError &e) {
            QVERIFY(e.message().contains(QStringLiteral("exists")));
        }
        // The failing CREATE DATABASE is itself in the list, so the callback is called for a
        // statement even when it does not succeed.
        QCOMPARE(ran.size(), 1);   // stopped at CREATE DATABASE, nothing else ran
        db.close();
    }

    void scriptSplitting()
    {
        const QString script = QStringLiteral(
            "-- a comment\nCREATE TABLE a (x INT);\n\n\nINSERT INTO a VALUES (1);\nINSERT INTO a VALUES (2);\n\n"
            "CREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\n  SELECT 2;\nEND;\n");
        const QStringList statements = splitSqlScript(script);
        // The four are the table, the two inserts, which are separated by a single newline, and
        // the procedure. The semicolons inside BEGIN and END must not split the body.
        QCOMPARE(statements.size(), 4);
        // The leading comment line and the closing semicolon are not part of the resulting
        // statement.
        QCOMPARE(statements[0], QStringLiteral("CREATE TABLE a (x INT)"));
        QVERIFY(statements[3].startsWith(QStringLiteral("CREATE PROCEDURE p()")));
        QVERIFY(statements[3].endsWith(QStringLiteral("END")));
        QCOMPARE(creationScript(QStringLiteral("quadrillo_5"), QStringLiteral("X")),
                 QStringLiteral("CREATE DATABASE quadrillo_5;\n\nUSE quadrillo_5;\n\nX"));
    }

    void twoDesksDrawDistinctConsecutiveNumbers()
    {
        test::recreateDatabase();
        auto draw = [](int desk) {
            QList<int> numbers;
            const QString name = QStringLiteral("desk%1").arg(desk);
            {
                // A Qt connection may be used only in the thread that created it, so each desk
                // opens its own here. The inner block destroys db and q before removeDatabase(),
                // which requires that no object still uses the connection.
                QSqlDatabase db = openDesk(name);
                if (!db.open())
                    return numbers;
                QSqlQuery q(db);
                for (int i = 0; i < 500; ++i) {
                    // A failed call ends the loop early, and the missing numbers then show up in
                    // the size checks after the threads are joined.
                    if (!q.exec(QStringLiteral("call generate_sequence_number(@num)")))
                        break;
                    // LAST_INSERT_ID() is kept per connection, so a draw by the other desk between
                    // these two statements cannot change the value read.
                    q.exec(QStringLiteral("SELECT LAST_INSERT_ID();"));
                    q.next();
                    numbers << q.value(0).toInt();
                }
            }
            QSqlDatabase::removeDatabase(name);
            return numbers;
        };
        QList<int> first, second;
        std::thread a([&] { first = draw(1); });
        std::thread b([&] { second = draw(2); });
        // Each thread fills its own list, and both are read only after the joins, so no lock is
        // needed.
        a.join();
        b.join();
        QCOMPARE(first.size(), 500);
        QCOMPARE(second.size(), 500);
        QList<int> all = first + second;
        std::sort(all.begin(), all.end());
        // Sorted, the 1000 numbers must run from 1 to 1000. If 7 were drawn twice, all[7] would be
        // 7 instead of 8; a skipped number would shift the rest upwards.
        for (int i = 0; i < all.size(); ++i)
            QCOMPARE(all[i], i + 1);
    }

    void emptySequenceRaisesInsteadOfANumber()
    {
        test::recreateDatabase();
        test::execOnOtherDesk({QStringLiteral("DELETE FROM sequence")});
        auto prompts = test::installScriptedPrompter();
        test::ProgramFolder folder;
        auto mod = test::makeModServ(folder);
        QVERIFY_THROWS_EXCEPTION(DbError, mod->drawSequenceNumber());
        // The table holds the last number drawn, not the next one: from 41 the first draw gives 42
        // and the second 43.
        test::execOnOtherDesk({QStringLiteral("INSERT INTO sequence VALUES (41)")});
        QCOMPARE(mod->drawSequenceNumber(), 42);
        QCOMPARE(mod->drawSequenceNumber(), 43);
    }
};

QTEST_GUILESS_MAIN(SchemaTest)
#include "test_data_schema.moc"
