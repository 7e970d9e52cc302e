// One record of every service type but the 118 mission, typed through the
// real windows (offscreen) on the real database from "Nuova Missione" to
// "Registra": each with the checks of its type, its price, the places as
// address or hospital, the hospital picker, the new-client button and the
// templates; then the frames reopened not live.
#include "registries/ui/FrmCliente.h"
#include "registries/ui/FrmOspedali.h"
#include "services/ui/FrmCaricato.h"
#include "services/ui/FrmChiusuraMissione.h"
#include "services/ui/FrmSmsMissione.h"
#include "services/ui/frmServizi.h"
#include "shell/ui/Application.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmAuto.h"
#include "tests/support/Modal.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace quadrillo;
using test::whenShown;

namespace {
// Takes service records through the main window's own steps: a new record tab, a type, the typed
// fields and "Registra", then compares the stored row with what was entered. open gives each test
// its record window, whose CurrentFrame holds the controls; saveRecord performs the final step and
// checks either the refusal or the closed tab. Helpers emit the signals and events that real input
// would cause, because the frames react to those and not to the bare change of a value. Dialogs
// are handled by a callback registered before the click that opens them. The last test leaves the
// main window aside and builds frames straight from stored rows.
QString text(const QString &sql) { return test::scalarOnOtherDesk(sql).toString(); }
int number(const QString &sql) { return test::scalarOnOtherDesk(sql).toInt(); }
double decimal(const QString &sql) { return test::scalarOnOtherDesk(sql).toDouble(); }


// Looks the control up by object name among all descendants and ends the run if there is none of
// that name and type. Callers can therefore use the pointer directly.
template <typename T = QWidget>
T *child(QWidget *parent, const QString &name)
{
    auto *w = parent->findChild<T *>(name);
    if (!w)
        qFatal("no %s", qPrintable(name));
    return w;
}

bool shown(QWidget *frame, const QString &name) { return child(frame, name)->isVisibleTo(frame); }

// setText does not emit editingFinished, so the signal is sent by hand. This stands for the
// finished edit only; a handler that waits for the focus to go needs leave as well.
void type(QWidget *parent, const QString &name, const QString &value)
{
    auto *edit = child<QLineEdit>(parent, name);
    edit->setText(value);
    emit edit->editingFinished();
}

// Leaving a control, as the focus moving on would.
void leave(QWidget *parent, const QString &name)
{
    // The event is delivered straight to the control, so it need not have had the focus, which
    // offscreen windows may never get. The tests call this after kilometres, hours and escort,
    // since the price is checked once the field has been left.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(child(parent, name), &out);
}

// activated is emitted by hand because Qt sends it only for a user's choice. A missing entry fails
// the check and returns from this helper, while the calling test runs on.
void choose(QWidget *parent, const QString &name, const QString &item)
{
    auto *combo = child<QComboBox>(parent, name);
    const int index = combo->findText(item);
    QVERIFY2(index >= 0, qPrintable(name + ": " + item));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Typing key by key, for windows that follow every key.
void keys(QWidget *parent, const QString &name, const QString &value)
{
    // Each character arrives as a separate key event, so handlers for single keys run as they
    // would for an operator, which setText would not cause.
    QTest::keyClicks(child<QLineEdit>(parent, name), value);
}

// click does nothing on a disabled button, so a test that relies on the effect also proves that
// the button was enabled.
void click(QWidget *parent, const QString &name) { child<QAbstractButton>(parent, name)->click(); }

// The hospital picker opened by `button`, the hospital chosen, "&Ok".
void pickHospital(QWidget *frame, const QString &button, const QString &hospital)
{
    // The callback has to be registered before the button opens the picker. The hospital must
    // match an entry exactly, since findText gives -1 otherwise and "&Ok" would be pressed with
    // nothing selected.
    whenShown<FrmOspedali>([hospital](FrmOspedali &picker) {
        auto *list = child<QComboBox>(&picker, "cmbOspedale");
        list->setCurrentIndex(list->findText(hospital));
        click(&picker, "btnOk");
    });
    click(frame, button);
}

struct Person {
    QString name;
    // Ticks the member box in the dialog, which brings a discount on the ambulance transports.
    bool member = false;
};

// Persons registered through the transported persons dialog.
void registerPersons(QWidget *frame, const QList<Person> &persons)
{
    whenShown<FrmCaricato>([persons](FrmCaricato &dialog) {
        // The dialog opens ready for the first person, so "New" is pressed only from the second
        // on. For two persons the order is type, save, new, type, save, and then back to the
        // frame.
        for (int i = 0; i < persons.size(); ++i) {
            if (i > 0)
                click(&dialog, "btnNew");
            type(&dialog, "nominativo", persons[i].name);
            type(&dialog, "indirizzo", "via manzoni 3");
            type(&dialog, "paese", "TRADATE");
            if (persons[i].member)
                click(&dialog, "chkSocio");
            click(&dialog, "btnSave");
        }
        click(&dialog, "btnBack");
    });
    click(frame, "Btntrasp");
}

// Labels are returned exactly as set, ampersands and trailing blanks included, so the expected
// lists have to spell them the same way.
QStringList menuItems(QMenu *menu)
{
    QStringList items;
    for (QAction *a : menu->actions())
        items << a->text();
    return items;
}

// What a frame needs of its window, for the frames built not live.
class Host : public FrameHost {
public:
    // No submenu is offered, whatever the index. Frames built on this host must therefore cope
    // with a null menu.
    QMenu *missionSubMenu(int) override { return nullptr; }
    QStringList &AutoCompleteList() override { return list; }
    void vehicleChosen(const QString &) override {}
    QStringList list;
};
} // namespace

// The main window is built anew for each test and owns the tabs in which the records open. QObject
// stays the first base because moc requires it.
class FramesTest : public QObject, test::Desk {
    Q_OBJECT
    std::unique_ptr<FrmAuto> main;

    QTabWidget *tabs() const { return main->TabControl1(); }

    // A new record from the main window, of type `tipo`.
    frmServizi *open(const QString &tipo)
    {
        // Runs the handler registered under the menu action's name, as the main window would. The
        // new record is taken from the last tab, and the cast gives null if something else is
        // there.
        QWidget &origin = *main;
        actionHandler("FrmAuto.acnNewMission")(origin);
        auto *window = qobject_cast<frmServizi *>(tabs()->widget(tabs()->count() - 1));
        if (!window)
            qFatal("no record window");
        // The type is chosen before the window is returned, so the callers find the matching frame
        // in CurrentFrame.
        choose(window, "TIPO", tipo);
        return window;
    }

