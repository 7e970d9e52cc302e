// Service templates on the real database: a template fills a transport
// record and fixes its price; the registry window's search ignores case and
// follows the list's order, sorting, save with the trip word, the hospital
// and new-client buttons, a failed store that keeps the operator's data,
// delete, cancel and close questions.
#include "registries/ServiceTemplates.h"
#include "registries/ui/FrmCliente.h"
#include "registries/ui/FrmModelli.h"
#include "registries/ui/FrmOspedali.h"
#include "data/UnitOfWork.h"
#include "shell/ui/Application.h"
#include "tests/support/Modal.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Widgets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace quadrillo;
using test::child;
using test::whenModal;

namespace {
// Selecting the old content first makes the typed keys replace it. An empty text sends no keys, so
// it leaves the field as it was instead of clearing it.
void type(QWidget &window, const char *edit, const QString &text)
{
    auto *line = child<QLineEdit>(window, edit);
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, text);
}

// QPushButton::click() runs the connected slots before it returns and does nothing on a disabled
// button. A button that opens a modal window therefore holds the test here until that window
// closes.
void click(QWidget &window, const char *button)
{
    child<QPushButton>(window, button)->click();
}

QString text(QWidget &window, const char *edit)
{
    return child<QLineEdit>(window, edit)->text();
}

// Reads one value by SQL instead of through the window's datasets, so a check compares what was
// stored and not what the editors still hold.
QVariant other(const QString &sql)
{
    return test::scalarOnOtherDesk(sql);
}

// Reads each row by its index through a const reference, so the list's current row stays where it
// is; sortOrders checks that row right after calling this.
QList<int> listIds(const DataSet &list)
{
    QList<int> ids;
    for (int row = 0; row < list.count(); ++row)
        ids << list.value(row, QStringLiteral("id_modello")).toInt();
    return ids;
}
} // namespace

// The inherited desk supplies mod and prompts. A test queues its answers in prompts before the
// click that asks, and reads the questions back from there afterwards.
class TemplatesTest : public QObject, test::Desk {
    Q_OBJECT

