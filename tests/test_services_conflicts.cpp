// Two desks correcting services at once: the later save over a service or a
// transported person that the other desk changed since it was read is
// refused, names what changed, and keeps its own changes pending; corrections
// of different services, or one after the other, go through.
#include "data/Errors.h"
#include "services/ServiceRecord.h"
#include "tests/support/TestSupport.h"

#include <QtTest>

using namespace quadrillo;

namespace {
// A null result becomes an empty string, so a missing row fails a comparison with an expected
// text.
QString text(const QString &sql) { return test::scalarOnOtherDesk(sql).toString(); }

// A stored transport with one person; returns its id_servizio.
int storeService(int num)
{
    // The order matters: the second statement takes id_servizio from the service stored by the
    // first. `num` has to be unused, since both the insert and the lookup below find the service
    // by it.
    test::execOnOtherDesk({
        QString("INSERT INTO servizi (num, tipo, luogo, km, data_serv) VALUES (%1, 'TRASPORTO', 'VIA ROMA 1', 12, "
                "'2026-03-02')").arg(num),
        QString("INSERT INTO trasport (id_servizio, num, nominativo, indirizzo, paese) "
                "SELECT id_servizio, num, 'ESPOSITO GENNARO', 'VIA MANZONI 3', 'TRADATE' FROM servizi WHERE num = %1")
            .arg(num),
    });
    return test::scalarOnOtherDesk(QString("SELECT id_servizio FROM servizi WHERE num = %1").arg(num)).toInt();
}

// One desk: its own data module and a correction of service `id`.
struct CorrectionDesk {
    std::unique_ptr<ModServ> mod;
    std::unique_ptr<dmdServizi> dm;

    // Reads the service at once, so the moment of construction decides which stored values this
    // desk takes as its starting point.
    CorrectionDesk(const test::ProgramFolder &folder, int id)
    {
        mod = test::makeModServ(folder);
        dm = std::make_unique<dmdServizi>(*mod, "FrmModificaMissione");
        dm->OpenRecordDatasets();
        dm->loadRecord(id);
    }
    ~CorrectionDesk()
    {
        // `dm` was built on `*mod`, so it has to be destroyed first.
        dm.reset();
        mod.reset();
    }
};
} // namespace

class ConflictTest : public QObject {
    Q_OBJECT
    std::shared_ptr<test::ScriptedPrompter> prompts;
    std::unique_ptr<test::ProgramFolder> folder;

private slots:
    void init()
    {
        // Each test gets a new database, prompter and folder, so service numbers and counted
        // messages do not carry over.
        test::recreateDatabase(false);
        prompts = test::installScriptedPrompter();
        folder = std::make_unique<test::ProgramFolder>();
    }

    void laterCorrectionOfTheSameServiceIsRefused()
    {
        const int id = storeService(7);
        // Both desks read the service before either saves, so both start from VIA ROMA 1 and 12
        // km.
        CorrectionDesk first(*folder, id), second(*folder, id);

        first.dm->setValue("luogo", "VIA VERDI 2");
        first.dm->setValue("km", 15);
        first.dm->Save();

        second.dm->setValue("luogo", "PIAZZA GARIBALDI");
        try {
            second.dm->Save();
            // Reached only when Save() does not throw, which is the failure this test looks for.
            QFAIL("the later correction was stored over the first");
        } catch (const ConflictError &e) {
            QVERIFY(e.message().startsWith(ServiceChangedElsewhere));
            // The message sets the value this desk had read against the one now stored, not
            // against the PIAZZA GARIBALDI it wanted to write. The km are named as well, although
            // this desk did not touch them.
            QVERIFY2(e.message().contains("luogo: VIA ROMA 1 → VIA VERDI 2"), qPrintable(e.message()));
            QVERIFY2(e.message().contains("km: 12 → 15"), qPrintable(e.message()));
        }
        QCOMPARE(text(QString("SELECT luogo FROM servizi WHERE id_servizio = %1").arg(id)), "VIA VERDI 2");
        QVERIFY(second.dm->DataSetServizi->hasPendingChanges());

        // Re-read, the same desk corrects over what the other stored.
        second.dm->loadRecord(id);
        // The value is entered again on top of the newly read record. Only the place changes, so
        // the 15 km stored by the first desk remain in the result.
        second.dm->setValue("luogo", "PIAZZA GARIBALDI");
        second.dm->Save();
        QCOMPARE(text(QString("SELECT CONCAT(luogo, '/', km) FROM servizi WHERE id_servizio = %1").arg(id)),
                 "PIAZZA GARIBALDI/15");
    }

