// Crews kept as history: assign, modify and delete leave the expected rows;
// roles only from people present; the DAE responsible; changes of another
// desk are reported.
#include "fleet/Crews.h"
#include "fleet/ui/frmDispoMezzi.h"
#include "shell/ui/Extensions.h"
#include "personnel/Attendance.h"
#include "shell/ui/Application.h"
#include "tests/support/FleetFixture.h"

using namespace quadrillo;

// Drives one Crews object against a real database and judges it by the rows it leaves behind.
// Before each test a period for vehicle A1 is opened, four people are clocked in, and Crews is
// built on the attendance query. A test then starts a change with Assegna or Modifica, fills
// roles, and ends it with Salva or Annulla. The outcome is read back through history() or a direct
// query on the other-desk helper, not from the object's own state alone. Questions and warnings
// land in the fixture's scripted prompter, where answers can be queued beforehand.
class CrewTest : public QObject {
    Q_OBJECT
    test::FleetFixture f;
    // Owns the query of present people that Crews is built on, so it is created before crews and
    // released after it.
    std::unique_ptr<Attendance> attendance;
    std::unique_ptr<Crews> crews;
    // The id_orari of the A1 period made in init(); the helpers and most queries filter on it.
    int period = 0;

    // The crew rows of the period: "autista|cs|inizio set|fine set", oldest first.
    QStringList history()
    {
        // Each row becomes five fields: autista, cs, m_dae, start and end. A crew with just a
        // driver reads "BIANCHI LUCA|-|-|inizio|attivo". CONCAT_WS skips NULL arguments, so IFNULL
        // puts a "-" in their place; without it the later fields would shift left.
        QStringList rows;
        const QVariant all = test::scalarOnOtherDesk(QStringLiteral(
            "SELECT GROUP_CONCAT(CONCAT_WS('|', IFNULL(autista,'-'), IFNULL(cs,'-'), IFNULL(m_dae,'-'), "
            "IF(inizio IS NULL,'no inizio','inizio'), IF(fine IS NULL,'attivo','chiuso')) "
            "ORDER BY id_equipaggio SEPARATOR ';') FROM orari_disponibilita_equipaggio WHERE id_orari=%1").arg(period));
        // GROUP_CONCAT yields NULL when no row matches. That becomes an empty list here, whereas
        // splitting an empty string would give a list holding one empty entry.
        return all.isNull() ? rows : all.toString().split(u';');
    }

    void selectVehicle()
    {
        // Rows inserted by the test helpers do not pass through this query, so it is refreshed
        // before the period is looked up. The lists are opened last, once A1 is the current
        // vehicle. A failed QVERIFY leaves this helper but not the test that called it.
        f.mod->qryMezziActive->refresh();
        QVERIFY(f.mod->qryMezziActive->locate(QStringLiteral("id_orari"), period));
        crews->openLists();
    }

private slots:
    void init()
    {
        f.setUp();
        period = test::insertPeriod(QStringLiteral("A1"));
        // Number 4 stays out of the list: rolesOnlyFromPresentPeople counts on that person
        // existing without being clocked in.
        for (int matricola : {1, 2, 3, 5})
            test::clockIn(matricola);
        attendance = std::make_unique<Attendance>(*f.mod);
        attendance->openLists();
        crews = std::make_unique<Crews>(*f.mod, attendance->QryPersonalePresente());
        selectVehicle();
    }
    void cleanup()
    {
        // Reverse order of init(): Crews uses the query owned by attendance, and both were built
        // on the module that the fixture holds.
        crews.reset();
        attendance.reset();
        f.tearDown();
    }

