// Where the vehicle goes after a doctor-car or night-doctor mission, on the
// real database: "NON DISPONIBILE" ends the period and the crew only with
// the record's save and only what exists; a choice changed before the save
// takes the end back; the states and positions move for the doctor car only.
#include "services/FrameRules.h"
#include "services/ServiceRecord.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QtTest>

using namespace quadrillo;
using namespace quadrillo::framerules;

namespace {
// Follows a vehicle's period from the choice made in a service record to the saved rows.
// putInService() inserts the period and perhaps a crew, record() prepares a record that can be
// saved, and the test picks the vehicle, calls chooseAvailability() and then Save(). For the
// doctor car, LIBERO and the new position are visible in the database right after the choice,
// while the end of period and crew waits for the save. Results are read back with SQL through the
// other-desk helper, not from the record.
QString text(const QString &sql) { return test::scalarOnOtherDesk(sql).toString(); }
int number(const QString &sql) { return test::scalarOnOtherDesk(sql).toInt(); }

// Returns the id_orari of the new period. With crew false no crew row exists at all, which differs
// from having a closed one.
int putInService(const QString &mezzo, const QString &tipo, bool crew)
{
    test::execOnOtherDesk({QString("INSERT INTO orari_disponibilita_mezzi (inizio, tipo, convenzione, mezzo, stato, posizione) "
                                   "VALUES (NOW(), '%1', 'EST', '%2', 'LIBERO', 'SEDE')").arg(tipo, mezzo)});
    // The row just inserted has the highest id, as nothing else adds periods between the two
    // statements.
    const int period = number("SELECT MAX(id_orari) FROM orari_disponibilita_mezzi");
    if (crew)
        test::execOnOtherDesk({QString("INSERT INTO orari_disponibilita_equipaggio (id_orari, autista, cs, milite, centralino, "
                                       "inizio) VALUES (%1, 'BIANCHI LUCA', 'ROSSI MARIO', 'VERDI ANNA', 'RICCI PAOLO', "
                                       "NOW())").arg(period)});
    return period;
}

// State, position and a 0 or 1 for whether an end is set: "LIBERO|SEDE|0" is an open period,
// "STACCATO|SEDE|1" an ended one.
QString period(int id)
{
    return text(QString("SELECT CONCAT_WS('|', stato, posizione, fine IS NOT NULL) FROM orari_disponibilita_mezzi "
                        "WHERE id_orari=%1").arg(id));
}

// Counts the crews without an end, so 0 means either that they were closed or that there never was
// one.
int openCrews(int id)
{
    return number(QString("SELECT COUNT(*) FROM orari_disponibilita_equipaggio WHERE id_orari=%1 AND fine IS NULL").arg(id));
}

// What "Registra" of a doctor car needs besides the vehicle.
void complete(dmdServizi &dm)
{
    const QVariantMap values{{"luogo", "VIA ROMA N. 3"}, {"luogo_citta", "TRADATE (VA)"}, {"motivo", "MALORE"}, {"km", 4}};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        dm.setValue(it.key(), it.value());
}
} // namespace

class AvailabilityTest : public QObject {
    Q_OBJECT
    std::shared_ptr<test::ScriptedPrompter> prompts;
    // Declared before mod, which is built from it, so members are destroyed in the order mod, then
    // folder.
    std::unique_ptr<test::ProgramFolder> folder;
    std::unique_ptr<ModServ> mod;

    // The order matters: the type is set first, typeChosen() works from it, and its result goes to
    // frameBuilt(); the remaining fields are filled in afterwards.
    std::unique_ptr<ServiceRecord> record(const QString &tipo)
    {
        auto r = ServiceRecord::create("frmServizi");
        // QVERIFY cannot be used in a function that returns a value, so a missing record stops the
        // run here.
        if (!r)
            qFatal("record not created");
        r->dm().setValue("tipo", tipo);
        r->frameBuilt(r->typeChosen(false));
        complete(r->dm());
        return r;
    }

    static QDateTime now() { return QDateTime::currentDateTime(); }

private slots:
    void init()
    {
        test::recreateDatabase(true);
        prompts = test::installScriptedPrompter();
        folder = std::make_unique<test::ProgramFolder>();
        mod = test::makeModServ(*folder);
    }
    // Releases the module before the next init() recreates the database and replaces the folder.
    void cleanup() { mod.reset(); }

    void outOfServiceEndsPeriodAndCrewWithTheSave()
    {
        const int id = putInService("AM1", "AUTOMEDICA", true);
        auto r = record("AUTOMEDICA");
        dmdServizi &dm = r->dm();
        QVERIFY(dm.chooseOperationalPeriod(id, false));
        dm.setValue("ora_part", "10.00");
        chooseAvailability(dm, AvailabilityChoice::OutOfService, now());
        // The choice fills in the end time of the mission in the record; the period itself is
        // still open, as the next check shows.
        QVERIFY(!dm.value("ora_fine").isNull());
        // The record was written for the end time; the vehicle keeps its state.
        QCOMPARE(period(id), QString("PARTITO|SEDE|0"));
        QCOMPARE(openCrews(id), 1);
        QVERIFY(r->Save());
        QCOMPARE(period(id), QString("STACCATO|SEDE|1"));
        QCOMPARE(openCrews(id), 0);
        QVERIFY(prompts->messages.isEmpty());
    }

