// The wall board "Tabellone": it follows what another desk stores within two
// seconds (a service, a state, a clock-in) through the live lists; started as
// the whole program it runs on an account that may only read, and refuses
// one that could write unless told otherwise; at 1920x1080 and 1366x768 every
// row fits, the type is large, and turning the pages shows every vehicle and
// service.
#include "data/AccountRights.h"
#include "data/ChangeCounters.h"
#include "shell/Board.h"
#include "shell/ui/BoardSection.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmTabellone.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QSet>
#include <QtTest>

using namespace quadrillo;

namespace {
// Milliseconds. Serves both as the timeout of the waits and as the limit on the measured time; the
// clock is started before the statement is stored, so the time spent storing counts too.
constexpr int kWithin = 2000;

// The first cell of every row the section shows on any page, turning them as the board does.
QSet<QString> everyShownFirstCell(FrmTabellone &board, BoardSection *section)
{
    // A set, so a row met on two pages counts once: comparing it with the expected names proves
    // that nothing is left out, not that nothing is repeated.
    QSet<QString> seen;
    for (int turn = 0; turn < section->pageCount(); ++turn) {
        // Read before the page is turned, so the page the section is on when the function is
        // called counts as one of its pageCount() pages.
        const auto [first, count] = section->shownRows();
        // The indices run over the whole list, not over the page: with first = 10 and count = 10
        // the rows read are 10 to 19.
        for (int i = first; i < first + count; ++i)
            seen.insert(section->rows().at(i).cells.value(0));
        board.turnPages();
    }
    return seen;
}

// Compares the leading cells, so {"A1"} finds a vehicle in whatever state and {"A1", "LIBERO"}
// asks for the state too. A row with fewer cells than `starting` does not match, because mid()
// then returns a shorter list.
bool hasRow(BoardSection *section, const QStringList &starting)
{
    for (const BoardSection::Row &row : section->rows())
        if (row.cells.mid(0, starting.size()) == starting)
            return true;
    return false;
}

// The tables the board reads, and nothing else.
const QStringList BoardTables = {"versione", "change_counter", "park", "orari_disponibilita_mezzi",
                                 "orari_disponibilita_equipaggio", "servizi", "personale",
                                 "orari_presenza_personale", "qualifiche_soccorritori", "qualifiche_autisti",
                                 "posizione"};
} // namespace

// Each test gets a new database and a new desk from init(). The board is built on the desk's data
// module `mod`, so whoever creates one must destroy it before that module goes.
class BoardTest : public QObject, public test::Desk {
    Q_OBJECT
    std::unique_ptr<FrmTabellone> board;

    // A QVERIFY that fails in here returns from this helper and not from the test that called it:
    // the test is marked as failed but goes on with its next line.
    void showBoard(int width, int height)
    {
        board = std::make_unique<FrmTabellone>(*mod);
        board->resize(width, height);
        board->show();
        QVERIFY(QTest::qWaitForWindowExposed(board.get()));
        // Delivers the events still queued, so that the sizes and rows read next are those of the
        // laid-out window.
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        // The database comes first, because the desk started next works on it.
        test::recreateDatabase(true);
        startDesk(false);
    }
    void cleanup()
    {
        // The board goes before the desk, since it was built on a reference to the data module
        // that the desk owns.
        board.reset();
        stopDesk();
    }

