// The clients registry and the hospital picker through their real windows
// (offscreen) on the real database: a client added from a service record is
// the one the service takes, Escape answers Cancel, required fields, delete
// and close questions; the picker's preselection, details and copy.
#include "registries/ui/FrmCliente.h"
#include "registries/ui/FrmOspedali.h"
#include "shell/ui/Application.h"
#include "shell/ui/Extensions.h"
#include "tests/support/Modal.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace quadrillo;
using test::child;
using test::whenModal;

namespace {
// Keys are added to what the field already holds; nothing is selected first. The tests here type
// only into fields that are empty at that moment.
void type(QWidget &window, const char *edit, const QString &text)
{
    QTest::keyClicks(child<QLineEdit>(window, edit), text);
}

// A disabled button ignores click() without any error; hospitalPickerWithoutChoice uses this to
// show that Ok does nothing before a choice.
void click(QWidget &window, const char *button)
{
    child<QPushButton>(window, button)->click();
}

// A service record's own client list and client record, as its data module
// holds them.
struct ServiceClients {
    // The list renames cod to id_cliente, the name of the parameter in the record's query, so the
    // list's current client can supply the key of the record to read.
    DataSet list;
    DataSet record;
    explicit ServiceClients(Connection &connection)
        : list(connection, QStringLiteral("qryClienteList")), record(connection, QStringLiteral("DataSetcliente"))
    {
        list.setSql(QStringLiteral("SELECT cod AS id_cliente, ragsoc FROM quadrillo_5.cliente ORDER BY ragsoc"));
        record.setSql(QStringLiteral("SELECT * FROM quadrillo_5.cliente WHERE cod = :id_cliente"));
        // Table and key column are named so that changes to the record can be written back to
        // cliente.
        record.setUpdateTable(QStringLiteral("quadrillo_5.cliente"), QStringLiteral("cod"));
        // Only the list is opened here. The record stays closed until createClient uses it, and
        // the tests expect it closed again afterwards.
        list.open();
    }
};

// Counts by SQL in the table, so clients that only the window holds are not included.
int clientCount()
{
    return test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM cliente")).toInt();
}
} // namespace

class RegistriesTest : public QObject, test::Desk {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so the fixed numbers used below, such as
    // nine clients and cod 9 for CONTI MARIA, hold in any order of the tests.
    void init()
    {
        test::recreateDatabase(true);
        startDesk();
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
    }
    void cleanup() { stopDesk(); }

