// The main window: its actions and menus, the binding of the actions to the
// handlers the areas register, the map menus, the calculator, the caption and
// the refused close while record tabs are open.
#include "data/Errors.h"
#include "data/ui/Utils.h"
#include "shell/ui/Application.h"
#include "shell/ui/DashboardModel.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmAuto.h"
#include "shell/ui/FrmMain.h"
#include "shell/ui/Startup.h"
#include "tests/support/MainWindowDesk.h"
#include "tests/support/TestSupport.h"

#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace quadrillo;

namespace {

// Drives the real main window against a test database, with a scripted prompter that records
// messages instead of showing them. Each test that needs a window builds a Desk, then finds
// actions and menus by object name, triggers them and compares captions, recorded messages and
// rows. Handlers that a test wants bound are registered before its Desk is built, and the registry
// is emptied around each test. The database is created once for the whole run, so tests that add
// rows delete them again.
struct Desk {
    // The order of these members matters: the module is made from the folder and the window comes
    // last, so destruction runs from the window back to the folder.
    test::ProgramFolder folder;
    std::unique_ptr<ModServ> mod;
    std::unique_ptr<FrmAuto> main;

    // The extra text goes into the program folder as settings, for example
    // "[OPTIONS]\nSMSD=True\n"; the default leaves them as the folder provides them.
    explicit Desk(const QString &extra = {}) : folder(extra)
    {
        mod = test::makeModServ(folder);
        // The pointer returned is owned from here on, so the window is deleted with the Desk.
        main.reset(createStartupWindows());
        main->show();
        test::waitForDashboard();
    }
    ~Desk() { main.reset(); }
};

// Lists a menu in display order so that a test can compare it whole. A separator becomes "-", and
// a submenu is given by the name of its QMenu, since that is the name the tests look it up by:
// mnuFile yields "acnNotImplemented", "-", "mnuStampa" and so on.
QStringList entryNames(QMenu *menu)
{
    QStringList names;
    for (QAction *action : menu->actions())
        names << (action->isSeparator() ? QStringLiteral("-")
                  : action->menu()     ? action->menu()->objectName()
                                       : action->objectName());
    return names;
}

// The keys that unregisterAll() clears, without their "FrmAuto." prefix. A test that registers a
// key not listed here would leave its handler behind for the tests after it.
const QStringList KeyedActions = {
    "acnNewMission", "acnServiceList", "acnVolunteerList", "acnSearch", "acnVolunteerMgmt", "acnAssociates",
    "acnDispoMezzi", "acnModelli", "acnImpostazioni", "acnMappa", "AcnTrovaSede", "AcnMangeDB",
    "acnMissioneMancante", "AcnSMS", "AcnManual", "mnuCambioPassword", "mnuGestioneClienti", "mnuOpzioni",
    "mnuAbout", "mnuStampaOspedali", "mnuStampaNews", "mnuStampaTraffico", "acnCalc", "acnNotImplemented",
};

// Puts an empty handler in place of each registered one. The handlers in these tests capture local
// variables by reference, so one that outlived its test would write to variables that no longer
// exist.
void unregisterAll()
{
    for (const QString &name : KeyedActions)
        registerAction(QStringLiteral("FrmAuto.") + name, {});
    registerCoordinatesViewer({});
}

} // namespace

class ShellMainTest : public QObject {
    Q_OBJECT

    std::shared_ptr<test::ScriptedPrompter> m_prompts;

private slots:
    // Qt Test runs this once, before the first test, so rows stored by one test are still there
    // for the next unless it deletes them.
    void initTestCase() { test::recreateDatabase(true); }

    // Clearing here as well as in cleanup() also covers whatever was registered before the first
    // test. The new prompter starts with no messages, so each test counts only its own.
    void init()
    {
        unregisterAll();
        m_prompts = test::installScriptedPrompter();
    }

    // Runs after a failed test too, when the test function has returned early.
    void cleanup() { unregisterAll(); }