    void transportedPersonChangedOrDeletedElsewhereIsRefused()
    {
        const int id = storeService(8);
        CorrectionDesk first(*folder, id), second(*folder, id), third(*folder, id);

        first.dm->DataSetTrasport->setValue(0, "nominativo", "ESPOSITO GENNARO ANTONIO");
        first.dm->Save();

        second.dm->DataSetTrasport->setValue(0, "paese", "VARESE");
        // The two desks changed different fields, name and town, of the same person; the save is
        // refused all the same.
        QVERIFY_THROWS_EXCEPTION(ConflictError, second.dm->Save());
        // The record's own row was not changed by the refused save either.
        QCOMPARE(text(QString("SELECT paese FROM trasport WHERE id_servizio = %1").arg(id)), "TRADATE");

        test::execOnOtherDesk({QString("DELETE FROM trasport WHERE id_servizio = %1").arg(id)});
        // The third desk still holds the person it read before the deletion, so its save addresses
        // a row that no longer exists.
        third.dm->DataSetTrasport->setValue(0, "paese", "VARESE");
        try {
            third.dm->Save();
            QFAIL("a person deleted elsewhere was written");
        } catch (const ConflictError &e) {
            QVERIFY(e.message().startsWith(PersonChangedElsewhere));
            QVERIFY(e.message().contains("cancellato"));
        }
    }

    void differentServicesDoNotInterfere()
    {
        const int a = storeService(9), b = storeService(10);
        CorrectionDesk first(*folder, a), second(*folder, b);
        first.dm->setValue("luogo", "VIA A");
        second.dm->setValue("luogo", "VIA B");
        second.dm->DataSetTrasport->setValue(0, "paese", "VARESE");
        // The saves run in the opposite order to the edits; neither may be refused, since each
        // desk holds another service.
        second.dm->Save();
        first.dm->Save();
        // The query has no condition because the database holds just these two services; ordering
        // by num puts 9 before 10.
        QCOMPARE(text(QString("SELECT GROUP_CONCAT(luogo ORDER BY num) FROM servizi")), "VIA A,VIA B");
        QCOMPARE(text(QString("SELECT paese FROM trasport WHERE id_servizio = %1").arg(b)), "VARESE");
    }

    void operatorIsWarnedWithWhatChanged()
    {
        const int id = storeService(11);
        CorrectionDesk desk(*folder, id);
        test::execOnOtherDesk({QString("UPDATE servizi SET note = 'RICHIAMATO' WHERE id_servizio = %1").arg(id)});
        desk.dm->setValue("km", 40);
        // Unlike Save() in the tests above, this call lets no ConflictError out and reports it as
        // one warning, even though the other desk changed the note and this one the km.
        ServiceRecord::saveReporting(*desk.dm);
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages[0].kind, PromptKind::Warning);
        // An empty old value is written as (vuoto), so the operator sees that the note was blank
        // before.
        QVERIFY2(prompts->messages[0].text.contains("note: (vuoto) → RICHIAMATO"), qPrintable(prompts->messages[0].text));
    }
};

// Runs without a graphical application, so these tests must not create widgets; the warnings go to
// the scripted prompter.
QTEST_GUILESS_MAIN(ConflictTest)
#include "test_services_conflicts.moc"
