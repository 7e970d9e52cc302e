// The SQL search window reads and never changes: a table of statements run
// through the window against the real server. It never holds the desk
// either: a cross join shows its first rows with the program's memory
// measured, and a long statement is stopped from the window.
#include "shell/SqlSearch.h"
#include "shell/ui/FrmFind.h"
#include "tests/support/CutProxy.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Widgets.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>
#include <QtWidgets>

using namespace quadrillo;
using test::child;

// Statements of the search's own sessions still on the server.
int running(const QString &like)
{
    // The query's own text contains "processlist", so the second condition keeps it from counting
    // itself. An idle session has a NULL info, which no LIKE matches, so only statements being
    // executed count. The caller supplies the wildcards in the pattern.
    return test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist "
                                                  "WHERE info LIKE '%1' AND info NOT LIKE '%processlist%'")
                                       .arg(like))
        .toInt();
}

// Qt Test runs the private slots in the order they are declared, and the tests share one window,
// so the text, rows and labels one test leaves are what the next one starts from. Tests that need
// earlier rows therefore run a search of their own first. What the window did is checked from
// outside, through other sessions on the server.
class ShellSqlSearchTest : public QObject, public test::Desk {
    Q_OBJECT

    std::unique_ptr<FrmFind> window;

    int rows(const QString &table)
    {
        // Counted from another session, so the answer shows what the server really holds and not
        // what the search's own transaction may see. The table name goes into the text unquoted.
        return test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }

    // "&Ricerca" and the wait for its answer; the window stays responsive.
    void run(const QString &statement)
    {
        child<QPlainTextEdit>(*window, "edtSql")->setPlainText(statement);
        child<QPushButton>(*window, "btnRicerca")->click();
        // The event loop runs while this waits. On a timeout the macro returns from run() alone:
        // the calling test goes on, and its later checks see whatever state the window is in.
        QTRY_VERIFY_WITH_TIMEOUT(!window->isSearching(), 20000);
    }

private slots:
    void initTestCase()
    {
        // The tables are filled before the desk starts, and the window comes last because it takes
        // its settings from the desk's connection. The two rows of servizi are the "2" that later
        // tests expect, and exactly one of them has the type '118'.
        test::recreateDatabase();
        test::execOnOtherDesk({
            QStringLiteral("INSERT INTO servizi (num, tipo, luogo) VALUES (1, '118', 'VIA ROMA'), "
                           "(2, 'TRASPORTO', 'VIA PO')"),
            // 3,004 transported persons: their cross join has 9 million rows.
            QStringLiteral("INSERT INTO trasport (id_servizio, num, nominativo, indirizzo, paese, luogon) "
                           "SELECT 1, 1, CONCAT('PERSONA ', seq), 'VIA DEI MILLE 1', 'TRADATE', 'VARESE' "
                           "FROM seq_1_to_3004"),
            // A function that writes: only the read-only transaction stops it.
            QStringLiteral("CREATE FUNCTION scrivi() RETURNS INT MODIFIES SQL DATA "
                           "BEGIN INSERT INTO sq_feriale (squadra) VALUES ('INTRUSA'); RETURN 1; END"),
        });
        startDesk(false);
        window = std::make_unique<FrmFind>(mod->connection().settings());
    }
    void cleanupTestCase()
    {
        // The window goes before the desk whose settings it was built from.
        window.reset();
        stopDesk();
    }
    // Qt Test calls this before each data row too, so a count of messages belongs to one statement
    // only.
    void init() { prompts->clear(); }

