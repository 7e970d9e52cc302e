// Editors over the real database: buffered changes applied in one
// transaction, rolled back whole, master/detail keys, conflicts with another desk.
#include "data/Errors.h"
#include "data/UnitOfWork.h"
#include "tests/support/TestSupport.h"

#include <QtTest>

using namespace quadrillo;

// Drives the editors' data sets against a real database and checks what UnitOfWork::apply() leaves
// behind on both sides. Each test edits rows through mod, applies them or cancels them, then
// compares the data set's own state with what the other-desk helpers read from the server. init()
// builds a new database and desk before every test, so no test depends on rows left by an earlier
// one. The sets passed to apply() stand or fall together: after an exception the server keeps its
// previous rows.
class DataSetTest : public QObject, test::Desk {
    Q_OBJECT

private slots:
    void init()
    {
        test::recreateDatabase(true);
        startDesk();
        // A prompt raised during start-up fails the test here, with its text shown, before it can
        // be mistaken for a failure of the test body.
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
    }
    void cleanup() { stopDesk(); }

    // The editors read by a key would read nothing at start-up: they stay
    // closed until their window opens them (and then read nothing without a
    // key); the code tables are read.
    void editorsReadByAKeyWaitForTheirWindow()
    {
        for (DataSet *ds : {mod->DataSetServizi, mod->DataSetTrasport, mod->DataSetPersonale, mod->DataSetVaccinazioni,
                            mod->DataSetVestiario, mod->DataSetCorsi, mod->DataSetRubrica, mod->DataSetSoci,
                            mod->DataSetSociRinnovi, mod->DataSetSociFamiliari, mod->DataSetModelli,
                            mod->DataSetDispoEquipaggi, mod->DataSetcliente})
            QVERIFY2(!ds->isOpen(), qPrintable(ds->name()));
        // DataSetOrariDispo belongs to the sets that start open, so the conflict test below calls
        // only refresh() on it, without open().
        for (DataSet *ds : {mod->TblPark, mod->TblColonnine, mod->tblOspedali, mod->qryClienteList, mod->QryVolActive,
                            mod->DataSetOrariDispo})
            QVERIFY2(ds->isOpen(), qPrintable(ds->name()));
        mod->DataSetPersonale->open();
        QVERIFY(mod->DataSetPersonale->isOpen());
        // With no key given, the set opens with zero rows yet already knows its columns, so fields
        // can be looked up before any record is loaded.
        QCOMPARE(mod->DataSetPersonale->count(), 0);
        QVERIFY(mod->DataSetPersonale->hasField(QStringLiteral("nominativo")));
    }

    void newMasterGivesItsKeyToDetails()
    {
        DataSet *person = mod->DataSetPersonale;
        for (DataSet *ds : {person, mod->DataSetRubrica})   // as the personnel window opens them
            ds->open();
        person->appendRow();
        person->setValue(QStringLiteral("matricola"), 99);
        person->setValue(QStringLiteral("nominativo"), QStringLiteral("NUOVO MILITE"));
        person->setValue(QStringLiteral("sesso"), QStringLiteral("M"));
        mod->DataSetRubrica->appendRow();
        mod->DataSetRubrica->setValue(QStringLiteral("descrizione"), QStringLiteral("CELL"));
        mod->DataSetRubrica->setValue(QStringLiteral("numero"), QStringLiteral("3331112222"));
        // The master is listed before its detail. Neither row has been given id_volontario by the
        // test; the key exists only once this call has run.
        UnitOfWork::apply(mod->connection(), {person, mod->DataSetRubrica});

        const int key = person->value(QStringLiteral("id_volontario")).toInt();
        QVERIFY(key > 0);
        // The number written in the rubrica row must equal the key read back into the master,
        // which shows that the detail received it during apply().
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT id_volontario FROM rubrica WHERE numero='3331112222'")).toInt(), key);
        QVERIFY(!person->hasPendingChanges());
    }