    void captionAndAssociationName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("no name") << "" << "Quadrillo";
        QTest::newRow("name") << "Croce Verde" << "Quadrillo - Croce Verde";
        QTest::newRow("markup is text") << "<b>Croce</b> & Verde" << "Quadrillo - <b>Croce</b> & Verde";
    }

    void captionAndAssociationName()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        // An empty name writes no setting at all, so the "no name" row tests a missing entry
        // rather than a blank one.
        Desk desk(name.isEmpty() ? QString() : QStringLiteral("[OPTIONS]\nNOME ASSOCIAZIONE=%1\n").arg(name));
        QCOMPARE(desk.main->windowTitle(), caption);
        QCOMPARE(desk.main->statusPanel(0)->text(), name);
        // A QLabel left on its default format would guess that "<b>Croce</b> & Verde" is rich text
        // and show it in bold without the tags.
        QCOMPARE(desk.main->statusPanel(0)->textFormat(), Qt::PlainText);
        QCOMPARE(desk.main->statusPanel(2)->text(), QStringLiteral("Headline: Not update"));
        QCOMPARE(desk.main->todayText(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }

    void closeRefusedWhileRecordTabsAreOpen()
    {
        Desk desk;
        QTabWidget *tabs = desk.main->TabControl1();
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Principale"));
        tabs->addTab(new QWidget, QStringLiteral("Nuova Missione (1)"));
        tabs->addTab(new QWidget, QStringLiteral("Nuova Missione (2)"));
        QCOMPARE(tabs->count(), 3);

        // Counts down so that the index stays valid: the first round is refused with tabs 1 and 2
        // open and deletes tab 2, the second is refused with tab 1 alone and deletes that.
        for (int open = 2; open >= 1; --open) {
            m_prompts->clear();
            QVERIFY(!desk.main->close());
            QVERIFY(desk.main->isVisible());
            QCOMPARE(m_prompts->messages.size(), 1);
            QCOMPARE(m_prompts->messages[0].kind, PromptKind::Error);
            QCOMPARE(m_prompts->messages[0].buttons, PromptButtons::Cancel);
            QCOMPARE(m_prompts->messages[0].text,
                     QStringLiteral("Impossibile chiudere il programma quando ci sono delle missioni attive"));
            // Deleting the page also takes its tab out of the QTabWidget, whereas removeTab()
            // would leave the page alive.
            delete tabs->widget(open);
        }
        m_prompts->clear();
        // Only "Principale" is left, and that tab does not count as an open record: the window
        // closes without a message.
        QVERIFY(desk.main->close());
        QVERIFY(m_prompts->messages.isEmpty());
    }

    // No handler is registered here, so the enabled states seen are those the window sets by
    // itself.
    void everyActionWithItsCaption()
    {
        Desk desk;
        const QList<QPair<QString, QString>> captions = {
            {"acnNewMission", "Nuova Missione"},
            {"acnServiceList", "Elenco Servizi"},
            {"acnVolunteerList", "Elenco Personale e Rubrica"},
            {"acnSearch", "Ricerche"},
            {"acnVolunteerMgmt", "Gestione Personale"},
            {"acnAssociates", "Elenco Soci"},
            {"acnCalc", "Calcolatrice"},
            {"acnDispoMezzi", QString::fromUtf8("Disponibilità Mezzi ed Equipaggi")},
            {"acnModelli", "Gestione Modelli"},
            {"acnNotImplemented", "Disconnetti"},
            {"acnImpostazioni", "Impostazioni..."},
            {"acnMappa", "&Visualizza Mappa"},
            {"AcnTrovaSede", "Trova Sede"},
            {"AcnMangeDB", "Gestione Database"},
            {"acnMissioneMancante", "Inserisci numero missione"},
            {"AcnSMS", "Archivio SMS"},
            {"AcnManual", "Manuale"},
            {"mnuRicercheSql", "Ricerche SQL"},
            {"mnuImpostazioni", "Impostazioni*"},
            {"mnuStampaOspedali", "Segnalazioni ospedaliere"},
            {"mnuStampaNews", "News 118"},
            {"mnuStampaTraffico", "Info Traffico"},
            {"mnuImpostaStampante", "Imposta stampante..."},
            {"mnuUscita", "Uscita"},
            {"mnuCambioPassword", "Cambio Password"},
            {"mnuGestioneClienti", "Gestione Clienti"},
            {"mnuOpzioni", "Opzioni"},
            {"mnuAbout", "About Quadrillo"},
        };
        for (const auto &[name, caption] : captions) {
            QAction *action = desk.main->action(name);
            QVERIFY2(action, qPrintable(name));
            // A letter marked for the keyboard leaves the caption as it is.
            QCOMPARE(QString(action->text()).remove(u'&'), QString(caption).remove(u'&'));
            // Nothing pretends to work: only what the window does itself is enabled.
            const bool own = QStringList{"acnCalc", "acnNotImplemented", "mnuImpostaStampante", "mnuUscita"}.contains(name);
            // Compares both ways: an action enabled without a handler fails, and so does one of
            // the window's own four that is disabled. Two of those, acnCalc and acnNotImplemented,
            // have had an empty handler registered and must stay enabled all the same.
            QVERIFY2(action->isEnabled() == own, qPrintable(name));
        }

        // The lists are compared whole, so an entry that is added, missing or moved fails, as does
        // a separator out of place.
        QCOMPARE(entryNames(desk.main->menu("mnuFile")),
                 (QStringList{"acnNotImplemented", "-", "mnuStampa", "mnuImpostaStampante", "-", "mnuUscita"}));
        QCOMPARE(entryNames(desk.main->menu("mnuStampa")),
                 (QStringList{"mnuStampaOspedali", "mnuStampaNews", "mnuStampaTraffico"}));
        QCOMPARE(entryNames(desk.main->menu("mnuAzioni")),
                 (QStringList{"acnNewMission", "acnVolunteerList", "acnServiceList", "acnVolunteerMgmt", "acnMappa",
                              "acnAssociates", "acnModelli", "acnDispoMezzi", "AcnSMS", "acnTabellone"}));
        QCOMPARE(entryNames(desk.main->menu("mnuMappe")),
                 (QStringList{"AcnTrovaSede", "mnuTrovaColonnina", "mnuTrovaOspedale"}));
        QCOMPARE(entryNames(desk.main->menu("mnuTools")),
                 (QStringList{"acnCalc", "mnuRicercheSql", "acnMissioneMancante"}));
        QCOMPARE(entryNames(desk.main->menu("mnuAmministrazione")),
                 (QStringList{"mnuCambioPassword", "AcnMangeDB", "mnuGestioneClienti", "mnuOpzioni", "mnuImpostazioni"}));
        QCOMPARE(entryNames(desk.main->menu("mnuHelp")), (QStringList{"AcnManual", "mnuAbout"}));
        // The loop above strips each "&", so the place of the keyboard letter is checked here for
        // the captions where it matters.
        QCOMPARE(desk.main->action("acnMappa")->text(), QStringLiteral("&Visualizza Mappa"));
        QCOMPARE(desk.main->menu("mnuTrovaColonnina")->title(), QStringLiteral("Trova &Colonnina"));
        QCOMPARE(desk.main->menu("mnuTrovaOspedale")->title(), QStringLiteral("Trova &Ospedale"));

        // The button column, in its order.
        QStringList buttons;
        // findChildren() gives the buttons in the order they were added to the column, not by
        // their position on screen. Each one needs a default action, since its name is read
        // without a null check.
        for (QToolButton *button : desk.main->findChild<QWidget *>("buttonColumn")->findChildren<QToolButton *>())
            buttons << button->defaultAction()->objectName();
        QCOMPARE(buttons, (QStringList{"acnNewMission", "acnVolunteerList", "acnServiceList", "acnVolunteerMgmt",
                                       "acnMappa", "acnAssociates", "acnModelli", "acnDispoMezzi", "AcnSMS",
                                       "AcnManual"}));
    }

    // Three handlers cover three paths: one that records its call, one that throws and one that
    // stores a row. They are registered before the Desk so that its window finds them.
    void registeredHandlersAreBound()
    {
        QWidget *origin = nullptr;
        int lists = 0;
        registerAction(QStringLiteral("FrmAuto.acnServiceList"), [&](QWidget &from) { origin = &from; ++lists; });
        registerAction(QStringLiteral("FrmAuto.acnImpostazioni"), [&](QWidget &) {
            throw Error(QStringLiteral("finestra non disponibile"));
        });
        // The insert runs inside a transaction because the dashboard is refreshed by the commit.
        registerAction(QStringLiteral("FrmAuto.acnDispoMezzi"), [&](QWidget &) {
            ModServ::instance().connection().transaction([] {
                ModServ::instance().connection().exec(QStringLiteral(
                    "INSERT INTO orari_disponibilita_mezzi (mezzo, inizio, stato) VALUES ('A1', NOW(), 'LIBERO')"));
            });
        });
        Desk desk;
        QVERIFY(desk.main->action("acnServiceList")->isEnabled());
        QVERIFY(desk.main->action("acnImpostazioni")->isEnabled());
        // Nothing is registered under this name: the menu entry is enabled by the handler of
        // acnImpostazioni, and triggering it below runs that same handler.
        QVERIFY(desk.main->action("mnuImpostazioni")->isEnabled());
        // The counterpart: with no handler registered for it, the entry stays disabled.
        QVERIFY(!desk.main->action("mnuRicercheSql")->isEnabled());

        // Goes through the button rather than the action, to show that one click runs the handler
        // exactly once.
        desk.main->findChild<QToolButton *>("btnServiceList")->click();
        QCOMPARE(lists, 1);
        // The handler is given the main window, not the button that was clicked.
        QCOMPARE(origin, desk.main.get());

        // An error the handler lets escape reaches the error handler.
        desk.main->action("mnuImpostazioni")->trigger();
        QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("finestra non disponibile")});

        // What the availability window stores reaches the dashboard as it commits.
        QCOMPARE(FrmMain::instance()->model(DashboardGrid::Mezzi)->rowCount(), 0);
        desk.main->action("acnDispoMezzi")->trigger();
        // There is no waiting between the trigger and this count, so the row must have been read
        // before trigger() returned.
        QCOMPARE(FrmMain::instance()->model(DashboardGrid::Mezzi)->rowCount(), 1);
        // Leaves the table empty again, as the check for 0 rows above expects to find it.
        test::execOnOtherDesk({QStringLiteral("DELETE FROM orari_disponibilita_mezzi")});
    }

    void smsArchiveOnlyWhenSmsHandlingIsOn_data()
    {
        QTest::addColumn<bool>("sms");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }

    void smsArchiveOnlyWhenSmsHandlingIsOn()
    {
        QFETCH(bool, sms);
        int opened = 0;
        // Registered in both rows, so in the "off" row the refusal can only come from the setting
        // and not from a missing handler.
        registerAction(QStringLiteral("FrmAuto.AcnSMS"), [&](QWidget &) { ++opened; });
        Desk desk(sms ? QStringLiteral("[OPTIONS]\nSMSD=True\n") : QString());
        desk.main->action("AcnSMS")->trigger();
        QCOMPARE(opened, sms ? 1 : 0);
        QCOMPARE(m_prompts->texts(), sms ? QStringList() : QStringList{QStringLiteral("SMS Disabilitati")});
    }

    void disconnectIsNotImplemented()
    {
        Desk desk;
        // The action is enabled although it does nothing yet, so the operator gets a warning
        // instead of a dead entry.
        desk.main->action("acnNotImplemented")->trigger();
        QCOMPARE(m_prompts->messages.size(), 1);
        QCOMPARE(m_prompts->messages[0].kind, PromptKind::Warning);
        QCOMPARE(m_prompts->messages[0].text, QStringLiteral("Spiacente! Funzionalità ancora non implementata."));
    }

    void mapMenusUseTheStoredNames()
    {
        // The rows are stored before the Desk is built, so that its menus include them. One has an
        // "&" in its name, the other a longitude but a NULL latitude.
        test::execOnOtherDesk({QStringLiteral("INSERT INTO colonnine (colonnina, comune, latitudine, longitudine) VALUES "
                                              "('B&B LAGO', 'VARESE', '45.8', '8.8'), ('PARCHEGGIO', 'VARESE', NULL, '8.8')")});
        QStringList shown;
        // Stands in for the street window and notes each call as "latitude,longitude".
        registerCoordinatesViewer([&](QWidget &, const QString &lat, const QString &lon) { shown << lat + u',' + lon; });
        Desk desk;
        QStringList captions;
        for (QAction *entry : desk.main->menu("mnuTrovaColonnina")->actions())
            captions << entry->text();
        // Entries are sorted by name, with only the first letter kept as a capital. "B&B LAGO"
        // becomes "B&&b lago" because Qt takes a single "&" in a menu text as the mark of a
        // keyboard letter and shows a doubled one as "&".
        QCOMPARE(captions, (QStringList{"B&&b lago", "Casello a8", "Parcheggio", "Piazza mercato", "Stazione fs",
                                        "Zona industriale"}));
        QStringList hospitals;
        for (QAction *entry : desk.main->menu("mnuTrovaOspedale")->actions())
            hospitals << entry->text();
        QCOMPARE(hospitals, (QStringList{"H. civile", "H. maggiore", "H. san giuseppe", "H. sant'anna"}));

        // Entries are picked by position, so the indexes below depend on the sorted lists just
        // checked.
        auto trigger = [&](const char *menu, int index) { desk.main->menu(QLatin1String(menu))->actions().at(index)->trigger(); };
        trigger("mnuTrovaColonnina", 0);   // a name with "&"
        trigger("mnuTrovaColonnina", 3);   // stored in capitals, shown capitalised
        // This is "H. sant'anna", a name with an apostrophe, which the lookup has to cope with.
        trigger("mnuTrovaOspedale", 3);
        // The coordinates are found by the stored name, not by the caption: looking for "B&&b
        // lago" would not match the stored "B&B LAGO".
        QCOMPARE(shown, (QStringList{"45.8,8.8", "45.7102,8.9071", "45.6612,8.7911"}));
        QVERIFY(m_prompts->messages.isEmpty());

        // This is "Parcheggio". One missing coordinate is enough: the viewer is not called, so the
        // list stays at three entries, and the operator is warned.
        trigger("mnuTrovaColonnina", 2);   // no latitude
        QCOMPARE(shown.size(), 3);
        QCOMPARE(m_prompts->messages.size(), 1);
        QCOMPARE(m_prompts->messages[0].kind, PromptKind::Warning);
        QCOMPARE(m_prompts->messages[0].text, QStringLiteral("Coordinate non valide, impossibile continuare"));

        // Without a street window the coordinates are only looked up.
        registerCoordinatesViewer({});
        // Drops the warning from the entry without latitude, so that the check below sees only
        // what the next trigger produces.
        m_prompts->clear();
        // The viewer was removed after the window was built and this entry has valid coordinates,
        // so neither a call nor a message is expected.
        trigger("mnuTrovaColonnina", 3);
        QVERIFY(m_prompts->messages.isEmpty());
        // Removes the two rows added above. This relies on the four that come with the database
        // having ids 1 to 4.
        test::execOnOtherDesk({QStringLiteral("DELETE FROM colonnine WHERE id > 4")});
    }

    void calculator()
    {
        QTemporaryDir bin;
        const QByteArray path = qgetenv("PATH");
        // With an empty folder as the whole search path no calculator can be found, whatever is
        // installed on the machine running the test.
        qputenv("PATH", bin.path().toUtf8());
        Desk desk;
        desk.main->action("acnCalc")->trigger();
        QCOMPARE(m_prompts->messages.size(), 1);
        QCOMPARE(m_prompts->messages[0].kind, PromptKind::Warning);
        QVERIFY(m_prompts->messages[0].text.startsWith(QStringLiteral("Nessuna calcolatrice installata")));

        // The first calculator found is started, without a shell.
        const QString marker = bin.filePath(QStringLiteral("started"));
        QFile script(bin.filePath(QStringLiteral("galculator")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes the number of its arguments, "$#", to the marker file, which proves
        // both that it ran and how it was called.
        script.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(marker).toUtf8());
        // Closed before it is started: the text has to be flushed to disk, and Linux refuses to
        // execute a file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_prompts->clear();
        // The same window now finds the script, so the search is made at each trigger and not once
        // when the window is built.
        desk.main->action("acnCalc")->trigger();
        qputenv("PATH", path);
        QVERIFY(m_prompts->messages.isEmpty());
        // Returns an empty array until the marker can be read, and strips the newline that echo
        // adds.
        auto arguments = [&marker] {
            QFile started(marker);
            return started.open(QIODevice::ReadOnly) ? started.readAll().trimmed() : QByteArray();
        };
        // The script runs as a separate process, so the marker is polled. A file that exists but
        // is still empty just leads to another try.
        QTRY_COMPARE(arguments(), QByteArray("0"));   // started with no argument
    }

    void currentTabCaption()
    {
        Desk desk(QStringLiteral("[OPTIONS]\nSIGLA ASSOCIAZIONE=CV\n"));
        QTabWidget *tabs = desk.main->TabControl1();
        // addTab() returns the new index, here 1. The tab has to be made current, because
        // SetCurrentTabCaption() is not told which tab to change.
        tabs->setCurrentIndex(tabs->addTab(new QWidget, QStringLiteral("Nuova Missione (42)")));
        SetCurrentTabCaption(*desk.mod, QStringLiteral("A1"), 42);
        // The caption is a space, the association's code "CV", the vehicle "A1", two spaces and
        // the number in brackets.
        QCOMPARE(tabs->tabText(1), QStringLiteral(" CVA1  (42)"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Principale"));
        delete tabs->widget(1);
    }

    void exitClosesTheWindow()
    {
        Desk desk;
        // No record tab is open, so the close is not refused.
        desk.main->action("mnuUscita")->trigger();
        QVERIFY(!desk.main->isVisible());
    }
};

// Written out because QTEST_MAIN would create a plain QApplication, while these tests need the
// program's own Application class.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    // Several tests close or delete their only window. With Qt's default that would ask the
    // application to quit while later tests still need it.
    app.setQuitOnLastWindowClosed(false);
    ShellMainTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_shell_main.moc"