    void clientAddedFromServiceIsTheOneStored_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("closed with Chiudi") << false;
        QTest::newRow("Escape after Salva") << true;
    }

    // The new name sorts in the middle of the list: the service takes it, not
    // the last client; Escape after the save answers Cancel though the client
    // stays stored.
    void clientAddedFromServiceIsTheOneStored()
    {
        QFETCH(bool, escape);
        ServiceClients clients(mod->connection());
        // The window's state is noted in locals and checked after createClient has returned: a
        // failed check inside the handler would leave only the handler and could keep the window
        // from being closed.
        bool startedAdding = false;
        QString shownAfterSave;
        // createClient does not return while its window is open, so the handler that works the
        // window has to be set up beforehand.
        whenModal<FrmCliente>([&](FrmCliente &w) {
            startedAdding = w.registry().state() == ClientRegistry::State::Adding;
            type(w, "RAGSOC", QStringLiteral("cooperativa alfa"));
            type(w, "INDIRIZZO", QStringLiteral("via po 1"));
            type(w, "PART_IVA", QStringLiteral("01234567890"));
            click(w, "btnSalva");
            shownAfterSave = child<QLineEdit>(w, "RAGSOC")->text();
            if (escape)
                QTest::keyClick(&w, Qt::Key_Escape);
            else
                click(w, "btnChiudi");
        });
        // The first dataset pair belongs to the service; the last argument is the main data
        // module's list, which must learn of the new client as well.
        const QString name = FrmCliente::createClient(nullptr, clients.list, clients.record, mod->qryClienteList);

        QVERIFY(startedAdding);
        QCOMPARE(shownAfterSave, QStringLiteral("COOPERATIVA ALFA"));
        // The returned name is the service's answer, not a sign of what was stored: after Escape
        // it is empty, while the query below finds the client in both rows.
        QCOMPARE(name, escape ? QString() : QStringLiteral("COOPERATIVA ALFA"));
        QCOMPARE(test::scalarOnOtherDesk(
                     QStringLiteral("SELECT CONCAT(indirizzo,'|',part_iva) FROM cliente WHERE ragsoc='COOPERATIVA ALFA'"))
                     .toString(),
                 QStringLiteral("VIA PO 1|01234567890"));
        // The list is sorted by name and the new client is not at its end, so reading the last row
        // would give the service another client.
        QVERIFY(clients.list.value(clients.list.count() - 1, QStringLiteral("ragsoc")).toString() != name);
        QVERIFY(!clients.record.isOpen());
        // The main data module's pickers show the new client at once.
        QVERIFY(mod->qryClienteList->locate(QStringLiteral("ragsoc"), QStringLiteral("COOPERATIVA ALFA")));
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
    }

    void requiredFields_data()
    {
        // An empty warning means the save must succeed. A service asks for name, address and VAT
        // number, while the registry is content with a name.
        QTest::addColumn<bool>("fromService");
        QTest::addColumn<QString>("ragsoc");
        QTest::addColumn<QString>("indirizzo");
        QTest::addColumn<QString>("partIva");
        QTest::addColumn<QString>("warning");
        QTest::newRow("service: no name") << true << "" << "via po 1" << "0123" << "Il campo \"Ragione Sociale\" è obbligatorio.";
        QTest::newRow("service: no address") << true << "alfa" << "" << "0123" << "Il campo \"Indirizzo\" è obbligatorio.";
        QTest::newRow("service: no VAT") << true << "alfa" << "via po 1" << "" << "Il campo \"Partita IVA / Cod.Fis.\" è obbligatorio.";
        // A single space counts as no name, so the check cannot be passed with blanks.
        QTest::newRow("registry: no name") << false << " " << "via po 1" << "0123" << "Il campo \"Ragione Sociale\" è obbligatorio.";
        QTest::newRow("registry: name only") << false << "alfa" << "" << "" << "";
    }

    void requiredFields()
    {
        QFETCH(bool, fromService);
        QFETCH(QString, ragsoc);
        QFETCH(QString, indirizzo);
        QFETCH(QString, partIva);
        QFETCH(QString, warning);
        ServiceClients clients(mod->connection());
        const int before = clientCount();
        bool stillAdding = false;
        whenModal<FrmCliente>([&](FrmCliente &w) {
            type(w, "RAGSOC", ragsoc);
            type(w, "INDIRIZZO", indirizzo);
            type(w, "PART_IVA", partIva);
            click(w, "btnSalva");
            // A refused save leaves the window in Adding. Annulla must then come before Chiudi,
            // which is disabled during an edit; it asks nothing, as the single expected warning
            // confirms.
            stillAdding = w.registry().state() == ClientRegistry::State::Adding;
            if (stillAdding)
                click(w, "btnAnnulla");
            click(w, "btnChiudi");
        });
        // The overload taking datasets is the service's way in and applies the stricter rules; the
        // one taking the data module is the registry's own.
        const QString name = fromService ? FrmCliente::createClient(nullptr, clients.list, clients.record, mod->qryClienteList)
                                         : FrmCliente::createClient(*mod, nullptr);
        // On success the returned name is the stored one in capitals, so "alfa" gives "ALFA". On
        // refusal it is empty and the number of clients stays the same.
        if (warning.isEmpty()) {
            QCOMPARE(name, ragsoc.toUpper());
            QCOMPARE(clientCount(), before + 1);
            QVERIFY(prompts->messages.isEmpty());
        } else {
            QVERIFY(stillAdding);
            QCOMPARE(name, QString());
            QCOMPARE(clientCount(), before);
            QCOMPARE(prompts->texts(), QStringList{warning});
            QCOMPARE(prompts->messages.first().kind, PromptKind::Warning);
        }
    }

    void browseChangeDeleteAndCloseQuestions()
    {
        FrmCliente w(*mod);
        w.show();
        auto *grid = child<QTableView>(w, "grdClienti");
        // The client is looked up by row index, which leaves the list's current row alone, so it
        // is the grid's selection below that has to load the record.
        const int row = [&] {
            for (int r = 0; r < mod->qryClienteList->count(); ++r)
                if (mod->qryClienteList->value(r, QStringLiteral("ragsoc")) == QStringLiteral("CONTI MARIA"))
                    return r;
            return -1;
        }();
        // Stops the test when the client is absent; with -1 the model would give an invalid index
        // and nothing would be selected.
        QVERIFY(row >= 0);
        grid->setCurrentIndex(grid->model()->index(row, 0));
        QCOMPARE(child<QLineEdit>(w, "RAGSOC")->text(), QStringLiteral("CONTI MARIA"));
        QVERIFY(child<QLineEdit>(w, "RAGSOC")->isReadOnly());

        // Modifica: only Annulla and Salva until one is used.
        click(w, "btnModifica");
        QVERIFY(!child<QPushButton>(w, "btnChiudi")->isEnabled());
        QVERIFY(!child<QPushButton>(w, "btnElimina")->isEnabled());
        QVERIFY(child<QPushButton>(w, "btnSalva")->isEnabled());
        // The seeded client has no fax number, so the keys give exactly 0331999. After the save
        // the window must still show the same client.
        type(w, "FAX", QStringLiteral("0331999"));
        click(w, "btnSalva");
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT fax FROM cliente WHERE cod=9")).toString(),
                 QStringLiteral("0331999"));
        QCOMPARE(child<QLineEdit>(w, "RAGSOC")->text(), QStringLiteral("CONTI MARIA"));

        // The first answer, No, must leave all nine clients; the second, Yes, leaves eight, and
        // the details must move on to another client.
        prompts->queue(PromptAnswer::No);
        click(w, "btnElimina");
        QCOMPARE(clientCount(), 9);
        prompts->queue(PromptAnswer::Yes);
        click(w, "btnElimina");
        QCOMPARE(clientCount(), 8);
        QCOMPARE(prompts->texts(), QStringList({QStringLiteral("Eliminare il record?"), QStringLiteral("Eliminare il record?")}));
        QVERIFY(!mod->qryClienteList->locate(QStringLiteral("ragsoc"), QStringLiteral("CONTI MARIA")));
        QVERIFY(child<QLineEdit>(w, "RAGSOC")->text() != QStringLiteral("CONTI MARIA"));

        // Closing while adding: Cancel keeps the window, No drops the client.
        prompts->clear();
        click(w, "btnAggiungi");
        type(w, "RAGSOC", QStringLiteral("da non salvare"));
        // No answer is queued for this close, so the question keeps the window open. The queued No
        // then lets it close without storing the client.
        w.close();
        QVERIFY(w.isVisible());
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages[0].text, QStringLiteral("Ci sono modofiche non salvate, salvarle?"));
        QCOMPARE(prompts->messages[0].kind, PromptKind::Warning);
        QCOMPARE(prompts->messages[0].buttons, PromptButtons::YesNoCancel);
        prompts->queue(PromptAnswer::No);
        w.close();
        QVERIFY(!w.isVisible());
        // Giving up the new client has to end the dialog as Rejected and leave the main module's
        // client record closed.
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(clientCount(), 8);
        QVERIFY(!mod->DataSetcliente->isOpen());
    }

    // An add the window started by itself, or a change, closed without a
    // keystroke asks nothing and stores nothing; a typed change still asks.
    void closingUntouchedAsksNothing_data()
    {
        // "service" and "desk" go through createClient, where the window starts in Adding by
        // itself; "change" opens the registry and presses Modifica.
        QTest::addColumn<QString>("opened");   // "service", "desk" (both start adding) or "change"
        QTest::addColumn<QString>("typed");    // typed in FAX before Escape
        QTest::newRow("new client from a service") << "service" << QString();
        QTest::newRow("new client from the desk") << "desk" << QString();
        QTest::newRow("change of a client with only its name") << "change" << QString();
        QTest::newRow("change typed") << "change" << "0331999";
    }
    void closingUntouchedAsksNothing()
    {
        QFETCH(QString, opened);
        QFETCH(QString, typed);
        // A client with nothing but its name (the desk's list has read it already).
        test::execOnOtherDesk({QStringLiteral("UPDATE cliente SET nominativo_1=NULL, nominativo_2=NULL, indirizzo=NULL, "
                                              "comune=NULL, cap=NULL, provincia=NULL, telefono=NULL, part_iva=NULL, "
                                              "cf=NULL, fax=NULL WHERE ragsoc='CONTI MARIA'")});
        // IFNULL writes a missing value as "-", which differs from an empty text. A NULL field
        // that the window saved back as an empty string would therefore show up in the comparison.
        const QString everything = QStringLiteral(
            "SELECT GROUP_CONCAT(CONCAT_WS('|', cod, IFNULL(ragsoc,'-'), IFNULL(nominativo_1,'-'), "
            "IFNULL(nominativo_2,'-'), IFNULL(indirizzo,'-'), IFNULL(comune,'-'), IFNULL(cap,'-'), "
            "IFNULL(provincia,'-'), IFNULL(telefono,'-'), IFNULL(part_iva,'-'), IFNULL(cf,'-'), IFNULL(fax,'-')) "
            "ORDER BY cod) FROM cliente");
        const QString before = test::scalarOnOtherDesk(everything).toString();
        // Both ways of creating a client are left with Escape before any key is typed, which must
        // close the window at once and give back an empty name.
        if (opened != QLatin1String("change")) {
            ServiceClients clients(mod->connection());
            whenModal<FrmCliente>([&](FrmCliente &w) {
                QCOMPARE(w.registry().state(), ClientRegistry::State::Adding);
                QTest::keyClick(&w, Qt::Key_Escape);
                QVERIFY(!w.isVisible());
            });
            const QString name = opened == QLatin1String("service")
                                     ? FrmCliente::createClient(nullptr, clients.list, clients.record, mod->qryClienteList)
                                     : FrmCliente::createClient(*mod, nullptr);
            QCOMPARE(name, QString());
        } else {
            FrmCliente w(*mod);
            w.show();
            auto *grid = child<QTableView>(w, "grdClienti");
            // The grid's row number is used as a row of qryClienteList, so both must have the same
            // order. Selecting the row loads the client that Modifica then edits.
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                if (mod->qryClienteList->value(r, QStringLiteral("ragsoc")) == QStringLiteral("CONTI MARIA"))
                    grid->setCurrentIndex(grid->model()->index(r, 0));
            QCOMPARE(child<QLineEdit>(w, "RAGSOC")->text(), QStringLiteral("CONTI MARIA"));
            click(w, "btnModifica");
            // Only the row with typed text expects a question, so only then is an answer queued.
            // No drops the fax number and lets the window close.
            if (!typed.isEmpty()) {
                type(w, "FAX", typed);
                prompts->queue(PromptAnswer::No);
            }
            QTest::keyClick(&w, Qt::Key_Escape);
            QVERIFY(!w.isVisible());
            QCOMPARE(prompts->texts(), typed.isEmpty() ? QStringList()
                                                       : QStringList{"Ci sono modofiche non salvate, salvarle?"});
        }
        // Holds for all three ways of opening: one message when something was typed, none
        // otherwise.
        QVERIFY2(typed.isEmpty() || prompts->messages.size() == 1, qPrintable(prompts->texts().join('\n')));
        if (typed.isEmpty())
            QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        // The table must be unchanged in every row, also where a fax number was typed, because the
        // answer there was No.
        QCOMPARE(test::scalarOnOtherDesk(everything).toString(), before);
    }

    void closingWithYesSavesTheClient()
    {
        FrmCliente w(*mod);
        w.show();
        click(w, "btnAggiungi");
        type(w, "RAGSOC", QStringLiteral("nuovo cliente"));
        // Escape during an edit asks the same question as closing. Yes saves first and then
        // closes, and the result is still Rejected, so the result alone does not tell whether a
        // client was stored.
        prompts->queue(PromptAnswer::Yes);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM cliente WHERE ragsoc='NUOVO CLIENTE'")).toInt(), 1);
    }

    // Opened from a service whose hospitals stand on a hospital: that one is
    // chosen; the details escape what they show; Ok copies into the record.
    void hospitalPickerPreselectsAndCopies()
    {
        // The name contains <, > and & so that the details must escape it, while the copy into the
        // service has to keep the characters as they are.
        test::execOnOtherDesk({QStringLiteral(
            "INSERT INTO ospedali (id, ospedale, paese, latitudine, longitudine) "
            "VALUES (7, 'H. PIO <X> & FIGLI', 'SARONNO (VA)', '45.6', '9.03')")});
        DataSet hospitals(mod->connection(), QStringLiteral("tblOspedali"));
        hospitals.setSql(QStringLiteral("SELECT * FROM quadrillo_5.ospedali ORDER BY id"));
        hospitals.open();
        // The preselection comes from the dataset's current row, so it has to stand on hospital 7
        // before the picker opens.
        QVERIFY(hospitals.locate(QStringLiteral("id"), 7));
        const int row7 = hospitals.currentRow();
        DataSet *service = mod->DataSetServizi;
        service->open();   // (the editors read by a key are opened by their window)
        service->appendRow();

        // -2 is neither a row nor the -1 that stands for no choice, so a handler that never ran
        // cannot pass for a result.
        int preselected = -2;
        QString details;
        whenModal<FrmOspedali>([&](FrmOspedali &w) {
            preselected = w.chosenRow();
            details = w.detailsText();
            click(w, "btnOk");
        });
        // Destination fills destinaz and destinaz_citta and must leave luogo empty; Departure,
        // used further down, fills luogo and luogo_citta.
        QVERIFY(FrmOspedali::pickInto(nullptr, *service, HospitalEnd::Destination, hospitals));
        QCOMPARE(preselected, row7);
        QCOMPARE(details, QStringLiteral("Ospedale: <b>H. PIO &lt;X&gt; &amp; FIGLI</b><br>Comune: <b>SARONNO (VA)</b><br>"
                                         "Latitudine: <b>45.6</b><br>Longitudine: <b>9.03</b>"));
        QCOMPARE(service->value(QStringLiteral("destinaz")).toString(), QStringLiteral("H. PIO <X> & FIGLI"));
        QCOMPARE(service->value(QStringLiteral("destinaz_citta")).toString(), QStringLiteral("SARONNO (VA)"));
        QVERIFY(service->value(QStringLiteral("luogo")).isNull());

        // Another choice: the dataset stands on it afterwards.
        whenModal<FrmOspedali>([&](FrmOspedali &w) {
            // Row 0 replaces the preselected row, and after Ok the dataset must have moved there
            // as well.
            w.choose(0);
            click(w, "btnOk");
        });
        QVERIFY(FrmOspedali::pickInto(nullptr, *service, HospitalEnd::Departure, hospitals));
        QCOMPARE(hospitals.currentRow(), 0);
        QCOMPARE(service->value(QStringLiteral("luogo")).toString(), QStringLiteral("H. CIVILE"));
        QCOMPARE(service->value(QStringLiteral("luogo_citta")).toString(), QStringLiteral("VARESE (VA)"));
    }

    // From the templates nothing is chosen: Ok waits for a choice, Escape
    // answers Cancel and copies nothing.
    void hospitalPickerWithoutChoice()
    {
        DataSet *record = mod->DataSetModelli;
        record->open();   // as the templates' window opens it
        record->appendRow();
        // Each start value is the opposite of what is expected, or an impossible row, so the
        // checks fail if the handler does not run.
        int chosen = -2;
        bool okEnabled = true;
        bool closeBox = true;
        whenModal<FrmOspedali>([&](FrmOspedali &w) {
            chosen = w.chosenRow();
            okEnabled = child<QPushButton>(w, "btnOk")->isEnabled();
            closeBox = w.windowFlags().testFlag(Qt::WindowCloseButtonHint);
            click(w, "btnOk");   // nothing happens
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        // The last argument, false, turns off the preselection that the other test gets by leaving
        // it out. The picker then starts without a chosen row, with Ok disabled and no close
        // button in its title bar.
        QVERIFY(!FrmOspedali::pickInto(nullptr, *record, HospitalEnd::Departure, *mod->tblOspedali, false));
        QCOMPARE(chosen, -1);
        QVERIFY(!okEnabled);
        QVERIFY(!closeBox);
        // After Escape the new template's departure place is still NULL, not an empty string, so
        // nothing was written to it.
        QVERIFY(record->value(QStringLiteral("luogo")).isNull());
    }

    void mainWindowEntries()
    {
        // The windows are reached through handlers registered under these names. For the templates
        // only the registration is checked; the clients' handler is also run below.
        QVERIFY(static_cast<bool>(actionHandler(QStringLiteral("FrmAuto.acnModelli"))));
        ActionHandler clients = actionHandler(QStringLiteral("FrmAuto.mnuGestioneClienti"));
        QVERIFY(static_cast<bool>(clients));
        QString title;
        bool browsing = false;
        // Opened from the menu, the client window must start in Browsing, not in Adding as it does
        // when createClient opens it.
        whenModal<FrmCliente>([&](FrmCliente &w) {
            title = w.windowTitle();
            browsing = w.registry().state() == ClientRegistry::State::Browsing;
            click(w, "btnChiudi");
        });
        QWidget origin;
        clients(origin);
        QCOMPARE(title, QStringLiteral("Gestione Clienti"));
        QVERIFY(browsing);
        // The handler must free its window before it returns; otherwise a child would stay with
        // origin after each call for as long as origin lives.
        QVERIFY(origin.findChildren<FrmCliente *>().isEmpty());   // freed
    }
};

// The windows need the application object first. The number of failed tests becomes the exit code,
// so 0 means that all passed.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    RegistriesTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_registries_windows.moc"
