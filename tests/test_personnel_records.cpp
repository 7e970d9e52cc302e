// Personnel records on the real database: new person with side records in one
// transaction, rollback that keeps the operator's data, status boxes, expiry
// of vaccinations, search, immediate deletes of side records, photos.
#include "data/Errors.h"
#include "personnel/PersonnelRecords.h"
#include "personnel/SideRecords.h"
#include "personnel/ui/PhotoFile.h"
#include "shell/ui/Application.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace quadrillo;

namespace {
// toInt() turns a null or non-numeric result into 0, so a missing key and a count of zero look
// alike here. A test that reads a key through this helper has to check the key itself before
// relying on it in further queries.
int count(const QString &sql)
{
    return test::scalarOnOtherDesk(sql).toInt();
}
} // namespace

// Qt Test runs the private slots one by one; a slot ending in _data supplies the rows for the slot
// of the same name. The tests call start() to get a fresh database and a new records object, act
// on that object, then compare both its datasets and what the database holds. Answers to questions
// must be queued in prompts before the call that asks them.
class PersonnelRecordsTest : public QObject, test::Desk {
    Q_OBJECT
    std::unique_ptr<PersonnelRecords> records;

    // Passing false gives an empty register, as the staff number test needs. Passing true gives
    // the demo persons, whose keys run from 1 to 10; many expected counts and keys below rest on
    // that.
    void start(bool withDemo)
    {
        // The records object was built on *mod, so it has to go before mod does, and both go
        // before the database under them is recreated.
        records.reset();
        mod.reset();
        test::recreateDatabase(withDemo);
        startDesk();
        records = std::make_unique<PersonnelRecords>(*mod);
        records->open();
        // Opening must be silent. Later checks compare the complete list of prompts, so a message
        // left over from here would also upset them.
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
    }

    // Writes to the dataset's current row. The add methods leave their new row current, which is
    // why the callers can fill it in straight after adding it.
    void set(DataSet *dataset, const char *field, const QVariant &value)
    {
        dataset->setValue(QLatin1String(field), value);
    }

    // A new person with everything a save carries.
    void enterNewPerson(int matricola, const QString &name)
    {
        // This also creates the single clothing row, so the shoe size can be set without adding
        // anything first.
        records->newPerson();
        set(records->DataSetPersonale, "matricola", matricola);
        set(records->DataSetPersonale, "nominativo", name);
        set(records->DataSetVestiario, "scarpe", QStringLiteral("42"));
        // Side rows are added while the person has no key yet; the save has to fill it in for each
        // of them.
        records->addVaccination();
        set(records->DataSetVaccinazioni, "tipo", QStringLiteral("EPATITE B"));
        records->addCourse();
        set(records->DataSetCorsi, "tipologia", QStringLiteral("BLSD"));
        records->addCourse();   // no description: dropped at the save
        set(records->DataSetCorsi, "ente", QStringLiteral("CRI"));
        records->addPhone();    // no type: dropped at the save
        set(records->DataSetRubrica, "numero", QStringLiteral("0331000000"));
        // This phone and the next have a type and survive the save, so of the three phones entered
        // two are expected in the database.
        records->addPhone();
        set(records->DataSetRubrica, "descrizione", QStringLiteral("CELLULARE"));
        set(records->DataSetRubrica, "numero", QStringLiteral("3330000001"));
        records->addPhone();
        set(records->DataSetRubrica, "descrizione", QStringLiteral("CASA"));
        set(records->DataSetRubrica, "numero", QStringLiteral("0331000002"));
    }

private slots:
    // Qt Test calls this after every test function and every data row, also after a failed one.
    // The order matters as in start(): records first, then the mod it was built on.
    void cleanup()
    {
        records.reset();
        mod.reset();
    }