    void followsAnotherDeskWithinTwoSeconds()
    {
        // The availability starts two hours back so that the elapsed time has a known value below.
        // The crew takes MAX(id_orari), which is the availability just inserted as long as the two
        // statements run in this order.
        test::execOnOtherDesk({"INSERT INTO orari_disponibilita_mezzi (inizio, tipo, convenzione, mezzo, stato, "
                               "posizione) VALUES (NOW() - INTERVAL 2 HOUR, '118', 'H24', 'A1', 'LIBERO', 'SEDE')",
                               "INSERT INTO orari_disponibilita_equipaggio (id_orari, autista, cs, inizio) "
                               "SELECT MAX(id_orari), 'ROSSI MARIO', 'BIANCHI LUCA', NOW() FROM orari_disponibilita_mezzi"});
        showBoard(1920, 1080);
        mod->startLiveUpdates();
        // The polling gets its start-up time here, before the clock runs, so that it is not
        // charged to the two seconds measured below.
        QTest::qWait(1300);
        QVERIFY(hasRow(board->vehicles(), {"A1", "LIBERO"}));
        // Driver first, then the other crew member, in one cell; the crew columns left null add no
        // text and no comma.
        QCOMPARE(board->vehicles()->rows().at(0).cells.at(4), QString("ROSSI MARIO, BIANCHI LUCA"));
        QCOMPARE(board->vehicles()->rows().at(0).cells.at(2), QString("2 h 00"));   // since the availability began
        QVERIFY(board->services()->rows().isEmpty());
        // The list is counted rather than assumed empty; the clock-in below is checked as one more
        // than this.
        const int presentBefore = int(board->people()->rows().size());

        test::ProgramFolder otherFolder;
        // A second data module with its own program folder and connection plays the other desk.
        // Each call of `store` is one transaction, so the board can see a change once it has been
        // committed.
        const auto other = test::makeModServ(otherFolder);
        auto store = [&](const QString &sql) { other->connection().transaction([&] { other->connection().exec(sql); }); };

        QElapsedTimer clock;
        clock.start();
        store("INSERT INTO servizi (num, tipo, data_serv, ora_serv, ora_part, luogo, luogo_citta, mezzo) "
              "VALUES (7001, '118', CURDATE(), '10.00', '10.02', 'VIA ROMA N. 3', 'TRADATE (VA)', 'A1')");
        // The place and the town are two columns joined by " - " in a single cell. The service has
        // no end time yet, which is what keeps it in the list.
        QTRY_VERIFY_WITH_TIMEOUT(hasRow(board->services(), {"7001", "118", "VIA ROMA N. 3 - TRADATE (VA)", "A1"}),
                                 kWithin);
        QVERIFY(clock.elapsed() <= kWithin);
        // Just the beginning of the cell is compared: the departure time comes from the statement,
        // and whatever follows it is left open.
        QVERIFY(board->services()->rows().at(0).cells.at(4).startsWith("Partito 10.02"));

        // The clock starts afresh, so each change has two seconds of its own.
        clock.restart();
        // State and position change in one statement. Once the new state is on the board the new
        // position must be there as well, which is why it is compared below without another wait.
        store("UPDATE orari_disponibilita_mezzi SET stato = 'POSTO', posizione = 'IN ITINERE' WHERE mezzo = 'A1'");
        QTRY_VERIFY_WITH_TIMEOUT(hasRow(board->vehicles(), {"A1", "POSTO"}), kWithin);
        QVERIFY(clock.elapsed() <= kWithin);
        QCOMPARE(board->vehicles()->rows().at(0).cells.at(3), QString("IN ITINERE"));
        QVERIFY(!board->vehicles()->rows().at(0).icon.isNull());   // the picture beside the word

        clock.restart();
        // MIN(matricola) picks a single person, so exactly one row is added whatever the size of
        // the personnel table.
        store("INSERT INTO orari_presenza_personale (matricola, ingresso) SELECT MIN(matricola), NOW() FROM personale");
        QTRY_COMPARE_WITH_TIMEOUT(int(board->people()->rows().size()), presentBefore + 1, kWithin);
        QVERIFY(clock.elapsed() <= kWithin);

        // The service ends: it leaves the board.
        store("UPDATE servizi SET ora_fine = '10.40' WHERE num = 7001");
        // 7001 was the one service on the board, so its end leaves the list empty.
        QTRY_VERIFY_WITH_TIMEOUT(board->services()->rows().isEmpty(), kWithin);
        QVERIFY(board->statusText().isEmpty());
        QVERIFY(prompts->messages.isEmpty());
    }