    // A vehicle in service for `tipo` with a crew (none when `crew` is false).
    int putInService(const QString &mezzo, const QString &tipo, bool crew = true)
    {
        test::execOnOtherDesk({QString("INSERT INTO orari_disponibilita_mezzi (inizio, tipo, convenzione, mezzo, stato, posizione) "
                                       "VALUES (NOW(), '%1', 'EST', '%2', 'LIBERO', 'SEDE')").arg(tipo, mezzo)});
        // The highest id belongs to the row just inserted. The crew must be attached to it, and
        // callers use it to read the vehicle's state afterwards.
        const int period = number("SELECT MAX(id_orari) FROM orari_disponibilita_mezzi");
        if (crew)
            test::execOnOtherDesk({QString("INSERT INTO orari_disponibilita_equipaggio (id_orari, autista, cs, milite, "
                                           "centralino, inizio) VALUES (%1, 'BIANCHI LUCA', 'ROSSI MARIO', "
                                           "'VERDI ANNA', 'RICCI PAOLO', NOW())").arg(period)});
        return period;
    }

    int serviceListReads() const { return mod->liveLists().reads(LiveLists::List::Last10Service); }

    // "Registra": refused with `message`, or saved (empty `message`): the
    // tab closed and the dashboard's list of services shows it.
    void saveRecord(frmServizi *window, const QString &message = {})
    {
        // Earlier messages are dropped so that the comparison sees only those of this save. This
        // also lets a test go on after a message it has already checked.
        prompts->clear();
        const int before = serviceListReads();
        // The number is read before saving because a successful save closes the tab, and the
        // window should not be used after that.
        const int num = window->getNumeroScheda();
        window->Registra();
        if (!message.isEmpty()) {
            QCOMPARE(prompts->texts(), QStringList{message});
            QCOMPARE(prompts->messages.last().kind, PromptKind::Warning);
            // Index 0 is the page added in init, so a result above 0 means that the record is
            // still open after the refusal.
            QCOMPARE(tabs()->indexOf(window) > 0, true);
            return;
        }
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        // The dashboard's list shows it, read once at most (not at all when an
        // earlier phase key already stored everything).
        QVERIFY(serviceListReads() <= before + 1);
        QVERIFY(mod->qryLast10Service->locate("num", num));
        // Only the first page is left, which shows that the record's tab was closed.
        QCOMPARE(tabs()->count(), 1);
    }

    // The columns are pasted into the statement as they are, so expressions such as "ora_part IS
    // NOT NULL" work too. CONCAT_WS leaves out NULL values together with their separator: 'A',
    // NULL, 'B' gives "A|B", so an empty column shows up as a missing piece.
    static QString row(int num, const QString &columns)
    {
        return text(QString("SELECT CONCAT_WS('|', %1) FROM servizi WHERE num=%2").arg(columns).arg(num));
    }

private slots:
    void init()
    {
        test::recreateDatabase(true);
        // The prefix given here is the one found in the tab titles, where "CRV" and vehicle A2
        // make "CRVA2".
        startDesk(false, "[OPTIONS]\nSIGLA ASSOCIAZIONE=CRV\n");
        main = std::make_unique<FrmAuto>(*mod);
        // Stands in for the first page, so record windows start at index 1. open, saveRecord and
        // cleanup all count on this.
        tabs()->addTab(new QWidget, "Principale");
        // Fills the list of services once beforehand, so that the counter compared in saveRecord
        // starts from a list already read.
        mod->liveLists().readNow({LiveLists::List::Last10Service});
    }
    void cleanup()
    {
        // Deleting a page also takes it out of the tab widget, so the next one moves to index 1
        // and the loop ends. It matters after a failed test, which can leave its record open.
        while (tabs()->count() > 1)
            delete tabs()->widget(1);
        // The main window was built on mod and has to go before it.
        main.reset();
        mod.reset();
    }

    // Follows a standby service from a client registered on the spot to the saved row. On the way
    // it tries the optional destination, a save refused for lack of an end time, and the price by
    // hours.
    void standby()
    {
        frmServizi *window = open("STAZIONAMENTO");
        ServiceFrame *frame = window->CurrentFrame();
        const int num = window->getNumeroScheda();
        QCOMPARE(menuItems(window->missionSubMenu(0)), QStringList({"Partenza dalla sede", "Fine Missione"}));

        // A client registered on the spot, not the last of the list.
        whenShown<FrmCliente>([](FrmCliente &registry) {
            keys(&registry, "RAGSOC", "pro loco tradate");
            keys(&registry, "INDIRIZZO", "piazza mazzini 6");
            keys(&registry, "PART_IVA", "01000000099");
            click(&registry, "btnSalva");
            click(&registry, "btnChiudi");
        });
        click(frame, "SpeedButton15");
        // Closing the registry hands the new client to the record and to the combo box, in
        // capitals although it was typed in small letters.
        QCOMPARE(window->dm().value("cliente").toString(), QString("PRO LOCO TRADATE"));
        QCOMPARE(child<QComboBox>(frame, "CLIENTE")->currentText(), QString("PRO LOCO TRADATE"));

        choose(frame, "MEZZO", "A2");
        QCOMPARE(tabs()->tabText(1), QString(" CRVA2  (%1)").arg(num));
        choose(frame, "AUTISTA", "BIANCHI LUCA");
        type(frame, "MOTIVO", "festa patronale");
        type(frame, "INDIRIZZO", "piazza mazzini");
        QVERIFY(window->dm().value("luogo").isNull());   // no number: no place yet
        type(frame, "CIVICO", "1");
        type(frame, "luogo_citta", "tradate (va)");
        QCOMPARE(window->dm().value("luogo").toString(), QString("PIAZZA MAZZINI N. 1"));

        // "Trasportato" shows the destination and allows the persons.
        QVERIFY(!shown(frame, "DESTINAZ"));
        QVERIFY(!child(frame, "Btntrasp")->isEnabled());
        // Ticked and then unticked: the first click brings up the destination and the persons
        // button, the second hides the destination again. The record is later saved without
        // either.
        click(frame, "chkTrasportato");
        QVERIFY(shown(frame, "DESTINAZ") && shown(frame, "btnOspedaliTo"));
        QVERIFY(child(frame, "Btntrasp")->isEnabled());
        click(frame, "chkTrasportato");
        QVERIFY(!shown(frame, "DESTINAZ"));

        frame->action("acnPartenza")->trigger();
        saveRecord(window, "Attenzione!\r\nNon sono stati inseriti degli orari: Ora di fine");
        // Position 1 in the menu is "Fine Missione", as the list checked at the start shows. It
        // supplies the end time whose absence stopped the save just before.
        window->missionSubMenu(0)->actions().at(1)->trigger();   // F12
        type(frame, "KM", "12");
        // 2,5 hours at 35 on 50, then 20% off for the members.
        type(frame, "OreFermo", "2,5");
        leave(frame, "OreFermo");
        // The fixed 50 plus 2.5 times 35, which is 87.5, makes 137.5. The comma in the typed hours
        // is read as the decimal sign. The 20% discount is 27.5 and leaves 110.
        QCOMPARE(window->dm().value("costo").toDouble(), 137.5);
        click(frame, "chkScontoSoci");
        QCOMPARE(window->dm().value("costo").toDouble(), 110.0);

        saveRecord(window);   // no destination, nobody carried
        QCOMPARE(row(num, "tipo, cliente, mezzo, autista, luogo, luogo_citta, motivo, stato, km, costo"),
                 QString("STAZIONAMENTO|PRO LOCO TRADATE|A2|BIANCHI LUCA|PIAZZA MAZZINI N. 1|TRADATE (VA)|FESTA PATRONALE|"
                         "REGOLARE|12|110"));
        // Saving the record must not register the client a second time.
        QCOMPARE(number("SELECT COUNT(*) FROM cliente WHERE ragsoc='PRO LOCO TRADATE'"), 1);
    }

