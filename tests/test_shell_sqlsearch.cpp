// The SQL search window reads and never changes: a table of statements run
// through the window against the real server.
#include "shell/SqlSearch.h"
#include "shell/ui/FrmFind.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <QtWidgets>

using namespace quadrillo;

// A control of a window by its name; a missing one ends the test.
template <typename T>
T *C(QObject &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    // A wrong name or a wrong widget type aborts the whole test program here, so callers use the
    // returned pointer without a check of their own.
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// One window serves every test, so text and rows left by one case are still there when the next
// begins. Each test therefore sets its own statement before it clicks.
class ShellSqlSearchTest : public QObject, public test::Desk {
    Q_OBJECT

    std::unique_ptr<FrmFind> window;

    // The table name is pasted into the statement as it stands, so pass literal names only.
    int rows(const QString &table)
    {
        return test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }

private slots:
    void initTestCase()
    {
        test::recreateDatabase();
        // Later counts rest on these two rows: a plain select gives 2, and the filter on '118'
        // gives 1.
        test::execOnOtherDesk({
            QStringLiteral("INSERT INTO servizi (num, tipo, luogo) VALUES (1, '118', 'VIA ROMA'), "
                           "(2, 'TRASPORTO', 'VIA PO')"),
            // A function that writes: only the read-only transaction stops it.
            QStringLiteral("CREATE FUNCTION scrivi() RETURNS INT MODIFIES SQL DATA "
                           "BEGIN INSERT INTO sq_feriale (squadra) VALUES ('INTRUSA'); RETURN 1; END"),
        });
        startDesk(false);
        // The window is built from the connection settings of the data module, so the desk has to
        // be started first.
        window = std::make_unique<FrmFind>(mod->connection().settings());
    }
    void cleanupTestCase()
    {
        // The window goes before the desk whose settings it was built from.
        window.reset();
        stopDesk();
    }
    // Qt Test calls this before each data row too, so a message from one statement is not counted
    // against the next.
    void init() { prompts->clear(); }

    void readingStatementsShowRows_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("count");
        // A count of -1 means the number of columns is not checked, as for "select *" and
        // DESCRIBE, where it depends on the table definition.
        QTest::addColumn<int>("columns");
        QTest::newRow("select") << "SELECT num, tipo FROM servizi ORDER BY num" << 2 << 2;
        QTest::newRow("lower case, trailing semicolon and comment")
            << "select * from servizi where tipo = '118'; -- solo 118" << 1 << -1;
        QTest::newRow("with") << "WITH t AS (SELECT num FROM servizi) SELECT COUNT(*) FROM t" << 1 << 1;
        QTest::newRow("show") << "SHOW TABLES LIKE 'servizi%'" << 1 << 1;
        QTest::newRow("describe") << "DESCRIBE sequence" << 1 << -1;
        // An empty result still has its column: 0 rows, 1 column.
        QTest::newRow("no rows") << "SELECT num FROM servizi WHERE num > 100" << 0 << 1;
        // The forbidden words stand inside a string literal, so a plain search of the text for
        // them would refuse a harmless statement.
        QTest::newRow("into inside a string") << "SELECT 'into outfile' AS testo" << 1 << 1;
    }
    void readingStatementsShowRows()
    {
        QFETCH(QString, statement);
        QFETCH(int, count);
        QFETCH(int, columns);
        C<QPlainTextEdit>(*window, "edtSql")->setPlainText(statement);
        C<QPushButton>(*window, "btnRicerca")->click();
        QCOMPARE(prompts->texts(), QStringList());
        QCOMPARE(window->rows().rowCount(), count);
        QCOMPARE(C<QLabel>(*window, "lblEstratti")->text(), QString::number(count));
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
        QTest::newRow("into outfile") << QStringLiteral("SELECT * FROM servizi INTO OUTFILE '%1'").arg(outfile);
        QTest::newRow("two statements") << "SELECT 1; DELETE FROM servizi";
        // MySQL and MariaDB run the contents of such a comment, so it cannot be skipped as
        // ordinary comment text.
        QTest::newRow("executable comment") << "SELECT 1 /*!50000 INTO OUTFILE '/tmp/x' */";
        QTest::newRow("function that writes") << "SELECT scrivi()";
        QTest::newRow("empty") << "   ";
    }
    void changingStatementsAreRefused()
    {
        QFETCH(QString, statement);
        // Rows of an earlier search stay when a statement is refused.
        C<QPlainTextEdit>(*window, "edtSql")->setPlainText(QStringLiteral("SELECT num FROM servizi"));
        C<QPushButton>(*window, "btnRicerca")->click();
        // The preparatory search is over; from here only messages of the statement under test are
        // counted.
        prompts->clear();

        C<QPlainTextEdit>(*window, "edtSql")->setPlainText(statement);
        C<QPushButton>(*window, "btnRicerca")->click();
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages.first().kind, PromptKind::Error);
        QVERIFY(prompts->messages.first().text.startsWith(QStringLiteral("Codice SQL non corretto: ")));
        // The label still shows the 2 rows of the preparatory search. A refusal that emptied the
        // grid first would show another number.
        QCOMPARE(C<QLabel>(*window, "lblEstratti")->text(), QStringLiteral("2"));
        QCOMPARE(rows(QStringLiteral("servizi")), 2);
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM servizi WHERE tipo = 'X'")).toInt(), 0);
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM sq_feriale WHERE squadra = 'INTRUSA'"))
                     .toInt(),
                 0);
        // This is the same path as in the "into outfile" row, and it is checked after every
        // statement. A file of that name already in the temporary folder fails the test as well.
        QVERIFY(!QFile::exists(QDir::temp().filePath(QStringLiteral("quadrillo-find-outfile.txt"))));
    }

    void serverErrorsKeepThePartsText()
    {
        // This is a well-formed reading statement, so the error has to come from the server, which
        // does not know the column.
        C<QPlainTextEdit>(*window, "edtSql")->setPlainText(QStringLiteral("SELECT nessuna FROM servizi"));
        C<QPushButton>(*window, "btnRicerca")->click();
        QCOMPARE(prompts->messages.size(), 1);
        QVERIFY(prompts->messages.first().text.startsWith(QStringLiteral("Codice SQL non corretto: ")));
        QVERIFY(prompts->messages.first().text.contains(QStringLiteral("nessuna")));
    }

    void cleaningEmptiesTextAndGrid()
    {
        C<QPlainTextEdit>(*window, "edtSql")->setPlainText(QStringLiteral("SELECT num FROM servizi"));
        C<QPushButton>(*window, "btnRicerca")->click();
        C<QPushButton>(*window, "btnPulisci")->click();
        QVERIFY(C<QPlainTextEdit>(*window, "edtSql")->toPlainText().isEmpty());
        QCOMPARE(window->rows().rowCount(), 0);
    }
};

// With QtWidgets included, this macro creates a QApplication, which the window needs before it can
// be built.
QTEST_MAIN(ShellSqlSearchTest)
#include "test_shell_sqlsearch.moc"
