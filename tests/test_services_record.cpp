// The service record against the real database: sheet numbers, the first
// write of a live record, phase times moving the chosen vehicle's period,
// type changes, the save in one transaction, transported persons,
// cancellation and the price written into the record.
#include "data/Formats.h"
#include "services/Cancellation.h"
#include "services/ServiceRecord.h"
#include "services/TransportedEditor.h"
#include "tests/support/TestSupport.h"

#include <QRegularExpression>
#include <QtTest>

using namespace quadrillo;

namespace {
// Stored values are read through scalarOnOtherDesk, not from the record's datasets, so a
// comparison speaks about the database and not about what the record holds in memory. A NULL comes
// out of toString as an empty string, so tests that must tell NULL from empty call
// scalarOnOtherDesk directly and use isNull.
QString text(const QString &sql) { return test::scalarOnOtherDesk(sql).toString(); }
// A NULL or a missing row becomes 0 here, so a comparison with 0 proves something only for queries
// such as COUNT(*) that cannot return NULL.
int number(const QString &sql) { return test::scalarOnOtherDesk(sql).toInt(); }

// A vehicle put in service, with an active crew; returns its period.
int putInService(const QString &mezzo, const QString &convenzione, const QString &posizione = "SEDE",
                 const QString &mDae = "DAE-0412")
{
    // The two inserts must stay in this order: the crew row finds its period with MAX(id_orari),
    // so the vehicle row has to be there already and carry the highest key. The first statement's
    // arguments go in as convenzione, mezzo, posizione, the reverse of the function's first two
    // parameters. An empty mDae is written as an unquoted NULL; otherwise the quotes are added
    // here, because %1 stands bare in the SQL.
    test::execOnOtherDesk({
        QString("INSERT INTO orari_disponibilita_mezzi (inizio, tipo, convenzione, mezzo, stato, posizione) "
                "VALUES (NOW(), '118', '%1', '%2', 'LIBERO', '%3')").arg(convenzione, mezzo, posizione),
        QString("INSERT INTO orari_disponibilita_equipaggio (id_orari, autista, cs, milite, milite2, centralino, m_dae, inizio) "
                "SELECT MAX(id_orari), 'BIANCHI LUCA', 'ROSSI MARIO', 'VERDI ANNA', NULL, 'RICCI PAOLO', %1, NOW() "
                "FROM orari_disponibilita_mezzi").arg(mDae.isEmpty() ? "NULL" : "'" + mDae + "'"),
    });
    // Valid as the new period for the same reason: the row just inserted has the highest key.
    // Tests that put a vehicle in service twice keep both returned keys to tell the periods apart.
    return number("SELECT MAX(id_orari) FROM orari_disponibilita_mezzi");
}

// The state is looked up by period key and not by vehicle, since one vehicle can have several
// periods.
QString stateOf(int period) { return text(QString("SELECT stato FROM orari_disponibilita_mezzi WHERE id_orari=%1").arg(period)); }

// Takes a record through a type choice in the order the tests rely on: the type goes into the
// record, typeChosen returns a code for it, and frameBuilt receives that same code. With replacing
// set, typeChosen treats the call as a change from an earlier type, which clears fields and
// persons.
void chooseType(ServiceRecord &record, const QString &tipo, bool replacing = false)
{
    record.dm().setValue("tipo", tipo);
    const int cod = record.typeChosen(replacing);
    record.frameBuilt(cod);
}

// Everything a transport (code 3) needs to pass the checks, but the persons.
void fillTransport(dmdServizi &dm)
{
    // The end time ora_fine is left out on purpose: callers set it themselves, either to see the
    // refusal without it or to choose the moment of the first write. QVariantMap iterates in key
    // order, so the values are set alphabetically and not in the order listed here.
    const QVariantMap values{{"mezzo", "A2"}, {"autista", "BIANCHI LUCA"}, {"luogo", "VIA ROMA N. 5"},
                             {"luogo_citta", "TRADATE (VA)"}, {"motivo", "DIALISI"}, {"cliente", "RSA VILLA SERENA"},
                             {"destinaz", "H. CIVILE"}, {"destinaz_citta", "VARESE (VA)"}, {"km", 32}};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        dm.setValue(it.key(), it.value());
}

// Adds a person with name, street and town filled, so that the required-field check lets the row
// through. The row stays pending in DataSetTrasport until a save; nothing is sent to the server
// here.
void addPerson(dmdServizi &dm, const QString &name, int socio = 0)
{
    // The returned index addresses the new row explicitly, so the following calls do not depend on
    // which row is current.
    const int row = dm.addTrasportato();
    dm.DataSetTrasport->setValue(row, "nominativo", name);
    dm.DataSetTrasport->setValue(row, "indirizzo", "VIA MANZONI 3");
    dm.DataSetTrasport->setValue(row, "paese", "TRADATE");
    dm.DataSetTrasport->setValue(row, "socio", socio);
}
} // namespace