    // Takes a plain transport from an address to a hospital through two refusals. The missing
    // destination is reported first and the missing person only once that is filled in, so the
    // checks run in this order.
    void transport()
    {
        frmServizi *window = open("TRASPORTO");
        ServiceFrame *frame = window->CurrentFrame();
        dmdServizi &dm = window->dm();
        const int num = window->getNumeroScheda();
        QCOMPARE(frame->cod(), 3);
        // From an address to a hospital; the outcome is fixed.
        QVERIFY(child<QRadioButton>(frame, "rdiFromIndirizzo")->isChecked());
        QVERIFY(child<QRadioButton>(frame, "rdiToOspedale")->isChecked());
        QVERIFY(shown(frame, "INDIRIZZO") && !shown(frame, "LUOGO"));
        QVERIFY(shown(frame, "DESTINAZ") && !shown(frame, "DESTINDIRIZZO"));
        QVERIFY(!child(frame, "STATO")->isEnabled());
        QCOMPARE(child<QLabel>(frame, "lblMilite")->text(), QString("Accompagnatore :"));
        QCOMPARE(dm.value("costo").toDouble(), 15.0);   // computed when built

        choose(frame, "MEZZO", "P1");
        choose(frame, "AUTISTA", "BIANCHI LUCA");
        choose(frame, "MILITE", "VERDI ANNA");
        leave(frame, "MILITE");
        // The starting price of 15 plus 10 for the escort. The amount is checked after the field
        // is left, not directly after the choice.
        QCOMPARE(dm.value("costo").toDouble(), 25.0);    // with the escort
        choose(frame, "CLIENTE", "COMUNE DI TRADATE");
        type(frame, "MOTIVO", "visita");
        type(frame, "INDIRIZZO", "via manzoni");
        type(frame, "CIVICO", "14");
        type(frame, "luogo_citta", "tradate (va)");
        frame->action("acnFine")->trigger();
        // Typed without leaving the field. The 10 km still count in the 29.5 checked after the
        // person is registered, because the price is then worked out from the current values.
        type(frame, "KM", "10");
        saveRecord(window, "Attenzione!\r\nDati destinazione mancanti o incompleti");

        pickHospital(frame, "btnOspedaliTo", "H. MAGGIORE");
        QCOMPARE(dm.value("destinaz").toString(), QString("H. MAGGIORE"));
        // The town comes with the hospital picked and was never typed.
        QCOMPARE(child<QLineEdit>(frame, "destinaz_citta")->text(), QString("BUSTO ARSIZIO (VA)"));
        saveRecord(window, "Inserire i dati della persona trasportata.");

        registerPersons(frame, {{"neri carlo"}});
        QCOMPARE(child<QPushButton>(frame, "Btntrasp")->text(), QString("1 &Trasportato"));
        QVERIFY(child<QRadioButton>(frame, "nPz1")->isChecked());
        // 15 + 10 km at 0.45 + the escort 10
        QCOMPARE(dm.value("costo").toDouble(), 29.5);
        type(frame, "KM", "20");
        leave(frame, "KM");
        // Twice the distance adds 4.5: 15 plus 20 km at 0.45, which is 9, plus the escort's 10
        // makes 34.
        QCOMPARE(dm.value("costo").toDouble(), 34.0);

        saveRecord(window);
        QCOMPARE(row(num, "tipo, cliente, luogo, destinaz, destinaz_citta, milite, km, costo, stato"),
                 QString("TRASPORTO|COMUNE DI TRADATE|VIA MANZONI N. 14|H. MAGGIORE|BUSTO ARSIZIO (VA)|VERDI ANNA|20|34|REGOLARE"));
        // The join over id_servizio shows that the person was stored under this very record, and
        // once only.
        QCOMPARE(number(QString("SELECT COUNT(*) FROM trasport t JOIN servizi s USING (id_servizio) "
                                "WHERE s.num=%1 AND t.nominativo='NERI CARLO'").arg(num)), 1);
    }

