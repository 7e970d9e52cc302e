// The service record through its real windows, offscreen: records opened from
// the main window and from the dashboard in tabs of the main window, the menu
// joining the main menu, a live 118 mission typed through to "Registra",
// the transported persons dialog and the cancellation dialog.
#include "data/Formats.h"
#include "data/ui/FieldBinder.h"
#include "services/ui/FrmAnnulla.h"
#include "services/ui/FrmCaricato.h"
#include "services/ui/frmServizi.h"
#include "shell/ui/Application.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmAuto.h"
#include "tests/support/Modal.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace quadrillo;
using test::whenShown;

namespace {
// Both helpers read through test::scalarOnOtherDesk and not through the form, so a check on them
// proves what reached the database, not what the window still shows.
QString text(const QString &sql) { return test::scalarOnOtherDesk(sql).toString(); }
int number(const QString &sql) { return test::scalarOnOtherDesk(sql).toInt(); }

// Lives as long as the program, so init() sets it back to 0 before each test.
int availabilityOpened = 0;
// The bool exists only to have registerAction() run during static initialisation, before main().
// The handler counts and opens nothing, which lets mission118WithNoVehicleAsks() see that the
// action was reached.
const bool hooks = registerAction("FrmAuto.acnDispoMezzi", [](QWidget &) { ++availabilityOpened; });

// A failed QVERIFY2 returns from this helper alone: the test is marked as failed, but its next
// lines still run. The same holds for choose().
void type(QWidget *parent, const QString &name, const QString &value)
{
    auto *edit = parent->findChild<QLineEdit *>(name);
    QVERIFY2(edit, qPrintable(name));
    edit->setText(value);
    // setText() does not emit editingFinished(), the signal that follows Enter or loss of focus,
    // so it is emitted by hand.
    emit edit->editingFinished();
}

void choose(QWidget *parent, const QString &name, const QString &shown)
{
    auto *combo = parent->findChild<QComboBox *>(name);
    QVERIFY2(combo, qPrintable(name));
    // findText() matches the whole text and its case by default, and gives -1 when the entry is
    // missing.
    const int index = combo->findText(shown);
    QVERIFY2(index >= 0, qPrintable(name + ": " + shown));
    combo->setCurrentIndex(index);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so
    // handlers tied to it need this line.
    emit combo->activated(index);
}

QStringList menuTitles(QMenuBar *bar)
{
    QStringList titles;
    for (QAction *a : bar->actions())
        titles << a->text();
    return titles;
}
} // namespace

// Qt Test runs init() and cleanup() around each test, so each one starts from a new database, data
// module and main window. The tests start missions through the registered action handlers, as a
// menu would, type into the record's frame by widget name, and then compare three things: the
// form's data, the recorded prompts and the rows in the database.
class WindowTest : public QObject, test::Desk {
    Q_OBJECT
    std::unique_ptr<FrmAuto> main;

    QTabWidget *tabs() const { return main->TabControl1(); }
    // Gives null for a page that is not a service record, such as the plain widget at index 0.
    frmServizi *record(int tab) const { return qobject_cast<frmServizi *>(tabs()->widget(tab)); }