// Each test plays one operator: it creates records through newRecord, drives them through
// dmdServizi, then checks both the stored rows and the prompts that were raised. Qt Test runs the
// private slots in order of declaration, with init before and cleanup after each one, so no test
// sees another's data. QObject has to stay the first base class for moc.
class RecordTest : public QObject, test::Desk {
    Q_OBJECT

    std::unique_ptr<ServiceRecord> newRecord()
    {
        // Creating a record draws a sheet number at once, so the order of newRecord calls in a
        // test decides which record gets the lower number.
        auto record = ServiceRecord::create(*mod, "frmServizi");
        // QVERIFY cannot be used in a function that returns a value, because it leaves with a
        // plain return. qFatal stops the whole run instead and prints the prompts, which hold the
        // reason for the failure.
        if (!record)
            qFatal("record not created: %s", qPrintable(prompts->texts().join('\n')));
        return record;
    }

private slots:
    // The database is rebuilt before the desk starts, for every test and every data row. Tests
    // depend on this when they count whole tables or expect the first client in the register.
    void init()
    {
        test::recreateDatabase(true);
        startDesk(false);
    }
    // Records are locals of the test functions, so they are destroyed before this runs, also when
    // a failed check returns early. The module they were created from therefore outlives them.
    void cleanup() { mod.reset(); }

    // The counter moves when a record is created, not when it is written: starting from 41, the
    // two records get 42 and 43 and the sequence stands at 43, while servizi is still empty.
    void consecutiveNumbers()
    {
        test::execOnOtherDesk({"UPDATE sequence SET id = 41"});
        auto first = newRecord();
        auto second = newRecord();
        QCOMPARE(first->getNumeroScheda(), 42);
        QCOMPARE(second->getNumeroScheda(), 43);
        QCOMPARE(number("SELECT id FROM sequence"), 43);
        QCOMPARE(number("SELECT COUNT(*) FROM servizi"), 0);   // drawn, not yet written
        QVERIFY(prompts->messages.isEmpty());
    }