    // The proposal is one above the highest number in use, not the first gap or the row count plus
    // one: 7, 12 and 3 give 13, where a gap search would give 1 and a count would give 4.
    void proposedStaffNumber_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<int>("proposed");
        QTest::newRow("empty register") << QStringList() << 1;
        QTest::newRow("7, 12, 3") << QStringList{"7", "12", "3"} << 13;
    }

    void proposedStaffNumber()
    {
        QFETCH(QStringList, existing);
        QFETCH(int, proposed);
        // No demo persons here, so the register holds just the numbers of the data row.
        start(false);
        // These rows arrive after records has been opened, so the proposal has to take account of
        // what is stored now and not of what was there at opening.
        for (const QString &matricola : existing)
            test::execOnOtherDesk({QStringLiteral("INSERT INTO personale (matricola, nominativo, sesso) VALUES (%1, 'X', 'M')")
                                       .arg(matricola.toInt())});
        records->newPerson();
        QCOMPARE(records->DataSetPersonale->value(QStringLiteral("matricola")).toInt(), proposed);
        // The initial values of a new person and of its clothing row.
        QCOMPARE(records->DataSetPersonale->value(QStringLiteral("servizio")).toInt(), 1);
        QCOMPARE(records->DataSetPersonale->value(QStringLiteral("serv_int")).toInt(), 1);
        QCOMPARE(records->DataSetPersonale->value(QStringLiteral("tipo_cert")).toString(), QStringLiteral("n/a"));
        // The clothing row exists from the start, with its defaults filled in, before the operator
        // touches it.
        QCOMPARE(records->DataSetVestiario->count(), 1);
        QCOMPARE(records->DataSetVestiario->value(QStringLiteral("cappello")).toString(), QStringLiteral("0"));
        QCOMPARE(records->mode(), PersonnelRecords::Mode::Inserting);
    }

    // Follows one complete save: the person gets a generated key, the side rows must carry that
    // key, incomplete side rows are left out, and the window ends up browsing the stored person.
    void newPersonSavedWithAllSideRecords()
    {
        start(true);
        enterNewPerson(77, QStringLiteral("NUOVO MILITE"));
        QVERIFY(records->save());
        QVERIFY(prompts->messages.isEmpty());

        const int key = count(QStringLiteral("SELECT id_volontario FROM personale WHERE matricola = 77"));
        // Demo keys end at 10, so a new person must lie above them. This also catches the 0 that
        // count() returns when no person was found.
        QVERIFY(key > 10);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM vestiario WHERE id_volontario = %1 AND scarpe = '42'").arg(key)), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM vaccinazioni WHERE id_volontario = %1").arg(key)), 1);
        // Two courses were entered, but the one without a tipologia is dropped, which leaves one.
        // In the same way three phones become two.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM corsi WHERE id_volontario = %1").arg(key)), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rubrica WHERE id_volontario = %1").arg(key)), 2);
        // Looks for the dropped phone by its number over all persons, so it would be found even if
        // it had been stored under a wrong key.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rubrica WHERE numero = '0331000000'")), 0);
        // A side row written before the person's key was known would show up here with 0 or NULL
        // as its owner.
        for (const char *table : {"vestiario", "vaccinazioni", "corsi", "rubrica"})
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id_volontario = 0 OR id_volontario IS NULL")
                               .arg(QLatin1String(table))), 0);
        // enterNewPerson() never sets sesso, so this is the value a new person gets when the
        // operator leaves it alone.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT sesso FROM personale WHERE matricola = 77")).toString(),
                 QStringLiteral("F"));

        // The window shows the stored person again, its side records with it.
        QCOMPARE(records->mode(), PersonnelRecords::Mode::Browsing);
        QVERIFY(records->hasPerson());
        // The loaded person and the current row of the list must both be the new one, so the save
        // has to refresh the list and position it on the new key.
        QCOMPARE(records->DataSetPersonale->value(QStringLiteral("id_volontario")).toInt(), key);
        QCOMPARE(records->DataSetRubrica->count(), 2);
        QCOMPARE(records->QryVolunteerList->value(QStringLiteral("id_volontario")).toInt(), key);
    }

    // One bad side row must undo the whole save in the database while the datasets keep the
    // operator's input, so that correcting the one value and saving again is enough.
    void failingSideRecordRollsBackThePerson()
    {
        start(true);
        enterNewPerson(78, QStringLiteral("DA NON PERDERE"));
        // The valid vaccination from enterNewPerson() stays in place; this adds a second one with
        // a value the database refuses. It remains the current row, which lets the correction
        // further down reach it.
        records->addVaccination();
        set(records->DataSetVaccinazioni, "tipo", QStringLiteral("X").repeated(40));   // longer than the column
        QVERIFY(!records->save());

        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages[0].kind, PromptKind::Error);
        // Just the fixed start is compared, because more text follows it in the message.
        QVERIFY(prompts->messages[0].text.startsWith(QStringLiteral(
            "Registrazioni non avvenute per problemi nei database.\nRivolgersi all' assistenza tecnica.\n")));
        // The person itself must be gone too, although nothing was wrong with its own row.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM personale WHERE matricola = 78")), 0);
        for (const char *table : {"vestiario", "vaccinazioni", "corsi", "rubrica"})
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id_volontario > 10 OR id_volontario = 0")
                               .arg(QLatin1String(table))), 0);

        // Everything the operator typed is still there, the key still unassigned.
        QCOMPARE(records->mode(), PersonnelRecords::Mode::Inserting);
        QCOMPARE(records->DataSetPersonale->value(QStringLiteral("nominativo")).toString(), QStringLiteral("DA NON PERDERE"));
        // A key kept from the rolled-back insert would refer to a person that does not exist, so
        // it has to be empty again before the next attempt.
        QVERIFY(records->DataSetPersonale->value(QStringLiteral("id_volontario")).isNull());
        // Both vaccinations are kept, the refused one included, since it is the one the operator
        // has to correct.
        QCOMPARE(records->DataSetVaccinazioni->count(), 2);
        // Three phones were entered; the one without a type is already gone after the failed save,
        // and the two complete ones remain.
        QCOMPARE(records->DataSetRubrica->count(), 2);
        QCOMPARE(records->DataSetVestiario->value(QStringLiteral("scarpe")).toString(), QStringLiteral("42"));

        set(records->DataSetVaccinazioni, "tipo", QStringLiteral("TETANO"));
        // The second attempt runs on the same datasets with one value changed, and has to store
        // the person and all the kept side rows.
        QVERIFY(records->save());
        const int key = count(QStringLiteral("SELECT id_volontario FROM personale WHERE matricola = 78"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM vaccinazioni WHERE id_volontario = %1").arg(key)), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rubrica WHERE id_volontario = %1").arg(key)), 2);
    }

    // newPerson() proposes a number, so the test has to empty the field itself to provoke the
    // refusal.
    void missingStaffNumberNamesTheField()
    {
        start(true);
        records->newPerson();
        set(records->DataSetPersonale, "nominativo", QStringLiteral("SENZA MATRICOLA"));
        set(records->DataSetPersonale, "matricola", QVariant());
        QVERIFY(!records->save());
        QCOMPARE(prompts->messages.size(), 1);
        // The fixed message takes the first lines; the last line carries the detail, and that is
        // where the name of the missing field must appear.
        QVERIFY2(prompts->messages[0].text.split(u'\n').last().contains(QStringLiteral("matricola")),
                 qPrintable(prompts->messages[0].text));
        QCOMPARE(records->mode(), PersonnelRecords::Mode::Inserting);
        set(records->DataSetPersonale, "matricola", 50);
        // Filling in the number is enough; the refused save must leave nothing behind that blocks
        // this one.
        QVERIFY(records->save());
    }

    void cancelDropsTheEdit()
    {
        start(true);
        records->loadPerson(1);
        records->editPerson();
        set(records->DataSetPersonale, "nominativo", QStringLiteral("CAMBIATO"));
        // Makes a side dataset dirty as well, so the cancel has to restore more than the person's
        // own row.
        records->addPhone();
        prompts->queue(PromptAnswer::No);
        // With No the edit goes on: cancel() returns false and the mode stays Editing.
        QVERIFY(!records->cancel());
        QCOMPARE(records->mode(), PersonnelRecords::Mode::Editing);
        prompts->queue(PromptAnswer::Yes);
        QVERIFY(records->cancel());
        QCOMPARE(prompts->texts(), (QStringList{"Annullare le modifiche ?", "Annullare le modifiche ?"}));
        QCOMPARE(records->DataSetPersonale->value(QStringLiteral("nominativo")).toString(), QStringLiteral("ROSSI MARIO"));
        // The demo person has two phones, so the count shows that the added one was dropped and
        // the stored ones came back.
        QCOMPARE(records->DataSetRubrica->count(), 2);
        QVERIFY(!records->DataSetRubrica->hasPendingChanges());
    }

    // A box name starting with "-" means untick. One starting with "+" means tick, but on a person
    // who is already resigned. A plain name ticks the box from a state in which no box is set.
    void statusBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QVariant>("dateBefore");
        QTest::addColumn<int>("answer");   // to the resignation-date question; -1: not asked
        QTest::addColumn<QString>("status");   // servizio/aspett/dimiss
        QTest::addColumn<QVariant>("dateAfter");
        // A fixed date in the past makes a kept resignation date distinguishable from one filled
        // in with today's.
        const QDate old(2020, 6, 30);
        const QDate today = QDate::currentDate();
        QTest::newRow("Servizio") << "servizio" << QVariant() << -1 << "100" << QVariant();
        QTest::newRow("Aspettativa") << "aspett" << QVariant() << -1 << "010" << QVariant();
        QTest::newRow("Dimesso, no date, Yes") << "dimiss" << QVariant() << int(PromptAnswer::Yes) << "001" << QVariant(today);
        QTest::newRow("Dimesso, no date, No") << "dimiss" << QVariant() << int(PromptAnswer::No) << "001" << QVariant();
        // A date that is already there is kept and no question is asked; the question belongs to
        // ticking Dimesso with an empty date.
        QTest::newRow("Dimesso with a date") << "dimiss" << QVariant(old) << -1 << "001" << QVariant(old);
        // Leaving the resigned state clears the date, whether by unticking Dimesso here or by
        // ticking Servizio two rows further on.
        QTest::newRow("Dimesso unticked") << "-dimiss" << QVariant(old) << -1 << "000" << QVariant();
        QTest::newRow("Servizio unticked") << "-servizio" << QVariant() << -1 << "000" << QVariant();
        QTest::newRow("Servizio after Dimesso") << "+servizio" << QVariant(old) << -1 << "100" << QVariant();
    }

    void statusBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QVariant, dateBefore);
        QFETCH(int, answer);
        QFETCH(QString, status);
        QFETCH(QVariant, dateAfter);
        start(true);
        // Sets the state before the click. "-servizio" starts with servizio 1, "-dimiss" and
        // "+servizio" start with dimiss 1, and the other rows start with all three at 0. It has to
        // happen before loadPerson(), which would otherwise show the old values.
        test::execOnOtherDesk({QStringLiteral("UPDATE personale SET servizio = %1, aspett = 0, dimiss = %2 WHERE id_volontario = 2")
                                   .arg(box == QLatin1String("-servizio") ? 1 : 0)
                                   .arg(box == QLatin1String("-dimiss") || box == QLatin1String("+servizio") ? 1 : 0)});
        if (dateBefore.isValid())
            test::execOnOtherDesk({QStringLiteral("UPDATE personale SET data_dim = '%1' WHERE id_volontario = 2")
                                       .arg(dateBefore.toDate().toString(Qt::ISODate))});
        records->loadPerson(2);
        records->setDimesso(true);   // browsing: nothing changes
        QVERIFY(!records->DataSetPersonale->hasPendingChanges());
        records->editPerson();
        // An answer is queued just for the rows that expect the question; the comparison of the
        // prompt list below catches a question that was asked without need.
        if (answer >= 0)
            prompts->queue(PromptAnswer(answer));
        // Splits the box name into action and field: "-dimiss" gives false and dimiss, "+servizio"
        // gives true and servizio, and "aspett" gives true and aspett.
        const bool tick = !box.startsWith(u'-');
        const QString field = box.startsWith(u'-') || box.startsWith(u'+') ? box.mid(1) : box;
        if (field == QLatin1String("servizio"))
            records->setServizio(tick);
        else if (field == QLatin1String("aspett"))
            records->setAspettativa(tick);
        else
            records->setDimesso(tick);
        QCOMPARE(prompts->texts(), answer >= 0 ? QStringList{"Inserire automaticamente la data di dimissioni?"} : QStringList());
        QVERIFY(records->save());
        // Joins the three flags into one text, so a resigned person reads "001". That also shows
        // that ticking one box has cleared the others.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT CONCAT(servizio, aspett, dimiss) FROM personale WHERE id_volontario = 2")).toString(),
                 status);
        // A NULL date and an empty QVariant both become an invalid QDate, so rows without a date
        // compare equal.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT data_dim FROM personale WHERE id_volontario = 2")).toDate(),
                 dateAfter.toDate());
    }

    void certificateAndLicence()
    {
        start(true);
        records->loadPerson(1);
        records->editPerson();
        records->setCertificate(QStringLiteral("40"), true);
        QCOMPARE(records->DataSetPersonale->value(QStringLiteral("tipo_cert")).toString(), QStringLiteral("40"));
        // Unticking the current certificate goes back to "n/a", the same value a new person starts
        // with, not to an empty field.
        records->setCertificate(QStringLiteral("40"), false);
        QCOMPARE(records->DataSetPersonale->value(QStringLiteral("tipo_cert")).toString(), QStringLiteral("n/a"));
        // Checks the starting point: without a licence on the demo person, removing it would prove
        // nothing.
        QVERIFY(PersonnelRecords::isPatentato(records->DataSetPersonale->value(QStringLiteral("patente"))));
        records->setPatentato(false);
        QVERIFY(records->save());
        // No licence is stored as NULL, not as 0 or an empty text.
        QVERIFY(test::scalarOnOtherDesk(QStringLiteral("SELECT patente FROM personale WHERE id_volontario = 1")).isNull());
        QCOMPARE(count(QStringLiteral("SELECT id_autista FROM personale WHERE id_volontario = 1")), 4);   // the grade stays
    }

    // Expiry counts calendar years, not days. When 29 February falls in a year that lacks it, the
    // result is 28 February and not 1 March: 29/02/2012 plus 2 gives 28/02/2014. An empty date
    // gives an empty expiry.
    void vaccinationExpiry_data()
    {
        QTest::addColumn<QDate>("given");
        QTest::addColumn<int>("years");
        QTest::addColumn<QDate>("expiry");
        QTest::newRow("15/03/2010 + 5") << QDate(2010, 3, 15) << 5 << QDate(2015, 3, 15);
        QTest::newRow("15/03/2010 + 2") << QDate(2010, 3, 15) << 2 << QDate(2012, 3, 15);
        QTest::newRow("29/02/2012 + 2") << QDate(2012, 2, 29) << 2 << QDate(2014, 2, 28);
        QTest::newRow("29/02/2012 + 10") << QDate(2012, 2, 29) << 10 << QDate(2022, 2, 28);
        QTest::newRow("29/02/2016 + 5") << QDate(2016, 2, 29) << 5 << QDate(2021, 2, 28);
        QTest::newRow("31/12/2020 + 10") << QDate(2020, 12, 31) << 10 << QDate(2030, 12, 31);
        QTest::newRow("empty") << QDate() << 5 << QDate();
    }

    void vaccinationExpiry()
    {
        QFETCH(QDate, given);
        QFETCH(int, years);
        QFETCH(QDate, expiry);
        // The namespace is needed: inside the class the test slot of the same name hides the free
        // function.
        QCOMPARE(quadrillo::vaccinationExpiry(given, years), expiry);
    }

    void calculateLeavesAnEmptyDateAlone()
    {
        start(true);
        records->loadPerson(1);
        records->editPerson();
        records->addVaccination();
        set(records->DataSetVaccinazioni, "data_effettuata", QDate(2010, 3, 15));
        // Works on the current vaccination and writes the result into its data_scadenza.
        records->calculateExpiry(5);
        QCOMPARE(records->DataSetVaccinazioni->value(QStringLiteral("data_scadenza")).toDate(), QDate(2015, 3, 15));
        set(records->DataSetVaccinazioni, "data_effettuata", QVariant());
        // With no date given, the expiry already entered stays. The different number of years
        // matters: a calculation still using the old date would give 2020 instead of 2015.
        records->calculateExpiry(10);
        QCOMPARE(records->DataSetVaccinazioni->value(QStringLiteral("data_scadenza")).toDate(), QDate(2015, 3, 15));
    }

    void expiredFromTheDayAfter()
    {
        start(true);
        // Starts from zero expired vaccinations in the demo data, so the count further down comes
        // from the rows inserted here.
        QCOMPARE(records->RefreshExpiredVaccinations(), 0);
        QCOMPARE(records->expiredStatusText(), QString());

        // The four rows cover the rule: expiring today is still valid, yesterday is expired, a
        // resigned person is left out, and a person on leave still counts. That makes two.
        test::execOnOtherDesk({
            QStringLiteral("INSERT INTO vaccinazioni (id_volontario, tipo, data_scadenza) VALUES (2, 'OGGI', CURDATE())"),
            QStringLiteral("INSERT INTO vaccinazioni (id_volontario, tipo, data_scadenza) VALUES (2, 'IERI', CURDATE() - INTERVAL 1 DAY)"),
            QStringLiteral("INSERT INTO vaccinazioni (id_volontario, tipo, data_scadenza) VALUES (3, 'DIMESSO', CURDATE() - INTERVAL 1 DAY)"),
            QStringLiteral("INSERT INTO vaccinazioni (id_volontario, tipo, data_scadenza) VALUES (4, 'ASPETTATIVA', CURDATE() - INTERVAL 9 DAY)"),
            QStringLiteral("UPDATE personale SET dimiss = 1, servizio = 0 WHERE id_volontario = 3"),
            QStringLiteral("UPDATE personale SET aspett = 1, servizio = 0 WHERE id_volontario = 4"),
        });
        // Reads the database again, since the rows were added behind the back of the open records
        // object.
        QCOMPARE(records->RefreshExpiredVaccinations(), 2);
        QStringList listed;
        for (int row = 0; row < records->qryCheckVaccinazioni->count(); ++row)
            listed << records->qryCheckVaccinazioni->value(row, QStringLiteral("vaccinazione scaduta")).toString();
        // The order is not oldest expiry first: that would put the row nine days overdue before
        // yesterday's.
        QCOMPARE(listed, (QStringList{"IERI", "ASPETTATIVA"}));   // BIANCHI, COLOMBO
        QCOMPARE(records->expiredStatusText(), QStringLiteral("Sono presenti 2 vaccinazioni scadute"));

        const QDate today = QDate::currentDate();
        // The same limit in the plain function: the expiry day itself is still valid, the day
        // after is not, and an empty date never counts as expired.
        QVERIFY(!isVaccinationExpired(today, today));
        QVERIFY(isVaccinationExpired(today.addDays(-1), today));
        QVERIFY(!isVaccinationExpired(QDate(), today));

        // A double-click on an expired row loads its person, even one the list leaves out.
        records->openExpired(1);
        // openExpired() takes a row index in the expired list; index 1 is the second row, which
        // belongs to person 4.
        QCOMPARE(records->DataSetPersonale->value(QStringLiteral("id_volontario")).toInt(), 4);
        QCOMPARE(records->DataSetVaccinazioni->count(), 1);
    }

    // A number is compared with the whole staff number, while other text is looked for within the
    // name. Surrounding blanks are ignored. Quotes and the SQL wildcards % and _ must match just
    // themselves.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("found");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("loaded");   // id_volontario loaded, 0 none new
        QTest::newRow("staff number 1, not 10") << "1" << 1 << "" << 1;
        QTest::newRow("staff number 10") << " 10 " << 1 << "" << 10;
        QTest::newRow("one name") << "rossi" << 1 << "" << 1;
        // Several hits are listed but none is loaded, so the person shown before stays.
        QTest::newRow("several names") << "mar" << 3 << "Trovati 3 record con \"mar\"" << 0;
        QTest::newRow("none") << "ZZZ" << 0 << "Nessun record con \"ZZZ\"" << 0;
        QTest::newRow("quote is data") << "O'BRIEN' OR '1'='1" << 0 << "Nessun record con \"O'BRIEN' OR '1'='1\"" << 0;
        QTest::newRow("percent is literal") << "%" << 0 << "Nessun record con \"%\"" << 0;
        QTest::newRow("underscore is literal") << "R_SSI" << 0 << "Nessun record con \"R_SSI\"" << 0;
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(int, found);
        QFETCH(QString, message);
        QFETCH(int, loaded);
        start(true);
        // Person 5 is no single hit in any data row, so finding it still loaded afterwards proves
        // that the search loaded nobody.
        records->loadPerson(5);
        QSignalSpy listPage(records.get(), &PersonnelRecords::listPageRequested);
        QCOMPARE(records->search(text), found);
        QCOMPARE(records->QryVolunteerList->count(), found);
        // A single hit is silent; none or several give one message.
        QCOMPARE(prompts->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // The signal asks for the list page, which is useful just when there is something to
        // choose from.
        QCOMPARE(listPage.count(), found > 1 ? 1 : 0);
        QCOMPARE(records->DataSetPersonale->value(QStringLiteral("id_volontario")).toInt(), loaded ? loaded : 5);
    }

    void searchWithPendingEdit()
    {
        start(true);
        records->loadPerson(1);
        records->editPerson();
        set(records->DataSetPersonale, "nominativo", QStringLiteral("ROSSI MARIO ANTONIO"));
        prompts->queue(PromptAnswer::Cancel);
        // -1 means the search did not take place, as distinct from 0 for no hits. The edit stays
        // open.
        QCOMPARE(records->search(QStringLiteral("2")), -1);
        QCOMPARE(records->mode(), PersonnelRecords::Mode::Editing);
        prompts->queue(PromptAnswer::Yes);
        // With Yes the pending edit is stored first, and then the search runs and loads its hit.
        QCOMPARE(records->search(QStringLiteral("2")), 1);
        QCOMPARE(prompts->texts().last(), QStringLiteral("Sono presenti modifiche non salvate, salvarle prima di proseguire?"));
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT nominativo FROM personale WHERE id_volontario = 1")).toString(),
                 QStringLiteral("ROSSI MARIO ANTONIO"));
        QCOMPARE(records->DataSetPersonale->value(QStringLiteral("id_volontario")).toInt(), 2);
    }

    // One of the ten demo persons is made resigned and another put on leave, so each exclusion
    // takes one off: both give 8, either one gives 9, none gives 10.
    void listExclusions_data()
    {
        QTest::addColumn<bool>("onLeave");
        QTest::addColumn<bool>("resigned");
        QTest::addColumn<int>("listed");
        QTest::newRow("default: resigned out") << false << true << 9;
        QTest::newRow("both out") << true << true << 8;
        QTest::newRow("on leave out") << true << false << 9;
        QTest::newRow("nobody out") << false << false << 10;
    }

    void listExclusions()
    {
        QFETCH(bool, onLeave);
        QFETCH(bool, resigned);
        QFETCH(int, listed);
        start(true);
        test::execOnOtherDesk({QStringLiteral("UPDATE personale SET dimiss = 1, servizio = 0 WHERE id_volontario = 3"),
                               QStringLiteral("UPDATE personale SET aspett = 1, servizio = 0 WHERE id_volontario = 4")});
        records->setExclusions(onLeave, resigned);
        QCOMPARE(records->QryVolunteerList->count(), listed);
        // Neither update touches the first person by name, so the same name heads the list in
        // every data row.
        QCOMPARE(records->QryVolunteerList->value(0, QStringLiteral("nominativo")).toString(), QStringLiteral("BIANCHI LUCA"));
        records->setListOrder(PersonnelRecords::ListOrder::Matricola, Qt::DescendingOrder);
        // The order is numeric: sorted as text, 9 would come before 10 here.
        QCOMPARE(records->QryVolunteerList->value(0, QStringLiteral("matricola")).toInt(), 10);
    }

    void deletingOneSideRecordTouchesNothingElse()
    {
        start(true);
        records->loadPerson(1);
        // From here on unsaved changes are built up in the person, the phones and the
        // vaccinations; the delete below must leave all of them unsaved.
        records->editPerson();
        set(records->DataSetPersonale, "nominativo", QStringLiteral("NON ANCORA SALVATO"));
        records->addPhone();
        set(records->DataSetRubrica, "descrizione", QStringLiteral("CASA"));
        set(records->DataSetRubrica, "numero", QStringLiteral("0331999999"));
        records->addVaccination();
        set(records->DataSetVaccinazioni, "tipo", QStringLiteral("NUOVA"));
        // Adding a vaccination made the new row current, and deleteVaccination() works on the
        // current row, so the stored one has to be selected again.
        QVERIFY(records->DataSetVaccinazioni->locate(QStringLiteral("id_vaccinazioni"), 1));

        prompts->queue(PromptAnswer::No);
        QVERIFY(!records->deleteVaccination());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM vaccinazioni WHERE id_vaccinazioni = 1")), 1);
        prompts->queue(PromptAnswer::Yes);
        QVERIFY(records->deleteVaccination());
        QCOMPARE(prompts->texts(), (QStringList{"Eliminare in modo definitivo il record ?", "Eliminare in modo definitivo il record ?"}));
        // The row is gone from the database at once, with no save() in between.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM vaccinazioni WHERE id_vaccinazioni = 1")), 0);
        // Nothing else reached the database.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT nominativo FROM personale WHERE id_volontario = 1")).toString(),
                 QStringLiteral("ROSSI MARIO"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rubrica WHERE numero = '0331999999'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM vaccinazioni WHERE tipo = 'NUOVA'")), 0);
        // What remains is the unsaved vaccination, still waiting for a save.
        QCOMPARE(records->DataSetVaccinazioni->count(), 1);
        QCOMPARE(records->DataSetVaccinazioni->value(QStringLiteral("tipo")).toString(), QStringLiteral("NUOVA"));

        // "&Annulla" does not bring the deleted row back.
        prompts->queue(PromptAnswer::Yes);
        QVERIFY(records->cancel());
        // Zero because the cancel drops the unsaved row and the deleted one is no longer stored.
        QCOMPARE(records->DataSetVaccinazioni->count(), 0);
    }

    // The person has no key yet, so there is nothing in the database to delete. The question is
    // still asked, but the row is removed just from the dataset.
    void deletingASideRecordOfANewPersonStoresNothing()
    {
        start(true);
        records->newPerson();
        set(records->DataSetPersonale, "nominativo", QStringLiteral("NUOVO"));
        records->addPhone();
        set(records->DataSetRubrica, "descrizione", QStringLiteral("CELLULARE"));
        records->addPhone();
        set(records->DataSetRubrica, "descrizione", QStringLiteral("CASA"));
        prompts->queue(PromptAnswer::Yes);
        // Removes the phone added last, which is the current row; the first one must remain.
        QVERIFY(records->deletePhone());
        QCOMPARE(records->DataSetRubrica->count(), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rubrica WHERE id_volontario = 0 OR id_volontario IS NULL")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM personale WHERE nominativo = 'NUOVO'")), 0);
        QVERIFY(records->save());
        // The remaining phone is reached through its person's key, which shows that the later save
        // linked the two.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rubrica r JOIN personale p USING (id_volontario) "
                                      "WHERE p.nominativo = 'NUOVO' AND r.descrizione = 'CELLULARE'")), 1);
    }

    void deletePerson()
    {
        start(true);
        records->loadPerson(2);
        prompts->queue(PromptAnswer::No);
        // With No nothing is deleted, and the second attempt has to ask again.
        QVERIFY(!records->deletePerson());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM personale WHERE id_volontario = 2")), 1);
        prompts->queue(PromptAnswer::Yes);
        QVERIFY(records->deletePerson());
        QCOMPARE(prompts->texts(), (QStringList{"Eliminare definitvamente le informazioni di BIANCHI LUCA?",
                                                "Eliminare definitvamente le informazioni di BIANCHI LUCA?"}));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM personale WHERE id_volontario = 2")), 0);
        // The list is refreshed without the deleted person, leaving nine of the ten.
        QCOMPARE(records->QryVolunteerList->count(), 9);
        // The list's first person is loaded.
        QCOMPARE(records->DataSetPersonale->value(QStringLiteral("nominativo")).toString(), QStringLiteral("COLOMBO GIULIA"));
    }

    void photo_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("stored");
        QTest::newRow("JPEG") << "foto.jpg" << QSize(300, 400) << true;
        QTest::newRow("BMP") << "foto.bmp" << QSize(120, 160) << true;
        QTest::newRow("BMP upper-case extension") << "FOTO.BMP" << QSize(60, 80) << true;
        // Pictures are kept as bitmaps, so a JPEG that is small on disk can still exceed the limit
        // once unpacked.
        QTest::newRow("JPEG too large as a bitmap") << "grande.jpg" << QSize(1400, 1100) << false;
    }

    void photo()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(bool, stored);
        start(true);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(30, 120, 200));
        // The format is named explicitly; "FOTO.BMP" does not end in "jpg" and is therefore
        // written as a bitmap.
        QVERIFY(picture.save(path, file.endsWith(QLatin1String("jpg")) ? "JPEG" : "BMP"));

        const PhotoFile loaded = readPhotoFile(path);
        QVERIFY2(loaded.error.isEmpty(), qPrintable(loaded.error));
        // A JPEG is converted on reading, so its bytes cannot be compared with the file; for it
        // just the bitmap signature is checked.
        if (!file.endsWith(QLatin1String("jpg"))) {
            QFile original(path);
            QVERIFY(original.open(QIODevice::ReadOnly));
            QCOMPARE(loaded.bitmap, original.readAll());   // taken byte for byte
        }
        QVERIFY(loaded.bitmap.startsWith("BM"));

        records->loadPerson(1);
        records->editPerson();
        set(records->DataSetPersonale, "nominativo", QStringLiteral("ROSSI MARIO G."));
        // setPhoto() reports whether it took the picture. The changed name is pending at the same
        // time, so that a refused picture can be shown not to block or lose other edits.
        QCOMPARE(records->setPhoto(loaded.bitmap), stored);
        if (stored) {
            QVERIFY(prompts->messages.isEmpty());
        } else {
            QCOMPARE(prompts->messages.size(), 1);
            QCOMPARE(prompts->messages[0].kind, PromptKind::Warning);
            QVERIFY(prompts->messages[0].text.startsWith(
                QStringLiteral("Attenzione, l'immagine è troppo grande, non verrà salvata\n")));
            // Makes sure the test picture really exceeds the limit, so the refusal has the reason
            // the message gives.
            QVERIFY(loaded.bitmap.size() > PersonnelRecords::PhotoLimit);
            QVERIFY(records->DataSetPersonale->value(QStringLiteral("foto")).isNull());
        }
        QVERIFY(records->save());   // nothing else lost
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT nominativo FROM personale WHERE id_volontario = 1")).toString(),
                 QStringLiteral("ROSSI MARIO G."));
        // A NULL photo converts to an empty byte array, which is what the refused picture must
        // leave behind.
        const QByteArray back = test::scalarOnOtherDesk(QStringLiteral("SELECT foto FROM personale WHERE id_volontario = 1")).toByteArray();
        if (!stored) {
            QVERIFY(back.isEmpty());
            return;
        }
        QCOMPARE(back, loaded.bitmap);
        const QImage shown = photoImage(records->DataSetPersonale->value(QStringLiteral("foto")).toByteArray());
        QCOMPARE(shown.size(), size);
        // The size is cut down to whole kilobytes by the integer division: 2047 bytes show as "1
        // Kb".
        QCOMPARE(PersonnelRecords::sizeText(back), QString::number(back.size() / 1024) + QStringLiteral(" Kb"));

        // "Elimina" empties the picture.
        records->editPerson();
        records->clearPhoto();
        QVERIFY(records->save());
        // Removing the picture stores NULL, not an empty value.
        QVERIFY(test::scalarOnOtherDesk(QStringLiteral("SELECT foto FROM personale WHERE id_volontario = 1")).isNull());
    }

    // Needs no database, so start() is not called. Both extensions are tried because bitmaps are
    // taken as they are while JPEGs are converted, and either way the content has to be checked
    // and not just the name.
    void unreadablePictureIsRefused()
    {
        QTemporaryDir dir;
        for (const QString &name : {QStringLiteral("rotta.jpg"), QStringLiteral("rotta.bmp")}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
            // Closing writes the buffered bytes to disk before the file is read back.
            file.close();
            const PhotoFile loaded = readPhotoFile(file.fileName());
            QVERIFY(loaded.bitmap.isEmpty());
            // The message shows the bare file name, without the directory.
            QCOMPARE(loaded.error, QStringLiteral("Impossibile leggere l'immagine \"%1\".").arg(name));
        }
    }
};

// The program has its own main() because the tests run under the project's Application. It is
// created before the test object and destroyed after it, and the result of qExec() becomes the
// exit code, which is not zero when a test fails.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    PersonnelRecordsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_personnel_records.moc"