    // Turns the usual direction round, from a hospital to an address, and builds the price up term
    // by term. No escort is chosen, so none appears in the amounts.
    void ambulanceTransportFromAHospitalToAnAddress()
    {
        frmServizi *window = open("TRASPORTO AMBULANZA");
        ServiceFrame *frame = window->CurrentFrame();
        dmdServizi &dm = window->dm();
        const int num = window->getNumeroScheda();
        QCOMPARE(frame->cod(), 5);
        for (const char *crew : {"CENTRALINO", "MILITE", "CS", "MILITE2", "AUTISTA"})
            QVERIFY2(shown(frame, crew), crew);
        QVERIFY(shown(frame, "nPz1") && shown(frame, "OreFermo"));

        choose(frame, "MEZZO", "A1");
        choose(frame, "AUTISTA", "MARINO ELENA");
        choose(frame, "CLIENTE", "RSA VILLA SERENA");
        type(frame, "MOTIVO", "dimissione");
        // Switching the origin swaps the address field for the hospital field and its picker
        // button. The destination below works the other way round.
        click(frame, "rdiFromOspedale");
        QVERIFY(shown(frame, "LUOGO") && shown(frame, "btnOspedaliFrom") && !shown(frame, "INDIRIZZO"));
        pickHospital(frame, "btnOspedaliFrom", "H. CIVILE");
        QCOMPARE(dm.value("luogo").toString(), QString("H. CIVILE"));
        QCOMPARE(dm.value("luogo_citta").toString(), QString("VARESE (VA)"));
        click(frame, "rdiToIndirizzo");
        QVERIFY(shown(frame, "DESTINDIRIZZO") && !shown(frame, "DESTINAZ"));
        type(frame, "DESTINDIRIZZO", "via dei mille");
        // The street alone writes no destination; only the house number completes it, as for the
        // place of departure in the other tests.
        QVERIFY(dm.value("destinaz").isNull());
        type(frame, "DESTCIVICO", "12");
        type(frame, "destinaz_citta", "tradate (va)");
        QCOMPARE(dm.value("destinaz").toString(), QString("VIA DEI MILLE N. 12"));

        // 45, 10 km over the first 15 at 0.9, 1.5 hours at 20, a second
        // person at 15, then 10% off for the member carried.
        type(frame, "KM", "25");
        leave(frame, "KM");
        // Of the 25 km the first 15 are included, so 10 are charged at 0.9. That is 9 on top of
        // 45.
        QCOMPARE(dm.value("costo").toDouble(), 54.0);
        type(frame, "OreFermo", "1,5");
        leave(frame, "OreFermo");
        // The 1.5 hours at 20 add 30 to the 54.
        QCOMPARE(dm.value("costo").toDouble(), 84.0);
        // A text that is no number brings one message and leaves the price at the last valid
        // amount. The value typed next uses a point instead of a comma and is accepted as well.
        type(frame, "OreFermo", "un'ora");
        leave(frame, "OreFermo");
        QCOMPARE(prompts->texts(), QStringList{"'un'ora' non è un valore numerico valido."});
        QCOMPARE(dm.value("costo").toDouble(), 84.0);
        type(frame, "OreFermo", "1.5");
        registerPersons(frame, {{"neri carlo"}, {"conti maria", true}});
        QCOMPARE(child<QPushButton>(frame, "Btntrasp")->text(), QString("2 &Trasportati"));
        QVERIFY(child<QRadioButton>(frame, "nPz2")->isChecked());
        // The second person adds 15 to the 84, giving 99, and the 10% for the member takes off
        // 9.9. One member among the two persons is enough for the discount on the whole amount.
        QCOMPARE(dm.value("costo").toDouble(), 99 - 9.9);

        frame->action("acnFine")->trigger();
        saveRecord(window);
        QCOMPARE(row(num, "tipo, luogo, luogo_citta, destinaz, destinaz_citta, km"),
                 QString("TRASPORTO AMBULANZA|H. CIVILE|VARESE (VA)|VIA DEI MILLE N. 12|TRADATE (VA)|25"));
        // Read as a number and not as part of the joined row, so the way the database writes out
        // the decimals does not matter.
        QCOMPARE(decimal(QString("SELECT costo FROM servizi WHERE num=%1").arg(num)), 89.1);
    }

    // The flat rate ignores the distance: 100 km are entered and stored but do not change the
    // price. The two buttons for the number of persons are hidden too, though a person is still
    // registered.
    void flatRateAmbulanceTransport()
    {
        frmServizi *window = open("TRASPORTO A FORFAIT");
        ServiceFrame *frame = window->CurrentFrame();
        dmdServizi &dm = window->dm();
        const int num = window->getNumeroScheda();
        QCOMPARE(frame->cod(), 7);
        QVERIFY(!shown(frame, "nPz1") && !shown(frame, "nPz2"));
        choose(frame, "MEZZO", "A3");
        choose(frame, "AUTISTA", "BIANCHI LUCA");
        choose(frame, "CLIENTE", "CONTI MARIA");
        type(frame, "MOTIVO", "trasferimento");
        type(frame, "INDIRIZZO", "via roma");
        type(frame, "CIVICO", "3");
        type(frame, "luogo_citta", "locate varesino (co)");
        pickHospital(frame, "btnOspedaliTo", "H. SAN GIUSEPPE");
        registerPersons(frame, {{"conti maria", true}});
        // No kilometre term: 40 + 2 hours at 20, less 10% for the member.
        type(frame, "KM", "100");
        leave(frame, "KM");
        type(frame, "OreFermo", "2");
        leave(frame, "OreFermo");
        // 40 plus 2 hours at 20 makes 80, and the member's 10% takes off 8.
        QCOMPARE(dm.value("costo").toDouble(), 72.0);
        frame->action("acnFine")->trigger();
        saveRecord(window);
        QCOMPARE(row(num, "tipo, luogo, destinaz, km, costo"),
                 QString("TRASPORTO A FORFAIT|VIA ROMA N. 3|H. SAN GIUSEPPE|100|72"));
    }

    // Checks when the place is written, then a destination given as an address and a price made of
    // distance and escort.
    void disabledPersonsTransport()
    {
        frmServizi *window = open("TRASPORTO DISABILI");
        ServiceFrame *frame = window->CurrentFrame();
        dmdServizi &dm = window->dm();
        const int num = window->getNumeroScheda();
        QCOMPARE(frame->cod(), 6);
        QVERIFY(!shown(frame, "CS") && !shown(frame, "MILITE2"));
        choose(frame, "MEZZO", "P1");
        choose(frame, "AUTISTA", "GALLI STEFANO");
        choose(frame, "CLIENTE", "COMUNE DI TRADATE");
        type(frame, "MOTIVO", "centro diurno");
        // Only the number writes the place.
        type(frame, "INDIRIZZO", "via garibaldi");
        QVERIFY(dm.value("luogo").isNull());
        type(frame, "CIVICO", "7");
        QCOMPARE(dm.value("luogo").toString(), QString("VIA GARIBALDI N. 7"));
        type(frame, "INDIRIZZO", "via mazzini");
        QCOMPARE(dm.value("luogo").toString(), QString("VIA GARIBALDI N. 7"));
        // The number is the same as before, but finishing the edit is enough to write the place
        // again, now with the new street.
        type(frame, "CIVICO", "7");
        QCOMPARE(dm.value("luogo").toString(), QString("VIA MAZZINI N. 7"));
        type(frame, "luogo_citta", "tradate (va)");
        click(frame, "rdiToIndirizzo");
        type(frame, "DESTINDIRIZZO", "via dello sport");
        type(frame, "DESTCIVICO", "1");
        type(frame, "destinaz_citta", "tradate (va)");
        QCOMPARE(dm.value("destinaz").toString(), QString("VIA DELLO SPORT N. 1"));
        type(frame, "KM", "20");
        leave(frame, "KM");
        QCOMPARE(dm.value("costo").toDouble(), 20.0);   // 12 + 20 km at 0.4
        choose(frame, "MILITE", "FERRARI MARCO");
        leave(frame, "MILITE");
        // The 20 km at 0.4 add 8 to the fixed 12, and the escort adds another 8: 12 + 8 + 8 = 28.
        QCOMPARE(dm.value("costo").toDouble(), 28.0);   // + the escort 8
        registerPersons(frame, {{"brambilla giuseppe"}});
        frame->action("acnFine")->trigger();
        saveRecord(window);
        QCOMPARE(row(num, "tipo, milite, luogo, destinaz, costo"),
                 QString("TRASPORTO DISABILI|FERRARI MARCO|VIA MAZZINI N. 7|VIA DELLO SPORT N. 1|28"));
    }