    // Inserts a free vehicle period and its crew, and returns the period's id. The agreement
    // decides the client a mission gets later: the tests expect "118 GETTONE" for EST and "118
    // AGGIUNTIVA" for AGG. MAX(id_orari) finds the period just inserted, as long as nothing else
    // adds periods in between.
    int putInService(const QString &mezzo, const QString &convenzione)
    {
        test::execOnOtherDesk({
            QString("INSERT INTO orari_disponibilita_mezzi (inizio, tipo, convenzione, mezzo, stato, posizione) "
                    "VALUES (NOW(), '118', '%1', '%2', 'LIBERO', 'SEDE')").arg(convenzione, mezzo),
            "INSERT INTO orari_disponibilita_equipaggio (id_orari, autista, cs, milite, centralino, m_dae, inizio) "
            "SELECT MAX(id_orari), 'BIANCHI LUCA', 'ROSSI MARIO', 'VERDI ANNA', 'RICCI PAOLO', NULL, NOW() "
            "FROM orari_disponibilita_mezzi",
        });
        // The rows were added behind this query's back; without the refresh a caller's locate()
        // would not find the new period.
        mod->qryMezziActive->refresh();
        return number("SELECT MAX(id_orari) FROM orari_disponibilita_mezzi");
    }

private slots:
    void init()
    {
        test::recreateDatabase(true);
        startDesk(false, "[OPTIONS]\nSIGLA ASSOCIAZIONE=CRV\n");
        // The main window is built on *mod, so startDesk() has to come first.
        main = std::make_unique<FrmAuto>(*mod);
        // With this page at index 0, records start at index 1, and a count of 1 means that no
        // record is open.
        tabs()->addTab(new QWidget, "Principale");   // the dashboard's place
        availabilityOpened = 0;
        // The dashboard's list of services, read again by its owner after each save.
        mod->liveLists().readNow({LiveLists::List::Last10Service});
    }
    // Used as a difference: a save or a cancellation must raise it by exactly one. Although it
    // stands among the private slots, Qt Test does not run it as a test, because it returns a
    // value.
    int serviceListReads() const { return mod->liveLists().reads(LiveLists::List::Last10Service); }
    // Takes things down in the reverse order of init(): records, main window, then the data module
    // they work on.
    void cleanup()
    {
        // Deleting a page moves the later ones down, so index 1 is deleted until only the first
        // page is left. The pages are deleted and not closed, because a record with changes in
        // progress refuses close().
        while (tabs()->count() > 1)
            delete tabs()->widget(1);
        main.reset();
        mod.reset();
    }

    void newMissionsOpenTabsAndCloseIsRefused()
    {
        QWidget &origin = *main;
        actionHandler("FrmAuto.acnNewMission")(origin);
        actionHandler("FrmAuto.acnNewMission")(origin);
        QCOMPARE(tabs()->count(), 3);
        QCOMPARE(tabs()->tabText(1), QString("Nuova Missione (1)"));
        QCOMPARE(tabs()->tabText(2), QString("Nuova Missione (2)"));
        QCOMPARE(tabs()->currentIndex(), 2);
        // The tab captions count 1 and 2, and the second record's sheet number agrees with its
        // caption.
        QCOMPARE(record(2)->getNumeroScheda(), 2);
        QCOMPARE(record(2)->findChild<QGroupBox *>("grpHeader")->title(), QString("Servizio Interno: 2"));
        // Only the shown record's menu is in the main menu.
        QCOMPARE(menuTitles(main->menuBar()).count("&Missione"), 1);
        QVERIFY(main->menuBar()->actions().contains(record(2)->missionMenu()->menuAction()));
        tabs()->setCurrentIndex(1);
        QVERIFY(main->menuBar()->actions().contains(record(1)->missionMenu()->menuAction()));
        QVERIFY(!main->menuBar()->actions().contains(record(2)->missionMenu()->menuAction()));

        // QWidget::close() returns false when the close event is ignored, so the two refusals can
        // be read from the result.
        QVERIFY(!main->close());
        QCOMPARE(prompts->texts().last(), QString("Impossibile chiudere il programma quando ci sono delle missioni attive"));
        QVERIFY(!record(1)->close());
        QCOMPARE(prompts->messages.last().text, QString("Attenzione , Modifiche in corso"));
        QCOMPARE(prompts->messages.last().kind, PromptKind::Warning);
        QCOMPARE(prompts->messages.last().buttons, PromptButtons::Cancel);
        QCOMPARE(tabs()->count(), 3);
    }

    void noNumberNoTab()
    {
        // New sheet numbers depend on this table; with its rows gone the handler must report the
        // failure and add no tab.
        test::execOnOtherDesk({"DELETE FROM sequence"});
        QWidget &origin = *main;
        actionHandler("FrmAuto.acnNewMission")(origin);
        QCOMPARE(tabs()->count(), 1);
        QCOMPARE(prompts->messages.size(), 1);
        QVERIFY(prompts->messages[0].text.startsWith("Impossibile ottenere il numero di scheda."));
    }

