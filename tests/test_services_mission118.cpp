// A 118 mission through the real windows, offscreen, on the real database:
// the whole mission from the vehicle put in service to the saved record, the four places
// the vehicle goes after the mission (with "NON DISPONIBILE" ending its
// period and crew in the record's transaction), and the client taken from the
// vehicle's agreement.
#include "registries/ui/FrmOspedali.h"
#include "fleet/ui/frmDispoMezzi.h"
#include "services/ui/FrmCaricato.h"
#include "services/ui/FrmChiusuraMissione.h"
#include "services/ui/Frame118.h"
#include "services/ui/frmServizi.h"
#include "shell/ui/Application.h"
#include "tests/support/MainWindowDesk.h"
#include "shell/ui/FrmAuto.h"
#include "shell/ui/FrmMain.h"
#include "shell/ui/Startup.h"
#include "tests/support/Modal.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace quadrillo;
using test::whenShown;

namespace {
// Reads one value through the test support's second desk, not the window's own data module, so a
// check sees what reached the database rather than what the form holds. A NULL comes back as an
// empty string.
QString text(const QString &sql) { return test::scalarOnOtherDesk(sql).toString(); }
// A NULL or non-numeric result becomes 0, so an aggregate such as MAX over an empty table reads as
// 0, not as an error.
int number(const QString &sql) { return test::scalarOnOtherDesk(sql).toInt(); }

// Enters a value as the operator would. setText alone emits textChanged but not editingFinished,
// so handlers that run when an entry is completed need the signal raised by hand.
void type(QLineEdit *edit, const QString &value)
{
    edit->setText(value);
    emit edit->editingFinished();
}

// Picks an item as a user would. Qt emits activated only for a user's choice, not for
// setCurrentIndex, so it is raised here explicitly; it fires even when the item was already the
// current one.
void choose(QComboBox *combo, const QString &shown)
{
    // The match is exact and case-sensitive. A missing item marks the test failed and returns from
    // this helper before the selection changes.
    const int index = combo->findText(shown);
    QVERIFY2(index >= 0, qPrintable(combo->objectName() + ": " + shown));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Leaves a control, as tabbing away would.
void leave(QWidget *control)
{
    // The event is delivered synchronously and straight to the control, so its focus-out handling
    // has finished on return, while the real keyboard focus has not moved.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(control, &out);
}

// A control by its name; the test stops when it is missing.
template <typename T>
T *find(QWidget *root, const char *name)
{
    // The search covers the whole tree below root and needs both the object name and the type to
    // match. On a miss qFatal aborts the whole program, so callers can use the pointer without a
    // null test.
    auto *w = root->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("control %s not found", name);
    return w;
}

// The controls of the 118 frame the tests use.
struct FrameControls {
    // Looks up the full set at once, so a renamed control stops the run here even if the current
    // test does not use it. The pointers are borrowed from the frame; the tests stop using them
    // once the record's tab has closed.
    explicit FrameControls(QWidget *frame)
    {
        COLONNINA = find<QComboBox>(frame, "COLONNINA");
        MOTIVOSTACCO = find<QComboBox>(frame, "MOTIVOSTACCO");
        POSIZIONE = find<QComboBox>(frame, "POSIZIONE");
        AUTISTA = find<QComboBox>(frame, "AUTISTA");
        CENTRALINO = find<QComboBox>(frame, "CENTRALINO");
        CLIENTE = find<QComboBox>(frame, "CLIENTE");
        CS = find<QComboBox>(frame, "CS");
        MEZZIATTIVI = find<QComboBox>(frame, "MEZZIATTIVI");
        MEZZO = find<QComboBox>(frame, "MEZZO");
        MILITE = find<QComboBox>(frame, "MILITE");
        STATO = find<QComboBox>(frame, "STATO");
        TRASP_A = find<QComboBox>(frame, "TRASP_A");
        TRASP_R = find<QComboBox>(frame, "TRASP_R");
        CIVICO = find<QLineEdit>(frame, "CIVICO");
        COSTO = find<QLineEdit>(frame, "COSTO");
        DESTINAZ = find<QLineEdit>(frame, "DESTINAZ");
        INCROCIO = find<QLineEdit>(frame, "INCROCIO");
        INDIRIZZO = find<QLineEdit>(frame, "INDIRIZZO");
        KM = find<QLineEdit>(frame, "KM");
        MOTIVO = find<QLineEdit>(frame, "MOTIVO");
        NUM118 = find<QLineEdit>(frame, "NUM118");
        ORA_CARIC = find<QLineEdit>(frame, "ORA_CARIC");
        ORA_DEST = find<QLineEdit>(frame, "ORA_DEST");
        ORA_RIENTRO = find<QLineEdit>(frame, "ORA_RIENTRO");
        destinaz_citta = find<QLineEdit>(frame, "destinaz_citta");
        luogo_citta = find<QLineEdit>(frame, "luogo_citta");
        RIFERIMENTI = find<QLineEdit>(frame, "RIFERIMENTI");
        Btn118 = find<QPushButton>(frame, "Btn118");
        Btntrasp = find<QPushButton>(frame, "Btntrasp");
        btnOspedaliTo = find<QToolButton>(frame, "btnOspedaliTo");
        chkDae = find<QCheckBox>(frame, "chkDae");
        chkIncrocio = find<QCheckBox>(frame, "chkIncrocio");
        nPz1 = find<QRadioButton>(frame, "nPz1");
        nPz2 = find<QRadioButton>(frame, "nPz2");
    }
    QComboBox *COLONNINA, *MOTIVOSTACCO, *POSIZIONE, *AUTISTA, *CENTRALINO, *CLIENTE, *CS, *MEZZIATTIVI, *MEZZO, *MILITE, *STATO, *TRASP_A, *TRASP_R;
    QLineEdit *CIVICO, *COSTO, *DESTINAZ, *INCROCIO, *INDIRIZZO, *KM, *MOTIVO, *NUM118, *ORA_CARIC, *ORA_DEST, *ORA_RIENTRO, *destinaz_citta, *luogo_citta, *RIFERIMENTI;
    QPushButton *Btn118, *Btntrasp;
    QToolButton *btnOspedaliTo;
    QCheckBox *chkDae, *chkIncrocio;
    QRadioButton *nPz1, *nPz2;
};

// The values of the closing summary.
struct SummaryControls {
    // Built inside the callback that runs while the summary window is open, since the labels
    // belong to that window and are read before btnChiudi is clicked.
    explicit SummaryControls(QWidget *window)
    {
        valAttesa = find<QLabel>(window, "valAttesa");
        valCodiceTrasporto = find<QLabel>(window, "valCodiceTrasporto");
        valComune = find<QLabel>(window, "valComune");
        valDestinazione = find<QLabel>(window, "valDestinazione");
        valEsito = find<QLabel>(window, "valEsito");
        valMezzo = find<QLabel>(window, "valMezzo");
        valNumero = find<QLabel>(window, "valNumero");
        valPartenza = find<QLabel>(window, "valPartenza");
        chkComunicato1 = find<QCheckBox>(window, "chkComunicato1");
        btnChiudi = find<QPushButton>(window, "btnChiudi");
    }
    QLabel *valAttesa, *valCodiceTrasporto, *valComune, *valDestinazione, *valEsito, *valMezzo, *valNumero, *valPartenza;
    QCheckBox *chkComunicato1;
    QPushButton *btnChiudi;
};

// A vehicle in service for "118" with its agreement, waiting at the seat;
// with a crew unless `crew` is false. Returns its period.
int putInService(const QString &mezzo, const QString &convenzione, bool crew = true)
{
    // The period starts an hour ago, so it is already running when the desk opens. It is written
    // straight into the tables, bypassing the availability window; the first test covers that
    // window separately.
    QStringList sql{QString("INSERT INTO orari_disponibilita_mezzi (inizio, tipo, convenzione, mezzo, stato, posizione) "
                            "VALUES (NOW() - INTERVAL 1 HOUR, '118', '%1', '%2', 'LIBERO', 'SEDE')")
                        .arg(convenzione, mezzo)};
    // MAX(id_orari) ties the crew to the period inserted just before, so the two statements must
    // run in this order. Each vehicle gets the same four people, and the crew's end is not set,
    // which is what openCrews counts.
    if (crew)
        sql << "INSERT INTO orari_disponibilita_equipaggio (id_orari, autista, cs, milite, milite2, centralino, m_dae, inizio) "
               "SELECT MAX(id_orari), 'BIANCHI LUCA', 'ROSSI MARIO', 'VERDI ANNA', NULL, 'RICCI PAOLO', 'DAE-0412', "
               "NOW() - INTERVAL 1 HOUR FROM orari_disponibilita_mezzi";
    test::execOnOtherDesk(sql);
    // The newest id belongs to this vehicle only as long as nothing else opens a period in
    // between.
    return number("SELECT MAX(id_orari) FROM orari_disponibilita_mezzi");
}

// Joins the requested SQL expressions with "|", so one comparison checks several columns.
// Conditions come out as 1 or 0: "stato, fine IS NULL" on a running free vehicle gives "LIBERO|1".
// CONCAT_WS leaves out NULL values together with their separator, so a nullable column is better
// asked for as an IS NULL test.
QString periodOf(int period, const QString &columns)
{
    return text(QString("SELECT CONCAT_WS('|', %1) FROM orari_disponibilita_mezzi WHERE id_orari=%2").arg(columns).arg(period));
}
QString stateOf(int period) { return periodOf(period, "stato"); }
// Counts the crew rows of the period that have no end: 1 while the crew is on duty, 0 once it has
// been closed or when none was assigned.
int openCrews(int period)
{
    return number(QString("SELECT COUNT(*) FROM orari_disponibilita_equipaggio WHERE id_orari=%1 AND fine IS NULL").arg(period));
}

// The shared main-window desk, with the record and the 118 mission.
struct Desk : test::MainWindowDesk {
    // A new record is opened as the last tab, so the last tab is the record just opened. The cast
    // gives null when that tab is something else, for example when only the dashboard is left.
    frmServizi *record() const { return qobject_cast<frmServizi *>(tabs()->widget(tabs()->count() - 1)); }

    // "Nuova missione 118" on the vehicle selected in the dashboard.
    Frame118 *newMission(const QString &mezzo)
    {
        // The vehicles are put in service behind the dashboard's back, so its lists must be
        // reloaded before the row can be found.
        dashboard().RefreshQuery();
        const int row = rowOf(DashboardGrid::Mezzi, "mezzo", mezzo);
        if (row < 0)
            qFatal("vehicle %s not on the dashboard", qPrintable(mezzo));
        // The menu entry acts on the selected vehicle, so the selection has to come before the
        // trigger.
        dashboard().grid(DashboardGrid::Mezzi)->selectRow(row);
        dashboard().entry("mnuNuovaMissione118")->trigger();
        auto *frame = qobject_cast<Frame118 *>(record()->CurrentFrame());
        if (!frame)
            qFatal("no 118 frame");
        return frame;
    }

    // The phase key pressed where the operator is typing.
    void press(Qt::Key key)
    {
        // A dialog that has just closed may still hold the keyboard.
        for (int attempt = 0; QApplication::activeWindow() != main.get(); ++attempt) {
            // Gives up after 100 waits of 10 ms, about one second, instead of sending a key that
            // the main window would not receive.
            if (attempt == 100)
                qFatal("main window not active");
            main->activateWindow();
            QTest::qWait(10);
        }
        // The key goes to the control that has the focus, to prove that the phase keys work while
        // the operator is typing. With no focused control the main window itself receives it.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : main.get();
        QTest::keyClick(target, key);
    }
};

// Everything "Registra" wants of a 118 record, but the end and its place.
void fillMission(Frame118 &frame)
{
    // Values are typed in lower case on purpose: the checks on saved records expect them in
    // capitals, as with "a123" stored as "A123".
    FrameControls s(&frame);
    type(s.NUM118, "b771");
    choose(s.TRASP_A, "VERDE");
    type(s.INDIRIZZO, "via roma");
    type(s.CIVICO, "5");
    type(s.luogo_citta, "tradate (va)");
    type(s.MOTIVO, "caduta");
    frame.action("acnPartenza")->trigger();
    frame.action("acnPosto")->trigger();
    // With this outcome the mission skips loading and destination, so the vehicle can go from the
    // scene straight to free. It ends up as "LIBERO IN P.S.", the state the rollback test later
    // expects to find unchanged. A test that needs a transport changes the outcome afterwards.
    choose(s.STATO, "NON TRASPORTATO");
    frame.action("acnLibero")->trigger();
    type(s.KM, "4");
}
} // namespace

// Holds the scripted prompter that stands in for message boxes. The tests require its message list
// to be empty after a successful save, so a test that expects a message must call clear() before
// going on.
class Frame118MissionTest : public QObject {
    Q_OBJECT
    std::shared_ptr<test::ScriptedPrompter> prompts;

private slots:
    // Qt Test runs this before each test function and again before each data row, so periods,
    // records and triggers left by one case do not reach the next.
    void init()
    {
        test::recreateDatabase(true);
        prompts = test::installScriptedPrompter();
    }