    void failureRollsBackEverythingAndKeepsPendingChanges()
    {
        DataSet *person = mod->DataSetPersonale;
        for (DataSet *ds : {person, mod->DataSetVaccinazioni})
            ds->open();
        person->appendRow();
        person->setValue(QStringLiteral("matricola"), 98);
        person->setValue(QStringLiteral("nominativo"), QStringLiteral("DA NON SALVARE"));
        person->setValue(QStringLiteral("sesso"), QStringLiteral("F"));
        mod->DataSetVaccinazioni->appendRow();
        // MySQL refuses an overlong string in strict mode; otherwise it would cut the value with a
        // warning, and the insert would not fail as this test needs.
        mod->DataSetVaccinazioni->setValue(QStringLiteral("tipo"), QStringLiteral("X").repeated(80));   // too long: refused
        QVERIFY_THROWS_EXCEPTION(DbError, UnitOfWork::apply(mod->connection(), {person, mod->DataSetVaccinazioni}));

        // The master row was valid on its own, so a count of 0 shows that the detail's failure
        // undid it as well.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM personale WHERE matricola=98")).toInt(), 0);
        QVERIFY(person->hasPendingChanges());
        QVERIFY(person->value(QStringLiteral("id_volontario")).isNull());   // no stale key kept
        QCOMPARE(mod->DataSetVaccinazioni->pendingCount(), 1);

        // Only the faulty value is corrected. The pending rows from the failed attempt are applied
        // again without being re-entered, and the join finds 1 row only if both were saved under
        // the same key.
        mod->DataSetVaccinazioni->setValue(QStringLiteral("tipo"), QStringLiteral("EPATITE B"));
        UnitOfWork::apply(mod->connection(), {person, mod->DataSetVaccinazioni});
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral(
                     "SELECT COUNT(*) FROM personale p JOIN vaccinazioni v USING (id_volontario) WHERE p.matricola=98")).toInt(), 1);
    }

    void rowChangedByAnotherDeskIsAConflict()
    {
        test::execOnOtherDesk({QStringLiteral(
            "INSERT INTO orari_disponibilita_mezzi (inizio, tipo, convenzione, mezzo, stato, posizione) "
            "VALUES (NOW(), '118', 'H24', 'A1', 'LIBERO', 'SEDE')")});
        DataSet *periods = mod->DataSetOrariDispo;
        periods->refresh();
        QCOMPARE(periods->count(), 1);
        test::execOnOtherDesk({QStringLiteral("UPDATE orari_disponibilita_mezzi SET stato='PARTITO'")});
        // The two desks touch different columns, stato there and posizione here, and it still
        // counts as a conflict: the check covers more than the columns edited locally.
        periods->setValue(QStringLiteral("posizione"), QStringLiteral("COLONNINA"));
        QVERIFY_THROWS_EXCEPTION(ConflictError, UnitOfWork::apply(mod->connection(), {periods}));
        // PARTITO is the other desk's change and SEDE the original position, so the refused
        // COLONNINA never reached the row.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT CONCAT(stato,'/',posizione) FROM orari_disponibilita_mezzi")).toString(),
                 QStringLiteral("PARTITO/SEDE"));

        // Re-read, the same change goes through; NULL columns still locate the row.
        periods->refresh();
        periods->setValue(QStringLiteral("posizione"), QStringLiteral("COLONNINA"));
        UnitOfWork::apply(mod->connection(), {periods});
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT posizione FROM orari_disponibilita_mezzi")).toString(),
                 QStringLiteral("COLONNINA"));
    }

    void deletedByAnotherDeskIsAConflict()
    {
        // The parameter must be set before refresh(), which uses it to select the record. The test
        // relies on a modelli row with id 1 being present straight after init().
        mod->DataSetModelli->setParam(QStringLiteral("id_modello"), 1);
        mod->DataSetModelli->refresh();
        QCOMPARE(mod->DataSetModelli->count(), 1);
        test::execOnOtherDesk({QStringLiteral("DELETE FROM modelli WHERE id=1")});
        mod->DataSetModelli->setValue(QStringLiteral("km"), 12);
        // An update whose row has gone must raise ConflictError too, instead of passing as a
        // change that touched nothing.
        QVERIFY_THROWS_EXCEPTION(ConflictError, UnitOfWork::apply(mod->connection(), {mod->DataSetModelli}));
    }

    void cancelUpdatesRestoresTheRowsAsRead()
    {
        // Covers an edit, an insert and a delete in one cancel. park needs at least two rows at
        // this point, otherwise index 1 would be the row just appended.
        mod->TblPark->setValue(0, QStringLiteral("targa"), QStringLiteral("ZZ000ZZ"));
        mod->TblPark->appendRow();
        mod->TblPark->deleteRow(1);
        QVERIFY(mod->TblPark->hasPendingChanges());
        // Nothing has been applied, so the server's count is still the number of rows originally
        // read.
        const int before = int(test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM park")).toInt());
        mod->TblPark->cancelUpdates();
        QVERIFY(!mod->TblPark->hasPendingChanges());
        QCOMPARE(mod->TblPark->count(), before);
        QVERIFY(mod->TblPark->value(0, QStringLiteral("targa")).toString() != QStringLiteral("ZZ000ZZ"));
    }
};

QTEST_GUILESS_MAIN(DataSetTest)
#include "test_data_dataset.moc"