    void noPrompts() const { QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n'))); }

private slots:
    // Qt Test calls this before each test function and again for each data row, so a test can rely
    // on exactly the seeded templates 1, 2 and 3 whatever ran before it. The tables must exist
    // before the desk starts on them.
    void init()
    {
        test::recreateDatabase(true);
        startDesk();
        // A failed check inside noPrompts() returns only from that helper, but Qt Test then skips
        // the test function, so no test starts with a stray message in prompts.
        noPrompts();
    }
    void cleanup() { stopDesk(); }

    // ---- applying a template to a transport record

    void templateFillsTransportRecord_data()
    {
        // The columns person, costo and priceRuns are expected results. The price tells which path
        // was taken: 60 is written by the price callback, 12.5 or 30 is copied from the template,
        // and 7 is the record's own price left alone.
        QTest::addColumn<int>("templateId");
        QTest::addColumn<QString>("change");   // run on the template first
        QTest::addColumn<bool>("outward");
        QTest::addColumn<QString>("person");    // empty: no person added
        QTest::addColumn<double>("costo");
        QTest::addColumn<int>("priceRuns");
        // A template price of 0 counts as no fixed price: the callback runs once and its 60 is
        // what gets stored.
        QTest::newRow("outward, price 0 runs the price rule")
            << 1 << "" << true << "BRAMBILLA GIUSEPPE" << 60.0 << 1;
        QTest::newRow("return, fixed price 12.5")
            << 2 << "UPDATE modelli SET costo=12.5 WHERE id=2" << false << "BRAMBILLA GIUSEPPE" << 12.5 << 0;
        // Without a name the template still has an address, so a person is added under the
        // placeholder "da inserire". The price of 30 is copied and the callback stays unused.
        QTest::newRow("no name: placeholder")
            << 1 << "UPDATE modelli SET nominativo=NULL, costo=30 WHERE id=1" << true << "da inserire" << 30.0 << 0;
        // Any trip word but "ANDATA" has to come out as not outward; "ALTRO" stands for a word the
        // window itself does not write.
        QTest::newRow("other trip word is a return")
            << 2 << "UPDATE modelli SET viaggio='ALTRO' WHERE id=2" << false << "BRAMBILLA GIUSEPPE" << 60.0 << 1;
        // Without an address no person is added and the price is neither copied nor worked out:
        // the record keeps its 7, although template 3 has a price of 45.
        QTest::newRow("no patient address: service data only")
            << 3 << "" << true << "" << 7.0 << 0;
    }

    void templateFillsTransportRecord()
    {
        QFETCH(int, templateId);
        QFETCH(QString, change);
        QFETCH(bool, outward);
        QFETCH(QString, person);
        QFETCH(double, costo);
        QFETCH(int, priceRuns);
        // The change has to be in the table before loadTemplate reads the row, or the seeded
        // values would be applied.
        if (!change.isEmpty())
            test::execOnOtherDesk({change});

        // The query is bound to one template through :id_modello; loadTemplate gets the id to
        // read, and exactly one row must come back before the template is applied.
        DataSet qryModelli(mod->connection(), QStringLiteral("qryModelli"));
        qryModelli.setSql(QStringLiteral("SELECT * FROM quadrillo_5.modelli WHERE id = :id_modello"));
        loadTemplate(qryModelli, templateId);
        QCOMPARE(qryModelli.count(), 1);

        DataSet *service = mod->DataSetServizi;
        DataSet *transported = mod->DataSetTrasport;
        service->open();   // (the editors read by a key are opened by their window)
        transported->open();
        service->appendRow();
        // The same 501 is set on the service and on the pending person, and the final check
        // expects it on the person who replaces that one.
        service->setValue(QStringLiteral("num"), 501);
        service->setValue(QStringLiteral("tipo"), QStringLiteral("TRASPORTO"));
        // 7 differs from every price a template or the callback can give here, so an untouched
        // price can be told from a copied one.
        service->setValue(QStringLiteral("costo"), 7.0);
        transported->appendRow();   // a pending person the template replaces
        transported->setValue(QStringLiteral("nominativo"), QStringLiteral("VECCHIO"));
        transported->setValue(QStringLiteral("indirizzo"), QStringLiteral("VIA VECCHIA 1"));
        transported->setValue(QStringLiteral("paese"), QStringLiteral("TRADATE"));
        transported->setValue(QStringLiteral("num"), 501);

        QStringList order;
        // Connected only after the record is set up, so the log holds nothing but the writes made
        // by applyTemplate, in the order it makes them.
        connect(service, &DataSet::valueChanged, this, [&](int, const QString &field) { order << field; });
        int priceRan = 0;
        // The callback takes the place of the real price rule. It counts its calls and writes 60
        // into the same service row, so both the decision to run it and its effect can be checked.
        const TemplateApplication applied = applyTemplate(qryModelli, *service, *transported, [&] {
            ++priceRan;
            service->setValue(QStringLiteral("costo"), 60.0);   // what the price rule would write
        });
        // The lambda holds references to locals of this function, while service belongs to the
        // desk and outlives it. Disconnecting here also keeps the writes of the later store out of
        // the log.
        disconnect(service, &DataSet::valueChanged, this, nullptr);

        QCOMPARE(applied.outward, outward);
        QCOMPARE(applied.personAdded, !person.isEmpty());
        QCOMPARE(priceRan, priceRuns);
        // The price counts as copied only when a person was added and the callback did not run,
        // which is so for the rows with 12.5 and 30.
        QCOMPARE(applied.priceCopied, !person.isEmpty() && priceRuns == 0);
        // The fields, in their order (ora_fine before ora_serv), then the price.
        QCOMPARE(order.mid(0, 9), QStringList({"cliente", "luogo", "luogo_citta", "motivo", "destinaz", "destinaz_citta",
                                               "km", "ora_fine", "ora_serv"}));
        // Each pair is the service field and the template column it comes from. Only cliente has a
        // source of another name, richiedente. These fields are copied in the row without an
        // address too.
        for (const char *pair : {"cliente=richiedente", "luogo=luogo", "luogo_citta=luogo_citta", "motivo=motivo",
                                 "destinaz=destinaz", "destinaz_citta=destinaz_citta", "km=km", "ora_fine=ora_fine",
                                 "ora_serv=ora_serv"}) {
            const QStringList names = QString::fromLatin1(pair).split(u'=');
            QCOMPARE(service->value(names[0]).toString(), qryModelli.value(names[1]).toString());
        }

        // Stored with the record, in one transaction.
        UnitOfWork::apply(mod->connection(), {service, transported});
        // The test never sets id_servizio, so it can be read only after the store has given the
        // service its key. The person is then looked up by the same key, which proves that both
        // rows were linked while being stored.
        const int id = service->value(QStringLiteral("id_servizio")).toInt();
        QCOMPARE(other(QStringLiteral("SELECT costo FROM servizi WHERE id_servizio=%1").arg(id)).toDouble(), costo);
        // When no person is added, the pending "VECCHIO" must survive and be stored with the
        // service.
        if (person.isEmpty()) {
            QCOMPARE(other(QStringLiteral("SELECT GROUP_CONCAT(nominativo) FROM trasport WHERE id_servizio=%1").arg(id))
                         .toString(),
                     QStringLiteral("VECCHIO"));
        } else {
            // COUNT(*) of 1 shows that the pending person was replaced and not joined by a second
            // one, and MAX just reads that single row. CONCAT_WS leaves out NULL values, so a
            // missing field would shorten the string and fail the comparison.
            QCOMPARE(other(QStringLiteral("SELECT CONCAT_WS('|', COUNT(*), MAX(nominativo), MAX(indirizzo), MAX(cap), "
                                          "MAX(paese), MAX(socio), MAX(num)) FROM trasport WHERE id_servizio=%1")
                               .arg(id))
                         .toString(),
                     QStringLiteral("1|%1|VIA GARIBALDI 40|21049|TRADATE|0|501").arg(person));
        }
    }

    // ---- the registry window

    void searchIgnoresCaseInTheListOrder_data()
    {
        // sortField and direction are indexes into the two combo boxes: field 0 is the identifier
        // and 2 the order of insertion; direction 0 is ascending and 1 descending.
        QTest::addColumn<int>("sortField");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("expected");   // -1: not found
        QTest::newRow("lower case finds upper case") << 0 << 0 << "dial" << 1;
        QTest::newRow("mixed case") << 0 << 0 << "ViSiTa r" << 3;
        // In descending insertion order the list runs 3, 2, 1, and both 2 and 1 match "DIALISI".
        // The first match from the top is 2, not the lowest id.
        QTest::newRow("first of several in the current order") << 2 << 1 << "DIALISI" << 2;
        // Templates 1 and 2 carry the name BRAMBILLA GIUSEPPE, but only the start of the
        // identifier is compared, so the name does not lead to them.
        QTest::newRow("prefix only") << 0 << 0 << "brambilla" << -1;
    }

    void searchIgnoresCaseInTheListOrder()
    {
        QFETCH(int, sortField);
        QFETCH(int, direction);
        QFETCH(QString, search);
        QFETCH(int, expected);
        FrmModelli w(*mod);
        w.show();
        child<QComboBox>(w, "cmbOrdina")->setCurrentIndex(sortField);
        child<QComboBox>(w, "cmbDirezione")->setCurrentIndex(direction);
        DataSet &list = w.registry().list();
        // Starting on the last row with its record loaded makes the search look above the current
        // row too. In the order 3, 2, 1 it starts on 1 and must land on 2.
        list.setCurrentRow(list.count() - 1);
        w.registry().loadCurrent();
        const int before = w.registry().record().value(QStringLiteral("id")).toInt();

        QTest::keyClicks(child<QLineEdit>(w, "edtCerca"), search);
        QTest::keyClick(child<QLineEdit>(w, "edtCerca"), Qt::Key_Return);

        const int loaded = w.registry().record().value(QStringLiteral("id")).toInt();
        // A search without a match leaves the loaded record as it was and quotes the text just as
        // it was typed, in lower case.
        if (expected < 0) {
            QCOMPARE(loaded, before);
            QCOMPARE(prompts->texts(),
                     QStringList{QStringLiteral("Nessun modello trovato con identificativo \"%1\".").arg(search)});
        } else {
            noPrompts();
            QCOMPARE(loaded, expected);
            QCOMPARE(list.value(QStringLiteral("id_modello")).toInt(), expected);
            // Record, list and grid must all move to the match. The grid's row number is used
            // directly as a row of the list, so the two have to keep the same order.
            const QModelIndex current = child<QTableView>(w, "grdModelli")->currentIndex();
            QCOMPARE(list.value(current.row(), QStringLiteral("id_modello")).toInt(), expected);
        }
        click(w, "btnPulisci");
        QCOMPARE(text(w, "edtCerca"), QString());
    }

    void sortOrders_data()
    {
        // Indexes of the combo boxes: fields 0 to 3 are identifier, name, insertion and trip;
        // directions 0 to 2 are ascending, descending and none.
        QTest::addColumn<int>("sortField");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QList<int>>("ids");
        // Ascending gives 1, 2, 3, yet descending gives 3, 1, 2 and not 3, 2, 1: templates 1 and 2
        // tie on the identifier, so turning the direction does not swap them.
        QTest::newRow("identificativo descending") << 0 << 1 << QList<int>{3, 1, 2};
        QTest::newRow("nominativo ascending") << 1 << 0 << QList<int>{3, 1, 2};
        QTest::newRow("inserimento descending") << 2 << 1 << QList<int>{3, 2, 1};
        QTest::newRow("inserimento, no direction") << 2 << 2 << QList<int>{1, 2, 3};
        // The trip field brings no ordering of its own, so the chosen descending direction has no
        // effect on it.
        QTest::newRow("viaggio: as the server returns") << 3 << 1 << QList<int>{1, 2, 3};
    }

    void sortOrders()
    {
        QFETCH(int, sortField);
        QFETCH(int, direction);
        QFETCH(QList<int>, ids);
        FrmModelli w(*mod);
        w.show();
        DataSet &list = w.registry().list();
        QCOMPARE(listIds(list), (QList<int>{1, 2, 3}));   // by identificativo at first
        // Row 1 holds id 2 at first. After a sort to 3, 1, 2 that template is in row 2, and the
        // list must have followed it there by id instead of staying on row 1.
        list.setCurrentRow(1);
        const int standing = list.value(QStringLiteral("id_modello")).toInt();
        child<QComboBox>(w, "cmbOrdina")->setCurrentIndex(sortField);
        child<QComboBox>(w, "cmbDirezione")->setCurrentIndex(direction);
        QCOMPARE(listIds(list), ids);
        QCOMPARE(list.value(QStringLiteral("id_modello")).toInt(), standing);
        QCOMPARE(child<QLabel>(w, "lblTotali")->text(), QStringLiteral("3"));
    }

    // A new template typed in lower case, with a hospital, a client
    // registered from the window and "Ritorno": stored in upper case with
    // "RITORNO"; a stored trip word other than "ANDATA" shows "Ritorno".
    void newTemplateIsStoredWithItsTrip()
    {
        FrmModelli w(*mod);
        w.show();
        // A new template opens the details page with its fields enabled and "Andata" already
        // chosen. Chiudi is disabled, so the edit has to end through Salva or Annulla.
        click(w, "btnNuovo");
        QCOMPARE(child<QTabWidget>(w, "pgcModelli")->currentWidget()->objectName(), QStringLiteral("tabDettagli"));
        QVERIFY(child<QGroupBox>(w, "grpModifica")->isEnabled());
        QVERIFY(!child<QPushButton>(w, "btnChiudi")->isEnabled());
        QVERIFY(child<QRadioButton>(w, "rdoAndata")->isChecked());
        type(w, "edtIdentificativo", QStringLiteral("fisio rossi"));
        type(w, "edtNominativo", QStringLiteral("rossi anna"));
        type(w, "edtIndirizzo", QStringLiteral("via roma 3"));
        type(w, "edtPaese", QStringLiteral("tradate"));
        type(w, "edtCap", QStringLiteral("21049"));
        // Eight digits without separators, day first: 05031950 is shown as 05/03/1950 after the
        // save and stored as 1950-03-05.
        type(w, "edtDatan", QStringLiteral("05031950"));
        type(w, "edtMotivo", QStringLiteral("fisioterapia"));
        type(w, "edtLuogo", QStringLiteral("via roma n. 3"));
        type(w, "edtKm", QStringLiteral("14"));
        // The price is typed with a decimal comma and must reach the table as the number 12.5.
        type(w, "edtCosto", QStringLiteral("12,5"));
        type(w, "edtOraServ", QStringLiteral("08.30"));

        // The handler has to be set before the click, because the click returns only once the
        // picker is closed. choose() takes a row counted from 0, so 2 is the third hospital.
        whenModal<FrmOspedali>([](FrmOspedali &picker) {
            picker.choose(2);
            click(picker, "btnOk");
        });
        click(w, "btnOspedaleA");
        QCOMPARE(text(w, "edtDestinaz"), QStringLiteral("H. MAGGIORE"));
        QCOMPARE(text(w, "edtDestinazCitta"), QStringLiteral("BUSTO ARSIZIO (VA)"));
        QCOMPARE(text(w, "edtIdentificativo"), QStringLiteral("FISIO ROSSI"));   // kept across the pick

        // The handler must also close the client window, or the click below would never return.
        // The name is typed in lower case and comes back in capitals as the chosen client.
        whenModal<FrmCliente>([](FrmCliente &clients) {
            QTest::keyClicks(child<QLineEdit>(clients, "RAGSOC"), QStringLiteral("studio fisio"));
            click(clients, "btnSalva");
            click(clients, "btnChiudi");
        });
        click(w, "btnNuovoCliente");
        QCOMPARE(child<QComboBox>(w, "cmbRichiedente")->currentText(), QStringLiteral("STUDIO FISIO"));

        child<QRadioButton>(w, "rdoRitorno")->click();
        click(w, "btnSalva");
        noPrompts();

        // The seed holds three templates, so the new one gets id 4. All fields are compared in one
        // string, and a column left NULL would drop out of it and shift the rest.
        QCOMPARE(other(QStringLiteral(
                           "SELECT CONCAT_WS('|', identificativo, nominativo, indirizzo, paese, cap, datan, motivo, "
                           "luogo, destinaz, destinaz_citta, km, costo, viaggio, richiedente, ora_serv) "
                           "FROM modelli WHERE id=4"))
                     .toString(),
                 QStringLiteral("FISIO ROSSI|ROSSI ANNA|VIA ROMA 3|TRADATE|21049|1950-03-05|FISIOTERAPIA|VIA ROMA N. 3|"
                                "H. MAGGIORE|BUSTO ARSIZIO (VA)|14|12.5|RITORNO|STUDIO FISIO|08.30"));
        // After the save the window leaves editing and stands on the stored template. "FISIO
        // ROSSI" sorts before "VISITA RSA", so the new row is not the last one and has to be found
        // by its id.
        QCOMPARE(w.registry().state(), TemplateRegistry::State::Browsing);
        QVERIFY(!child<QGroupBox>(w, "grpModifica")->isEnabled());
        QCOMPARE(w.registry().record().value(QStringLiteral("id")).toInt(), 4);
        QCOMPARE(w.registry().list().value(QStringLiteral("id_modello")).toInt(), 4);
        QCOMPARE(child<QLabel>(w, "lblTotali")->text(), QStringLiteral("4"));
        QVERIFY(child<QRadioButton>(w, "rdoRitorno")->isChecked());
        QCOMPARE(text(w, "edtDatan"), QStringLiteral("05/03/1950"));

        // Another desk's trip word other than "ANDATA" shows "Ritorno"; a
        // change keeps the other fields as they were.
        test::execOnOtherDesk({QStringLiteral("UPDATE modelli SET viaggio='X' WHERE id=3")});
        child<QTabWidget>(w, "pgcModelli")->setCurrentIndex(0);   // from the list page
        // Template 4 is still the loaded record here. Modifica pressed on the list page must load
        // the list's current row, 3, before the editing starts.
        w.registry().list().locate(QStringLiteral("id_modello"), 3);
        click(w, "btnModifica");
        QCOMPARE(text(w, "edtIdentificativo"), QStringLiteral("VISITA RSA"));
        QVERIFY(child<QRadioButton>(w, "rdoRitorno")->isChecked());
        child<QRadioButton>(w, "rdoAndata")->click();
        click(w, "btnSalva");
        // Only the trip may change. IFNULL makes the missing birth date visible as "-", because
        // CONCAT_WS would skip a NULL; this shows that the empty date field was not stored as some
        // date.
        QCOMPARE(other(QStringLiteral("SELECT CONCAT_WS('|', viaggio, costo, richiedente, IFNULL(datan,'-')) "
                                      "FROM modelli WHERE id=3")).toString(),
                 QStringLiteral("ANDATA|45|RSA VILLA SERENA|-"));
        noPrompts();
    }

    void invalidBirthDateIsRefused()
    {
        FrmModelli w(*mod);
        w.show();
        click(w, "btnNuovo");
        type(w, "edtIdentificativo", QStringLiteral("prova"));
        // 31 February is complete as typed but is no date, so the save stops with one message, the
        // window stays in Adding and no row is written.
        type(w, "edtDatan", QStringLiteral("31022000"));
        click(w, "btnSalva");
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Il valore del campo \"Data di nascita\" non è valido.")});
        QCOMPARE(w.registry().state(), TemplateRegistry::State::Adding);
        QCOMPARE(other(QStringLiteral("SELECT COUNT(*) FROM modelli")).toInt(), 3);
    }

    // The store fails: the error, rolled back, and the operator's template
    // still there to save again.
    void failedStoreKeepsTheTemplate()
    {
        // The trigger makes the server refuse each insert into modelli, so the failure arises in
        // the store itself, after the window's own checks have passed. Its text must show up in
        // the error message.
        test::execOnOtherDesk({QStringLiteral(
            "CREATE TRIGGER modelli_refused BEFORE INSERT ON modelli FOR EACH ROW "
            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'inserimento rifiutato'")});
        FrmModelli w(*mod);
        w.show();
        click(w, "btnNuovo");
        type(w, "edtIdentificativo", QStringLiteral("da salvare"));
        click(w, "btnSalva");

        QCOMPARE(prompts->messages.size(), 1);
        const PromptMessage message = prompts->messages.first();
        QCOMPARE(message.kind, PromptKind::Error);
        QCOMPARE(message.buttons, PromptButtons::Ok);
        // Only the start is compared, since the server's own text follows these fixed lines.
        QVERIFY2(message.text.startsWith(QStringLiteral("Registrazioni non avvenute per problemi nei database.\n"
                                                        "Rivolgersi all' assistenza tecnica.\n")),
                 qPrintable(message.text));
        QVERIFY(message.text.contains(QStringLiteral("inserimento rifiutato")));
        QCOMPARE(w.registry().state(), TemplateRegistry::State::Adding);
        QVERIFY(child<QGroupBox>(w, "grpModifica")->isEnabled());
        QCOMPARE(text(w, "edtIdentificativo"), QStringLiteral("DA SALVARE"));
        QCOMPARE(other(QStringLiteral("SELECT COUNT(*) FROM modelli")).toInt(), 3);

        // With the trigger gone, a second Salva must succeed without anything typed again. The
        // messages are cleared first so that noPrompts() judges this save alone.
        test::execOnOtherDesk({QStringLiteral("DROP TRIGGER modelli_refused")});
        prompts->clear();
        click(w, "btnSalva");
        noPrompts();
        QCOMPARE(other(QStringLiteral("SELECT viaggio FROM modelli WHERE identificativo='DA SALVARE'")).toString(),
                 QStringLiteral("ANDATA"));
    }

    void deleteCancelAndCloseQuestions()
    {
        FrmModelli w(*mod);
        w.show();
        DataSet &list = w.registry().list();
        QVERIFY(list.locate(QStringLiteral("id_modello"), 2));

        // From the list page the list's row is the one deleted.
        prompts->queue(PromptAnswer::No);
        click(w, "btnElimina");
        QCOMPARE(other(QStringLiteral("SELECT COUNT(*) FROM modelli")).toInt(), 3);
        prompts->queue(PromptAnswer::Yes);
        click(w, "btnElimina");
        // Both clicks must ask the same question, and the name in it is the one of template 2, the
        // list's current row, though no details were opened.
        QCOMPARE(prompts->texts(),
                 QStringList(2, QStringLiteral("Eliminare definitvamente le informazioni di BRAMBILLA GIUSEPPE?")));
        QCOMPARE(other(QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM modelli")).toString(), QStringLiteral("1,3"));
        QCOMPARE(child<QLabel>(w, "lblTotali")->text(), QStringLiteral("2"));
        QVERIFY(list.value(QStringLiteral("id_modello")).toInt() != 2);

        // Annulla: No keeps editing, Yes drops the change.
        prompts->clear();
        QVERIFY(list.locate(QStringLiteral("id_modello"), 1));
        click(w, "btnModifica");
        type(w, "edtMotivo", QStringLiteral("altro"));
        // No answer is queued for this first click, and without a Yes the editing goes on with the
        // typed value. The queued Yes then brings back the stored "DIALISI".
        click(w, "btnAnnulla");
        QCOMPARE(w.registry().state(), TemplateRegistry::State::Changing);
        prompts->queue(PromptAnswer::Yes);
        click(w, "btnAnnulla");
        QCOMPARE(prompts->texts(), QStringList(2, QStringLiteral("Annullare le modifiche ?")));
        QCOMPARE(w.registry().state(), TemplateRegistry::State::Browsing);
        QCOMPARE(text(w, "edtMotivo"), QStringLiteral("DIALISI"));

        // Closing while editing asks: Cancel keeps the window, No drops.
        prompts->clear();
        click(w, "btnModifica");
        type(w, "edtMotivo", QStringLiteral("altro"));
        // Again nothing is queued, so the question does not allow the close and the window stays
        // visible with its edit.
        w.close();
        QVERIFY(w.isVisible());
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages[0].text, QStringLiteral("Ci sono modofiche non salvate, salvarle?"));
        QCOMPARE(prompts->messages[0].buttons, PromptButtons::YesNoCancel);
        prompts->queue(PromptAnswer::No);
        w.close();
        QVERIFY(!w.isVisible());
        QCOMPARE(other(QStringLiteral("SELECT motivo FROM modelli WHERE id=1")).toString(), QStringLiteral("DIALISI"));
        // Closing the window also closes its list, so the next show() has to open and read it
        // again.
        QVERIFY(!list.isOpen());

        // Shown again: browsing, list re-read.
        w.show();
        QCOMPARE(w.registry().state(), TemplateRegistry::State::Browsing);
        QCOMPARE(child<QLabel>(w, "lblTotali")->text(), QStringLiteral("2"));
        QVERIFY(child<QPushButton>(w, "btnChiudi")->isEnabled());
        click(w, "btnChiudi");
        QVERIFY(!w.isVisible());
    }

    // "Modifica" and nothing changed (or a value typed back as it was): the
    // window closes without a question and the template stays as stored.
    void untouchedChangeClosesWithoutAsking_data()
    {
        QTest::addColumn<bool>("typedBack");
        QTest::newRow("nothing typed") << false;
        QTest::newRow("reason typed back") << true;
    }
    void untouchedChangeClosesWithoutAsking()
    {
        QFETCH(bool, typedBack);
        // All templates go into one string in a fixed order, so a change to any of them, not just
        // to the edited one, makes the comparison at the end fail.
        const QString everything = QStringLiteral(
            "SELECT GROUP_CONCAT(CONCAT_WS('|', id, identificativo, nominativo, indirizzo, motivo, viaggio) "
            "ORDER BY id SEPARATOR '/') FROM modelli");
        const QString before = other(everything).toString();
        FrmModelli w(*mod);
        w.show();
        QVERIFY(w.registry().list().locate(QStringLiteral("id_modello"), 1));
        click(w, "btnModifica");
        QCOMPARE(w.registry().state(), TemplateRegistry::State::Changing);
        // Typing the reason back passes through a different text and ends on the old one, so the
        // question on closing must depend on the values and not on whether keys were pressed.
        if (typedBack)
            type(w, "edtMotivo", text(w, "edtMotivo"));
        w.close();
        QVERIFY(!w.isVisible());
        noPrompts();
        QCOMPARE(w.registry().state(), TemplateRegistry::State::Browsing);
        QCOMPARE(other(everything).toString(), before);
    }

    void enterInTheListOpensTheDetails()
    {
        FrmModelli w(*mod);
        w.show();
        auto *grid = child<QTableView>(w, "grdModelli");
        // In the initial order by identifier, row 2 is template 3, "VISITA RSA". Return opens it
        // for reading only: the details page is shown with its fields still disabled.
        grid->setCurrentIndex(grid->model()->index(2, 0));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(child<QTabWidget>(w, "pgcModelli")->currentWidget()->objectName(), QStringLiteral("tabDettagli"));
        QCOMPARE(text(w, "edtIdentificativo"), QStringLiteral("VISITA RSA"));
        QCOMPARE(child<QComboBox>(w, "cmbRichiedente")->currentText(), QStringLiteral("RSA VILLA SERENA"));
        QVERIFY(!child<QGroupBox>(w, "grpModifica")->isEnabled());
    }
};

// The application object must exist before any widget is created. qExec returns the number of
// failed tests, so the exit code is 0 only when all of them pass.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    TemplatesTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_registries_templates.moc"