    // One period goes through the whole life of its crews, each step starting from the rows left
    // by the previous one: one row after the first save, two after the unchanged edit, three after
    // the replacement, and still three after the deletion.
    void assignModifyDeleteKeepHistory()
    {
        crews->Assegna();
        QVERIFY(crews->isPending());
        QVERIFY(crews->setRole(QStringLiteral("autista"), QStringLiteral("BIANCHI LUCA")));
        QVERIFY(crews->setRole(QStringLiteral("cs"), QStringLiteral("ROSSI MARIO")));
        QVERIFY(crews->setDaeResponsible(QStringLiteral("ROSSI MARIO")));
        QVERIFY(crews->Salva());
        // The responsible person is given by name, but the row keeps that person's number,
        // DAE-0412.
        QCOMPARE(history(), QStringList{QStringLiteral("BIANCHI LUCA|ROSSI MARIO|DAE-0412|inizio|attivo")});
        QVERIFY(f.mod->qryMezziActive->locate(QStringLiteral("id_orari"), period));
        // The test itself has not refreshed the vehicle query since saving, so a filled value here
        // means Salva brought it up to date.
        QVERIFY(!f.mod->qryMezziActive->value(QStringLiteral("equipaggio")).isNull());   // the crew icon

        // "Modifica" and "Salva" without changes: the old row closed, an identical one active.
        QVERIFY(crews->Modifica());
        QVERIFY(crews->Salva());
        QCOMPARE(history(), (QStringList{QStringLiteral("BIANCHI LUCA|ROSSI MARIO|DAE-0412|inizio|chiuso"),
                                         QStringLiteral("BIANCHI LUCA|ROSSI MARIO|DAE-0412|inizio|attivo")}));
        // One row has been closed so far, hence one distinct end time; the active row has a NULL
        // end and is filtered out.
        QCOMPARE(test::one(QStringLiteral("SELECT COUNT(DISTINCT fine) FROM orari_disponibilita_equipaggio "
                                          "WHERE fine IS NOT NULL")), QStringLiteral("1"));

        // "Assegna" over an active crew tells so and replaces it.
        crews->Assegna();
        QCOMPARE(f.prompts->texts().last(), QStringLiteral("L'equipaggio corrente del mezzo verrà sostituito da quello nuovo"));
        QVERIFY(crews->setRole(QStringLiteral("autista"), QStringLiteral("VERDI ANNA")));
        QVERIFY(crews->Salva());
        QCOMPARE(history().size(), 3);
        // The replacing crew starts blank: cs and the DAE number of the previous crew are not
        // carried over, so the two unset fields read "-".
        QCOMPARE(history().last(), QStringLiteral("VERDI ANNA|-|-|inizio|attivo"));
        QCOMPARE(history().at(1), QStringLiteral("BIANCHI LUCA|ROSSI MARIO|DAE-0412|inizio|chiuso"));

        // "Elimina": No changes nothing, Yes closes the crew; no row is deleted.
        f.prompts->clear();
        // No answer is queued for this call, so the prompter falls back on its default, which the
        // untouched row shows is not Yes.
        crews->Elimina();
        QCOMPARE(f.prompts->texts(), QStringList{QStringLiteral("Eliminare l'equipaggio dal mezzo \"A1\"")});
        QCOMPARE(history().last(), QStringLiteral("VERDI ANNA|-|-|inizio|attivo"));
        // The answer has to be queued before the call, because the question is asked and answered
        // inside Elimina.
        f.prompts->queue(PromptAnswer::Yes);
        crews->Elimina();
        QCOMPARE(history().size(), 3);
        QCOMPARE(history().last(), QStringLiteral("VERDI ANNA|-|-|inizio|chiuso"));
        QVERIFY(f.mod->qryMezziActive->value(QStringLiteral("equipaggio")).isNull());
        QVERIFY(!crews->hasActiveCrew());

        f.prompts->clear();
        // With no active crew there is nothing to confirm: a notice naming the vehicle replaces
        // the question.
        crews->Elimina();
        QCOMPARE(f.prompts->texts(), QStringList{QStringLiteral("Nessun equipaggio assegnato al mezzo \"A1\"")});
    }

    void assignThenCancelLeavesTheCrew()
    {
        // The crew is inserted after init() has opened the lists, so the vehicle must be selected
        // again for Crews to see it.
        test::insertCrew(period, QStringLiteral("BIANCHI LUCA"));
        selectVehicle();
        crews->Assegna();
        crews->setRole(QStringLiteral("autista"), QStringLiteral("VERDI ANNA"));
        crews->Annulla();
        QVERIFY(!crews->isPending());
        QCOMPARE(history(), QStringList{QStringLiteral("BIANCHI LUCA|-|-|inizio|attivo")});
        // After cancelling, role() gives the stored driver again, not the name typed during the
        // abandoned change.
        QCOMPARE(crews->role(QStringLiteral("autista")), QStringLiteral("BIANCHI LUCA"));
    }