    // With no row in sequence there is nothing to count up, so create returns null and raises a
    // single error. The message is compared by its beginning only, which leaves the text after it
    // free to vary.
    void numberNotDrawnOpensNothing()
    {
        test::execOnOtherDesk({"DELETE FROM sequence"});
        QVERIFY(!ServiceRecord::create(*mod, "frmServizi"));
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages[0].kind, PromptKind::Error);
        QVERIFY(prompts->messages[0].text.startsWith(
            "Impossibile ottenere il numero di scheda.\r\n\r\nprovare a riavviare il programma per vedere se il "
            "problema si risolve\r\n\r\n"));
    }

    void firstWriteCarriesTheDefaultsAndItsOwnKey()
    {
        // Keys and sheet numbers apart, so that a stale last-insert id shows.
        test::execOnOtherDesk({"ALTER TABLE servizi AUTO_INCREMENT = 500"});
        auto record = newRecord();
        auto other = newRecord();   // its number is now the connection's last insert id
        chooseType(*record, "STAZIONAMENTO");
        // Entering a phase time is what triggers the first write. Until here the record has a
        // sheet number but no row in servizi.
        record->dm().setValue("ora_part", "08.30");

        QCOMPARE(prompts->texts(), QStringList());
        const int key = record->dm().idServizio();
        // The value 500 can come only from the row's own insert. A last-insert id left over from
        // drawing the sheet numbers would be a small number instead.
        QCOMPARE(key, 500);
        const QString row = QString(" FROM servizi WHERE id_servizio=%1").arg(key);
        QCOMPARE(number("SELECT num" + row), record->getNumeroScheda());
        // CONCAT_WS skips NULL arguments, so finding all eight words also proves that none of
        // these columns was left NULL.
        QCOMPARE(text("SELECT CONCAT_WS('|', dae, msa, msaonb, eli, vvf, poliz, vnote, msb)" + row),
                 QString("False|False|False|False|False|False|False|False"));
        QCOMPARE(text("SELECT centralino" + row), QString("n/a"));
        QCOMPARE(number("SELECT pagato" + row), 0);
        QCOMPARE(text("SELECT luogo_partenza" + row), QString("SEDE"));
        QCOMPARE(test::scalarOnOtherDesk("SELECT data_serv" + row).toDate(), QDate::currentDate());
        QVERIFY(QRegularExpression("^\\d\\d\\.\\d\\d$").match(text("SELECT ora_serv" + row)).hasMatch());
        QCOMPARE(text("SELECT CONCAT(tipo, ' ', stato, ' ', ora_part)" + row), QString("STAZIONAMENTO REGOLARE 08.30"));
        // A write caused by a phase time leaves the record open for editing, unlike checkAndSave,
        // which closes it.
        QVERIFY(record->dm().isEditing());

        // The second record's own first write gets its own key.
        chooseType(*other, "STAZIONAMENTO");
        other->dm().setValue("ora_part", "08.31");
        // The first record already took 500, so the next insert must yield 501, and the row under
        // that key must carry the second record's sheet number.
        QCOMPARE(other->dm().idServizio(), 501);
        QCOMPARE(number("SELECT num FROM servizi WHERE id_servizio=501"), other->getNumeroScheda());
    }

    // Each of the seven times, once entered, has to write the record and also set the period's
    // state to the matching word.
    void phaseTimesMoveTheChosenPeriod()
    {
        const int period = putInService("A1", "H24");
        auto record = newRecord();
        chooseType(*record, "118");
        QVERIFY(record->dm().chooseOperationalPeriod(period, true));
        // The two lists are paired by position: ora_part goes with PARTITO, ora_posto with POSTO,
        // and so on. A field added to one needs its word at the same index in the other.
        const QStringList fields{"ora_part", "ora_posto", "ora_caric", "ora_dest", "ora_lib", "ora_rientro", "ora_fine"};
        const QStringList words{"PARTITO", "POSTO", "TRASPORTO", "ATTESA", "LIBERO IN P.S.", "LIBERO IN RIENTRO", "LIBERO"};
        for (int i = 0; i < fields.size(); ++i) {
            // The index is padded to two digits, so i = 3 gives 10.03. Every field gets a
            // different time, and a value stored in the wrong column would show.
            record->dm().setValue(fields[i], QString("10.%1").arg(i, 2, 10, QChar('0')));
            QCOMPARE(stateOf(period), words[i]);
            QCOMPARE(text(QString("SELECT %1 FROM servizi WHERE num=%2").arg(fields[i]).arg(record->getNumeroScheda())),
                     QString("10.%1").arg(i, 2, 10, QChar('0')));
        }
        // Clearing a time writes the record and leaves the state alone.
        record->dm().setValue("ora_posto", QVariant());
        // LIBERO is left from ora_fine, the last time entered. Had clearing ora_posto counted as
        // an entry, the state would have gone back to POSTO.
        QCOMPARE(stateOf(period), QString("LIBERO"));
        QVERIFY(test::scalarOnOtherDesk(QString("SELECT ora_posto FROM servizi WHERE num=%1").arg(record->getNumeroScheda())).isNull());
        record->dm().AggPosizione("IN ITINERE");
        QCOMPARE(text(QString("SELECT posizione FROM orari_disponibilita_mezzi WHERE id_orari=%1").arg(period)),
                 QString("IN ITINERE"));
        QVERIFY(prompts->messages.isEmpty());
    }

    // The same steps as with type 118, but for a STAZIONAMENTO record: a period can be chosen, yet
    // neither a phase time nor a position change reaches it. LIBERO and SEDE are the values
    // putInService stored.
    void standbyRecordMovesNothing()
    {
        const int period = putInService("A1", "H24");
        auto record = newRecord();
        chooseType(*record, "STAZIONAMENTO");
        QVERIFY(record->dm().chooseOperationalPeriod(period, false));
        record->dm().setValue("ora_part", "09.00");
        record->dm().AggPosizione("IN ITINERE");
        QCOMPARE(text(QString("SELECT CONCAT(stato, '/', posizione) FROM orari_disponibilita_mezzi WHERE id_orari=%1").arg(period)),
                 QString("LIBERO/SEDE"));
    }

    // The record is tied to a period key and not to the vehicle. Once that period has ended, later
    // times must change neither the closed period nor the new one of the same vehicle.
    void periodEndedElsewhereIsNotWritten()
    {
        const int period = putInService("A1", "H24");
        auto record = newRecord();
        chooseType(*record, "AUTOMEDICA");
        QVERIFY(record->dm().chooseOperationalPeriod(period, false));
        record->dm().setValue("ora_part", "09.00");
        // Shows that the link worked before the period was ended, so the unchanged states below
        // are due to the ending and not to a link that never existed.
        QCOMPARE(stateOf(period), QString("PARTITO"));
        // Another desk ends the period and puts the vehicle in service again.
        test::execOnOtherDesk({QString("UPDATE orari_disponibilita_mezzi SET fine=NOW(), stato='STACCATO' WHERE id_orari=%1").arg(period)});
        const int next = putInService("A1", "H24");
        record->dm().setValue("ora_posto", "09.10");
        record->dm().AggPosizione("SEDE");
        QCOMPARE(stateOf(period), QString("STACCATO"));
        QCOMPARE(stateOf(next), QString("LIBERO"));
        // The time still goes into the record itself; only the update of the period is dropped,
        // and no prompt tells the operator.
        QCOMPARE(text(QString("SELECT ora_posto FROM servizi WHERE num=%1").arg(record->getNumeroScheda())), QString("09.10"));
        QVERIFY(prompts->messages.isEmpty());
    }

    void vehicleChoiceFillsCrewAndClient_data()
    {
        QTest::addColumn<QString>("convenzione");
        QTest::addColumn<QVariant>("cliente");
        QTest::newRow("EST") << "EST" << QVariant("118 GETTONE");
        QTest::newRow("AGG") << "AGG" << QVariant("118 AGGIUNTIVA");
        QTest::newRow("H16") << "H16" << QVariant("118 H16");
        // An invalid QVariant stands for a client that must stay null, because the test deletes
        // the 118 H24 row from the register first.
        QTest::newRow("H24 without its client") << "H24" << QVariant();
    }

    void vehicleChoiceFillsCrewAndClient()
    {
        QFETCH(QString, convenzione);
        QFETCH(QVariant, cliente);
        // This runs for all the data rows, but matters only for H24; the other agreements look for
        // clients that are still there.
        test::execOnOtherDesk({"DELETE FROM cliente WHERE ragsoc='118 H24'"});
        const int period = putInService("A3", convenzione, "PIAZZA MERCATO");
        auto record = newRecord();
        chooseType(*record, "118");
        QVERIFY(record->dm().chooseOperationalPeriod(period, true));
        dmdServizi &dm = record->dm();
        // Nullness is compared first, since a null client would otherwise pass as an empty string.
        QCOMPARE(dm.value("cliente").isNull(), cliente.isNull());
        if (!cliente.isNull())
            QCOMPARE(dm.value("cliente").toString(), cliente.toString());
        QCOMPARE(dm.value("mezzo").toString(), QString("A3"));
        QCOMPARE(dm.value("luogo_partenza").toString(), QString("PIAZZA MERCATO"));
        QCOMPARE(dm.value("cs").toString(), QString("ROSSI MARIO"));
        QCOMPARE(dm.value("centralino").toString(), QString("RICCI PAOLO"));
        // putInService stores NULL for milite2, and the null must arrive in the record as a null
        // and not as empty text.
        QVERIFY(dm.value("milite2").isNull());
        // The crew was inserted with the default m_dae, and the record takes this as the text
        // True, not as the device code. A record without a chosen vehicle has False here.
        QCOMPARE(dm.value("dae").toString(), QString("True"));
        QCOMPARE(dm.chosenPeriod(), std::optional<int>(period));
    }

    // Fills a record of type 118 from both the crew and the operator, then changes it to TRASPORTO
    // and checks which fields are emptied, which stay and what reaches the database.
    void typeChangeAfterDeparture()
    {
        const int period = putInService("A1", "EST");
        auto record = newRecord();
        dmdServizi &dm = record->dm();
        chooseType(*record, "118");
        QVERIFY(dm.chooseOperationalPeriod(period, true));
        const QVariantMap filled{{"num118", "77"}, {"luogo", "VIA ROMA"}, {"luogo_citta", "TRADATE (VA)"}, {"km", 9},
                                 {"milite2", "GALLI STEFANO"}, {"ora_caric", "10.05"}, {"ora_dest", "10.20"},
                                 {"destinaz", "H. CIVILE"}, {"destinaz_citta", "VARESE (VA)"}, {"trasp_r", "VERDE"},
                                 {"costo", 60.0}, {"pagato", 1}, {"stato", "REGOLARE"}, {"ora_part", "10.00"}};
        for (auto it = filled.cbegin(); it != filled.cend(); ++it)
            dm.setValue(it.key(), it.value());
        addPerson(dm, "PAZIENTE UNO");

        // The replacing flag is the point of the test: the type is changed after the departure
        // time was entered, on a record that is already stored.
        chooseType(*record, "TRASPORTO", true);

        for (const char *field : {"cs", "milite", "milite2", "cliente", "ora_caric", "destinaz", "destinaz_citta",
                                  "ora_dest", "trasp_r", "costo"})
            QVERIFY2(dm.value(field).isNull(), field);
        // The paid flag goes back to 0 and not to null, as in a newly written record.
        QCOMPARE(dm.value("pagato").toInt(), 0);
        QCOMPARE(dm.value("stato").toString(), QString("REGOLARE"));
        QCOMPARE(dm.DataSetTrasport->count(), 0);
        // The driver and the switchboard operator come from the same crew row as cs and milite,
        // yet they survive the change while those two are cleared. The departure time stays as
        // well.
        const QVariantMap kept{{"autista", "BIANCHI LUCA"}, {"centralino", "RICCI PAOLO"}, {"mezzo", "A1"},
                               {"num118", "77"}, {"luogo", "VIA ROMA"}, {"km", 9}, {"ora_part", "10.00"}};
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            QCOMPARE(dm.value(it.key()).toString(), it.value().toString());
        // Clearing the two times wrote the record with the new type.
        const QString row = QString(" FROM servizi WHERE num=%1").arg(record->getNumeroScheda());
        QCOMPARE(text("SELECT CONCAT(tipo, '/', ora_part)" + row), QString("TRASPORTO/10.00"));
        QVERIFY(test::scalarOnOtherDesk("SELECT cs" + row).isNull());
        QVERIFY(test::scalarOnOtherDesk("SELECT ora_caric" + row).isNull());
        // The person was still pending when the type changed, so dropping the row must leave
        // nothing behind in the table.
        QCOMPARE(number("SELECT COUNT(*) FROM trasport"), 0);
    }

    // Without a type the first write is refused with a warning that names the missing field. The
    // time stays in the record, so the operator need not type it again.
    void phaseTimeBeforeTheTypeIsRefused()
    {
        auto record = newRecord();
        record->dm().setValue("ora_part", "07.00");
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages[0].kind, PromptKind::Warning);
        QCOMPARE(prompts->messages[0].text,
                 QString("Attenzione, completare tutti i campi.\r\n\r\nCampi obbligatori senza valore: Tipologia"));
        QCOMPARE(number("SELECT COUNT(*) FROM servizi"), 0);
        QCOMPARE(record->dm().value("ora_part").toString(), QString("07.00"));
    }

    // Walks through the checks in the order they are made, removing one obstacle at a time: the
    // missing end time, then the question about zero kilometres, then the missing person, and
    // finally the save.
    void registraRunsTheChecksThenSaves()
    {
        auto record = newRecord();
        dmdServizi &dm = record->dm();
        chooseType(*record, "TRASPORTO");
        fillTransport(dm);
        QCOMPARE(record->checkAndSave(), ServiceRecord::Outcome::Refused);
        QCOMPARE(prompts->texts(), QStringList{"Attenzione!\r\nNon sono stati inseriti degli orari: Ora di fine"});

        prompts->clear();
        dm.setValue("ora_fine", "12.00");
        dm.setValue("km", 0);
        QCOMPARE(record->checkAndSave(), ServiceRecord::Outcome::Refused);   // the km question answered No
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages[0].kind, PromptKind::Confirmation);
        QCOMPARE(prompts->messages[0].text, QString("Attenzione!\r\nIl valore dei KM percorsi e uguale a zero, continuare?"));

        prompts->clear();
        // Answers the kilometre question, so that the refusal that follows comes from the next
        // check, the one for persons.
        prompts->queue(PromptAnswer::Yes);
        QCOMPARE(record->checkAndSave(), ServiceRecord::Outcome::Refused);
        QCOMPARE(prompts->texts().last(), QString("Inserire i dati della persona trasportata."));

        prompts->clear();
        // The earlier Yes is not remembered: checkAndSave asks about the kilometres again at every
        // call, so an answer is queued again.
        prompts->queue(PromptAnswer::Yes);
        addPerson(dm, "PAZIENTE UNO", 1);
        QCOMPARE(record->checkAndSave(), ServiceRecord::Outcome::Saved);
        QVERIFY(!dm.isEditing());
        const int key = dm.idServizio();
        // A person's row carries both the record's key and its sheet number, and both have to be
        // filled in at the save.
        QCOMPARE(number(QString("SELECT COUNT(*) FROM trasport WHERE id_servizio=%1 AND num=%2 AND socio=1")
                            .arg(key).arg(record->getNumeroScheda())), 1);
        QCOMPARE(text(QString("SELECT CONCAT(tipo, '/', cliente, '/', km) FROM servizi WHERE id_servizio=%1").arg(key)),
                 QString("TRASPORTO/RSA VILLA SERENA/0"));
    }

    // The save covers the record, the vehicle's period and the persons. One refused row must undo
    // all three on the server and keep everything in memory, so that the operator can correct it
    // and save again.
    void failureInTheMiddleStoresNothing()
    {
        const int period = putInService("A1", "H24");
        auto record = newRecord();
        dmdServizi &dm = record->dm();
        chooseType(*record, "TRASPORTO");
        QVERIFY(dm.chooseOperationalPeriod(period, false));
        fillTransport(dm);
        dm.setValue("ora_fine", "12.00");   // the record is written here
        const int key = dm.idServizio();
        QVERIFY(key > 0);
        // Changed after the first write, so the server still has DIALISI while the record holds
        // VISITA. This difference is what shows later whether the record's update was undone.
        dm.setValue("motivo", "VISITA");
        // The vehicle is being taken out of service with the record.
        dm.DataSetOrariDispo->setValue("fine", QDateTime::currentDateTime());
        dm.DataSetOrariDispo->setValue("stato", "STACCATO");
        addPerson(dm, "PAZIENTE UNO");
        addPerson(dm, QString("X").repeated(60));   // longer than the column: refused by the server

        QVERIFY(!record->Save());
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages[0].kind, PromptKind::Error);
        QVERIFY(prompts->messages[0].text.startsWith("Database unknown error.\r\n\r\n"));
        QCOMPARE(text(QString("SELECT motivo FROM servizi WHERE id_servizio=%1").arg(key)), QString("DIALISI"));
        // The first person was acceptable on its own; zero rows means that it was not kept either.
        QCOMPARE(number("SELECT COUNT(*) FROM trasport"), 0);
        QVERIFY(test::scalarOnOtherDesk(QString("SELECT fine FROM orari_disponibilita_mezzi WHERE id_orari=%1").arg(period)).isNull());
        // The operator's data are all still there.
        QVERIFY(dm.isEditing());
        QCOMPARE(dm.value("motivo").toString(), QString("VISITA"));
        QCOMPARE(dm.DataSetTrasport->count(), 2);
        // The rows must still count as pending after the undo. If they were marked as saved, the
        // second Save would skip them and the persons would be lost.
        QCOMPARE(dm.DataSetTrasport->pendingCount(), 2);
        QVERIFY(dm.DataSetOrariDispo->hasPendingChanges());

        prompts->clear();
        // Rows count from 0, so index 1 is the person with the overlong name; the first one needs
        // no change.
        dm.DataSetTrasport->setValue(1, "nominativo", "PAZIENTE DUE");
        QVERIFY(record->Save());
        // Exactly two rows: the retry stores both persons and does not double the first.
        QCOMPARE(number(QString("SELECT COUNT(*) FROM trasport WHERE id_servizio=%1").arg(key)), 2);
        QCOMPARE(stateOf(period), QString("STACCATO"));
        QCOMPARE(text(QString("SELECT motivo FROM servizi WHERE id_servizio=%1").arg(key)), QString("VISITA"));
    }

    void requiredPersonFieldsAreCheckedFirst()
    {
        auto record = newRecord();
        dmdServizi &dm = record->dm();
        chooseType(*record, "TRASPORTO");
        fillTransport(dm);
        dm.setValue("ora_fine", "12.00");
        // The row is added directly and not through addPerson, which would fill the street and
        // town that must be missing here.
        const int row = dm.addTrasportato();
        dm.DataSetTrasport->setValue(row, "nominativo", "SENZA INDIRIZZO");
        QVERIFY(!record->Save());
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages[0].kind, PromptKind::Warning);
        // Persons are numbered from 1 in the message, so row 0 appears as number 1. The missing
        // fields are named by their labels: paese is shown as Comune.
        QCOMPARE(prompts->messages[0].text, QString("Attenzione, completare tutti i campi.\r\n\r\nCampi obbligatori senza "
                                                    "valore.\r\nTrasportato n. 1: Indirizzo, Comune"));
        QCOMPARE(number("SELECT COUNT(*) FROM trasport"), 0);
        QCOMPARE(dm.DataSetTrasport->count(), 1);
    }

    // Follows one dialog session from start to undo. The editor works directly on the record's
    // DataSetTrasport, so its effects are read there, and the database is queried only after a
    // save or a pending deletion.
    void transportedPersonsDialog()
    {
        auto record = newRecord();
        dmdServizi &dm = record->dm();
        chooseType(*record, "TRASPORTO");
        TransportedEditor editor(dm);
        editor.start();   // no person yet: one is being added
        QVERIFY(editor.editing());
        QCOMPARE(dm.DataSetTrasport->count(), 1);
        QCOMPARE(dm.DataSetTrasport->value("socio").toInt(), 0);
        // While a row is being edited, adding and leaving are blocked; it has to be saved or
        // undone first.
        QVERIFY(!editor.canNew() && !editor.canBack() && editor.canSave() && editor.canUndo());

        // A refused save keeps the person and says why.
        editor.setField("nominativo", "BRAMBILLA GIUSEPPE");
        QVERIFY(!editor.acnSave());
        QVERIFY(prompts->texts().last().startsWith("Attenzione, completare tutti i campi."));
        QCOMPARE(dm.DataSetTrasport->value("nominativo").toString(), QString("BRAMBILLA GIUSEPPE"));
        QVERIFY(editor.editing());

        // The postcode comes from the street register, only while empty.
        editor.setField("indirizzo", "VIA GARIBALDI 40");
        editor.setField("paese", "TRADATE");
        // The lookup runs when the town is entered, so the street and town fields must be set
        // before this call.
        editor.townEntered("TRADATE");
        QCOMPARE(dm.DataSetTrasport->value("cap").toInt(), 21049);
        // A value typed by the operator wins: entering the same town again must not bring back
        // 21049.
        editor.setField("cap", 21000);
        editor.townEntered("TRADATE");
        QCOMPARE(dm.DataSetTrasport->value("cap").toInt(), 21000);
        editor.townEntered("PAESE SCONOSCIUTO");

        // Saved before the record was ever written: the record goes first.
        prompts->clear();
        QVERIFY(editor.acnSave());
        QVERIFY(prompts->messages.isEmpty());
        // A person's row needs id_servizio, which exists only after the record's first write, so
        // saving the person has to write the record as well.
        const int key = dm.idServizio();
        QVERIFY(key > 0);
        QCOMPARE(number(QString("SELECT COUNT(*) FROM trasport WHERE id_servizio=%1 AND nominativo='BRAMBILLA GIUSEPPE'").arg(key)), 1);

        // A member chosen in the search fills the row and ticks "Socio".
        editor.acnNew();
        editor.applyMember({"CONTI MARIA", "VIA ROMA 3", QDate(1952, 8, 1), 22070, "LOCATE VARESINO", "COMO"});
        QCOMPARE(dm.DataSetTrasport->value("socio").toInt(), 1);
        QCOMPARE(dm.DataSetTrasport->value("paese").toString(), QString("LOCATE VARESINO"));
        // Closing with a row being edited asks; Cancel stays, No drops the row.
        QVERIFY(!editor.requestClose());
        QCOMPARE(prompts->messages.last().text, QString("Attenzione modifiche non salvate, salvare prima di uscire?"));
        QCOMPARE(prompts->messages.last().buttons, PromptButtons::YesNoCancel);
        prompts->queue(PromptAnswer::No);
        QVERIFY(editor.requestClose());
        // Only the person saved earlier is left; the member just filled in was never saved.
        QCOMPARE(dm.DataSetTrasport->count(), 1);

        // A deletion stays pending until saved.
        editor.acnDelete();
        QCOMPARE(dm.DataSetTrasport->count(), 0);
        // The row has left the dataset but is still in the table, which is why acnUndo can bring
        // it back.
        QCOMPARE(number("SELECT COUNT(*) FROM trasport"), 1);
        editor.acnUndo();
        QCOMPARE(dm.DataSetTrasport->count(), 1);
    }

    void cancellationKeepsTheNumber()
    {
        auto record = newRecord();
        dmdServizi &dm = record->dm();
        chooseType(*record, "118");
        // Taken before the cancellation, because the cancelled record is expected to have its
        // service time as the end time too.
        const QString oraServ = dm.value("ora_serv").toString();
        auto dialog = [&](bool chooseReason) {
            return [&, chooseReason](dmdServizi &d) {
                Cancellation cancellation(d);
                // The type 118 is not accepted as a reason, so the first confirm fails and raises
                // the prompt. With a reason set in tipo, the second confirm succeeds.
                if (!cancellation.confirm()) {   // no reason yet
                    if (!chooseReason) {
                        cancellation.reject();
                        return false;
                    }
                    d.setValue("tipo", "SCHEDA DUPLICATA");
                }
                return cancellation.confirm();
            };
        };
        QCOMPARE(record->cancelService(dialog(false)), ServiceRecord::Outcome::Refused);
        // Rejecting puts the previous type back, so the record can go on as an ordinary service.
        QCOMPARE(dm.value("tipo").toString(), QString("118"));
        QCOMPARE(prompts->messages.last().text, QString("Specificare il motivo."));
        QCOMPARE(prompts->messages.last().buttons, PromptButtons::Cancel);

        QCOMPARE(record->cancelService(dialog(true)), ServiceRecord::Outcome::Saved);
        const QString row = QString(" FROM servizi WHERE num=%1").arg(record->getNumeroScheda());
        QCOMPARE(number("SELECT deleted" + row), 1);
        // The row is kept under its number and marked deleted. Text fields not filled in become
        // n/a and the kilometres 0, while the client is the first by name in the register.
        QCOMPARE(text("SELECT CONCAT_WS('|', tipo, mezzo, cliente, motivo, luogo, luogo_citta, autista, stato, km, ora_fine)" + row),
                 QString("SCHEDA DUPLICATA|n/a|%1|n/a|n/a|n/a|n/a|n/a|0|%2")
                     .arg(text("SELECT ragsoc FROM cliente ORDER BY ragsoc LIMIT 1"), oraServ));
    }

    void priceWrittenOnlyWhileLiveAndEdited()
    {
        auto record = newRecord();
        dmdServizi &dm = record->dm();
        chooseType(*record, "TRASPORTO");
        dm.setValue("km", 10);
        dm.setValue("milite", "VERDI ANNA");
        addPerson(dm, "UNO", 0);
        addPerson(dm, "DUE", 1);
        dm.CalcolaCosto(3);
        // demo row of code 3: 15 + 10 x 0.45 + 10 + 1 x 5, less 10 percent
        const double expected = (15 + 10 * 0.45 + 10 + 5) - (15 + 10 * 0.45 + 10 + 5) * 10 / 100;
        QCOMPARE(dm.value("costo").toDouble(), expected);

        // The parameter takes effect only on refresh. With this template loaded, the calculation
        // must leave 31.05 in the record and not put the template's price there.
        dm.qryModelli->setParam("id_modello", 3);   // a template priced 45
        dm.qryModelli->refresh();
        dm.CalcolaCosto(3);
        QCOMPARE(dm.value("costo").toDouble(), expected);

        // Once the record is no longer being edited, CalcolaCosto must not touch the price. The
        // 1.0 set by hand differs from any earlier result, so an overwrite would show.
        dm.setEditing(false);
        dm.setValue("costo", 1.0);
        dm.CalcolaCosto(5);
        QCOMPARE(dm.value("costo").toDouble(), 1.0);
    }
};

// The tests need an event loop but no windows, so the main function creates a QCoreApplication.
// The moc file is included below because the class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_GUILESS_MAIN(RecordTest)
#include "test_services_record.moc"