    // "Azioni" > "Tabellone": full screen; closed, the board's own lists are read no more.
    void openedFromTheActionsMenu()
    {
        QWidget origin;
        // Runs the handler registered for the menu action, without building the main window; the
        // board it creates is then found through instance().
        actionHandler(MainAction::Tabellone)(origin);
        FrmTabellone *shown = FrmTabellone::instance();
        QVERIFY(shown && shown->isVisible());
        QVERIFY(shown->windowState() & Qt::WindowFullScreen);
        QVERIFY(mod->liveLists().dataset(LiveLists::List::ServicesUnderWay)->isOpen());
        // Escape hides the board but does not destroy it: the pointer is used again on the next
        // lines and deleted at the end. The fixture's own `board` is empty in this test, so
        // cleanup() does not delete it twice.
        QTest::keyClick(shown, Qt::Key_Escape);
        QVERIFY(!shown->isVisible());
        QVERIFY(!mod->liveLists().dataset(LiveLists::List::ServicesUnderWay)->isOpen());
        delete shown;
    }

    // The database gone: said in words, the rows stay, marked old, with the time.
    void unreachableDatabaseIsSaidAndTheLastStateStays()
    {
        test::execOnOtherDesk({"INSERT INTO orari_disponibilita_mezzi (inizio, tipo, mezzo, stato, posizione) "
                               "VALUES (NOW(), '118', 'A2', 'LIBERO', 'SEDE')"});
        showBoard(1366, 768);
        QVERIFY(hasRow(board->vehicles(), {"A2"}));
        // The loss is reported by hand and the real connection stays up. The test is therefore
        // about what the board does with the report, not about how a loss is detected.
        board->showConnection(false, "Can't connect to server");
        QVERIFY(board->statusText().startsWith("Database non raggiungibile (Can't connect to server): i dati mostrati "
                                               "sono quelli delle "));
        // The time quoted is that of the last reading, so the people in front of the board can
        // tell how old the rows are.
        QVERIFY(board->statusText().contains(board->content().lastRead().toString("hh.mm.ss")));
        QVERIFY(hasRow(board->vehicles(), {"A2"}));
        board->showConnection(true, {});
        QVERIFY(board->statusText().isEmpty());
    }

    // The grants are plain text in the form the server lists them, and each set is judged for the
    // database quadrillo_5.
    void grantsThatCouldWrite_data()
    {
        QTest::addColumn<QStringList>("grants");
        QTest::addColumn<bool>("canWrite");
        // USAGE gives no right at all, and the column list in "SELECT (num, tipo)" must not be
        // taken for further privileges.
        QTest::newRow("select on tables") << QStringList{"GRANT USAGE ON *.* TO `t`@`%` IDENTIFIED BY PASSWORD '*A'",
                                                         "GRANT SELECT ON `quadrillo_5`.`servizi` TO `t`@`%`",
                                                         "GRANT SELECT (num, tipo) ON `quadrillo_5`.`park` TO `t`@`%`"}
                                          << false;
        QTest::newRow("desk rights") << QStringList{"GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE ON `quadrillo_5`.* TO `q`@`%`"}
                                     << true;
        QTest::newRow("all on every database") << QStringList{"GRANT ALL PRIVILEGES ON *.* TO `root`@`localhost`"} << true;
        // Reading alone, but with the right to pass it on: the grant option is enough to count as
        // able to write.
        QTest::newRow("grant option") << QStringList{"GRANT SELECT ON `quadrillo_5`.* TO `t`@`%` WITH GRANT OPTION"}
                                      << true;
        // Full rights on `altro` do not matter, because the grant names a database the board does
        // not use.
        QTest::newRow("another database") << QStringList{"GRANT ALL PRIVILEGES ON `altro`.* TO `t`@`%`",
                                                         "GRANT SELECT ON `quadrillo_5`.* TO `t`@`%`"}
                                          << false;
        // The line names a role but not what the role may do, so the account is counted as able to
        // write.
        QTest::newRow("a role") << QStringList{"GRANT `scrittura` TO `t`@`%`"} << true;
    }
    void grantsThatCouldWrite()
    {
        QFETCH(QStringList, grants);
        QFETCH(bool, canWrite);
        const AccountRights rights = accountRightsFromGrants(grants, "quadrillo_5");
        QCOMPARE(rights.canWrite, canWrite);
        // The grants reported as writing and the verdict must agree: an empty list exactly when
        // the account cannot write.
        QCOMPARE(rights.writingGrants.isEmpty(), !canWrite);
    }