    void mission118FromTheDashboard()
    {
        const int period = putInService("A2", "EST");
        // The handler takes the vehicle from the query's current row, so the position set here
        // decides which period the mission gets.
        QVERIFY(mod->qryMezziActive->locate("id_orari", period));
        QWidget &origin = *main;
        actionHandler("FrmMain.mnuNuovaMissione118")(origin);
        QCOMPARE(tabs()->count(), 2);
        // The caption joins the association code from init()'s settings, CRV, the vehicle A2 and
        // the sheet number 1. The spaces are part of the expected text.
        QCOMPARE(tabs()->tabText(1), QString(" CRVA2  (1)"));
        frmServizi *window = record(1);
        QVERIFY(window->CurrentFrame());
        QCOMPARE(window->CurrentFrame()->cod(), 1);
        QCOMPARE(window->findChild<QComboBox *>("TIPO")->currentText(), QString("118"));
        // isVisibleTo() asks whether the label would show if the window did; isVisible() would be
        // false here, since the main window is never shown.
        QVERIFY(window->findChild<QLabel *>("Img118")->isVisibleTo(window));
        dmdServizi &dm = window->dm();
        QCOMPARE(dm.value("mezzo").toString(), QString("A2"));
        QCOMPARE(dm.value("cliente").toString(), QString("118 GETTONE"));
        QCOMPARE(dm.value("cs").toString(), QString("ROSSI MARIO"));
        QCOMPARE(dm.chosenPeriod(), std::optional<int>(period));
        // The frame's phase times are in the record's menu.
        QStringList orari;
        for (QAction *a : window->missionSubMenu(0)->actions())
            orari << a->shortcut().toString();
        QCOMPARE(orari, QStringList({"F6", "F7", "F8", "F9", "F10", "F11", "F12"}));

        // Another operational vehicle picked in the frame: its period, crew and tab caption.
        const int other = putInService("A3", "AGG");
        window->CurrentFrame()->showOperationalVehicles();
        auto *list = window->CurrentFrame()->findChild<QComboBox *>("MEZZIATTIVI");
        // A3 went into service after the mission was opened, so the frame's own vehicle query has
        // to be read again before A3 can be chosen.
        dm.qryMezziAttivi->refresh();
        QVERIFY(list->isVisibleTo(window->CurrentFrame()));
        choose(window->CurrentFrame(), "MEZZIATTIVI", "A3");
        // Only the vehicle part of the caption changes; the sheet number stays 1.
        QCOMPARE(tabs()->tabText(1), QString(" CRVA3  (1)"));
        QCOMPARE(dm.value("mezzo").toString(), QString("A3"));
        QCOMPARE(dm.value("cliente").toString(), QString("118 AGGIUNTIVA"));
        QCOMPARE(dm.chosenPeriod(), std::optional<int>(other));
        QVERIFY(prompts->messages.isEmpty());
    }