    // Covers a transport without persons, whose times menu stays empty. The end time therefore has
    // to be typed, and the save succeeds although nobody was registered.
    void specialTransport()
    {
        frmServizi *window = open("TRASPORTO SPECIALE");
        ServiceFrame *frame = window->CurrentFrame();
        dmdServizi &dm = window->dm();
        const int num = window->getNumeroScheda();
        QCOMPARE(frame->cod(), 9);
        // Hospital to hospital; no persons, no template, no F6/F12.
        QVERIFY(child<QRadioButton>(frame, "rdiFromOspedale")->isChecked());
        QVERIFY(child<QRadioButton>(frame, "rdiToOspedale")->isChecked());
        QVERIFY(!shown(frame, "INDIRIZZO") && !shown(frame, "DESTINDIRIZZO"));
        QVERIFY(!shown(frame, "grpTrasportati") && !shown(frame, "MODELLO") && shown(frame, "btnSms"));
        QVERIFY(window->missionSubMenu(0)->actions().isEmpty());
        QCOMPARE(dm.value("costo").toDouble(), 30.0);

        choose(frame, "MEZZO", "AM1");
        choose(frame, "AUTISTA", "MARINO ELENA");
        choose(frame, "CLIENTE", "RSA VILLA SERENA");
        type(frame, "MOTIVO", "trasporto plasma");
        pickHospital(frame, "btnOspedaliFrom", "H. CIVILE");
        // Typed without a separator; the stored row holds it as "11.30".
        type(frame, "ORA_FINE", "1130");
        saveRecord(window, "Attenzione!\r\nDati destinazione mancanti o incompleti");
        pickHospital(frame, "btnOspedaliTo", "H. SANT'ANNA");
        // The price follows the kilometres and the escort.
        type(frame, "KM", "20");
        leave(frame, "KM");
        // The 20 km add 14 to the starting 30, which is 0.7 for each. The escort then adds 10 and
        // makes 54.
        QCOMPARE(dm.value("costo").toDouble(), 44.0);
        choose(frame, "MILITE", "VERDI ANNA");
        leave(frame, "MILITE");
        QCOMPARE(dm.value("costo").toDouble(), 54.0);
        // The refused save above left its message in the list, so it is cleared before the answer
        // of the SMS button is compared.
        prompts->clear();
        click(frame, "btnSms");   // SMS handling is off in this desk
        QCOMPARE(prompts->texts(), QStringList{"SMS Disabilitati"});

        saveRecord(window);   // nobody carried
        QCOMPARE(row(num, "tipo, luogo, luogo_citta, destinaz, destinaz_citta, ora_fine, costo"),
                 QString("TRASPORTO SPECIALE|H. CIVILE|VARESE (VA)|H. SANT'ANNA|GALLARATE (VA)|11.30|54"));
    }