    void changedChoiceTakesTheEndBack()
    {
        const int id = putInService("AM1", "AUTOMEDICA", true);
        auto r = record("AUTOMEDICA");
        dmdServizi &dm = r->dm();
        QVERIFY(dm.chooseOperationalPeriod(id, false));
        chooseAvailability(dm, AvailabilityChoice::OutOfService, now());
        chooseAvailability(dm, AvailabilityChoice::OnTheRoad, now());
        // Going on the road is written at once, before any save, and cancels the end that the
        // previous choice had prepared.
        QCOMPARE(period(id), QString("LIBERO|IN ITINERE|0"));
        chooseAvailability(dm, AvailabilityChoice::AtSeat, now());
        // Returning to the seat also empties the end time that an earlier choice had entered, so
        // the test types one before saving.
        QVERIFY(dm.value("ora_fine").isNull());
        dm.setValue("ora_fine", "11.00");
        QVERIFY(r->Save());
        QCOMPARE(period(id), QString("LIBERO|SEDE|0"));
        QCOMPARE(openCrews(id), 1);
    }

    // Ends only what exists: no crew row, no period is created.
    void outOfServiceWithoutCrewOrPeriod_data()
    {
        QTest::addColumn<bool>("crew");
        QTest::addColumn<bool>("fromThePark");
        QTest::newRow("vehicle without crew") << false << false;
        // The vehicle is taken by name from the whole park, so the record is tied to no period. A3
        // does have an open period and crew, and both must stay open.
        QTest::newRow("vehicle of the whole park") << true << true;
    }
    void outOfServiceWithoutCrewOrPeriod()
    {
        QFETCH(bool, crew);
        QFETCH(bool, fromThePark);
        const int id = putInService("A3", "GUARDIA MEDICA", crew);
        auto r = record("GUARDIA MEDICA");
        dmdServizi &dm = r->dm();
        if (fromThePark)
            dm.chooseParkVehicle("A3");
        else
            QVERIFY(dm.chooseOperationalPeriod(id, false));
        // Counted before the choice, so that a row added by either the choice or the save would
        // show up.
        const int crews = number("SELECT COUNT(*) FROM orari_disponibilita_equipaggio");
        const int periods = number("SELECT COUNT(*) FROM orari_disponibilita_mezzi");
        chooseAvailability(dm, AvailabilityChoice::OutOfService, now());
        QVERIFY(r->Save());
        QCOMPARE(number("SELECT COUNT(*) FROM orari_disponibilita_equipaggio"), crews);
        QCOMPARE(number("SELECT COUNT(*) FROM orari_disponibilita_mezzi"), periods);
        QCOMPARE(period(id), fromThePark ? QString("LIBERO|SEDE|0") : QString("STACCATO|SEDE|1"));
        // The case with a crew is also the one from the park, where nothing is ended, so its crew
        // is still open. The other case never had one.
        QCOMPARE(openCrews(id), crew ? 1 : 0);
        // The record gets its own end time in both cases, whether or not there was a period to
        // end.
        QCOMPARE(text(QString("SELECT ora_fine IS NOT NULL FROM servizi WHERE num=%1").arg(r->getNumeroScheda())), QString("1"));
    }

    void periodEndedElsewhereKeepsItsEnd()
    {
        const int id = putInService("AM1", "AUTOMEDICA", true);
        auto r = record("AUTOMEDICA");
        dmdServizi &dm = r->dm();
        QVERIFY(dm.chooseOperationalPeriod(id, false));
        // The period is ended after the record has picked it, so the record still refers to it as
        // if it were open.
        test::execOnOtherDesk({QString("UPDATE orari_disponibilita_mezzi SET fine='2020-01-01 08:00:00', stato='STACCATO', "
                                       "motivo_stacco='GUASTO MEZZO' WHERE id_orari=%1").arg(id),
                               QString("UPDATE orari_disponibilita_equipaggio SET fine='2020-01-01 08:00:00' "
                                       "WHERE id_orari=%1").arg(id)});
        chooseAvailability(dm, AvailabilityChoice::OutOfService, now());
        QVERIFY(r->Save());
        // An end from 2020 cannot be confused with the current time passed to the choice; the
        // reason must survive too.
        QCOMPARE(text(QString("SELECT CONCAT_WS('|', fine, motivo_stacco) FROM orari_disponibilita_mezzi WHERE id_orari=%1").arg(id)),
                 QString("2020-01-01 08:00:00|GUASTO MEZZO"));
        QCOMPARE(text(QString("SELECT CONCAT(fine) FROM orari_disponibilita_equipaggio WHERE id_orari=%1").arg(id)),
                 QString("2020-01-01 08:00:00"));
    }

    void nightDoctorMovesNoPosition()
    {
        const int id = putInService("A3", "GUARDIA MEDICA", true);
        auto r = record("GUARDIA MEDICA");
        dmdServizi &dm = r->dm();
        QVERIFY(dm.chooseOperationalPeriod(id, false));
        chooseAvailability(dm, AvailabilityChoice::OnTheRoad, now());
        // For the night doctor, going on the road enters the end time of the mission.
        QVERIFY(!dm.value("ora_fine").isNull());
        chooseAvailability(dm, AvailabilityChoice::AtSeat, now());
        QCOMPARE(period(id), QString("LIBERO|SEDE|0"));
    }
};

// No widgets are involved, so the test runs with a plain core application.
QTEST_GUILESS_MAIN(AvailabilityTest)
#include "test_frames_availability.moc"