    void mission118WithNoVehicleAsks()
    {
        mod->qryMezziActive->refresh();   // empty
        QWidget &origin = *main;
        // The answer is queued first because the handler asks its question while it runs.
        prompts->queue(PromptAnswer::Yes);
        actionHandler("FrmMain.mnuNuovaMissione118")(origin);
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages[0].text, QString("Nessun mezzo operativo selezionato, vuoi aggiungerne uno ora?"));
        QCOMPARE(prompts->messages[0].kind, PromptKind::Information);
        QCOMPARE(prompts->messages[0].buttons, PromptButtons::YesNo);
        QCOMPARE(availabilityOpened, 1);
        QCOMPARE(tabs()->count(), 1);
    }

    void liveMissionTypedToTheEnd()
    {
        const int period = putInService("A1", "EST");
        QVERIFY(mod->qryMezziActive->locate("id_orari", period));
        QWidget &origin = *main;
        actionHandler("FrmMain.mnuNuovaMissione118")(origin);
        frmServizi *window = record(1);
        ServiceFrame *frame = window->CurrentFrame();
        const int num = window->getNumeroScheda();
        // Reads the period's state from the database at each call, so each phase below is checked
        // as stored.
        auto state = [&] { return text(QString("SELECT stato FROM orari_disponibilita_mezzi WHERE id_orari=%1").arg(period)); };

        // Typed in lower case on purpose: the stored row must read A123, and street and house
        // number must be joined as "VIA ROMA N. 5".
        type(frame, "NUM118", "a123");
        choose(frame, "TRASP_A", "GIALLO");
        type(frame, "INDIRIZZO", "via roma");
        type(frame, "CIVICO", "5");
        type(frame, "luogo_citta", "tradate (va)");
        type(frame, "MOTIVO", "malore");
        // Besides moving the vehicle from LIBERO to PARTITO, this first phase must leave the typed
        // fields in the servizi row, which is read next.
        window->missionSubMenu(0)->actions().at(0)->trigger();   // F6
        QCOMPARE(state(), QString("PARTITO"));
        QCOMPARE(text(QString("SELECT CONCAT(num118, '|', luogo, '|', motivo) FROM servizi WHERE num=%1").arg(num)),
                 QString("A123|VIA ROMA N. 5|MALORE"));
        frame->action("acnPosto")->trigger();
        QCOMPARE(state(), QString("POSTO"));
        frame->action("acnCaricato")->trigger();   // no outcome yet: nothing written
        QVERIFY(window->dm().value("ora_caric").isNull());
        // With an outcome chosen, the loading time can be set. The typed "0905" is accepted as
        // 09.05 and moves the vehicle to TRASPORTO without acnCaricato being triggered again.
        choose(frame, "STATO", "REGOLARE");
        type(frame, "ORA_CARIC", "9.5");           // not a time: refused, and said so
        QVERIFY(window->dm().value("ora_caric").isNull());
        QCOMPARE(prompts->texts(), QStringList{FieldBinder::InvalidValues});
        // The refusal was expected; it is cleared so that the check after Registra() can demand no
        // prompts at all.
        prompts->clear();
        type(frame, "ORA_CARIC", "0905");
        QCOMPARE(window->dm().value("ora_caric").toString(), QString("09.05"));
        QCOMPARE(state(), QString("TRASPORTO"));
        frame->action("acnDestinazione")->trigger();
        QCOMPARE(state(), QString("ATTESA"));
        choose(frame, "TRASP_R", "VERDE");
        type(frame, "DESTINAZ", "h. civile");
        type(frame, "destinaz_citta", "varese (va)");
        frame->action("acnLibero")->trigger();
        QCOMPARE(state(), QString("LIBERO IN P.S."));
        frame->action("acnRientro")->trigger();
        QCOMPARE(state(), QString("LIBERO IN RIENTRO"));
        frame->action("acnFine")->trigger();
        QCOMPARE(state(), QString("LIBERO"));

        // The patient, through the dialog.
        whenShown<FrmCaricato>([](FrmCaricato &dialog) {
            QVERIFY(dialog.editor().editing());   // started a row at once
            type(&dialog, "nominativo", "neri carlo");
            type(&dialog, "indirizzo", "via manzoni 3");
            type(&dialog, "paese", "TRADATE");
            // Only the town was typed; the postcode 21049 must have been filled in from it.
            QCOMPARE(dialog.findChild<QLineEdit *>("cap")->text(), QString("21049"));
            dialog.findChild<QToolButton *>("btnSave")->click();
            dialog.findChild<QToolButton *>("btnBack")->click();
        });
        frame->findChild<QPushButton *>("Btntrasp")->click();
        QCOMPARE(frame->findChild<QPushButton *>("Btntrasp")->text(), QString("1 &Registrato"));
        QVERIFY(frame->findChild<QRadioButton *>("nPz1")->isChecked());
        QCOMPARE(number(QString("SELECT COUNT(*) FROM trasport t JOIN servizi s USING (id_servizio) "
                                "WHERE s.num=%1 AND t.nominativo='NERI CARLO' AND t.cap=21049").arg(num)), 1);

        // km 20 on a "118 GETTONE" mission: the fixed part and 5 km.
        type(frame, "KM", "20");
        frame->CalcolaCosto();
        // 60 + 5 * 0.9 = 64.5, so 15 of the 20 km are covered by the fixed part. The same 64.5
        // must come back from the saved row at the end.
        QCOMPARE(window->dm().value("costo").toDouble(), 60 + 5 * 0.9);

        const int reads = serviceListReads();
        // Saving must also close the record's tab and return to the first page, without asking
        // anything.
        window->Registra();
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        QCOMPARE(serviceListReads(), reads + 1);
        QVERIFY(mod->qryLast10Service->locate("num", num));
        QCOMPARE(tabs()->count(), 1);
        QCOMPARE(tabs()->currentIndex(), 0);
        QCOMPARE(text(QString("SELECT CONCAT_WS('|', tipo, mezzo, cliente, stato, trasp_a, trasp_r, destinaz, km, costo) "
                              "FROM servizi WHERE num=%1").arg(num)),
                 QString("118|A1|118 GETTONE|REGOLARE|GIALLO|VERDE|H. CIVILE|20|64.5"));
        QVERIFY(!main->menuBar()->actions().contains(window->missionMenu()->menuAction()));
    }

    void typeChangeRebuildsTheFrame()
    {
        QWidget &origin = *main;
        actionHandler("FrmAuto.acnNewMission")(origin);
        frmServizi *window = record(1);
        choose(window, "TIPO", "118");
        QCOMPARE(window->CurrentFrame()->cod(), 1);
        QCOMPARE(window->missionSubMenu(2)->actions().size(), 3);
        choose(window, "TIPO", "STAZIONAMENTO");
        ServiceFrame *frame = window->CurrentFrame();
        QCOMPARE(frame->cod(), 2);
        QVERIFY(!window->findChild<QLabel *>("Img118")->isVisibleTo(window));
        // The 118 frame had seven phase entries and three in this other menu. The smaller counts
        // show that the old frame's actions left the menus when the frame was replaced.
        QCOMPARE(window->missionSubMenu(0)->actions().size(), 2);   // F6, F12
        QCOMPARE(window->missionSubMenu(2)->actions().size(), 1);   // persons
        QCOMPARE(window->dm().value("stato").toString(), QString("REGOLARE"));
        QVERIFY(window->dm().value("cliente").isNull());
        QVERIFY(frame->findChild<QLineEdit *>("OreFermo")->isVisibleTo(frame));
        QVERIFY(!frame->findChild<QWidget *>("grpAltriMezzi")->isVisibleTo(frame));
        QCOMPARE(frame->findChild<QLabel *>("lblCliente")->text(), QString("Richiedente :"));
        QCOMPARE(frame->findChild<QPushButton *>("Btntrasp")->text(), QString("0 &Trasportati"));
    }

    void cancelledThroughTheDialog()
    {
        QWidget &origin = *main;
        actionHandler("FrmAuto.acnNewMission")(origin);
        frmServizi *window = record(1);
        choose(window, "TIPO", "TRASPORTO");
        const int num = window->getNumeroScheda();
        // The first round answers No: the record must stay open with its type unchanged.
        whenShown<FrmAnnulla>([](FrmAnnulla &dialog) {
            dialog.findChild<QPushButton *>("btnNo")->click();
        });
        window->Annulla();
        QCOMPARE(window->dm().value("tipo").toString(), QString("TRASPORTO"));
        QCOMPARE(tabs()->count(), 2);

        // The second round presses Yes twice. Without a reason the dialog only asks for one and
        // stays open, so the same callback can choose it and press again.
        whenShown<FrmAnnulla>([](FrmAnnulla &dialog) {
            QVERIFY(dialog.findChild<QComboBox *>("MOTIVO")->currentIndex() < 0);
            dialog.findChild<QPushButton *>("btnSi")->click();   // no reason yet
            choose(&dialog, "MOTIVO", "ERRORE DI INSERIMENTO");
            dialog.findChild<QPushButton *>("btnSi")->click();
        });
        const int reads = serviceListReads();
        window->Annulla();
        QCOMPARE(prompts->texts(), QStringList{"Specificare il motivo."});
        QCOMPARE(tabs()->count(), 1);
        QCOMPARE(serviceListReads(), reads + 1);
        // Cancelling keeps the row: it is flagged as deleted, and the chosen reason takes the
        // place of TRASPORTO in the tipo column.
        QCOMPARE(text(QString("SELECT CONCAT(deleted, '|', tipo) FROM servizi WHERE num=%1").arg(num)),
                 QString("1|ERRORE DI INSERIMENTO"));
    }
};

int main(int argc, char **argv)
{
    // Declared before the test object, so that it is destroyed after it: widgets need a living
    // application.
    Application app(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_services_window.moc"