    // Follows one doctor car mission through its times and checks the vehicle's stored state after
    // each step. The test then tries the positions after the mission, opens the summary and the
    // SMS window, and ends with the saved row.
    void doctorCar()
    {
        const int period = putInService("AM1", "AUTOMEDICA");
        frmServizi *window = open("AUTOMEDICA");
        ServiceFrame *frame = window->CurrentFrame();
        dmdServizi &dm = window->dm();
        const int num = window->getNumeroScheda();
        // Reads state and position together from the vehicle's period, so a step that changes one
        // and should leave the other alone is caught in a single comparison.
        auto state = [period] {
            return text(QString("SELECT CONCAT(stato, '|', posizione) FROM orari_disponibilita_mezzi WHERE id_orari=%1").arg(period));
        };
        QCOMPARE(frame->cod(), 4);
        QCOMPARE(dm.value("cliente").toString(), QString("118"));
        QVERIFY(!child(frame, "CLIENTE")->isEnabled() && !child(frame, "MILITE")->isEnabled());
        QVERIFY(child(window, "Img118")->isVisibleTo(window));
        QCOMPARE(menuItems(window->missionSubMenu(1)), QStringList{"&Orari 118"});
        // The transport part waits for an outcome.
        for (const char *name : {"ORA_CARIC", "DESTINAZ", "TRASP_R", "ORA_DEST", "btnOspedaliTo", "COLONNINA", "MOTIVOSTACCO"})
            QVERIFY2(!shown(frame, name), name);
        QVERIFY(shown(frame, "POSIZIONE") && !shown(frame, "grpTrasportati"));

        choose(frame, "MEZZIATTIVI", "AM1");
        QCOMPARE(tabs()->tabText(1), QString(" CRVAM1  (%1)").arg(num));
        // The leader and the other crew member come from the open period that putInService wrote;
        // nobody typed them here.
        QCOMPARE(dm.value("cs").toString(), QString("ROSSI MARIO"));
        QCOMPARE(dm.value("milite").toString(), QString("VERDI ANNA"));
        QCOMPARE(dm.value("cliente").toString(), QString("118"));   // not taken from the agreement
        type(frame, "INDIRIZZO", "via roma");
        type(frame, "CIVICO", "3");
        click(frame, "chkIncrocio");   // the crossing takes the number's place
        QVERIFY(shown(frame, "INCROCIO") && !shown(frame, "CIVICO"));
        type(frame, "INCROCIO", "via dante");
        QCOMPARE(dm.value("luogo").toString(), QString("VIA ROMA INCROCIO CON VIA DANTE"));
        type(frame, "luogo_citta", "tradate (va)");
        type(frame, "MOTIVO", "dolore toracico");
        saveRecord(window, "Attenzione!\r\nNumero di missione 118 mancante");
        type(frame, "NUM118", "m-77");

        prompts->clear();
        choose(frame, "TRASP_A", "BIANCO");   // no dispatch code, dropped without a word
        // Unlike the 118 frame, which warns about this code, the doctor car frame clears it
        // silently.
        QVERIFY(dm.value("trasp_a").isNull());
        QVERIFY(prompts->messages.isEmpty());
        choose(frame, "TRASP_A", "GIALLO");
        // This frame keeps the colour in a property of the combo box, whereas the 118 frame is
        // asked through its own method.
        QCOMPARE(child(frame, "TRASP_A")->property("colourShown").value<QColor>(), QColor(Qt::yellow));

        frame->action("acnPartenza")->trigger();
        QCOMPARE(state(), QString("PARTITO|SEDE"));
        frame->action("acnPosto")->trigger();
        QCOMPARE(state(), QString("POSTO|SEDE"));
        choose(frame, "STATO", "DECEDUTO");
        QCOMPARE(dm.value("trasp_r").toString(), QString("NERO"));
        QVERIFY(shown(frame, "TRASP_R") && !child(frame, "TRASP_R")->isEnabled() && !shown(frame, "DESTINAZ"));
        choose(frame, "STATO", "INTERROTTA");
        QVERIFY(dm.value("trasp_r").isNull());
        QVERIFY(!shown(frame, "ORA_POSTO") && !shown(frame, "TRASP_R"));
        // The label of the free time is reworded in place for an interrupted mission. The 118
        // frame has a separate label for this.
        QCOMPARE(child<QLabel>(frame, "lblOraLib")->text(), QString("Ora Interrotta :"));
        // Returning to the regular outcome brings back the arrival time hidden by "INTERROTTA" and
        // opens the transport part, which the following two steps need.
        choose(frame, "STATO", "REGOLARE");
        for (const char *name : {"ORA_CARIC", "DESTINAZ", "TRASP_R", "ORA_DEST", "btnOspedaliTo", "ORA_POSTO"})
            QVERIFY2(shown(frame, name), name);
        QVERIFY(child(frame, "TRASP_R")->isEnabled());

        frame->action("acnCaricato")->trigger();
        // Each time key moves the state one step on: loaded gives "TRASPORTO", arrival "ATTESA",
        // free "LIBERO IN P.S." and return "LIBERO IN RIENTRO". The position stays "SEDE"
        // throughout.
        QCOMPARE(state(), QString("TRASPORTO|SEDE"));
        frame->action("acnDestinazione")->trigger();
        QCOMPARE(state(), QString("ATTESA|SEDE"));
        choose(frame, "TRASP_R", "VERDE");
        QCOMPARE(child(frame, "TRASP_R")->property("colourShown").value<QColor>(), QColor(0x00, 0xff, 0x00));
        pickHospital(frame, "btnOspedaliTo", "H. CIVILE");
        frame->action("acnLibero")->trigger();
        QCOMPARE(state(), QString("LIBERO IN P.S.|SEDE"));
        frame->action("acnRientro")->trigger();
        QCOMPARE(state(), QString("LIBERO IN RIENTRO|SEDE"));

        // On the road first, then back at the seat.
        choose(frame, "POSIZIONE", "SERVIZIO IN ITINERE");
        QCOMPARE(state(), QString("LIBERO|IN ITINERE"));
        // Going on to another service sets the end time of this one. The choice after it takes the
        // time away again, so the field follows the latest position.
        QVERIFY(!dm.value("ora_fine").isNull());
        choose(frame, "POSIZIONE", "DISPONIBILE IN COLONNINA");
        QVERIFY(dm.value("ora_fine").isNull());
        QVERIFY(shown(frame, "COLONNINA"));
        choose(frame, "COLONNINA", "STAZIONE FS");
        QCOMPARE(state(), QString("LIBERO|IN ITINERE"));   // the doctor car writes no standby point
        choose(frame, "POSIZIONE", "DISPONIBILE IN SEDE");
        QCOMPARE(state(), QString("LIBERO|SEDE"));
        QVERIFY(!shown(frame, "COLONNINA"));
        frame->action("acnFine")->trigger();
        type(frame, "KM", "18");

        // The summary, from the record's "&118" menu, in a new window each time.
        QStringList summary;
        // Inside this callback the name window means the summary and hides the record window
        // outside, so the click closes only the summary.
        whenShown<FrmChiusuraMissione>([&summary](FrmChiusuraMissione &window) {
            for (const char *name : {"valNumero", "valMezzo", "valEsito", "valDestinazione", "valCodiceTrasporto",
                                     "valDisponibilita"})
                summary << child<QLabel>(&window, name)->text();
            click(&window, "btnChiudi");
        });
        window->missionSubMenu(1)->actions().at(0)->trigger();
        QCOMPARE(summary, QStringList({"M-77", "AM1", "REGOLARE", "H. CIVILE", "VERDE", "DISPONIBILE IN SEDE"}));
        // The mission SMS window gets the record.
        const dmdServizi *sent = nullptr;
        mod->settings.smsd = true;
        test::whenModal<FrmSmsMissione>([&sent](FrmSmsMissione &sms) {
            sent = &sms.dm();
            sms.reject();
        });
        click(frame, "btnSms");
        mod->settings.smsd = false;
        // Equal addresses show that the SMS window was given this record itself and not a copy.
        QCOMPARE(sent, &dm);

        saveRecord(window);
        QCOMPARE(row(num, "tipo, cliente, mezzo, cs, milite, num118, stato, trasp_a, trasp_r, destinaz, km"),
                 QString("AUTOMEDICA|118|AM1|ROSSI MARIO|VERDI ANNA|M-77|REGOLARE|GIALLO|VERDE|H. CIVILE|18"));
        // The doctor car gets no price, so the column stays NULL. The period is still open as
        // well, because the last position chosen leaves the vehicle available.
        QVERIFY(test::scalarOnOtherDesk(QString("SELECT costo FROM servizi WHERE num=%1").arg(num)).isNull());
        QVERIFY(test::scalarOnOtherDesk(QString("SELECT fine FROM orari_disponibilita_mezzi WHERE id_orari=%1").arg(period)).isNull());
    }