    void typicalMissionEndToEnd()
    {
        // A1 is the bystander: it stays free and in service so that the phase keys can be shown to
        // move A2 and not the other vehicle.
        const int a1 = putInService("A1", "H24");
        Desk desk;
        QVERIFY(QTest::qWaitForWindowActive(desk.main.get()));

        // 1. In the availability window the operator puts A2 in service for
        // "118" with agreement "EST" and makes the people present its crew.
        bool inService = false;
        // The availability window holds up the trigger() call below until it is closed, so the
        // operator's work has to be queued first and runs while the window is open. reject() at
        // the end lets trigger() return.
        QTimer::singleShot(0, [&] {
            frmDispoMezzi *dispo = frmDispoMezzi::instance();
            QVERIFY(dispo && dispo->isVisible());
            Attendance &people = dispo->attendance();
            // The people clock in 15 minutes ago and the vehicle starts 10 minutes ago, so the
            // crew is already present when its period begins.
            for (int matricola : {1, 2, 3, 8})   // ROSSI, BIANCHI, VERDI, RICCI
                people.TimbraturaIngresso(matricola, QDateTime::currentDateTime().addSecs(-900));
            people.refreshLists();
            VehicleAvailability &vehicles = dispo->availability();
            vehicles.InizioDispo();
            vehicles.chooseType("118");
            QVERIFY(vehicles.chooseVehicle("A2"));
            vehicles.setConvenzione("EST");
            QCOMPARE(vehicles.Salva(QDate::currentDate(), QTime::currentTime().addSecs(-600)),
                     VehicleAvailability::SaveResult::Saved);
            Crews &crew = dispo->crews();
            // A2's period has just been saved, so the shared query must be reloaded to contain it,
            // then placed on A2. A1 is in service as well, so the row it stands on matters when
            // the crew is assigned.
            desk.mod->qryMezziActive->refresh();
            QVERIFY(desk.mod->qryMezziActive->locate("mezzo", "A2"));
            crew.refresh();
            crew.Assegna();
            QVERIFY(crew.setRole("centralino", "RICCI PAOLO"));
            QVERIFY(crew.setRole("cs", "ROSSI MARIO"));
            QVERIFY(crew.setRole("autista", "BIANCHI LUCA"));
            QVERIFY(crew.setRole("milite", "VERDI ANNA"));
            QVERIFY(crew.setDaeResponsible("ROSSI MARIO"));
            QVERIFY(crew.Salva());
            dispo->reject();
            // Reached only if the checks above passed: a failing QVERIFY in the lambda leaves the
            // lambda, not the test. The check after trigger() turns that into a failure of the
            // test itself.
            inService = true;
        });
        desk.main->findChild<QAction *>("acnDispoMezzi")->trigger();
        QVERIFY2(inService && prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        // The window does not hand back the new id, so it is looked up as the one open period of
        // A2.
        const int a2 = number("SELECT id_orari FROM orari_disponibilita_mezzi WHERE mezzo='A2' AND fine IS NULL");
        QCOMPARE(periodOf(a2, "tipo, convenzione, stato, posizione"), QString("118|EST|LIBERO|SEDE"));
        QCOMPARE(openCrews(a2), 1);

        // 2. "Nuova missione 118" on the second one: its own tab, type "118".
        Frame118 *frame = desk.newMission("A2");
        frmServizi *window = desk.record();
        dmdServizi &dm = window->dm();
        const int num = window->getNumeroScheda();
        QCOMPARE(desk.tabs()->count(), 2);
        QCOMPARE(desk.tabs()->currentWidget(), window);
        QCOMPARE(desk.tabs()->tabText(1), QString(" CRVA2  (%1)").arg(num));
        QCOMPARE(dm.value("tipo").toString(), QString("118"));
        FrameControls s(frame);
        FrameControls &f = s;

        // 3. Crew, client and starting place from the chosen vehicle.
        QCOMPARE(s.MEZZIATTIVI->currentText(), QString("A2"));
        QCOMPARE(s.CS->currentText(), QString("ROSSI MARIO"));
        QCOMPARE(s.AUTISTA->currentText(), QString("BIANCHI LUCA"));
        QCOMPARE(s.MILITE->currentText(), QString("VERDI ANNA"));
        QCOMPARE(s.CENTRALINO->currentText(), QString("RICCI PAOLO"));
        QCOMPARE(s.CLIENTE->currentText(), QString("118 GETTONE"));
        QVERIFY(s.chkDae->isChecked());
        QCOMPARE(dm.value("luogo_partenza").toString(), QString("SEDE"));
        // The destination appears with the outcome.
        QVERIFY(!s.DESTINAZ->isVisibleTo(frame));
        // isVisibleTo tells whether the control would show if the frame did, so the result does
        // not depend on the frame being on screen. The patient button is likewise locked until an
        // outcome that needs a patient is chosen.
        QVERIFY(!s.ORA_CARIC->isVisibleTo(frame));
        QVERIFY(!s.Btntrasp->isEnabled());

        // The call: number, place with a crossing, town, event, dispatch code.
        type(s.NUM118, "a123");
        type(s.INDIRIZZO, "via roma");
        // A crossing takes the place of the house number, so CIVICO is disabled. The two streets
        // are later stored in one field as "VIA ROMA INCROCIO CON VIA MILANO".
        s.chkIncrocio->click();
        QVERIFY(!s.CIVICO->isEnabled());
        type(s.INCROCIO, "via milano");
        type(s.luogo_citta, "tradate (va)");
        type(s.MOTIVO, "malore");
        choose(s.TRASP_A, "GIALLO");
        QCOMPARE(frame->colourShown(s.TRASP_A), QColor(Qt::yellow));

        // 4. Each phase time from the keyboard moves the right vehicle.
        s.NUM118->setFocus();
        desk.press(Qt::Key_F6);
        QCOMPARE(stateOf(a2), QString("PARTITO"));
        QCOMPARE(stateOf(a1), QString("LIBERO"));
        // The record's row already holds the call data after the departure key, long before
        // Registra is called.
        QCOMPARE(text(QString("SELECT CONCAT_WS('|', num118, luogo, luogo_citta, motivo, trasp_a, cliente, mezzo, cs) "
                              "FROM servizi WHERE num=%1").arg(num)),
                 QString("A123|VIA ROMA INCROCIO CON VIA MILANO|TRADATE (VA)|MALORE|GIALLO|118 GETTONE|A2|ROSSI MARIO"));
        desk.press(Qt::Key_F7);
        QCOMPARE(stateOf(a2), QString("POSTO"));
        desk.press(Qt::Key_F8);   // no outcome yet: nothing written
        QVERIFY(dm.value("ora_caric").isNull());
        QCOMPARE(stateOf(a2), QString("POSTO"));
        // A regular transport brings up the destination fields and unlocks the patient button,
        // with one patient preselected.
        choose(s.STATO, "REGOLARE");
        QVERIFY(s.DESTINAZ->isVisibleTo(frame));
        QVERIFY(f.btnOspedaliTo->isVisibleTo(frame));
        QVERIFY(s.Btntrasp->isEnabled());
        QVERIFY(s.nPz1->isChecked());
        desk.press(Qt::Key_F8);
        QCOMPARE(stateOf(a2), QString("TRASPORTO"));
        desk.press(Qt::Key_F9);
        QCOMPARE(stateOf(a2), QString("ATTESA"));
        // The picker is answered by a callback registered before the click that opens it. The
        // hospital is matched by the beginning of its text, as the list item may carry more than
        // the name.
        whenShown<FrmOspedali>([](FrmOspedali &picker) {
            picker.choose(picker.findChild<QComboBox *>("cmbOspedale")->findText("H. CIVILE", Qt::MatchStartsWith));
            picker.findChild<QPushButton *>("btnOk")->click();
        });
        f.btnOspedaliTo->click();
        // One choice in the picker fills both the hospital and its town.
        QCOMPARE(dm.value("destinaz").toString(), QString("H. CIVILE"));
        QCOMPARE(s.destinaz_citta->text(), QString("VARESE (VA)"));
        choose(s.TRASP_R, "VERDE");
        desk.press(Qt::Key_F10);
        QCOMPARE(stateOf(a2), QString("LIBERO IN P.S."));
        desk.press(Qt::Key_F11);
        QCOMPARE(stateOf(a2), QString("LIBERO IN RIENTRO"));

        // 5. The patient, and the price of a "118 GETTONE" mission: the fixed
        // part and the kilometres beyond 15.
        whenShown<FrmCaricato>([](FrmCaricato &dialog) {
            // The patient is saved first and the dialog left afterwards; the button's text then
            // shows how many patients are registered.
            type(dialog.findChild<QLineEdit *>("nominativo"), "neri carlo");
            type(dialog.findChild<QLineEdit *>("indirizzo"), "via manzoni 3");
            type(dialog.findChild<QLineEdit *>("paese"), "TRADATE");
            dialog.findChild<QToolButton *>("btnSave")->click();
            dialog.findChild<QToolButton *>("btnBack")->click();
        });
        s.Btntrasp->click();
        QCOMPARE(s.Btntrasp->text(), QString("1 &Registrato"));
        type(s.KM, "20");
        leave(s.KM);
        // The fixed part is 60, as the 12 km case further down shows, and 20 km is 5 over the 15
        // included. Those 5 add 4.50, which is 0.90 per kilometre, giving 64.50. The comma is
        // replaced because the decimal sign shown may depend on the locale.
        QCOMPARE(s.COSTO->text().replace(',', '.'), QString("64.5"));

        // The summary read to the emergency centre.
        type(s.ORA_DEST, "23.50");
        type(s.ORA_RIENTRO, "00.15");
        whenShown<FrmChiusuraMissione>([](FrmChiusuraMissione &summary) {
            SummaryControls u(&summary);
            QCOMPARE(u.valNumero->text(), QString("A123"));
            QCOMPARE(u.valMezzo->text(), QString("A2"));
            QCOMPARE(u.valPartenza->text(), QString("SEDE"));
            QCOMPARE(u.valEsito->text(), QString("REGOLARE"));
            QCOMPARE(u.valAttesa->text(), QString("25 Minuti"));   // across midnight
            QCOMPARE(u.valDestinazione->text(), QString("H. CIVILE"));
            QCOMPARE(u.valComune->text(), QString("VARESE (VA)"));
            QCOMPARE(u.valCodiceTrasporto->text(), QString("VERDE"));
            QCOMPARE(u.valCodiceTrasporto->palette().color(QPalette::Window), QColor(0, 255, 0));
            u.chkComunicato1->click();
            QCOMPARE(u.chkComunicato1->text(), QString("Comunicato"));
            u.btnChiudi->click();
        });
        f.Btn118->click();
        QVERIFY(frame->summaryWindow());

        // 6. The vehicle waits at a standby point, the mission ends, saved.
        choose(f.POSIZIONE, "DISPONIBILE IN COLONNINA");
        QVERIFY(f.COLONNINA->isVisibleTo(frame));
        QVERIFY(prompts->messages.isEmpty());   // someone is registered: no placeholder offered
        choose(f.COLONNINA, "STAZIONE FS");
        // The standby point reaches the vehicle as soon as it is chosen, without waiting for the
        // save, while the state stays as it was until the mission ends.
        QCOMPARE(periodOf(a2, "stato, posizione"), QString("LIBERO IN RIENTRO|IN ITINERE -> STAZIONE FS"));
        s.KM->setFocus();
        // Ending the mission frees the vehicle but keeps its position, which the dashboard check
        // at the end relies on.
        desk.press(Qt::Key_F12);
        QCOMPARE(stateOf(a2), QString("LIBERO"));

        // A successful save shows no message and closes the record's tab, leaving the dashboard as
        // the only one.
        window->Registra();
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        QCOMPARE(desk.tabs()->count(), 1);
        QCOMPARE(desk.tabs()->currentIndex(), 0);
        QCOMPARE(text(QString("SELECT CONCAT_WS('|', tipo, mezzo, cliente, stato, trasp_a, trasp_r, destinaz, km, costo, "
                              "ora_fine IS NOT NULL) FROM servizi WHERE num=%1").arg(num)),
                 QString("118|A2|118 GETTONE|REGOLARE|GIALLO|VERDE|H. CIVILE|20|64.5|1"));
        QCOMPARE(number(QString("SELECT COUNT(*) FROM trasport WHERE num=%1").arg(num)), 1);
        QCOMPARE(openCrews(a2), 1);   // still in service with its crew

        // The dashboard shows the new service and the vehicle's new state.
        const int service = desk.rowOf(DashboardGrid::Servizi, "num", QString::number(num));
        QVERIFY(service >= 0);
        const int vehicle = desk.rowOf(DashboardGrid::Mezzi, "mezzo", "A2");
        QVERIFY(vehicle >= 0);
        QCOMPARE(desk.dashboard().list(DashboardGrid::Mezzi)->value(vehicle, "posizione").toString(),
                 QString("IN ITINERE -> STAZIONE FS"));
        QCOMPARE(desk.dashboard().list(DashboardGrid::Mezzi)->value(vehicle, "stato").toString(), QString("LIBERO"));
    }

    // ------------------------------------------------------------ after the mission

    void destinations_data()
    {
        // Each row is one choice in POSIZIONE. "placeholders" is the number of fictitious patients
        // expected: one per patient for the standby point and the road, so 2 with twoPatients set,
        // and 0 where the offer is not made. "ended" marks the choice that closes the period,
        // which keeps its last position, hence "STACCATO|SEDE".
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("twoPatients");
        QTest::addColumn<QString>("period");   // stato|posizione after saving
        QTest::addColumn<bool>("ended");
        QTest::addColumn<int>("placeholders");
        QTest::newRow("at the seat") << "DISPONIBILE IN SEDE" << false << "LIBERO|SEDE" << false << 0;
        QTest::newRow("standby point") << "DISPONIBILE IN COLONNINA" << false << "LIBERO|IN ITINERE -> CASELLO A8" << false << 1;
        QTest::newRow("on the road, 2+") << "SERVIZIO IN ITINERE" << true << "LIBERO|IN ITINERE" << false << 2;
        QTest::newRow("out of service") << "NON DISPONIBILE" << false << "STACCATO|SEDE" << true << 0;
    }
    void destinations()
    {
        QFETCH(QString, item);
        QFETCH(bool, twoPatients);
        QFETCH(QString, period);
        QFETCH(bool, ended);
        QFETCH(int, placeholders);
        const int a3 = putInService("A3", "H24");
        Desk desk;
        Frame118 *frame = desk.newMission("A3");
        frmServizi *window = desk.record();
        dmdServizi &dm = window->dm();
        FrameControls s(frame);
        FrameControls &f = s;
        const int num = window->getNumeroScheda();
        fillMission(*frame);
        // fillMission left the outcome at "NON TRASPORTATO"; changing it here makes the loading
        // and destination phases and a patient part of the mission.
        choose(s.STATO, "REGOLARE");   // a transport with nobody registered yet
        frame->action("acnCaricato")->trigger();
        frame->action("acnDestinazione")->trigger();
        choose(s.TRASP_R, "ROSSO");
        type(s.DESTINAZ, "h. civile");
        type(s.destinaz_citta, "varese (va)");
        if (twoPatients)
            s.nPz2->click();
        frame->action("acnRientro")->trigger();
        QCOMPARE(stateOf(a3), QString("LIBERO IN RIENTRO"));

        // The answer must be waiting before the choice is made, because the question comes up
        // while the choice is being handled. For the rows with no placeholders the check below
        // proves that nothing was asked.
        prompts->queue(PromptAnswer::Ok);
        choose(f.POSIZIONE, item);
        if (placeholders) {
            QCOMPARE(prompts->messages.size(), 1);
            QCOMPARE(prompts->messages[0].kind, PromptKind::Confirmation);
            QCOMPARE(prompts->messages[0].buttons, PromptButtons::OkCancel);
            QCOMPARE(prompts->messages[0].text,
                     QString("Vuoi che vengano inseriti dei dati fittizzi nella voce trasportato?\r\nQuesto ti permetterà "
                             "di chiudere la scheda senza dover aspettare i dati del paziente "));
            // The label counts the placeholders just added and switches to the plural for two.
            QCOMPARE(s.Btntrasp->text(), placeholders == 1 ? QString("1 &Registrato") : QString("2 &Registrati"));
            // Drops the expected question, so the check after the save sees only new messages.
            prompts->clear();
        } else {
            QVERIFY(prompts->messages.isEmpty());
        }
        if (item == "DISPONIBILE IN COLONNINA")
            choose(f.COLONNINA, "CASELLO A8");
        // Going out of service also ends the mission, so ora_fine is filled without the end action
        // being triggered.
        if (ended) {
            QVERIFY(f.MOTIVOSTACCO->isVisibleTo(frame));
            QVERIFY(!dm.value("ora_fine").isNull());
            choose(f.MOTIVOSTACCO, "FINE TURNO");
            // Nothing reaches the vehicle before the save; its state stays.
            QCOMPARE(periodOf(a3, "stato, fine IS NULL"), QString("LIBERO IN RIENTRO|1"));
            QCOMPARE(openCrews(a3), 1);
            // The mission's end time is already stored at this point, unlike the vehicle's: the
            // period and crew wait for the save.
            QCOMPARE(number(QString("SELECT ora_fine IS NOT NULL FROM servizi WHERE num=%1").arg(num)), 1);
        } else if (dm.value("ora_fine").isNull()) {
            // The other destinations leave the vehicle in service and need the end action if no
            // end time has been set yet.
            frame->action("acnFine")->trigger();
        }
        // A regular transport still needs its patient. Where no placeholders were added, a real
        // one is entered by hand.
        if (!placeholders) {
            whenShown<FrmCaricato>([](FrmCaricato &dialog) {
                type(dialog.findChild<QLineEdit *>("nominativo"), "neri carlo");
                type(dialog.findChild<QLineEdit *>("indirizzo"), "via manzoni 3");
                type(dialog.findChild<QLineEdit *>("paese"), "TRADATE");
                dialog.findChild<QToolButton *>("btnSave")->click();
                dialog.findChild<QToolButton *>("btnBack")->click();
            });
            s.Btntrasp->click();
        }

        window->Registra();
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        QCOMPARE(desk.tabs()->count(), 1);
        QCOMPARE(periodOf(a3, "stato, posizione"), period);
        // Counts the placeholder rows by their fixed contents. A patient entered by hand has
        // another name, so those cases must give 0.
        QCOMPARE(number(QString("SELECT COUNT(*) FROM trasport WHERE num=%1 AND nominativo='vedere bolla cartacea' "
                                "AND indirizzo='N/A' AND paese='N/A' AND cap=0 AND socio=0").arg(num)),
                 placeholders);
        if (ended) {
            QCOMPARE(periodOf(a3, "motivo_stacco, fine IS NOT NULL"), QString("FINE TURNO|1"));
            QCOMPARE(openCrews(a3), 0);
            // The crew must end at exactly the same moment as its period, not merely have some
            // end.
            QCOMPARE(number(QString("SELECT COUNT(*) FROM orari_disponibilita_equipaggio e JOIN orari_disponibilita_mezzi o "
                                    "USING (id_orari) WHERE o.id_orari=%1 AND e.fine = o.fine").arg(a3)),
                     1);
            // rowOf gives -1 for a vehicle that is not listed, and a closed period leaves the
            // dashboard.
            QCOMPARE(desk.rowOf(DashboardGrid::Mezzi, "mezzo", "A3"), -1);   // gone from the dashboard
        } else {
            QCOMPARE(periodOf(a3, "fine IS NULL"), QString("1"));
            QCOMPARE(openCrews(a3), 1);
        }
    }

    void outOfServiceIsOneTransactionAndCanBeTakenBack()
    {
        const int a1 = putInService("A1", "H24");
        Desk desk;
        Frame118 *frame = desk.newMission("A1");
        frmServizi *window = desk.record();
        FrameControls f(frame);
        const int num = window->getNumeroScheda();
        fillMission(*frame);

        // Changed to "at the seat" before saving: the end is forgotten.
        choose(f.POSIZIONE, "NON DISPONIBILE");
        choose(f.MOTIVOSTACCO, "GUASTO MEZZO");
        choose(f.POSIZIONE, "DISPONIBILE IN SEDE");
        QVERIFY(!f.MOTIVOSTACCO->isVisibleTo(frame));
        QVERIFY(window->dm().value("ora_fine").isNull());
        QVERIFY(!window->dm().endsAvailability());

        // Out of service after all; the crew's end fails on the server, so
        // nothing is written: neither the record nor the period.
        choose(f.POSIZIONE, "NON DISPONIBILE");
        choose(f.MOTIVOSTACCO, "GUASTO MEZZO");
        // Typed just before the failing save to act as a marker: if the column is still NULL
        // afterwards, the record's part of the transaction was rolled back as well.
        type(f.RIFERIMENTI, "cancello verde");
        // The trigger rejects updates to crew rows, so closing the crew fails inside the save and
        // must take the vehicle's and the record's changes down with it.
        test::execOnOtherDesk({"CREATE TRIGGER crew_locked BEFORE UPDATE ON orari_disponibilita_equipaggio FOR EACH ROW "
                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'crew locked'"});
        window->Registra();
        QCOMPARE(prompts->messages.size(), 1);
        QVERIFY(prompts->messages[0].text.startsWith("Database unknown error.\r\n\r\n"));
        // The tab stays open after the failure, so the operator keeps the entries and can try
        // again.
        QCOMPARE(desk.tabs()->count(), 2);
        // The vehicle is still where fillMission left it, with neither an end nor a reason.
        QCOMPARE(periodOf(a1, "stato, fine IS NULL, motivo_stacco IS NULL"), QString("LIBERO IN P.S.|1|1"));
        QCOMPARE(openCrews(a1), 1);
        QCOMPARE(number(QString("SELECT riferimenti IS NULL FROM servizi WHERE num=%1").arg(num)), 1);   // the save did not land

        prompts->clear();
        test::execOnOtherDesk({"DROP TRIGGER crew_locked"});
        // Saving again in the same window must still close the period, so the failed attempt may
        // not have used up the pending end of service.
        window->Registra();
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        QCOMPARE(desk.tabs()->count(), 1);
        QCOMPARE(periodOf(a1, "stato, motivo_stacco, fine IS NOT NULL"), QString("STACCATO|GUASTO MEZZO|1"));
        QCOMPARE(openCrews(a1), 0);
        QCOMPARE(text(QString("SELECT riferimenti FROM servizi WHERE num=%1").arg(num)), QString("CANCELLO VERDE"));
    }

    void outOfServiceEndsOnlyWhatExists_data()
    {
        // The three cases are a period without a crew, a vehicle that has no open period, and a
        // period already closed by another desk.
        QTest::addColumn<QString>("how");
        QTest::newRow("no crew") << "no crew";
        QTest::newRow("whole fleet") << "whole fleet";
        QTest::newRow("ended elsewhere") << "ended elsewhere";
    }
    void outOfServiceEndsOnlyWhatExists()
    {
        QFETCH(QString, how);
        const int a2 = putInService("A2", "H16", how != "no crew");
        const int other = putInService("A1", "H24");
        Desk desk;
        Frame118 *frame = desk.newMission("A2");
        frmServizi *window = desk.record();
        FrameControls s(frame);
        FrameControls &f = s;
        if (how == "no crew") {
            // The period has no crew to copy, so the names are entered by hand. They belong to the
            // record and must not create a crew row for the vehicle.
            QVERIFY(s.CS->currentText().isEmpty());
            choose(s.AUTISTA, "BIANCHI LUCA");
            choose(s.CS, "ROSSI MARIO");
            choose(s.MILITE, "VERDI ANNA");
            choose(s.CENTRALINO, "RICCI PAOLO");
        }
        if (how == "whole fleet") {
            // A3 is taken from the whole fleet and has no open period, so going out of service has
            // nothing to close. A2, chosen first, must not be closed in its place.
            frame->showParkVehicles();
            QVERIFY(s.MEZZO->isVisibleTo(frame));
            choose(s.MEZZO, "A3");
            QCOMPARE(window->dm().value("mezzo").toString(), QString("A3"));
        }
        // Counted before the mission and compared after the save, to show that ending a service
        // does not insert rows of its own.
        const int periods = number("SELECT COUNT(*) FROM orari_disponibilita_mezzi");
        const int crews = number("SELECT COUNT(*) FROM orari_disponibilita_equipaggio");
        fillMission(*frame);
        choose(f.POSIZIONE, "NON DISPONIBILE");
        // Another desk closes the period between the operator's choice and the save. The fixed
        // date in the past makes it plain if the save overwrites the end or the reason already
        // there.
        if (how == "ended elsewhere")
            test::execOnOtherDesk({QString("UPDATE orari_disponibilita_mezzi SET fine='2024-01-01 08:00:00', stato='STACCATO', "
                                           "motivo_stacco='MANUTENZIONE' WHERE id_orari=%1").arg(a2),
                                   QString("UPDATE orari_disponibilita_equipaggio SET fine='2024-01-01 08:00:00' "
                                           "WHERE id_orari=%1").arg(a2)});
        window->Registra();
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        QCOMPARE(desk.tabs()->count(), 1);
        QCOMPARE(number("SELECT COUNT(*) FROM orari_disponibilita_mezzi"), periods);
        QCOMPARE(number("SELECT COUNT(*) FROM orari_disponibilita_equipaggio"), crews);
        // The second vehicle was in service throughout and must keep both its period and its crew.
        QCOMPARE(periodOf(other, "stato, fine IS NULL"), QString("LIBERO|1"));
        QCOMPARE(openCrews(other), 1);
        if (how == "no crew")
            QCOMPARE(periodOf(a2, "stato, fine IS NOT NULL"), QString("STACCATO|1"));
        // A2 also keeps the state "LIBERO": once A3 was chosen, the phase times no longer moved
        // A2.
        if (how == "whole fleet")
            QCOMPARE(periodOf(a2, "stato, fine IS NULL"), QString("LIBERO|1"));
        if (how == "ended elsewhere")
            QCOMPARE(periodOf(a2, "motivo_stacco, fine"), QString("MANUTENZIONE|2024-01-01 08:00:00"));
    }

    // ------------------------------------------------------------ the client

    void clientFromTheAgreement_data()
    {
        // Each row pairs a vehicle's agreement with the client expected on the new record. "EST"
        // and the row without an agreement both lead to "118 GETTONE".
        QTest::addColumn<QString>("convenzione");
        QTest::addColumn<QString>("cliente");
        QTest::newRow("H24") << "H24" << "118 H24";
        QTest::newRow("H16") << "H16" << "118 H16";
        QTest::newRow("AGG") << "AGG" << "118 AGGIUNTIVA";
        QTest::newRow("EST") << "EST" << "118 GETTONE";
        QTest::newRow("none") << "" << "118 GETTONE";
    }
    void clientFromTheAgreement()
    {
        QFETCH(QString, convenzione);
        QFETCH(QString, cliente);
        putInService("A1", convenzione);
        Desk desk;
        Frame118 *frame = desk.newMission("A1");
        QCOMPARE(desk.record()->dm().value("cliente").toString(), cliente);
        QCOMPARE(FrameControls(frame).CLIENTE->currentText(), cliente);
        // Only a "118 GETTONE" mission has a price.
        FrameControls s(frame);
        // 12 km is within the 15 included, so a "118 GETTONE" mission costs just the fixed 60, and
        // the other clients give 0. The price is computed by a direct call here, not by leaving
        // the field.
        type(s.KM, "12");
        choose(s.STATO, "REGOLARE");
        frame->CalcolaCosto();
        QCOMPARE(desk.record()->dm().value("costo").toDouble(), cliente == "118 GETTONE" ? 60.0 : 0.0);
    }

    void agreementWithoutItsClient()
    {
        // Removed before the desk opens, so the client list is loaded without it. The vehicle's
        // agreement then points to a client that does not exist.
        test::execOnOtherDesk({"DELETE FROM cliente WHERE ragsoc = '118 AGGIUNTIVA'"});
        putInService("A1", "AGG");
        // The record starts on A2, which has a valid client, so that the switch to A1 has
        // something to clear.
        putInService("A2", "H16");
        Desk desk;
        Frame118 *frame = desk.newMission("A2");
        frmServizi *window = desk.record();
        FrameControls s(frame);
        QCOMPARE(window->dm().value("cliente").toString(), QString("118 H16"));

        // Picking the vehicle in the frame chooses again: no client of that name.
        choose(s.MEZZIATTIVI, "A1");
        QVERIFY(window->dm().value("cliente").isNull());
        QCOMPARE(s.CLIENTE->currentIndex(), -1);
        // The record must also follow A1's period, since the vehicle's state and end of service
        // are applied to the chosen period.
        QCOMPARE(window->dm().chosenPeriod(), std::optional<int>(number("SELECT id_orari FROM orari_disponibilita_mezzi "
                                                                         "WHERE mezzo='A1'")));
        fillMission(*frame);
        frame->action("acnFine")->trigger();
        window->Registra();
        // The missing client is the one thing reported, which shows that fillMission and the end
        // time satisfy the rest of the checks. The tab stays open for the correction.
        QCOMPARE(prompts->texts(), QStringList{"Attenzione!\r\nCliente/Convenzione non inseriti"});
        QCOMPARE(desk.tabs()->count(), 2);

        // The operator picks the agreement among the 118 ones.
        QStringList offered;
        // The list is read in full to show that it offers the 118 clients in their usual order,
        // without the deleted one.
        for (int i = 0; i < s.CLIENTE->count(); ++i)
            offered << s.CLIENTE->itemText(i);
        QCOMPARE(offered, QStringList({"118 H24", "118 H16", "118 GETTONE"}));
        // The operator's own choice is enough for the save to pass, and it is stored even though
        // the vehicle's agreement is a different one.
        choose(s.CLIENTE, "118 H24");
        prompts->clear();
        window->Registra();
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        QCOMPARE(desk.tabs()->count(), 1);
        QCOMPARE(text("SELECT cliente FROM servizi WHERE mezzo='A1'"), QString("118 H24"));
    }
};

// Written by hand instead of using QTEST_MAIN, so that the tests run under the program's own
// Application class. It must exist before the test object creates any window, and the exit code is
// 0 only when no test failed.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    Frame118MissionTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_services_mission118.moc"
