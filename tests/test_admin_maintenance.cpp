// Database maintenance: the sheet-number check and repair, the export through
// the real dump program (restored with the raw client), and the yearly reset,
// driven through the maintenance window and its ADMIN password.
#include "admin/BackupFigures.h"
#include "admin/DatabaseExport.h"
#include "admin/DatabaseRestore.h"
#include "admin/Maintenance.h"
#include "admin/ui/FrmDBDump.h"
#include "data/Errors.h"
#include "data/IniFile.h"
#include "data/SectionPasswords.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Widgets.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <QtWidgets>

using namespace quadrillo;


namespace {
// init() stores this as the password of the ADMIN section and the tests type it into the window's
// boxes. Both sides have to use the one constant, or the waits for a button to open run out.
const QString AdminPassword = QStringLiteral("Ammin#2026");
// The password boxes are checked once the typing pauses; the tests wait for
// the check's answer, generously (a loaded machine stretches the Argon2id).
constexpr int PasswordCheckMs = 15000;

// A number given again is stored as a converted repeat of it.
void insertServices(const QList<int> &numbers)
{
    // A plain list of numbers becomes one INSERT per entry, in the given order. No id is named, so
    // on a fresh table the ids follow that order, and the "Vicino all'id" texts expected below
    // depend on it.
    QStringList statements;
    // A number not met before starts at 0, so {1, 2, 2, 2, 4} is stored with num_repeat 0, 0, 1,
    // 2, 0. The tally lasts for one call: a number stored by an earlier call starts at 0 again.
    QHash<int, int> seen;
    for (int num : numbers)
        statements << QStringLiteral("INSERT INTO servizi (num, num_repeat, tipo) VALUES (%1, %2, 'TRASPORTO')")
                          .arg(num)
                          .arg(seen[num]++);
    test::execOnOtherDesk(statements);
}

int count(const QString &sql)
{
    // toInt() reads a NULL as 0. The callers pass only SELECT COUNT(*) queries, which return a
    // number even for an empty table.
    return test::scalarOnOtherDesk(sql).toInt();
}

// A register worth restoring: services, a transported person, the counter.
void fillRegister()
{
    // The quotes and semicolons inside the texts are there to try the dump's escaping and the
    // splitting of statements on reload. The transported person takes id_servizio from the row
    // with num 2, so no id is assumed, and the counter is set to the highest number stored.
    test::execOnOtherDesk({
        QStringLiteral("INSERT INTO servizi (num, tipo, luogo, note) VALUES (1, '118', 'VIA ROMA 1', 'primo'), "
                       "(2, 'TRASPORTO', 'PIAZZA \\'DUOMO\\'', 'secondo; con ;punto e virgola')"),
        QStringLiteral("INSERT INTO trasport (id_servizio, num, nominativo, indirizzo, paese) "
                       "SELECT id_servizio, num, 'ROSSI MARIO', 'VIA VERDI 2', 'BORLIN' FROM servizi WHERE num = 2"),
        QStringLiteral("UPDATE sequence SET id = 2"),
    });
}

QString rowsOf(const QString &database, const QString &table, const QString &columns)
{
    // Folds a whole table into one string, columns joined by | and rows by #, so two databases
    // compare with a single QCOMPARE. CONCAT_WS leaves out NULL columns, and a table with no rows
    // gives NULL, thus an empty string, which a caller must rule out before trusting an equality.
    return test::scalarOnOtherDesk(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', %1) ORDER BY 1 SEPARATOR '#') "
                                                  "FROM %2.%3")
                                       .arg(columns, database, table))
        .toString();
}