    void readingStatementsShowRows_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("count");
        // -1 leaves the number of columns unchecked, for statements whose columns depend on the
        // table's definition or on the server.
        QTest::addColumn<int>("columns");
        QTest::newRow("select") << "SELECT num, tipo FROM servizi ORDER BY num" << 2 << 2;
        QTest::newRow("lower case, trailing semicolon and comment")
            << "select * from servizi where tipo = '118'; -- solo 118" << 1 << -1;
        QTest::newRow("with") << "WITH t AS (SELECT num FROM servizi) SELECT COUNT(*) FROM t" << 1 << 1;
        QTest::newRow("show") << "SHOW TABLES LIKE 'servizi%'" << 1 << 1;
        QTest::newRow("describe") << "DESCRIBE sequence" << 1 << -1;
        QTest::newRow("no rows") << "SELECT num FROM servizi WHERE num > 100" << 0 << 1;
        // The refused words are harmless inside a string literal, so this row and the next fail if
        // the check merely looks for them in the raw text.
        QTest::newRow("into inside a string") << "SELECT 'into outfile' AS testo" << 1 << 1;
        QTest::newRow("assignment and lock inside a string") << "SELECT 'GET_LOCK(@x := 1)' AS testo" << 1 << 1;
        // In a SELECT, "=" compares and only ":=" assigns. The variable was never set, so it is
        // NULL; NULL = 1 is not true, and no row comes back.
        QTest::newRow("comparison with a user variable") << "SELECT num FROM servizi WHERE @nessuna = 1" << 0 << 1;
    }
    void readingStatementsShowRows()
    {
        QFETCH(QString, statement);
        QFETCH(int, count);
        QFETCH(int, columns);
        run(statement);
        // Comparing the joined texts with an empty string makes a failure print the message that
        // appeared.
        QCOMPARE(prompts->texts().join(u'\n'), QString());
        QCOMPARE(window->rows().rowCount(), count);
        QCOMPARE(child<QLabel>(*window, "lblEstratti")->text(), QString::number(count));
        if (columns >= 0)
            QCOMPARE(window->rows().columnCount(), columns);
    }

    void changingStatementsAreRefused_data()
    {
        QTest::addColumn<QString>("statement");
        const QString outfile = QDir::temp().filePath(QStringLiteral("quadrillo-find-outfile.txt"));
        QTest::newRow("update") << "UPDATE servizi SET tipo = 'X'";
        QTest::newRow("delete") << "DELETE FROM servizi";
        QTest::newRow("drop") << "DROP TABLE servizi";
        // A file written by the server is not undone by a rollback, so this must be refused before
        // it runs.
        QTest::newRow("into outfile") << QStringLiteral("SELECT * FROM servizi INTO OUTFILE '%1'").arg(outfile);
        QTest::newRow("two statements") << "SELECT 1; DELETE FROM servizi";
        QTest::newRow("executable comment") << "SELECT 1 /*!50000 INTO OUTFILE '/tmp/x' */";
        QTest::newRow("function that writes") << "SELECT scrivi()";
        QTest::newRow("empty") << "   ";
        // A named lock outlives the rollback; user variables are writes too.
        QTest::newRow("named lock") << "SELECT GET_LOCK('quadrillo', 0)";
        // Lower case, with a comment between the name and its parenthesis: the function must be
        // recognised however it is spelled.
        QTest::newRow("named lock in a condition") << "SELECT num FROM servizi WHERE get_lock /**/ ('quadrillo', 0) = 1";
        QTest::newRow("into a user variable") << "SELECT num INTO @x FROM servizi LIMIT 1";
        QTest::newRow("into after a with") << "WITH t AS (SELECT num FROM servizi) SELECT MAX(num) FROM t INTO @x";
        QTest::newRow("assignment") << "SELECT @x := num FROM servizi";
        QTest::newRow("assignment in a condition") << "SELECT num FROM servizi WHERE (@x:=num) > 0";
    }
    void changingStatementsAreRefused()
    {
        QFETCH(QString, statement);
        // Rows of an earlier search stay when a statement is refused.
        run(QStringLiteral("SELECT num FROM servizi"));
        // Drops what the first search may have reported, so that the single message counted below
        // comes from the refused statement.
        prompts->clear();

        run(statement);
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages.first().kind, PromptKind::Error);
        QVERIFY(prompts->messages.first().text.startsWith(QStringLiteral("Codice SQL non corretto: ")));
        // Still the count of the first search: a refusal leaves the label alone. The checks after
        // it look for the traces each statement of the table would leave: changed or deleted rows,
        // the function's row, the file and the lock.
        QCOMPARE(child<QLabel>(*window, "lblEstratti")->text(), QStringLiteral("2"));
        QCOMPARE(rows(QStringLiteral("servizi")), 2);
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM servizi WHERE tipo = 'X'")).toInt(), 0);
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM sq_feriale WHERE squadra = 'INTRUSA'"))
                     .toInt(),
                 0);
        QVERIFY(!QFile::exists(QDir::temp().filePath(QStringLiteral("quadrillo-find-outfile.txt"))));
        // A named lock is visible to other sessions while its holder lives, so 1 (free) means that
        // the window's session did not take it.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT IS_FREE_LOCK('quadrillo')")).toInt(), 1);
        // User variables belong to one session, so this question has to go through the window
        // itself. An unset variable is NULL, which makes the answer 1.
        run(QStringLiteral("SELECT @x IS NULL AS nessuna"));
        QCOMPARE(window->rows().data(window->rows().index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("1"));
    }

    // A cross join of 9 million rows: the first 10,000 are shown, the window
    // says there were more, the statement ends on the server at once, and the
    // program's memory stays bounded (its peak resident size is measured).
    // With a LIMIT of its own the statement asks the server for every row.
    void crossJoinShowsTheFirstRows_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("cross join") << "SELECT * FROM trasport a, trasport b";
        // The limit is above the 3,004 x 3,004 = 9,024,016 rows of the join, so it never cuts the
        // result: the cap has to come from the program.
        QTest::newRow("with its own limit") << "SELECT a.*, b.* FROM trasport a JOIN trasport b LIMIT 100000000";
    }
    void crossJoinShowsTheFirstRows()
    {
        QFETCH(QString, statement);
        QCOMPARE(rows(QStringLiteral("trasport")), 3004);
        const bool peakReset = test::resetPeakResident();
        // With the peak reset, growth is measured from the present size. Without it the peak
        // covers the whole life of the process, so the earlier peak is the baseline; the present
        // size would count memory used before this test as growth.
        const qint64 before = peakReset ? test::residentKb() : test::peakResidentKb();
        QElapsedTimer clock;
        clock.start();
        run(statement);
        const qint64 took = clock.elapsed();
        const qint64 peak = test::peakResidentKb();
        qInfo("cross join: %lld ms, peak resident size %lld MB (%lld MB before, peak reset: %s)", took,
              peak / 1024, before / 1024, peakReset ? "yes" : "no");
        QCOMPARE(prompts->texts(), QStringList());
        QCOMPARE(window->rows().rowCount(), SqlSearch::MaxRows);
        // Both copies of the table contribute their ten columns, although the names repeat.
        QCOMPARE(window->rows().columnCount(), 20);
        QCOMPARE(child<QLabel>(*window, "lblEstratti")->text(), QStringLiteral("10000"));
        // The status line writes the number in the locale's format, with its grouping, while the
        // label above has plain digits.
        QCOMPARE(child<QLabel>(*window, "lblStato")->text(), FrmFind::CappedText.arg(QLocale().toString(10000)));
        // The sizes are in kB: 150 * 1024 = 153,600 kB, that is 150 MB.
        QVERIFY2(peak - before < 150 * 1024, qPrintable(QStringLiteral("%1 MB more").arg((peak - before) / 1024)));
        // The pattern matches both statements of the table, since each names "trasport a". On
        // failure the message lists the server's sessions.
        QTRY_VERIFY2_WITH_TIMEOUT(running(QStringLiteral("%trasport a%")) == 0,
                                  qPrintable(test::scalarOnOtherDesk(
                                                 "SELECT GROUP_CONCAT(CONCAT_WS(' ', id, user, command, time, state, "
                                                 "info) SEPARATOR ' | ') FROM information_schema.processlist")
                                                 .toString()),
                                  3000);
        QVERIFY2(took < 10000, qPrintable(QString::number(took)));
    }

    // A statement of ten minutes: the window answers while it runs, and
    // "Interrompi" has the server stop it; the earlier rows stay.
    void longStatementIsInterrupted()
    {
        run(QStringLiteral("SELECT num FROM servizi"));
        // Not through run(), which would wait for the end of the statement.
        child<QPlainTextEdit>(*window, "edtSql")->setPlainText(QStringLiteral("SELECT SLEEP(600) AS attesa"));
        child<QPushButton>(*window, "btnRicerca")->click();
        // Waits until the server is really executing the statement, so that the stop meets a
        // running one and not one still on its way.
        QTRY_COMPARE_WITH_TIMEOUT(running(QStringLiteral("SELECT SLEEP(600)%")), 1, 5000);
        QVERIFY(window->isSearching());
        QVERIFY(!child<QPushButton>(*window, "btnRicerca")->isEnabled());
        QCOMPARE(child<QLabel>(*window, "lblStato")->text(), FrmFind::RunningText);
        QPushButton *stop = child<QPushButton>(*window, "btnInterrompi");
        QVERIFY(stop->isEnabled());
        QCOMPARE(stop->text(), QStringLiteral("&Interrompi"));
        QElapsedTimer clock;
        clock.start();
        stop->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isSearching(), 5000);
        qInfo("interrupted after %lld ms", clock.elapsed());
        // Asked once, without retrying: when the window says the search is over, the statement
        // must already be gone from the server.
        QCOMPARE(running(QStringLiteral("SELECT SLEEP(600)%")), 0);
        // An interruption the user asked for is not reported as an error.
        QCOMPARE(prompts->texts(), QStringList());
        QCOMPARE(child<QLabel>(*window, "lblStato")->text(), FrmFind::InterruptedText);
        QCOMPARE(child<QLabel>(*window, "lblEstratti")->text(), QStringLiteral("2"));
        QVERIFY(!stop->isEnabled() && child<QPushButton>(*window, "btnRicerca")->isEnabled());

        // Closing the window stops a statement as well.
        child<QPlainTextEdit>(*window, "edtSql")->setPlainText(QStringLiteral("SELECT SLEEP(600) AS attesa"));
        child<QPushButton>(*window, "btnRicerca")->click();
        QTRY_COMPARE_WITH_TIMEOUT(running(QStringLiteral("SELECT SLEEP(600)%")), 1, 5000);
        // Closing does not destroy the window object: it is still asked for its state here, and
        // the later tests go on using it.
        child<QPushButton>(*window, "btnChiudi")->click();
        QTRY_COMPARE_WITH_TIMEOUT(running(QStringLiteral("SELECT SLEEP(600)%")), 0, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isSearching(), 5000);
    }

    // A server that takes no new session while a statement runs (nothing
    // can stop it there): closing the window still ends at once, the search
    // session given up on the program's side.
    void closingWhileTheServerCannotStopIt()
    {
        test::CutProxy proxy(test::serverSettings().host, test::serverSettings().port);
        ConnectionSettings viaProxy = mod->connection().settings();
        viaProxy.host = QStringLiteral("127.0.0.1");
        viaProxy.port = proxy.port();
        auto lonely = std::make_unique<FrmFind>(viaProxy);
        // 601 seconds and not 600, so that the patterns of this test and of the previous one
        // cannot match each other's statements.
        child<QPlainTextEdit>(*lonely, "edtSql")->setPlainText(QStringLiteral("SELECT SLEEP(601) AS attesa"));
        child<QPushButton>(*lonely, "btnRicerca")->click();
        QTRY_COMPARE_WITH_TIMEOUT(running(QStringLiteral("SELECT SLEEP(601)%")), 1, 5000);
        // Only after the statement has started, since the window needs the proxy to reach the
        // server at all.
        proxy.setDown(true);
        QElapsedTimer clock;
        clock.start();
        // The destructor itself is timed: it has to give up the search in under 9 seconds,
        // although the statement would last ten minutes.
        lonely.reset();
        qInfo("closed after %lld ms", clock.elapsed());
        QVERIFY2(clock.elapsed() < 9000, qPrintable(QString::number(clock.elapsed())));
        // The statement may still be sleeping on the server, so its session is looked up by its
        // text and killed rather than left there for the rest of the ten minutes.
        const QVariant left = test::scalarOnOtherDesk(QStringLiteral(
            "SELECT id FROM information_schema.processlist WHERE info LIKE 'SELECT SLEEP(601)%'"));
        if (left.isValid())
            test::execOnOtherDesk({QStringLiteral("KILL %1").arg(left.toLongLong())});
    }

    void serverErrorsKeepThePartsText()
    {
        // A well-formed SELECT that fails only on the server, for an unknown column. The column's
        // name in the message shows that the reason is passed on after the fixed opening words.
        run(QStringLiteral("SELECT nessuna FROM servizi"));
        QCOMPARE(prompts->messages.size(), 1);
        QVERIFY(prompts->messages.first().text.startsWith(QStringLiteral("Codice SQL non corretto: ")));
        QVERIFY(prompts->messages.first().text.contains(QStringLiteral("nessuna")));
    }

    // Dates and times as the program writes them everywhere; a zero date, a
    // number and a long text as the server gives them (the text cut).
    void valuesAsTheProgramWritesThem()
    {
        // The zero date is cast to text. 12.50 is a decimal literal, so its final zero must
        // survive, and 5,000 characters are meant to exceed the limit of a cell.
        run(QStringLiteral("SELECT DATE('2025-03-14') AS giorno, TIMESTAMP('2025-03-14 09:05:00') AS quando, "
                           "CAST('0000-00-00' AS CHAR) AS zero, 12.50 AS importo, REPEAT('x', 5000) AS lungo"));
        QCOMPARE(prompts->texts(), QStringList());
        auto shown = [this](int column) {
            return window->rows().data(window->rows().index(0, column), Qt::DisplayRole).toString();
        };
        QCOMPARE(shown(0), QStringLiteral("14/03/2025"));
        QVERIFY2(shown(1).startsWith(QStringLiteral("14/03/2025")), qPrintable(shown(1)));
        QCOMPARE(shown(2), QStringLiteral("0000-00-00"));
        QCOMPARE(shown(3), QStringLiteral("12.50"));
        // The cut text is the limit's number of characters plus one ellipsis, so it is one
        // character longer than the limit.
        QCOMPARE(shown(4), QString(SqlSearch::MaxCellCharacters, u'x') + QChar(0x2026));
    }

    void cleaningEmptiesTextAndGrid()
    {
        // Fills the grid with two rows first, so that the empty grid below is the work of the
        // button.
        run(QStringLiteral("SELECT num FROM servizi"));
        child<QPushButton>(*window, "btnPulisci")->click();
        QVERIFY(child<QPlainTextEdit>(*window, "edtSql")->toPlainText().isEmpty());
        QCOMPARE(window->rows().rowCount(), 0);
    }
};

QTEST_MAIN(ShellSqlSearchTest)
#include "test_shell_sqlsearch.moc"
