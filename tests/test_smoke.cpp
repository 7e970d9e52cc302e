/*
 * Recreates the test database, opens the data module on it under a scripted prompter, and requires
 * that opening the datasets raises no message and leaves TblPark with at least one row.
 */
#include "tests/support/TestSupport.h"

#include <QtTest>

using namespace quadrillo;

class SmokeTest : public QObject {
    Q_OBJECT
private slots:
    void connectsAndOpens()
    {
        test::recreateDatabase(true);
        auto prompts = test::installScriptedPrompter();
        test::ProgramFolder folder;
        auto mod = test::makeModServ(folder);
        QVERIFY2(mod->connection().isConnected(), qPrintable(prompts->texts().join('\n')));
        mod->OpenDatasets();
        QVERIFY(prompts->messages.isEmpty());
        QVERIFY(mod->TblPark->count() > 0);
    }
};

QTEST_MAIN(SmokeTest)
#include "test_smoke.moc"