// compareDatabases on a session of the test server's account.
QList<TableComparison> compareOnTestServer(const QString &source, const QString &copy)
{
    const ConnectionSettings s = test::serverSettings();
    const QString name = QStringLiteral("compare");
    QList<TableComparison> result;
    {
        // The inner block ends the life of this handle before removeDatabase() is called below. Qt
        // requires that no QSqlDatabase object still refers to a connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        // If the session does not open, the list stays empty. The caller expects two named tables
        // to differ, so a failed connection cannot pass for a good comparison.
        if (db.open())
            result = compareDatabases(db, source, copy);
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

// A test usually stores its rows from another session, calls openWindow(), works the controls by
// object name, then reads the result from the widgets, the recorded prompts and the database. Rows
// and ini lines that the window should meet at its start have to be ready before openWindow(). The
// tests share no database contents, because init() makes the database anew for each.
class AdminMaintenanceTest : public QObject, public test::Desk {
    Q_OBJECT

    std::unique_ptr<FrmDBDump> window;
    // One directory serves the whole run, as the test object lives through all the tests, and it
    // is deleted with that object. Files of earlier tests are therefore still there, and two tests
    // both export to backup.sql.
    QTemporaryDir exports;

    void openWindow(const QString &extraIni = {})
    {
        // The desk comes first, because the window is built on *mod. extraIni is text for the
        // settings file and has to bring its own section header, as in
        // "[DBEXPORT]\nMYSQLDUMP=...".
        startDesk(false, extraIni);
        window = std::make_unique<FrmDBDump>(*mod);
        window->show();
    }

    static bool ownerOnly(const QString &file)
    {
        // All six group and other bits are masked together, so a single one of them fails the
        // check: mode 0600 passes, 0640 does not. The owner must at least be able to read, which
        // rules out a file with no permissions at all.
        const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        const QFileDevice::Permissions mode = QFileInfo(file).permissions();
        return (mode & QFile::ReadOwner) && !(mode & others);
    }

    // Runs the export through the window (of the checked groups, or a
    // complete backup) and waits for its end.
    bool exportThroughWindow(const QString &file, bool complete = false)
    {
        test::child<QCheckBox>(*window, "chkCompleto")->setChecked(complete);
        test::child<QLineEdit>(*window, "edtFile")->setText(file);
        test::child<QLineEdit>(*window, "edtPwdExport")->setText(AdminPassword);
        // The button opens only after the typing pause and the password check, both of which need
        // the event loop. qWaitFor keeps it running, and unlike the QTRY macros it can be used in
        // a function that returns a value.
        if (!QTest::qWaitFor([&] { return test::child<QPushButton>(*window, "btnEsporta")->isEnabled(); }, PasswordCheckMs))
            return false;
        // The spy is connected before the click, so a finish signal sent during the click itself
        // is also caught.
        QSignalSpy done(&window->exporter(), &DatabaseExport::finished);
        test::child<QPushButton>(*window, "btnEsporta")->click();
        // Neither running nor finished means the window turned the request down. Without this test
        // the wait below would last its full 60 seconds for a signal that never comes.
        if (!window->exporter().isRunning() && done.isEmpty())
            return false;   // refused before starting
        // wait() looks for a further signal, not one already recorded, so it is called only while
        // the spy is empty.
        if (done.isEmpty() && !done.wait(60000))
            return false;
        // The first argument of finished tells success. A false result may thus mean a locked
        // button, a refusal, a timeout or a failed export, and callers tell them apart by the
        // prompts.
        return done.first().at(0).toBool();
    }

private slots:
    void init()
    {
        // Qt Test calls init() before every test function and every data row. The password is set
        // after the database is recreated, since recreating it would discard a password stored
        // earlier.
        test::recreateDatabase();
        test::setSectionPassword(QStringLiteral("ADMIN"), AdminPassword);
    }
    void cleanup()
    {
        // The window was built on *mod, so it has to go before the desk is stopped. cleanup() also
        // runs after a failed check, which leaves the test function early.
        window.reset();
        stopDesk();
    }

    void checkFindsTheGaps_data()
    {
        // Each row gives the numbers to store and the lines expected in the result list, without
        // the closing verdict that checkFindsTheGaps() works out for itself.
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QStringList>("lines");
        // Four sheets get ids 1 to 4. Number 3 is missing before sheet 4, which has id 3, while 5
        // and 6 are missing before sheet 7, which has id 4: a gap is reported with the id of the
        // sheet that follows it.
        QTest::newRow("holes before the following sheets")
            << QList<int>{1, 2, 4, 7}
            << QStringList{"Manca la scheda numero: 3 (Vicino all'id 3)", "Manca la scheda numero: 5 (Vicino all'id 4)",
                           "Manca la scheda numero: 6 (Vicino all'id 4)"};
        // Counting starts from 1 and not from the lowest number stored, so a register that begins
        // at 3 lacks 1 and 2.
        QTest::newRow("lowest number 3") << QList<int>{3}
                                         << QStringList{"Manca la scheda numero: 1 (Vicino all'id 1)",
                                                        "Manca la scheda numero: 2 (Vicino all'id 1)"};
        QTest::newRow("empty register") << QList<int>{} << QStringList{};
        // Repeats of a converted register are listed apart, and are no gap.
        QTest::newRow("converted repeats and a hole")
            << QList<int>{1, 2, 2, 2, 4}
            << QStringList{"Manca la scheda numero: 3 (Vicino all'id 5)",
                           "Schede con numero ripetuto nel vecchio registro (convertite, non sono errori):",
                           "Scheda numero 2, la 2ª con lo stesso numero (id 3)",
                           "Scheda numero 2, la 3ª con lo stesso numero (id 4)"};
        // Repeats without a hole are listed under their heading, yet the verdict is still that no
        // problems were found. The first sheet with a number is not listed: of the two sheets
        // numbered 1, only the one with id 2 appears.
        QTest::newRow("converted repeat alone")
            << QList<int>{1, 1, 2}
            << QStringList{"Schede con numero ripetuto nel vecchio registro (convertite, non sono errori):",
                           "Scheda numero 1, la 2ª con lo stesso numero (id 2)"};
    }
    void checkFindsTheGaps()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(QStringList, lines);
        insertServices(numbers);
        openWindow();
        test::child<QPushButton>(*window, "btnAvvia")->click();
        QStringList shown;
        for (int i = 0; i < test::child<QListWidget>(*window, "lstRisultati")->count(); ++i)
            shown << test::child<QListWidget>(*window, "lstRisultati")->item(i)->text();
        // The last line in the list is the verdict, so it is cut off here and compared on its own
        // below.
        QCOMPARE(shown.mid(0, shown.size() - 1), lines);
        // The expected verdict follows from the expected lines, not from what the window shows.
        // Only a missing number counts as a problem, so lines about repeats alone leave gaps
        // false.
        const bool gaps = !lines.filter(QStringLiteral("Manca la scheda")).isEmpty();
        QCOMPARE(shown.last(), !gaps ? QStringLiteral("Non sono stati rilevati problemi.")
                                               : QStringLiteral("I numeri di schede non sono sequenziali, si "
                                                                "consiglia di correggere l'errore"));
    }

    // A database made by an earlier creation script (no num_repeat) is
    // checked as before.
    void checkOnTheEarlierLayout()
    {
        // The layout is changed before the window opens, so the desk never sees the newer one. The
        // unique key is rebuilt on num alone under the same name, in the same statement that drops
        // the column.
        test::execOnOtherDesk({QStringLiteral("ALTER TABLE servizi DROP INDEX uq_servizi_num, DROP COLUMN num_repeat, "
                                              "ADD UNIQUE KEY uq_servizi_num (num)"),
                               QStringLiteral("INSERT INTO servizi (num, tipo) VALUES (1, '118'), (3, '118')")});
        openWindow();
        test::child<QPushButton>(*window, "btnAvvia")->click();
        auto *results = test::child<QListWidget>(*window, "lstRisultati");
        // Numbers 1 and 3 leave one gap, so the list holds one line for number 2 and one for the
        // verdict.
        QCOMPARE(results->count(), 2);
        QCOMPARE(results->item(0)->text(), QStringLiteral("Manca la scheda numero: 2 (Vicino all'id 2)"));
    }

    void repairInsertsEachPlaceholderOnceAndLocks()
    {
        // Numbers 3, 5 and 6 are missing, hence the three placeholders expected below and 4 + 3 =
        // 7 rows in all. The counter is set to 7 so that the last check can expect 8.
        insertServices({1, 2, 4, 7});
        test::execOnOtherDesk({QStringLiteral("UPDATE sequence SET id = 7")});
        openWindow();
        test::child<QPushButton>(*window, "btnAvvia")->click();
        QVERIFY(!test::child<QPushButton>(*window, "btnCorreggi")->isEnabled());   // no password yet
        test::child<QLineEdit>(*window, "edtPwdCheck")->setText(QStringLiteral("sbagliata"));
        // The button is already disabled before the wrong password is checked, so looking at it at
        // once would prove nothing. The test waits until no pause and no check is pending, and
        // only then is a closed button an answer.
        QTRY_VERIFY_WITH_TIMEOUT(test::typingSettled(test::child<QLineEdit>(*window, "edtPwdCheck")), PasswordCheckMs);
        QVERIFY(!test::child<QPushButton>(*window, "btnCorreggi")->isEnabled());
        test::child<QLineEdit>(*window, "edtPwdCheck")->setText(AdminPassword);
        // For the right password the button opening is itself the sign that the check has ended,
        // so no wait for typingSettled() is needed.
        QTRY_VERIFY_WITH_TIMEOUT(test::child<QPushButton>(*window, "btnCorreggi")->isEnabled(), PasswordCheckMs);

        test::child<QPushButton>(*window, "btnCorreggi")->click();
        QCOMPARE(prompts->texts(), QStringList{"Tutti gli errori sono stati corretti."});
        // Placeholders carry their own type, are marked deleted and name SYSTEM as the operator.
        // Filtering on all four columns checks the marks along with the number of rows.
        QCOMPARE(count("SELECT COUNT(*) FROM servizi WHERE tipo = 'RIALLINEAMENTO' AND deleted = 1 "
                       "AND centralino = 'SYSTEM' AND vnote = 'True'"),
                 3);
        // The repair locks its own button, and Qt ignores click() on a disabled one. The total of
        // 7 after the second press shows that no placeholder was stored twice.
        QVERIFY(!test::child<QPushButton>(*window, "btnCorreggi")->isEnabled());
        test::child<QPushButton>(*window, "btnCorreggi")->click();   // a second press does nothing
        QCOMPARE(count("SELECT COUNT(*) FROM servizi"), 7);

        // A new check after the repair finds no gap, since the placeholders count as sheets
        // although they are marked deleted. With nothing to correct the button stays closed.
        test::child<QPushButton>(*window, "btnAvvia")->click();
        QCOMPARE(test::child<QListWidget>(*window, "lstRisultati")->item(test::child<QListWidget>(*window, "lstRisultati")->count() - 1)->text(),
                 QStringLiteral("Non sono stati rilevati problemi."));
        QVERIFY(!test::child<QPushButton>(*window, "btnCorreggi")->isEnabled());
        QCOMPARE(mod->drawSequenceNumber(), 8);   // numbering goes on unaffected
    }

    // After repeated wrong tries the server makes the next check wait: the
    // window goes on meanwhile, and the box's button opens after the wait.
    void passwordBoxWaitsForTheServerWithoutFreezing()
    {
        openWindow();
        // The wrong tries go straight to the check on the window's own connection, not through a
        // box, so the five failures are complete before the right password is typed.
        for (int i = 0; i < 5; ++i)
            QVERIFY(!CheckSectionPassword(mod->connection(), QStringLiteral("no-%1").arg(i), QStringLiteral("ADMIN")));
        // The heartbeat measures whether the event loop keeps turning. Three seconds at 50 ms
        // allow about 60 ticks, and asking for 20 leaves room for a slow machine, while a blocked
        // loop would deliver hardly any.
        int ticks = 0;
        QTimer heartbeat;
        connect(&heartbeat, &QTimer::timeout, this, [&] { ++ticks; });
        heartbeat.start(50);
        QElapsedTimer clock;
        clock.start();
        // The right password is typed while the server is still holding back. The button must open
        // after that wait, with no second entry and no message to the user.
        test::child<QLineEdit>(*window, "edtPwdExport")->setText(AdminPassword);
        QTRY_VERIFY_WITH_TIMEOUT(test::child<QPushButton>(*window, "btnEsporta")->isEnabled(), PasswordCheckMs);
        QVERIFY2(clock.elapsed() >= 2500, qPrintable(QString::number(clock.elapsed())));   // the server's wait
        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));   // ~3 s of events, not one
        QVERIFY(prompts->messages.isEmpty());
    }

    void repairSkipsNumbersStoredMeanwhile()
    {
        insertServices({1, 4});
        openWindow();
        // The list is taken while 2 and 3 are both missing, and is out of date once the other desk
        // stores number 2.
        const std::vector<SheetGap> missing = findMissingNumbers(mod->connection());
        insertServices({2});   // another desk fills one gap
        // The return value is the number of rows really stored: of the two listed numbers only 3
        // is still free, so it is 1. The counts below confirm that 2 was not stored a second time.
        QCOMPARE(insertPlaceholders(mod->connection(), missing), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM servizi WHERE num = 2"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM servizi WHERE num = 3"), 1);
    }

    void resetEmptiesTheRegisterOnlyWithPasswordAndConfirmations()
    {
        fillRegister();
        // The row in ospedali is the counter-check: the reset must leave it in place while it
        // empties the tables named by registerTables().
        test::execOnOtherDesk({
            QStringLiteral("INSERT INTO orari_disponibilita_mezzi (mezzo, inizio, stato) VALUES ('A1', NOW(), 'LIBERO')"),
            QStringLiteral("INSERT INTO ospedali (ospedale, paese) VALUES ('H. NORD', 'BORLIN')"),
        });
        openWindow();
        // The locks open in order: both boxes ticked free the password field, and an accepted
        // password frees the button. Each step is checked before the next, so a lock that opens
        // too early shows up.
        QVERIFY(!test::child<QLineEdit>(*window, "edtPwdReset")->isEnabled());
        QVERIFY(!test::child<QPushButton>(*window, "btnSvuota")->isEnabled());
        test::child<QCheckBox>(*window, "chkConoscenza1")->click();
        QVERIFY(!test::child<QLineEdit>(*window, "edtPwdReset")->isEnabled());
        test::child<QCheckBox>(*window, "chkConoscenza2")->click();
        QVERIFY(test::child<QLineEdit>(*window, "edtPwdReset")->isEnabled());
        test::child<QLineEdit>(*window, "edtPwdReset")->setText(QStringLiteral("sbagliata"));
        QTRY_VERIFY_WITH_TIMEOUT(test::typingSettled(test::child<QLineEdit>(*window, "edtPwdReset")), PasswordCheckMs);
        QVERIFY(!test::child<QPushButton>(*window, "btnSvuota")->isEnabled());
        test::child<QLineEdit>(*window, "edtPwdReset")->setText(AdminPassword);
        QTRY_VERIFY_WITH_TIMEOUT(test::child<QPushButton>(*window, "btnSvuota")->isEnabled(), PasswordCheckMs);
        // Taking back one confirmation closes the button even though the password had been
        // accepted. After ticking again the test enters the password anew and waits for its check.
        test::child<QCheckBox>(*window, "chkConoscenza1")->click();   // unticking locks again
        QVERIFY(!test::child<QPushButton>(*window, "btnSvuota")->isEnabled());
        test::child<QCheckBox>(*window, "chkConoscenza1")->click();
        test::child<QLineEdit>(*window, "edtPwdReset")->setText(AdminPassword);
        QTRY_VERIFY_WITH_TIMEOUT(test::child<QPushButton>(*window, "btnSvuota")->isEnabled(), PasswordCheckMs);

        test::child<QPushButton>(*window, "btnSvuota")->click();
        QCOMPARE(prompts->texts(), QStringList{"Database reinizializzato."});
        // sequence is left out of the empty-table check because the reset keeps exactly one row in
        // it, with id 0. The next number drawn is then 1.
        for (const QString &table : registerTables())
            if (table != QLatin1String("sequence"))
                QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM sequence WHERE id = 0"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM sequence"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM ospedali"), 1);   // other tables stay
        QCOMPARE(mod->drawSequenceNumber(), 1);
        QVERIFY(!test::child<QPushButton>(*window, "btnSvuota")->isEnabled());
    }

    void exportRestoresIntoAFreshDatabase()
    {
        fillRegister();
        openWindow();
        const QString file = exports.filePath(QStringLiteral("registro.sql"));
        QVERIFY(exportThroughWindow(file));
        QCOMPARE(prompts->texts(),
                 QStringList{"Tabelle esportate, verificare i dati prima di cancellare il database"});
        QVERIFY(QFileInfo(file).size() > 0);
        QVERIFY(!QFile::exists(file + QStringLiteral(".part")));
        // Readable by this user alone: it holds the register's people.
        QVERIFY(ownerOnly(file));

        // The first DROP clears what an interrupted run may have left, since the DROP at the end
        // of this test is reached only when every check before it passes.
        test::execOnOtherDesk({QStringLiteral("DROP DATABASE IF EXISTS quadrillo_restore"),
                               QStringLiteral("CREATE DATABASE quadrillo_restore")});
        // Loading with the plain client keeps the program's own restore out of this test, so the
        // exported file has to be complete SQL by itself.
        test::loadWithClient(file, QStringLiteral("quadrillo_restore"));   // the raw client
        const QList<QPair<QString, QString>> tables = {
            {"servizi", "id_servizio, num, tipo, luogo, note, deleted"},
            {"trasport", "id, id_servizio, num, nominativo, indirizzo, paese"},
            {"sequence", "id"},
        };
        // The original must not be empty, because two empty tables would also compare as equal.
        for (const auto &[table, columns] : tables) {
            const QString original = rowsOf(QStringLiteral("quadrillo_5"), table, columns);
            QVERIFY(!original.isEmpty());
            QCOMPARE(rowsOf(QStringLiteral("quadrillo_restore"), table, columns), original);
        }
        test::execOnOtherDesk({QStringLiteral("DROP DATABASE quadrillo_restore")});
    }

    // The administrator's account of the settings.
    static QString adminExportIni()
    {
        // The text ends inside the [DBEXPORT] section with a line break, so a caller can append
        // further keys of that section, as the MYSQLDUMP line of a later test does.
        const ConnectionSettings s = test::serverSettings();
        return QStringLiteral("[DBEXPORT]\nUSERNAME=%1\nPASSWORD=%2\n").arg(s.user, s.password);
    }

    void completeBackupSaysWhatIsMissingBeforeStarting_data()
    {
        // deskAccount chooses between no export account at all and one with only a desk's rights.
        // missing holds pieces of text that must all appear in the one warning shown.
        QTest::addColumn<bool>("deskAccount");
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("no account in the settings") << false << QStringList{"l'account amministratore del database"};
        QTest::newRow("the desk's account")
            << true << QStringList{"SELECT su quadrillo_5", "procedure", "TRIGGER su quadrillo_5"};
    }
    void completeBackupSaysWhatIsMissingBeforeStarting()
    {
        QFETCH(bool, deskAccount);
        QFETCH(QStringList, missing);
        // The guard removes the account however the test ends, a failed check included. IF EXISTS
        // lets it run also for the data row that creates none.
        const auto drop = qScopeGuard([] { test::execOnOtherDesk({"DROP USER IF EXISTS 'quadrillo_banco'@'127.0.0.1'"}); });
        QString ini;
        if (deskAccount) {
            test::execOnOtherDesk({"DROP USER IF EXISTS 'quadrillo_banco'@'127.0.0.1'",
                                   "CREATE USER 'quadrillo_banco'@'127.0.0.1' IDENTIFIED BY 'Banco-1'",
                                   "CALL grant_desk_account('quadrillo_banco', '127.0.0.1')"});
            ini = QStringLiteral("[DBEXPORT]\nUSERNAME=quadrillo_banco\nPASSWORD=Banco-1\n");
        }
        openWindow(ini);
        const QString file = exports.filePath(QStringLiteral("completo.sql"));
        // The refusal comes with a warning before any program is started: no file appears, and the
        // exporter's argument list is still empty.
        QVERIFY(!exportThroughWindow(file, true));
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages.first().kind, PromptKind::Warning);
        const QString text = prompts->messages.first().text;
        QVERIFY2(text.startsWith(CompleteBackupMissingText), qPrintable(text));
        for (const QString &what : missing)
            QVERIFY2(text.contains(what), qPrintable(what + " / " + text));
        QVERIFY(!QFile::exists(file));
        QVERIFY(window->exporter().arguments().isEmpty());   // nothing was started
    }

    // A complete backup holds the tables, the triggers and the routines: it
    // restores into a new database with no creation script, and the window
    // checks every table's rows and checksum against the source.
    void completeBackupRestoresIntoANewDatabaseIdentically()
    {
        fillRegister();
        // A second section password beside the ADMIN one gives the password table more than one
        // row to compare after the restore.
        test::setSectionPassword(QStringLiteral("GESTVOL"), QStringLiteral("personale"));
        const QString copy = QStringLiteral("quadrillo_ripristino_prova");
        test::execOnOtherDesk({QStringLiteral("DROP DATABASE IF EXISTS %1").arg(copy)});
        const auto dropCopy = qScopeGuard([&] { test::execOnOtherDesk({QStringLiteral("DROP DATABASE IF EXISTS %1").arg(copy)}); });
        openWindow(adminExportIni());
        const QString file = exports.filePath(QStringLiteral("backup.sql"));
        QVERIFY(exportThroughWindow(file, true));
        QVERIFY(ownerOnly(file));
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages.first().kind, PromptKind::Information);
        QVERIFY(window->exporter().arguments().contains(QStringLiteral("--routines")));
        // The messages are cleared between steps, so that the size of 1 checked later counts the
        // restore's prompt alone.
        prompts->clear();

        // Used for restores that succeed and for those that are refused, so it waits only when
        // something is running and leaves the verdict to the caller. A check that fails in here is
        // recorded by Qt Test but returns from the lambda only.
        auto restore = [&](const QString &into) {
            test::child<QLineEdit>(*window, "edtRipFile")->setText(file);
            test::child<QLineEdit>(*window, "edtRipDb")->setText(into);
            test::child<QLineEdit>(*window, "edtPwdRestore")->setText(AdminPassword);
            QTRY_VERIFY_WITH_TIMEOUT(test::child<QPushButton>(*window, "btnRipristina")->isEnabled(), PasswordCheckMs);
            QSignalSpy done(&window->restorer(), &DatabaseRestore::finished);
            test::child<QPushButton>(*window, "btnRipristina")->click();
            if (window->restorer().isRunning())
                QVERIFY(done.wait(60000));
        };
        restore(copy);
        QCOMPARE(prompts->messages.size(), 1);
        QVERIFY2(prompts->messages.first().kind == PromptKind::Information, qPrintable(prompts->messages.first().text));
        const int tables = count("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'quadrillo_5'");
        QCOMPARE(window->restorer().comparison().size(), tables);
        for (const TableComparison &t : window->restorer().comparison())
            QVERIFY2(t.same(), qPrintable(t.table));
        QListWidget *lines = test::child<QListWidget>(*window, "lstRipristino");
        QCOMPARE(lines->item(lines->count() - 1)->text(),
                 QStringLiteral("Tutte le %1 tabelle uguali al backup (righe e checksum).").arg(tables));
        // The source must have at least one routine and one trigger, otherwise 0 = 0 would pass
        // for a faithful copy.
        for (const char *what : {"routines", "triggers"}) {
            const QString sql = QString::fromLatin1(qstrcmp(what, "routines") == 0
                                                        ? "SELECT COUNT(*) FROM information_schema.routines WHERE routine_schema = '%1'"
                                                        : "SELECT COUNT(*) FROM information_schema.triggers WHERE trigger_schema = '%1'");
            QVERIFY(count(sql.arg("quadrillo_5")) > 0);
            QCOMPARE(count(sql.arg(copy)), count(sql.arg("quadrillo_5")));
        }
        // The copy's rows are the source's, down to the section passwords' verifiers.
        QCOMPARE(rowsOf(copy, QStringLiteral("password"), QStringLiteral("app, password")),
                 rowsOf(QStringLiteral("quadrillo_5"), QStringLiteral("password"), QStringLiteral("app, password")));

        // A difference shows table by table (the counters of the live lists
        // follow the change through the copy's own triggers).
        test::execOnOtherDesk({QStringLiteral("UPDATE %1.servizi SET luogo = 'ALTROVE' LIMIT 1").arg(copy)});
        // One changed row in the copy's servizi must show as two differing tables, because the
        // triggers restored with the copy also move change_counter. The names are compared as an
        // ordered list.
        const QList<TableComparison> changed = compareOnTestServer(QStringLiteral("quadrillo_5"), copy);
        QStringList differing;
        for (const TableComparison &t : changed)
            if (!t.same())
                differing << t.table;
        QCOMPARE(differing, (QStringList{"change_counter", "servizi"}));

        // Never over an existing database, nor the live one.
        prompts->clear();
        // Both targets already exist, so each attempt must end in an error. The changed row is
        // counted afterwards to show that the copy was not overwritten by the backup.
        for (const QString &into : {copy, QStringLiteral("quadrillo_5")}) {
            restore(into);
            QCOMPARE(prompts->messages.size(), 1);
            QCOMPARE(prompts->messages.first().kind, PromptKind::Error);
            prompts->clear();
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1.servizi WHERE luogo = 'ALTROVE'").arg(copy)), 1);

        // A file that does not load leaves no database behind.
        QFile broken(exports.filePath(QStringLiteral("rotto.sql")));
        // The first statement is valid and the second is not, so the load fails with work already
        // done, and the restore has a half-filled database to clear away.
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("CREATE TABLE t (id INT);\nTHIS IS NOT SQL;\n");
        broken.close();
        test::child<QLineEdit>(*window, "edtRipFile")->setText(broken.fileName());
        test::child<QLineEdit>(*window, "edtRipDb")->setText(QStringLiteral("quadrillo_rotto"));
        QSignalSpy done(&window->restorer(), &DatabaseRestore::finished);
        // The password is not typed again: the box still holds it from the last restore above, and
        // the click counts only because the button is still open.
        test::child<QPushButton>(*window, "btnRipristina")->click();
        QVERIFY(done.wait(60000));
        QVERIFY(!done.first().at(0).toBool());
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages.first().kind, PromptKind::Error);
        QCOMPARE(count("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = 'quadrillo_rotto'"), 0);
    }

    // Restores through the window; true when it ended well.
    bool restoreThroughWindow(const QString &file, const QString &into)
    {
        // Unlike the lambda in the previous test, this reports the outcome instead of checking it.
        // It stands among the private slots, but Qt Test runs only those that take no arguments
        // and return void, so it is not taken for a test.
        test::child<QLineEdit>(*window, "edtRipFile")->setText(file);
        test::child<QLineEdit>(*window, "edtRipDb")->setText(into);
        // The file and the database change from call to call, the password does not. It is typed
        // only when the box does not hold it already.
        if (test::child<QLineEdit>(*window, "edtPwdRestore")->text() != AdminPassword)
            test::child<QLineEdit>(*window, "edtPwdRestore")->setText(AdminPassword);
        if (!QTest::qWaitFor([&] { return test::child<QPushButton>(*window, "btnRipristina")->isEnabled(); },
                             PasswordCheckMs))
            return false;
        QSignalSpy done(&window->restorer(), &DatabaseRestore::finished);
        test::child<QPushButton>(*window, "btnRipristina")->click();
        if (!window->restorer().isRunning() && done.isEmpty())
            return false;   // refused before starting
        if (done.isEmpty() && !done.wait(60000))
            return false;
        return done.first().at(0).toBool();
    }

    static bool schemaExists(const QString &name)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = '%1'").arg(name)) > 0;
    }

    // A backup records its tables' rows and checksums and its own SHA-256 as
    // comments the client skips, and its restore is checked against them: a
    // desk that wrote after the backup makes no difference, a file cut short
    // or changed is refused before anything is created, and an older backup
    // (without them) is compared with the live database, saying so.
    void restoreIsCheckedAgainstTheBackupItself()
    {
        fillRegister();
        // The tests below pick these by position: 0 is restored after a later write, 1 from a
        // backup without figures, 2 from a file cut short, 3 from a changed one.
        const QStringList copies = {"quadrillo_dopo", "quadrillo_vecchio", "quadrillo_troncato", "quadrillo_cambiato"};
        const auto dropCopies = qScopeGuard([&] {
            for (const QString &copy : copies)
                test::execOnOtherDesk({QStringLiteral("DROP DATABASE IF EXISTS %1").arg(copy)});
        });
        openWindow(adminExportIni());
        const QString file = exports.filePath(QStringLiteral("backup.sql"));
        QVERIFY(exportThroughWindow(file, true));
        const BackupFigures figures = readBackupFigures(file);
        QVERIFY(figures.present && figures.complete && figures.intact);
        QCOMPARE(figures.database, QStringLiteral("quadrillo_5"));
        // The backup must hold figures for each base table, so the views are kept out of the
        // expected number.
        QCOMPARE(figures.tables.size(),
                 count("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'quadrillo_5' AND table_type = 'BASE TABLE'"));
        const auto servizi = std::find_if(figures.tables.cbegin(), figures.tables.cend(),
                                          [](const TableFigures &t) { return t.table == QLatin1String("servizi"); });
        QVERIFY(servizi != figures.tables.cend());
        QCOMPARE(servizi->rows, 2);
        QVERIFY(!servizi->writtenDuringBackup);
        prompts->clear();

        // A desk records a service after the backup.
        insertServices({3});
        // The live register now has three services and the backup two. The restore can end well
        // only if it is compared with the figures in the file.
        QVERIFY2(restoreThroughWindow(file, copies[0]), qPrintable(prompts->texts().join(u'\n')));
        QCOMPARE(window->restorer().comparedWith(), ComparedWith::Backup);
        for (const TableComparison &t : window->restorer().comparison())
            QVERIFY2(t.same() && !t.writtenDuringBackup, qPrintable(t.table));
        QCOMPARE(count("SELECT COUNT(*) FROM quadrillo_dopo.servizi"), 2);
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages.first().kind, PromptKind::Information);
        prompts->clear();

        // Cut short, or changed after the backup: refused, nothing created.
        QFile whole(file);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        whole.close();
        QByteArray changed = bytes;
        // The search includes the quotes, so the offset is fixed: the quote is at 0, VIA at 1 to
        // 3, a space at 4 and the R at 5. The address becomes VIA MOMA 1, a file of the same
        // length that is still good SQL and differs only in content.
        const qsizetype at = changed.indexOf("'VIA ROMA 1'");
        QVERIFY(at > 0);
        changed[at + 5] = 'M';
        const QList<std::tuple<QString, QByteArray, QString>> damaged = {
            {copies[2], bytes.left(bytes.size() * 2 / 3), QStringLiteral("incompleto")},
            {copies[3], changed, QStringLiteral("cambiato")},
        };
        // Each damaged file must give one message naming its own fault, and no database may exist
        // under the target name. The second check shows that the refusal comes with nothing left
        // on the server.
        for (const auto &[into, content, said] : damaged) {
            QFile out(exports.filePath(into + QStringLiteral(".sql")));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
            out.close();
            QVERIFY(!restoreThroughWindow(out.fileName(), into));
            QCOMPARE(prompts->messages.size(), 1);
            QVERIFY2(prompts->messages.first().text.contains(said), qPrintable(prompts->messages.first().text));
            QVERIFY(!schemaExists(into));
            prompts->clear();
        }

        // An older backup: the same dump without the backup's lines.
        QByteArray older;
        // Only the lines with the backup's own marker are dropped and the SQL stays as it was.
        // Joining the pieces again adds one line break at the end, which makes no difference to
        // the client.
        for (const QByteArray &line : bytes.split('\n'))
            if (!line.startsWith("-- quadrillo-backup"))
                older += line + '\n';
        QFile old(exports.filePath(QStringLiteral("vecchio.sql")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(older);
        old.close();
        QVERIFY(!readBackupFigures(old.fileName()).present);
        // The load itself succeeds, but with no figures in the file the copy is compared with the
        // live database. That has gained a service since, so the restore reports a difference and
        // the result is false.
        QVERIFY(!restoreThroughWindow(old.fileName(), copies[1]));   // the service stored since differs
        QCOMPARE(window->restorer().comparedWith(), ComparedWith::LiveDatabase);
        QListWidget *lines = test::child<QListWidget>(*window, "lstRipristino");
        QStringList shown;
        for (int i = 0; i < lines->count(); ++i)
            shown << lines->item(i)->text();
        QVERIFY2(shown.first().startsWith(QStringLiteral("Backup senza conteggi propri")), qPrintable(shown.join(u'\n')));
        // The live count comes first and the copy's second: three services now against the two in
        // the backup. Exactly one line may report it.
        QVERIFY2(shown.filter(QStringLiteral("Tabella servizi: righe 3 / 2")).size() == 1, qPrintable(shown.join(u'\n')));
    }

    // A table written while the dump runs (here by a dump program that first
    // stores a service as another desk would) gets no figures, and its
    // restore says it could not be compared; the others are checked.
    void tableWrittenWhileTheDumpRunsIsNotCompared()
    {
        fillRegister();
        const QString copy = QStringLiteral("quadrillo_durante");
        const auto dropCopy = qScopeGuard([&] { test::execOnOtherDesk({QStringLiteral("DROP DATABASE IF EXISTS %1").arg(copy)}); });
        const QString dump = QStandardPaths::findExecutable(QStringLiteral("mariadb-dump"));
        const QString client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
        QVERIFY(!dump.isEmpty() && !client.isEmpty());
        const QString wrapper = exports.filePath(QStringLiteral("busy-dump"));
        {
            // The block closes the script before it is used. Linux refuses to run a file that is
            // still open for writing.
            QFile script(wrapper);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // $1-$4: the option file, user, host and port the program passes.
            script.write(QStringLiteral("#!/bin/sh\n'%1' \"$1\" \"$2\" \"$3\" \"$4\" quadrillo_5 -e "
                                        "\"INSERT INTO servizi (num, tipo) VALUES (50, '118')\" || exit 9\n"
                                        "exec '%2' \"$@\"\n")
                             .arg(client, dump)
                             .toUtf8());
        }
        // A newly written file is not executable, so the owner's right to run it is added here.
        QVERIFY(QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        openWindow(adminExportIni() + QStringLiteral("MYSQLDUMP=%1\n").arg(wrapper));
        const QString file = exports.filePath(QStringLiteral("durante.sql"));
        QVERIFY2(exportThroughWindow(file, true), qPrintable(prompts->texts().join(u'\n')));
        QStringList written;
        for (const TableFigures &t : readBackupFigures(file).tables)
            if (t.writtenDuringBackup)
                written << t.table;
        // One insert changes two tables, as the triggers on servizi also move change_counter. Only
        // these two may be left without figures.
        QCOMPARE(written, (QStringList{"change_counter", "servizi"}));
        prompts->clear();
        QVERIFY2(restoreThroughWindow(file, copy), qPrintable(prompts->texts().join(u'\n')));
        QListWidget *lines = test::child<QListWidget>(*window, "lstRipristino");
        QStringList shown;
        for (int i = 0; i < lines->count(); ++i)
            shown << lines->item(i)->text();
        QVERIFY2(shown.contains(QStringLiteral("Tabella servizi: scritta durante il backup, non confrontabile")),
                 qPrintable(shown.join(u'\n')));
        // The wrapper stores its row before it hands over to the real dump, so the file holds the
        // two services of fillRegister() plus number 50.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1.servizi").arg(copy)), 3);   // the dump came after the write
    }

    // What the process list shows of the dump program: its command line and
    // environment, as the program started it, recorded by a wrapper that
    // then becomes the real program (the same process).
    void exportKeepsThePasswordOffTheProcessList()
    {
        const QString dump = QStandardPaths::findExecutable(QStringLiteral("mariadb-dump"));
        QVERIFY(!dump.isEmpty());
        const QString wrapper = exports.filePath(QStringLiteral("dump-wrapper"));
        {
            QFile script(wrapper);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // $$ is the shell's process id, and exec keeps it, so the recorded command line and
            // environment are those handed to the dump. $0 is the wrapper's own path, which puts
            // both records beside it in the export directory.
            script.write(QStringLiteral("#!/bin/sh\ncat /proc/$$/cmdline > \"$0.cmdline\"\n"
                                        "cat /proc/$$/environ > \"$0.environ\"\nexec '%1' \"$@\"\n")
                             .arg(dump)
                             .toUtf8());
        }
        QVERIFY(QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        fillRegister();
        openWindow(QStringLiteral("[DBEXPORT]\nMYSQLDUMP=%1\n").arg(wrapper));
        const QString password = test::serverSettings().password;
        // Every text contains the empty string, so the searches below mean something only when the
        // password is not empty.
        QVERIFY(!password.isEmpty());
        QVERIFY(exportThroughWindow(exports.filePath(QStringLiteral("p.sql"))));
        QFile cmdline(wrapper + QStringLiteral(".cmdline")), environmentFile(wrapper + QStringLiteral(".environ"));
        QVERIFY(cmdline.open(QIODevice::ReadOnly));
        QVERIFY(environmentFile.open(QIODevice::ReadOnly));
        const QByteArray commandLine = cmdline.readAll(), environment = environmentFile.readAll();
        // The option naming a file must be there, which also proves that the command line was
        // really recorded. Only then does the absence of the password say something, and PATH=
        // plays the same part for the environment.
        QVERIFY2(commandLine.contains("--defaults-extra-file="), commandLine.constData());
        QVERIFY(!commandLine.contains(password.toUtf8()));
        QVERIFY(environment.contains("PATH="));
        QVERIFY(!environment.contains(password.toUtf8()));
        for (const QString &argument : window->exporter().arguments())
            QVERIFY(!argument.contains(password));
    }

    void exportFailuresAreReported_data()
    {
        // dbexport holds the lines placed under the [DBEXPORT] header, and expected a piece of the
        // message they must lead to.
        QTest::addColumn<QString>("dbexport");
        QTest::addColumn<QString>("expected");
        const ConnectionSettings s = test::serverSettings();
        // The user is right and only the password is wrong, so the dump program starts and the
        // server turns it away. The other row fails earlier, as there is no program to start.
        QTest::newRow("wrong password") << QStringLiteral("USERNAME=%1\nPASSWORD=not-the-password\n").arg(s.user)
                                        << QStringLiteral("Access denied");
        QTest::newRow("missing tool") << QStringLiteral("MYSQLDUMP=/nonexistent/mariadb-dump\n")
                                      << QStringLiteral("Programma di esportazione non trovato");
    }
    void exportFailuresAreReported()
    {
        QFETCH(QString, dbexport);
        QFETCH(QString, expected);
        openWindow(QStringLiteral("[DBEXPORT]\n") + dbexport);
        const QString file = exports.filePath(QStringLiteral("fallita.sql"));
        // A file from an earlier export already stands at the target. A failed export must leave
        // it byte for byte as it was, which is compared at the end.
        QFile earlier(file);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("-- an earlier export\n");
        earlier.close();

        QVERIFY(!exportThroughWindow(file));
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages.first().kind, PromptKind::Error);
        QVERIFY(prompts->messages.first().text.startsWith(QStringLiteral("Errore nell'esportazione")));
        QVERIFY2(prompts->messages.first().text.contains(expected), qPrintable(prompts->messages.first().text));
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("-- an earlier export\n"));   // the earlier file survives
    }

    void exportRefusesNamesThatAreNotPlain()
    {
        DatabaseExport exporter;
        ExportSettings settings;
        settings.database = QStringLiteral("quadrillo_5; DROP");
        QVERIFY_THROWS_EXCEPTION(Error, exporter.start(settings, exports.filePath("x.sql"), {}));
        // The database name is made valid again, so the second exception can come only from the
        // table name. That one holds a space and something that reads like an option of the dump
        // program.
        settings.database = QStringLiteral("quadrillo_5");
        QVERIFY_THROWS_EXCEPTION(Error, exporter.start(settings, exports.filePath("x.sql"), {"servizi --all"}));
        QVERIFY(!exporter.isRunning());
    }

    void serviziGroupNamesWhatTheRegisterNeeds()
    {
        // Both groups are asked for together, and trasport must still come out once: the merged
        // list has no duplicates.
        const QStringList tables = exportTables({ExportGroup::Servizi, ExportGroup::Traportati});
        for (const char *needed : {"servizi", "trasport", "sequence", "bolle", "cliente", "park", "tipo_serv"})
            QVERIFY2(tables.contains(QLatin1String(needed)), needed);
        QCOMPARE(tables.count(QStringLiteral("trasport")), 1);
    }

    void proposesLastYearsFile()
    {
        // The year passed in is the current one and the file is named after the year before, so
        // 2009 gives db_2008.sql. The window must propose the same form from today's date, in the
        // folder set by DEFAULT PATH.
        QCOMPARE(proposedExportFile(QStringLiteral("/srv/backup"), 2009), QStringLiteral("/srv/backup/db_2008.sql"));
        openWindow(QStringLiteral("[DBEXPORT]\nDEFAULT PATH=%1\n").arg(exports.path()));
        QCOMPARE(test::child<QLineEdit>(*window, "edtFile")->text(),
                 QDir(exports.path()).filePath(QStringLiteral("db_%1.sql").arg(QDate::currentDate().year() - 1)));
    }
};

// QTEST_MAIN supplies main() with the application object that the widgets need. The class with
// Q_OBJECT is defined in this source file, so its moc output has to be included after it.
QTEST_MAIN(AdminMaintenanceTest)
#include "test_admin_maintenance.moc"