    // Started as the whole program: a read-only account shows the board, a
    // writing one is refused unless allowed.
    void boardOnlyStartsOnAReadOnlyAccount()
    {
        // Accounts belong to the server, not to the database that init() recreates, so one left by
        // an interrupted run would still be there and CREATE USER would fail.
        QStringList statements = {"DROP USER IF EXISTS 'tabellone_test'@'%'",
                                  "CREATE USER 'tabellone_test'@'%' IDENTIFIED BY 'sola-lettura'"};
        // One grant for each table instead of one for the database: if the board came to read a
        // table missing from BoardTables, the server would refuse it and the checks below would
        // find a message.
        for (const QString &table : BoardTables)
            statements << QString("GRANT SELECT ON quadrillo_5.%1 TO 'tabellone_test'@'%'").arg(table);
        statements << "INSERT INTO orari_disponibilita_mezzi (inizio, tipo, mezzo, stato, posizione) "
                      "VALUES (NOW(), '118', 'A3', 'PARTITO', 'SEDE')";
        test::execOnOtherDesk(statements);

        // The desk's account of the tests may write: refused.
        QCOMPARE(startBoardOnly(*mod, false), nullptr);
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages.at(0).kind, PromptKind::Error);
        QVERIFY(prompts->texts().at(0).startsWith("Il tabellone mostra i dati senza modificarli"));
        // The refusal quotes the grant at fault, which for the account of the tests contains these
        // words.
        QVERIFY(prompts->texts().at(0).contains("ALL PRIVILEGES"));
        // The same account and the same module, now with the permission to start in spite of the
        // writing rights.
        std::unique_ptr<FrmTabellone> allowed(startBoardOnly(*mod, true));
        QVERIFY(allowed);
        allowed.reset();
        mod->liveLists().setErrorReporter({});
        prompts->clear();