    void rolesOnlyFromPresentPeople_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");
        QTest::newRow("present") << "3" << true << "VERDI ANNA";
        // A refused number leaves the role empty instead of restoring the earlier name: the test
        // puts BIANCHI LUCA there first, and the expected value is still "".
        QTest::newRow("not clocked in") << "4" << false << "";
        QTest::newRow("unknown number") << "999" << false << "";
        QTest::newRow("not a number") << "3a" << false << "";
        // Empty input counts as accepted, since it is the way to clear a role.
        QTest::newRow("emptied") << "" << true << "";
    }

    void rolesOnlyFromPresentPeople()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        crews->Assegna();
        crews->setRole(QStringLiteral("milite"), QStringLiteral("BIANCHI LUCA"));
        QCOMPARE(crews->SetRoleByMatricola(QStringLiteral("milite"), typed), accepted);
        QCOMPARE(crews->role(QStringLiteral("milite")), stored);
        // By name too: an absent person's name is refused.
        QVERIFY(!crews->setRole(QStringLiteral("cs"), QStringLiteral("COLOMBO GIULIA")));
        QVERIFY(crews->role(QStringLiteral("cs")).isEmpty());
        QVERIFY(crews->Salva());
        // IFNULL makes a NULL and an empty milite compare alike, so the check holds whichever of
        // the two is stored for a cleared role.
        QCOMPARE(test::one(QStringLiteral("SELECT IFNULL(milite,'') FROM orari_disponibilita_equipaggio WHERE fine IS NULL")),
                 stored);
    }

    void daeResponsible_data()
    {
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("stored");
        // The text "NULL" has two uses: it is what reading an unset m_dae must return, and the
        // test derives from it whether the person should be accepted.
        QTest::newRow("valid number") << "BIANCHI LUCA" << "DAE-0533";
        QTest::newRow("number 0") << "VERDI ANNA" << "NULL";
        QTest::newRow("no number") << "FERRARI MARCO" << "NULL";
    }

    void daeResponsible()
    {
        QFETCH(QString, person);
        QFETCH(QString, stored);
        crews->Assegna();
        const bool valid = stored != QStringLiteral("NULL");
        QCOMPARE(crews->setDaeResponsible(person), valid);
        // Ties the warning to the refusal in both directions: it must appear for the two unusable
        // numbers and be absent for DAE-0533.
        QCOMPARE(f.prompts->texts().contains(QStringLiteral("La persona scelta non ha una matricola DAE/118 valida")), !valid);
        // Saving goes through even after a refusal and with no role filled in; the new row then
        // simply has no DAE number.
        QVERIFY(crews->Salva());
        QCOMPARE(test::one(QStringLiteral("SELECT m_dae FROM orari_disponibilita_equipaggio WHERE fine IS NULL")), stored);
    }

    void untickingDaeOfAPendingChangeClearsIt()
    {
        test::insertCrew(period, QStringLiteral("BIANCHI LUCA"), {}, {}, QStringLiteral("DAE-0533"));
        selectVehicle();
        QVERIFY(crews->hasDae());
        QVERIFY(crews->Modifica());
        // The way back from number to person: the row holds DAE-0533, and opening it for a change
        // shows the name it belongs to.
        QCOMPARE(crews->daeNominativo(), QStringLiteral("BIANCHI LUCA"));
        crews->setDaeEquipped(false);
        QVERIFY(!crews->hasDae());
        QVERIFY(crews->Salva());
        // Clearing touches the new row alone. The closed one keeps DAE-0533, so the history still
        // tells who was responsible until then.
        QCOMPARE(history(), (QStringList{QStringLiteral("BIANCHI LUCA|-|DAE-0533|inizio|chiuso"),
                                         QStringLiteral("BIANCHI LUCA|-|-|inizio|attivo")}));
    }

    void groupOfTheVehicleType_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("roles");
        QTest::newRow("118") << "118" << int(Crews::Group::Equipaggio118) << 5;
        QTest::newRow("AUTOMEDICA") << "AUTOMEDICA" << int(Crews::Group::Automedica) << 5;
        QTest::newRow("GUARDIA MEDICA") << "GUARDIA MEDICA" << int(Crews::Group::GuardiaMedica) << 3;
        // A type outside the three known ones falls back to the 118 group with its five roles.
        QTest::newRow("other type") << "TRASPORTO" << int(Crews::Group::Equipaggio118) << 5;
    }

    void groupOfTheVehicleType()
    {
        QFETCH(QString, tipo);
        QFETCH(int, group);
        QFETCH(int, roles);
        QCOMPARE(int(Crews::GroupFor(tipo)), group);
        QCOMPARE(Crews::Roles(Crews::GroupFor(tipo)).size(), roles);
    }

    void automedicaTakesACrewLikeTheOthers()
    {
        const int am = test::insertPeriod(QStringLiteral("AM1"), QStringLiteral("AUTOMEDICA"));
        f.mod->qryMezziActive->refresh();
        // Making AM1 the current row is enough for Crews to switch group; the lists are not opened
        // again.
        QVERIFY(f.mod->qryMezziActive->locate(QStringLiteral("id_orari"), am));
        QCOMPARE(crews->currentGroup(), Crews::Group::Automedica);
        crews->Assegna();
        QVERIFY(crews->setRole(QStringLiteral("cs"), QStringLiteral("ROSSI MARIO")));
        QVERIFY(crews->setRole(QStringLiteral("milite"), QStringLiteral("VERDI ANNA")));
        QVERIFY(crews->Salva());
        // The filter on id_orari is needed because the A1 period made in init() shares the
        // database.
        QCOMPARE(test::one(QStringLiteral("SELECT CONCAT(cs, '/', milite) FROM orari_disponibilita_equipaggio "
                                          "WHERE id_orari=%1 AND fine IS NULL").arg(am)),
                 QStringLiteral("ROSSI MARIO/VERDI ANNA"));
    }

    void crewChangedByAnotherDeskIsReported()
    {
        const int crew = test::insertCrew(period, QStringLiteral("BIANCHI LUCA"));
        selectVehicle();
        QVERIFY(crews->Modifica());
        crews->setRole(QStringLiteral("autista"), QStringLiteral("VERDI ANNA"));
        // Another desk closes that crew meanwhile.
        test::execOnOtherDesk({QStringLiteral("UPDATE orari_disponibilita_equipaggio SET fine = NOW() - INTERVAL 5 MINUTE "
                                              "WHERE id_equipaggio=%1").arg(crew)});
        const QString before = test::one(QStringLiteral("SELECT fine FROM orari_disponibilita_equipaggio"));
        QVERIFY(!crews->Salva());
        QCOMPARE(f.prompts->messages.last().kind, PromptKind::Warning);
        QVERIFY(f.prompts->texts().last().startsWith(QStringLiteral("L'equipaggio del mezzo è stato modificato")));
        QCOMPARE(history(), QStringList{QStringLiteral("BIANCHI LUCA|-|-|inizio|chiuso")});
        QCOMPARE(test::one(QStringLiteral("SELECT fine FROM orari_disponibilita_equipaggio")), before);
        // A refused save keeps the change pending; Annulla then drops it and shows the vehicle as
        // the other desk left it, without a crew.
        QVERIFY(crews->isPending());
        crews->Annulla();
        QVERIFY(!crews->hasActiveCrew());
    }

    void dashboardModificaEquipaggio()
    {
        QWidget dashboard;
        const ActionHandler handler = actionHandler(QStringLiteral("FrmMain.mnuModificaEquipaggio"));
        QVERIFY(handler);
        handler(dashboard);   // the selected vehicle has no crew
        QCOMPARE(f.prompts->texts(),
                 QStringList{QStringLiteral("Impossibile modificare l'equipaggio di un mezzo senza equipaggio assegnato.")});

        test::insertCrew(period, QStringLiteral("BIANCHI LUCA"));
        f.mod->qryMezziActive->refresh();
        QVERIFY(f.mod->qryMezziActive->locate(QStringLiteral("id_orari"), period));
        // A QVERIFY failing inside the lambda returns from the lambda alone. This flag, set on its
        // last line, shows the test that the checks ran to the end.
        bool checked = false;
        // The handler opens the window and does not return until it is closed, so the checks are
        // scheduled first and run from the window's event loop.
        QTimer::singleShot(0, this, [&] {
            frmDispoMezzi *window = frmDispoMezzi::instance();
            QVERIFY(window && window->isVisible());
            QCOMPARE(window->page(), frmDispoMezzi::Page::Crews);
            QVERIFY(window->crews().isPending());
            QCOMPARE(window->crews().role(QStringLiteral("autista")), QStringLiteral("BIANCHI LUCA"));
            window->crews().setRole(QStringLiteral("autista"), QStringLiteral("VERDI ANNA"));
            f.prompts->queue(PromptAnswer::Yes);   // save on closing
            window->reject();
            checked = true;
        });
        handler(dashboard);
        QVERIFY(checked);
        QCOMPARE(history(), (QStringList{QStringLiteral("BIANCHI LUCA|-|-|inizio|chiuso"),
                                         QStringLiteral("VERDI ANNA|-|-|inizio|attivo")}));
    }

    void noCrewOnAPeriodEndedMeanwhile()
    {
        crews->Assegna();
        crews->setRole(QStringLiteral("autista"), QStringLiteral("BIANCHI LUCA"));
        // Ends the period while the crew is still being filled in. No WHERE is needed, as A1 is
        // the single period in this test.
        test::execOnOtherDesk({QStringLiteral("UPDATE orari_disponibilita_mezzi SET fine = NOW(), stato='STACCATO'")});
        QVERIFY(!crews->Salva());
        QVERIFY(f.prompts->texts().last().startsWith(QStringLiteral("Il mezzo non risulta più operativo")));
        QCOMPARE(history(), QStringList());
    }
};

int main(int argc, char **argv)
{
    // The application object must exist before any widget is created, and the dashboard test
    // creates some.
    Application app(argc, argv);
    CrewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_fleet_crews.moc"