    // Shows that ending a vehicle's availability is held back until the record is saved. The
    // choice is made, withdrawn and made again, and then the period and the crew are both found
    // closed.
    void nightDoctorTakenOutOfService()
    {
        const int period = putInService("A3", "GUARDIA MEDICA");
        frmServizi *window = open("GUARDIA MEDICA");
        ServiceFrame *frame = window->CurrentFrame();
        dmdServizi &dm = window->dm();
        const int num = window->getNumeroScheda();
        QCOMPARE(frame->cod(), 8);
        QCOMPARE(menuItems(window->missionSubMenu(0)),
                 QStringList({"Partenza dalla sede", "Ora sul posto*", "Ora Libero / Interrotta* ", "Fine Missione"}));
        QVERIFY(!shown(frame, "grpDestinazione") && shown(frame, "POSIZIONE") && shown(frame, "GetMap"));

        choose(frame, "MEZZIATTIVI", "A3");
        QCOMPARE(dm.value("autista").toString(), QString("BIANCHI LUCA"));
        // The client is chosen by hand here, whereas the doctor car frame sets it and locks it.
        choose(frame, "CLIENTE", "COMUNE DI TRADATE");
        type(frame, "MOTIVO", "visita domiciliare");
        prompts->clear();
        click(frame, "GetMap");
        QCOMPARE(prompts->texts(), QStringList{"Inserire un'indirizzo valido."});
        type(frame, "INDIRIZZO", "via dante");
        type(frame, "CIVICO", "41");
        type(frame, "luogo_citta", "locate varesino (co)");
        frame->action("acnPartenza")->trigger();
        frame->action("acnPosto")->trigger();
        frame->action("acnLibero")->trigger();
        // A night doctor moves no vehicle state.
        QCOMPARE(text(QString("SELECT stato FROM orari_disponibilita_mezzi WHERE id_orari=%1").arg(period)), QString("LIBERO"));
        // The departure time and the place are in the database before any save, so the time keys
        // have already stored the record.
        QCOMPARE(row(num, "luogo, ora_part IS NOT NULL"), QString("VIA DANTE N. 41|1"));

        // Out of service, changed, and chosen again: only the last choice counts.
        choose(frame, "POSIZIONE", "NON DISPONIBILE");
        // This position asks for a reason and sets the end time. Changing to "DISPONIBILE IN SEDE"
        // takes both back.
        QVERIFY(shown(frame, "MOTIVOSTACCO"));
        QVERIFY(!dm.value("ora_fine").isNull());
        choose(frame, "POSIZIONE", "DISPONIBILE IN SEDE");
        QVERIFY(!shown(frame, "MOTIVOSTACCO"));
        QVERIFY(dm.value("ora_fine").isNull());
        // No pending change may be left on the vehicle's period, or the later save would carry out
        // an end of service that the operator had withdrawn.
        QVERIFY(!dm.DataSetOrariDispo->hasPendingChanges());
        choose(frame, "POSIZIONE", "NON DISPONIBILE");
        choose(frame, "MOTIVOSTACCO", "FINE TURNO");
        type(frame, "KM", "7");
        // Nothing ends before the record is saved.
        QVERIFY(test::scalarOnOtherDesk(QString("SELECT fine FROM orari_disponibilita_mezzi WHERE id_orari=%1").arg(period)).isNull());

        saveRecord(window);
        // Only now does the period have its state, its reason and its end.
        QCOMPARE(text(QString("SELECT CONCAT(stato, '|', motivo_stacco, '|', fine IS NOT NULL) FROM orari_disponibilita_mezzi "
                              "WHERE id_orari=%1").arg(period)),
                 QString("STACCATO|FINE TURNO|1"));
        // The crew's rows are ended together with the vehicle's, so none of them stays open.
        QCOMPARE(number(QString("SELECT COUNT(*) FROM orari_disponibilita_equipaggio WHERE id_orari=%1 AND fine IS NULL").arg(period)), 0);
        QCOMPARE(row(num, "tipo, cliente, autista, luogo, stato, km, ora_fine IS NOT NULL"),
                 QString("GUARDIA MEDICA|COMUNE DI TRADATE|BIANCHI LUCA|VIA DANTE N. 41|REGOLARE|7|1"));
    }

    // Applies templates one after the other to the same record and checks what each replaces and
    // who decides the price. A template with its own price fixes it; one priced 0, or without a
    // patient, leaves the price to the rule.
    void templatesFillATransport()
    {
        test::execOnOtherDesk({
            "INSERT INTO modelli (id, identificativo, nominativo, indirizzo, cap, paese, motivo, luogo, luogo_citta, destinaz, "
            "destinaz_citta, km, costo, viaggio, richiedente, ora_serv, ora_fine) VALUES "
            "(10, 'FISIOTERAPIA CONTI', 'CONTI MARIA', 'VIA ROMA 3', 22070, 'LOCATE VARESINO', 'FISIOTERAPIA', "
            "'VIA ROMA N. 3', 'LOCATE VARESINO (CO)', 'H. SAN GIUSEPPE', 'SARONNO (VA)', 14, 12.5, 'ANDATA', 'CONTI MARIA', "
            "'08.00', '09.10')",
        });
        frmServizi *window = open("TRASPORTO");
        ServiceFrame *frame = window->CurrentFrame();
        dmdServizi &dm = window->dm();
        const int num = window->getNumeroScheda();
        QVERIFY(shown(frame, "MODELLO"));
        choose(frame, "AUTISTA", "BIANCHI LUCA");

        // Outward, priced 12.5: the price stays whatever else changes.
        choose(frame, "MODELLO", "FISIOTERAPIA CONTI");
        // Written with the end time (the start time follows it).
        QCOMPARE(row(num, "cliente, luogo, luogo_citta, motivo, destinaz, destinaz_citta, km, ora_fine"),
                 QString("CONTI MARIA|VIA ROMA N. 3|LOCATE VARESINO (CO)|FISIOTERAPIA|H. SAN GIUSEPPE|SARONNO (VA)|14|09.10"));
        QCOMPARE(dm.value("ora_serv").toString(), QString("08.00"));
        QVERIFY(child<QRadioButton>(frame, "rdiFromIndirizzo")->isChecked());
        QVERIFY(child<QRadioButton>(frame, "rdiToOspedale")->isChecked());
        // The whole place goes into the street field, number included. A stored record that is
        // reopened has street and number split instead.
        QCOMPARE(child<QLineEdit>(frame, "INDIRIZZO")->text(), QString("VIA ROMA N. 3"));
        QCOMPARE(child<QPushButton>(frame, "Btntrasp")->text(), QString("1 &Trasportato"));
        QCOMPARE(dm.DataSetTrasport->value(0, "nominativo").toString(), QString("CONTI MARIA"));
        QCOMPARE(dm.value("costo").toDouble(), 12.5);
        choose(frame, "MILITE", "VERDI ANNA");
        leave(frame, "MILITE");
        // Leaving the escort field or the persons button would normally bring a new price. Neither
        // may touch the 12.5 set by the template.
        leave(frame, "nPz2");
        QCOMPARE(dm.value("costo").toDouble(), 12.5);

        // Return trip priced 0: the price rule runs, the places swap.
        int ritorno = -1;
        // The template is looked up by its id and then chosen by its row, so the steps of choose
        // are repeated here with an index instead of a text.
        for (int i = 0; i < dm.qryModelliList->count(); ++i)
            if (dm.qryModelliList->value(i, "id_modello").toInt() == 2)
                ritorno = i;
        auto *list = child<QComboBox>(frame, "MODELLO");
        list->setCurrentIndex(ritorno);
        emit list->activated(ritorno);
        QCOMPARE(dm.value("luogo").toString(), QString("H. CIVILE"));
        QVERIFY(child<QRadioButton>(frame, "rdiFromOspedale")->isChecked());
        QVERIFY(child<QRadioButton>(frame, "rdiToIndirizzo")->isChecked());
        QCOMPARE(child<QLineEdit>(frame, "DESTINDIRIZZO")->text(), QString("VIA GARIBALDI N. 40"));
        QCOMPARE(dm.DataSetTrasport->count(), 1);   // the earlier template's person is replaced
        QCOMPARE(dm.DataSetTrasport->value(0, "nominativo").toString(), QString("BRAMBILLA GIUSEPPE"));
        // 15 + 32 km at 0.45 + the escort 10
        QCOMPARE(dm.value("costo").toDouble(), 39.4);

        // A template without a patient: the service data only; the price is
        // not fixed by it and keeps following its rule.
        choose(frame, "MODELLO", "VISITA RSA");
        QCOMPARE(dm.value("cliente").toString(), QString("RSA VILLA SERENA"));
        QCOMPARE(dm.value("costo").toDouble(), 39.4);
        QCOMPARE(dm.DataSetTrasport->value(0, "nominativo").toString(), QString("BRAMBILLA GIUSEPPE"));
        type(frame, "KM", "24");
        leave(frame, "KM");
        // Here 24 km at 0.45 make 10.8 and the total 35.8, which shows that the price follows the
        // distance again.
        QCOMPARE(dm.value("costo").toDouble(), 15 + 24 * 0.45 + 10);

        // The first template is applied once more, to show that its price takes over again after a
        // stretch in which the rule was in charge.
        choose(frame, "MODELLO", "FISIOTERAPIA CONTI");
        choose(frame, "MEZZO", "P1");
        saveRecord(window);
        QCOMPARE(row(num, "cliente, luogo, destinaz, km, costo"),
                 QString("CONTI MARIA|VIA ROMA N. 3|H. SAN GIUSEPPE|14|12.5"));
        // The person's data come from the template and not from the dialog. The last 0 says that
        // he or she is not stored as a member.
        QCOMPARE(text(QString("SELECT CONCAT_WS('|', t.nominativo, t.indirizzo, t.cap, t.paese, t.socio) FROM trasport t "
                              "JOIN servizi s USING (id_servizio) WHERE s.num=%1").arg(num)),
                 QString("CONTI MARIA|VIA ROMA 3|22070|LOCATE VARESINO|0"));
    }