        const ConnectionSettings server = test::serverSettings();
        folder->writeIni(QString("[DATABASE]\nHOSTNAME=%1\nPORT=%2\nUSER NAME=tabellone_test\nPASSWORD=sola-lettura\n\n"
                                 "[FEED]\nFEEDRSS=False\n\n[OPTIONS]\nSIGLA ASSOCIAZIONE=CROCE VERDE\n")
                             .arg(server.host)
                             .arg(server.port));
        // The new settings must be written before this line, because the module built here is to
        // log in with the read-only account. The old module is released once the new one exists.
        mod = test::makeModServ(*folder);
        board.reset(startBoardOnly(*mod, false));
        // If the start is refused, the texts of the prompts are printed as the reason.
        QVERIFY2(board, qPrintable(prompts->texts().join('\n')));
        mod->startLiveUpdates();
        board->resize(1366, 768);
        board->show();
        QVERIFY(QTest::qWaitForWindowExposed(board.get()));
        QVERIFY(hasRow(board->vehicles(), {"A3", "PARTITO"}));
        QTest::qWait(1300);   // the poller reads too
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        QVERIFY(board->statusText().isEmpty());
        QCOMPARE(board->findChild<QLabel *>("lblAssociazione")->text(), QString("CROCE VERDE"));
        // The board and then the module go before the account is dropped, so that the account is
        // no longer in use. When a check above fails these lines are skipped, and the DROP at the
        // start of the next run clears up.
        board.reset();
        mod.reset();
        test::execOnOtherDesk({"DROP USER IF EXISTS 'tabellone_test'@'%'"});
    }

    // Both minimum type sizes are about 3 % of the screen's height: 33 / 1080 = 3.06 % and 24 /
    // 768 = 3.13 %.
    void everyRowFitsAndPagingCoversEverything_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("minimumPixels");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 33;
        QTest::newRow("1366x768") << QSize(1366, 768) << 24;
    }
    void everyRowFitsAndPagingCoversEverything()
    {
        QFETCH(QSize, screen);
        QFETCH(int, minimumPixels);
        QStringList statements;
        QSet<QString> vehicles, services, people;
        for (int i = 1; i <= 30; ++i) {
            // Padded to two digits, from T01 to T30. The long state, position and names that go
            // with each code are there to strain the width of the columns.
            const QString code = QString("T%1").arg(i, 2, 10, QChar('0'));
            vehicles << code;
            statements << QString("INSERT INTO park (cod_auto, tipo) VALUES ('%1', 'AMBULANZA')").arg(code)
                       << QString("INSERT INTO orari_disponibilita_mezzi (inizio, tipo, mezzo, stato, posizione) VALUES "
                                  "(NOW(), '118', '%1', 'LIBERO IN RIENTRO', 'IN ITINERE -> COLONNINA DI TRADATE "
                                  "NORD')").arg(code)
                       << QString("INSERT INTO orari_disponibilita_equipaggio (id_orari, autista, cs, milite, milite2, "
                                  "inizio) SELECT MAX(id_orari), 'COSTANTINOPOLI MARIA ADDOLORATA', 'BIANCHI LUCA', "
                                  "'ROSSI MARIO', 'VERDI ANNA', NOW() FROM orari_disponibilita_mezzi");
        }
        for (int i = 1; i <= 25; ++i) {
            services << QString::number(8000 + i);
            statements << QString("INSERT INTO servizi (num, tipo, data_serv, ora_serv, luogo, luogo_citta, mezzo) "
                                  "VALUES (%1, 'TRASPORTO AMBULANZA', CURDATE(), '09.00', 'OSPEDALE DI CIRCOLO "
                                  "FONDAZIONE MACCHI - P.S.', 'VARESE (VA)', 'T01')").arg(8000 + i);
        }
        statements << "INSERT INTO orari_presenza_personale (matricola, ingresso) SELECT matricola, NOW() FROM personale";
        test::execOnOtherDesk(statements);
        showBoard(screen.width(), screen.height());
        // The expected names are taken from the board's content, since they come from the
        // personnel table and are not written in this test. They match the first cell of the
        // people section.
        for (const BoardPerson &person : board->content().people())
            people << person.nominativo;
        QVERIFY(people.size() > 1);

        // A window with a layout cannot be made smaller than its minimum, so a larger minimum
        // would push the board beyond the screen whatever size is asked for.
        QVERIFY(board->minimumSizeHint().width() <= screen.width());
        QVERIFY(board->minimumSizeHint().height() <= screen.height());
        for (BoardSection *section : {board->vehicles(), board->services(), board->people()}) {
            QVERIFY(section->textPixels() >= minimumPixels);
            // The section's rectangle in the board's coordinates, so that contains() shows whether
            // a part of it is cut off.
            const QRect inBoard(section->mapTo(board.get(), QPoint(0, 0)), section->size());
            QVERIFY2(board->rect().contains(inBoard), qPrintable(section->title()));
            QVERIFY(section->rowsPerPage() >= 3);
            for (int page = 0; page < section->pageCount(); ++page) {
                section->setPage(page);
                const auto [first, count] = section->shownRows();
                QVERIFY(count >= 1);
                // rowRect() counts from the top of the page, so the last row is count - 1.
                // QRect::bottom() is the last pixel inside: in a section 400 high, a bottom of 399
                // still fits.
                QVERIFY2(section->rowRect(count - 1).bottom() < section->height(), qPrintable(section->title()));
            }
            // Back to the first page, so the paging checks below start from a known position.
            section->setPage(0);
            int widths = 0;
            for (int w : section->columnWidths())
                widths += w;
            QVERIFY(widths <= section->width());
        }
        // Without this the next comparisons could pass with no page ever being turned.
        QVERIFY(board->vehicles()->pageCount() > 1);   // thirty do not fit on one page
        QCOMPARE(everyShownFirstCell(*board, board->vehicles()), vehicles);
        QCOMPARE(everyShownFirstCell(*board, board->services()), services);
        QCOMPARE(everyShownFirstCell(*board, board->people()), people);
        QVERIFY(prompts->messages.isEmpty());
    }
};

QTEST_MAIN(BoardTest)
#include "test_shell_board.moc"