    // Builds frames directly on three stored rows with the live flag off. What the operator once
    // chose, such as hospital or address, has to be worked out again from the stored texts.
    void framesReopenedNotLive()
    {
        test::execOnOtherDesk({
            "INSERT INTO servizi (num, tipo, data_serv, ora_serv, mezzo, autista, centralino, cliente, luogo, luogo_citta, "
            "motivo, destinaz, destinaz_citta, stato, km, dae, msa, msaonb, eli, vvf, poliz, vnote, msb) VALUES "
            "(901, 'STAZIONAMENTO', CURDATE(), '09.00', 'A1', 'BIANCHI LUCA', 'n/a', 'PRO LOCO', 'PIAZZA MAZZINI N. 1', "
            "'TRADATE (VA)', 'FESTA', 'H. CIVILE', 'VARESE (VA)', 'REGOLARE', 5, 'False', 'False', 'False', 'False', "
            "'False', 'False', 'False', 'False'),"
            "(902, 'TRASPORTO', CURDATE(), '09.00', 'A1', 'BIANCHI LUCA', 'n/a', 'CONTI MARIA', 'H. CIVILE', 'VARESE (VA)', "
            "'RIENTRO', 'VIA ROMA N. 3', 'LOCATE VARESINO (CO)', 'REGOLARE', 5, 'False', 'False', 'False', 'False', "
            "'False', 'False', 'False', 'False'),"
            "(903, 'AUTOMEDICA', CURDATE(), '09.00', 'AM1', 'BIANCHI LUCA', 'n/a', '118', 'VIA ROMA N. 3', 'TRADATE (VA)', "
            "'MALORE', NULL, NULL, 'REGOLARE', 5, 'False', 'False', 'False', 'False', 'False', 'False', 'False', 'False')",
        });
        Host host;
        QWidget owner;
        // Opens the datasets, loads the record and only then builds the frame, which fills its
        // controls from the loaded values. The caller supplies the data module, so it has to
        // outlive the frame.
        auto frameOf = [&](int num, int cod, dmdServizi &dm) {
            dm.OpenRecordDatasets();
            dm.loadRecord(number(QString("SELECT id_servizio FROM servizi WHERE num=%1").arg(num)));
            return createServiceFrame(cod, &owner, host, false, dm);
        };
        {
            dmdServizi dm(*mod, "FrmModificaMissione");
            ServiceFrame *standby = frameOf(901, 2, dm);
            // The stored row has a destination, and from it the frame ticks the box that shows the
            // destination fields.
            QVERIFY(child<QCheckBox>(standby, "chkTrasportato")->isChecked());
            QVERIFY(shown(standby, "DESTINAZ") && shown(standby, "btnOspedaliTo"));
            QCOMPARE(child<QLineEdit>(standby, "CIVICO")->text(), QString("1"));
            // Deleted by hand although it has an owner, because the data module it was built on
            // goes at the end of this block, before the owner does.
            delete standby;
        }
        {
            dmdServizi dm(*mod, "FrmModificaMissione");
            ServiceFrame *transport = frameOf(902, 3, dm);
            // "H. CIVILE" is recognised as a hospital and "VIA ROMA N. 3" as an address, which is
            // then split into street and number.
            QVERIFY(child<QRadioButton>(transport, "rdiFromOspedale")->isChecked());
            QVERIFY(child<QRadioButton>(transport, "rdiToIndirizzo")->isChecked());
            QCOMPARE(child<QLineEdit>(transport, "LUOGO")->text(), QString("H. CIVILE"));
            QCOMPARE(child<QLineEdit>(transport, "DESTINDIRIZZO")->text(), QString("VIA ROMA"));
            QCOMPARE(child<QLineEdit>(transport, "DESTCIVICO")->text(), QString("3"));
            // Not live: the price is not computed.
            QVERIFY(dm.value("costo").isNull());
            delete transport;
        }
        {
            dmdServizi dm(*mod, "FrmModificaMissione");
            ServiceFrame *doctor = frameOf(903, 4, dm);
            QVERIFY(!child(doctor, "POSIZIONE")->isEnabled());
            // The stored outcome is regular, so the transport fields are shown even though this
            // row has no destination. The position is locked because the frame is not live.
            QVERIFY(shown(doctor, "DESTINAZ") && shown(doctor, "ORA_CARIC"));
            QCOMPARE(child<QLineEdit>(doctor, "INDIRIZZO")->text(), QString("VIA ROMA"));
            delete doctor;
        }
        QVERIFY(prompts->messages.isEmpty());
    }
};

// Runs the tests under the program's own Application class instead of the one a Qt test macro
// would create. The exit code is zero only when no test failed.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    FramesTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_services_frames.moc"
