// Vehicles in service: a new availability for each type, the duplicate
// warning, the save guards, the listed period, edits of another desk, and the
// availability window's guards against losing the operator's edits.
#include "fleet/VehicleAvailability.h"
#include "fleet/AvailabilityRow.h"
#include "fleet/ui/frmDispoMezzi.h"
#include "shell/ui/Application.h"
#include "tests/support/FleetFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using namespace quadrillo;

// Checks how a vehicle's period in service is opened, listed, edited and closed, first by calling
// the page and row classes directly and then by driving the real window through its widgets. Each
// test works on the data sets of the fixture's mod, lets the code under test write through them,
// and then reads the result back with SQL of its own. Statements run as another desk play the part
// of a second operator or of a refusing database. Prompts are collected by the fixture; answers
// must be queued before the call that asks.
class AvailabilityTest : public QObject {
    Q_OBJECT
    test::FleetFixture f;

    // An open period is one whose fine is null, so ended ones are not counted. The figure comes
    // from the database and not from the page, which could still show an unsaved row.
    int operationalCount(const QString &mezzo)
    {
        return test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM orari_disponibilita_mezzi "
                                                      "WHERE fine IS NULL AND mezzo='%1'").arg(mezzo)).toInt();
    }

private slots:
    // Qt Test calls this before each test function and again for each data row. The tests rely on
    // starting without stored periods: several read the whole table and expect one row, or none.
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void newAvailabilityStartsFromItsType_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QString>("convenzione");
        QTest::addColumn<bool>("agreementEnabled");
        QTest::newRow("118") << "118" << "LIBERO" << "EST" << true;
        QTest::newRow("AUTOMEDICA") << "AUTOMEDICA" << "LIBERO" << "EST" << true;
        // NULL here is the text that IFNULL puts in the query's result for a null column: this
        // type stores no agreement, and its state is GM instead of LIBERO.
        QTest::newRow("GUARDIA MEDICA") << "GUARDIA MEDICA" << "GM" << "NULL" << false;
    }

    // Runs the page without a window in the order an operator follows: open the lists, choose the
    // period, start a row, pick vehicle and type, save. State, agreement and position are never
    // set here, so what is stored for them comes from the type and the page's defaults.
    void newAvailabilityStartsFromItsType()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, stato);
        QFETCH(QString, convenzione);
        QFETCH(bool, agreementEnabled);
        VehicleAvailability page(*f.mod);
        page.openLists();
        QVERIFY(page.RefreshPeriod(false, QDate::currentDate(), true));
        page.InizioDispo();
        QVERIFY(page.isEditing());
        QVERIFY(page.chooseVehicle(QStringLiteral("A2")));
        // The answer of chooseType tells the caller whether the agreement choices apply to the
        // type; the window test below sees the same rule as a group that becomes enabled.
        QCOMPARE(page.chooseType(tipo), agreementEnabled ? VehicleAvailability::AgreementGroup::Enabled
                                                          : VehicleAvailability::AgreementGroup::Disabled);
        const QDate today = QDate::currentDate();
        // The start is given with 33 seconds on purpose: it is stored to the minute, so 07:45:33
        // must come back as 07:45:00.
        QCOMPARE(page.Salva(today, QTime(7, 45, 33)), VehicleAvailability::SaveResult::Saved);
        QVERIFY2(f.prompts->messages.isEmpty(), qPrintable(f.prompts->texts().join('\n')));
        QVERIFY(!page.isEditing());

        // CONCAT_WS leaves out null arguments, so a null column without IFNULL would vanish and
        // shift the later ones. The third data row gives GUARDIA MEDICA|GM|NULL|SEDE|NULL|
        // followed by today's date and 07:45:00.
        const QString row = test::one(QStringLiteral(
            "SELECT CONCAT_WS('|', tipo, stato, IFNULL(convenzione,'NULL'), posizione, IFNULL(fine,'NULL'), "
            "DATE_FORMAT(inizio, '%Y-%m-%d %H:%i:%s')) FROM orari_disponibilita_mezzi WHERE mezzo='A2'"));
        QCOMPARE(row, QStringList({tipo, stato, convenzione, QStringLiteral("SEDE"), QStringLiteral("NULL"),
                                   today.toString(Qt::ISODate) + QStringLiteral(" 07:45:00")}).join(u'|'));
        // Shown at once among the operational vehicles.
        QVERIFY(f.mod->qryMezziActive->locate(QStringLiteral("mezzo"), QStringLiteral("A2")));
        // The test never refreshes this data set, so A2 is found only if the save brought it up to
        // date. The value is read from the row that locate has just moved to.
        QCOMPARE(f.mod->qryMezziActive->value(QStringLiteral("stato")).toString(), stato);
    }

    // A vehicle never gets a second open period: choosing it warns, and the
    // save is refused whatever was chosen before or after.
    void vehicleAlreadyInServiceIsRefused_data()
    {
        QTest::addColumn<QStringList>("choices");   // vehicles then the type, in this order
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("warnings");
        // Two warnings: one when A1 is chosen and one when the save refuses it.
        QTest::newRow("in service") << QStringList{"A1", "118"} << false << 2;
        QTest::newRow("type first") << QStringList{"118", "A1"} << false << 2;
        QTest::newRow("free vehicle, then the one in service") << QStringList{"A3", "A1", "118"} << false << 2;
        // Only the choice of A1 warns here. A3 replaces it before the save, which looks at the
        // vehicle chosen last and passes, so an earlier warning must not block it.
        QTest::newRow("the one in service, then a free one") << QStringList{"A1", "A3", "118"} << true << 1;
    }
    void vehicleAlreadyInServiceIsRefused()
    {
        QFETCH(QStringList, choices);
        QFETCH(bool, saved);
        QFETCH(int, warnings);
        // This period is written straight to the database, so the list of active vehicles has to
        // be read again before the page is used.
        test::insertPeriod(QStringLiteral("A1"));
        f.mod->qryMezziActive->refresh();
        VehicleAvailability page(*f.mod);
        page.openLists();
        page.InizioDispo();
        for (const QString &choice : choices) {
            // The choices mix vehicles and the type in one list to keep their order; 118 is the
            // type and any other entry is taken as a vehicle.
            if (choice == QLatin1String("118"))
                page.chooseType(choice);
            else
                page.chooseVehicle(choice);
        }
        QCOMPARE(page.Salva(QDate::currentDate(), QTime(8, 0)),
                 saved ? VehicleAvailability::SaveResult::Saved : VehicleAvailability::SaveResult::AlreadyOperational);
        QCOMPARE(f.prompts->messages.size(), warnings);
        for (const auto &message : f.prompts->messages) {
            QCOMPARE(message.kind, PromptKind::Warning);
            QCOMPARE(message.text, QStringLiteral("Attenzione il mezzo selezionato risulta già operativo"));
        }
        // A1 keeps exactly the period inserted above in every case. A3 gains one only in the row
        // that saves, so a refused save leaves nothing behind.
        QCOMPARE(operationalCount(QStringLiteral("A1")), 1);
        QCOMPARE(operationalCount(QStringLiteral("A3")), saved ? 1 : 0);
        // A refusal keeps the row pending so that the operator can correct it; a save ends the
        // editing. Annulla then drops whatever row is left.
        QCOMPARE(page.isEditing(), !saved);
        page.Annulla();
    }

    // The vehicle is a free one, so the missing type is the only reason to refuse. The page must
    // name that reason, store nothing and keep the row open for correction.
    void saveWithoutTypeIsRefused()
    {
        VehicleAvailability page(*f.mod);
        page.InizioDispo();
        page.chooseVehicle(QStringLiteral("A3"));
        QCOMPARE(page.Salva(QDate::currentDate(), QTime(8, 0)), VehicleAvailability::SaveResult::NoType);
        QCOMPARE(f.prompts->texts(), QStringList{QStringLiteral("Bisogna specificare una tipologia di servizio")});
        QVERIFY(page.isEditing());
        QCOMPARE(operationalCount(QStringLiteral("A3")), 0);
    }

    void listedPeriod_data()
    {
        QTest::addColumn<bool>("specific");
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("label");
        // Weeks run from Monday to Sunday. 16/03/2025 is the last day of its week, so the start
        // goes back six days to the 10th and not on to the 17th.
        QTest::newRow("week picked on a Sunday") << true << QDate(2025, 3, 16) << QDate(2025, 6, 1)
                                                 << "Dal 10/03/2025 al 16/03/2025";
        QTest::newRow("week picked on a Monday") << true << QDate(2025, 3, 10) << QDate(2025, 6, 1)
                                                 << "Dal 10/03/2025 al 16/03/2025";
        // 1 January 2025 is a Wednesday: its Monday is two days earlier, in the old year, and the
        // week is not cut at the year's end.
        QTest::newRow("week across the new year") << true << QDate(2025, 1, 1) << QDate(2025, 6, 1)
                                                  << "Dal 30/12/2024 al 05/01/2025";
        // Without a specific week the picked date is ignored, which is why it lies in 2020: the
        // period runs from 1 January of today's year up to today.
        QTest::newRow("current year") << false << QDate(2020, 1, 1) << QDate(2025, 6, 1)
                                      << "Dal 01/01/2025 al 01/06/2025";
    }

    // Today is passed in rather than read from the clock, so the expected labels hold whenever the
    // test runs.
    void listedPeriod()
    {
        QFETCH(bool, specific);
        QFETCH(QDate, picked);
        QFETCH(QDate, today);
        QFETCH(QString, label);
        QCOMPARE(PeriodLabel(PeriodFor(specific, picked, today)), label);
    }

    void listFollowsPeriodAndOperativeFilter()
    {
        // MAKEDATE gives day 360 of last year. The period is left open, so later only its start
        // date can keep it out of the list.
        const int lastYear = test::insertPeriod(QStringLiteral("A1"), QStringLiteral("118"), QStringLiteral("LIBERO"),
                                                QStringLiteral("MAKEDATE(YEAR(NOW()) - 1, 360)"));
        const int open = test::insertPeriod(QStringLiteral("A2"));
        const int ended = test::insertPeriod(QStringLiteral("A3"));
        test::execOnOtherDesk({QStringLiteral("UPDATE orari_disponibilita_mezzi SET fine = NOW(), stato = 'STACCATO' "
                                              "WHERE id_orari = %1").arg(ended)});
        // Collects the ids from the data set that RefreshPeriod fills. The lists are compared in
        // order, so the sequence of the rows is checked along with the selection.
        auto listed = [this] {
            QList<int> ids;
            for (int row = 0; row < f.mod->DataSetOrariDispo->count(); ++row)
                ids << f.mod->DataSetOrariDispo->value(row, QStringLiteral("id_orari")).toInt();
            return ids;
        };
        VehicleAvailability page(*f.mod);
        const QDate today = QDate::currentDate();
        QVERIFY(page.RefreshPeriod(false, today, true));
        // Last year's period is open but began before 1 January, and A3's has ended: the date
        // range and the operative filter both apply, which leaves A2 alone.
        QCOMPARE(listed(), QList<int>{open});
        QVERIFY(page.RefreshPeriod(false, today, false));
        QCOMPARE(listed(), (QList<int>{open, ended}));
        // 1 January plus 359 days is day 360, the same day MAKEDATE gave above. Both count by day
        // of the year, so they agree in leap years too.
        QVERIFY(page.RefreshPeriod(true, QDate(today.year() - 1, 1, 1).addDays(359), true));
        QCOMPARE(listed(), QList<int>{lastYear});
        // While a row is pending the view does not change.
        page.InizioDispo();
        QVERIFY(!page.RefreshPeriod(false, today, true));
        QCOMPARE(f.prompts->messages.last().kind, PromptKind::Error);
        QCOMPARE(f.prompts->messages.last().text,
                 QStringLiteral("Impossibile cambiare la visualizzazione\n\nSalvare o annullare prima le modifiche in corso"));
        page.Annulla();
        // Still last year's week: the refused refresh did not change the period, and Annulla took
        // the pending row out of the list.
        QCOMPARE(listed(), QList<int>{lastYear});
    }

    // Two operators change the same stored row. Whoever saves from an outdated copy must be told
    // and must not overwrite the other, whether the edit comes from the page or from the state
    // dialog's row.
    void periodChangedByAnotherDeskIsReportedNotOverwritten()
    {
        const int id = test::insertPeriod(QStringLiteral("A1"));
        VehicleAvailability page(*f.mod);
        QVERIFY(page.RefreshPeriod(false, QDate::currentDate(), true));
        // The note goes to the current row, so the data set has to stand on this period before
        // setNote is called.
        QVERIFY(f.mod->DataSetOrariDispo->locate(QStringLiteral("id_orari"), id));
        const QDateTime inizio = f.mod->DataSetOrariDispo->value(QStringLiteral("inizio")).toDateTime();

        // A note typed here while a mission on another desk moves the vehicle.
        page.setNote(QStringLiteral("gomma a terra"));
        test::execOnOtherDesk({QStringLiteral("UPDATE orari_disponibilita_mezzi SET stato='PARTITO' WHERE id_orari=%1").arg(id)});
        QCOMPARE(page.Salva(inizio.date(), inizio.time()), VehicleAvailability::SaveResult::Failed);
        QVERIFY(f.prompts->texts().last().contains(QStringLiteral("modificato")));
        // The other desk changed only the state and this one only the note, yet the save is
        // refused as a whole: PARTITO stays and no note is stored.
        QCOMPARE(test::one(QStringLiteral("SELECT CONCAT(stato, '/', IFNULL(note, 'NULL')) FROM orari_disponibilita_mezzi")),
                 QStringLiteral("PARTITO/NULL"));
        QVERIFY(page.isEditing());   // the operator's note is still there
        // Drops the pending note before the second half changes the same period in another way.
        page.Annulla();

        // The state dialog's copy goes stale the same way; after the report it
        // has re-read the row and the next OK keeps the other desk's change.
        AvailabilityRow period(*f.mod);
        QVERIFY(period.openFromDashboard(id, AvailabilityRow::RefusalStato));
        test::execOnOtherDesk({QStringLiteral("UPDATE orari_disponibilita_mezzi SET posizione='IN ITINERE' WHERE id_orari=%1").arg(id)});
        f.prompts->clear();
        QVERIFY(!period.ModificaStato(QStringLiteral("POSTO")));
        QCOMPARE(f.prompts->messages.size(), 1);
        QCOMPARE(f.prompts->messages[0].kind, PromptKind::Warning);
        QCOMPARE(test::one(QStringLiteral("SELECT CONCAT(stato, '/', posizione) FROM orari_disponibilita_mezzi")),
                 QStringLiteral("PARTITO/IN ITINERE"));
        // The failed attempt has replaced the outdated copy, so the next call starts from the
        // position the other desk set. It then changes the state alone: PARTITO/IN ITINERE becomes
        // POSTO/IN ITINERE.
        QCOMPARE(period.posizione(), QStringLiteral("IN ITINERE"));
        QVERIFY(period.ModificaStato(QStringLiteral("POSTO")));
        QCOMPARE(test::one(QStringLiteral("SELECT CONCAT(stato, '/', posizione) FROM orari_disponibilita_mezzi")),
                 QStringLiteral("POSTO/IN ITINERE"));
    }

    // Follows one pending row through the window: the controls that open and close with it, the
    // refused page change, a save the database rejects, a cancelled close and at last a good save.
    // The same row must survive every step, since nothing is typed again before the last check.
    void windowGuardsPendingEdits()
    {
        frmDispoMezzi window(*f.mod);
        window.selectPage(frmDispoMezzi::Page::Mezzi);
        window.show();
        // Widgets are looked up by object name, so the strings used below must match the names set
        // in the window.
        auto w = [&window](const char *name) { return window.findChild<QObject *>(QLatin1String(name)); };
        auto action = [&](const char *name) { return qobject_cast<QAction *>(w(name)); };
        auto combo = [&](const char *name) { return qobject_cast<QComboBox *>(w(name)); };
        auto radio = [&](const char *name) { return qobject_cast<QRadioButton *>(w(name)); };
        auto widget = [&](const char *name) { return qobject_cast<QWidget *>(w(name)); };
        // Qt emits activated only when the user picks an entry, not when code sets the index. It
        // is emitted by hand so that the window reacts as it would to an operator.
        auto choose = [](QComboBox *box, int index) {
            box->setCurrentIndex(index);
            emit box->activated(index);
        };
        QVERIFY(action("AcnInizioDispo")->isEnabled());
        action("AcnInizioDispo")->trigger();
        QVERIFY(widget("grpDettagli")->isEnabled());
        // The agreement group waits for a type that allows one, and a period still being entered
        // cannot be ended.
        QVERIFY(!widget("grpConvenzione")->isEnabled());
        QVERIFY(!action("AcnFineDisponibilita")->isEnabled());
        choose(combo("cmbMezzo"), combo("cmbMezzo")->findData(QStringLiteral("A3")));
        QCOMPARE(qobject_cast<QLabel *>(w("lblTargaVal"))->text(), QStringLiteral("EZ773PR"));
        choose(combo("cmbTipo"), combo("cmbTipo")->findText(QStringLiteral("118")));
        QVERIFY(widget("grpConvenzione")->isEnabled());
        QVERIFY(radio("rdbEST")->isChecked());
        // Replaces the EST that came with the type; the stored row must show H24 at the end.
        radio("rdbH24")->click();
        radio("rdbColonnina")->click();
        choose(combo("cmbColonnina"), combo("cmbColonnina")->findData(QStringLiteral("STAZIONE FS")));
        radio("rdbSede")->click();   // back to the seat

        // Changing page is refused while the row is pending.
        qobject_cast<QTabWidget *>(w("pages"))->setCurrentIndex(1);
        // The window has put the tab back on the first page, so the pending row stays in view.
        QCOMPARE(qobject_cast<QTabWidget *>(w("pages"))->currentIndex(), 0);
        QCOMPARE(f.prompts->messages.last().text, QStringLiteral("Modifiche in corso. Salvare o annullare prima di chiudere"));
        QCOMPARE(f.prompts->messages.last().buttons, PromptButtons::Cancel);

        // "Yes, save" with the database refusing: the window stays open with the row.
        test::execOnOtherDesk({QStringLiteral("CREATE TRIGGER no_periods BEFORE INSERT ON orari_disponibilita_mezzi "
                                              "FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'archivio bloccato'")});
        // Empties the list so that positions 0 and 1 below are the question asked on closing and
        // the database's error that follows the Yes.
        f.prompts->clear();
        f.prompts->queue(PromptAnswer::Yes);
        window.reject();
        QCOMPARE(f.prompts->messages.at(0).text, QStringLiteral("Ci sono modifiche non salvate, salvarle?"));
        QCOMPARE(f.prompts->messages.at(0).buttons, PromptButtons::YesNoCancel);
        QVERIFY(f.prompts->messages.at(1).text.contains(QStringLiteral("archivio bloccato")));
        QVERIFY(window.isVisible());
        QVERIFY(window.availability().isEditing());

        // Cancel: still open; then "Yes" once the database accepts: saved and closed.
        f.prompts->queue(PromptAnswer::Cancel);
        window.reject();
        QVERIFY(window.isVisible());
        test::execOnOtherDesk({QStringLiteral("DROP TRIGGER no_periods")});
        // The row is the one the database refused before, so this Yes also shows that a failed
        // save leaves it fit to be saved again.
        f.prompts->queue(PromptAnswer::Yes);
        window.reject();
        QVERIFY(!window.isVisible());
        // SEDE shows that going back to the seat also dropped the STAZIONE FS picked in between.
        QCOMPARE(test::one(QStringLiteral("SELECT CONCAT(mezzo, '/', tipo, '/', convenzione, '/', posizione, '/', stato) "
                                          "FROM orari_disponibilita_mezzi")),
                 QStringLiteral("A3/118/H24/SEDE/LIBERO"));
    }

    // Looking at stored periods and crews, whatever they leave null, and
    // closing asks nothing and writes nothing.
    void closingAfterBrowsingAsksNothing_data()
    {
        // Both columns hold the tail of an INSERT statement. In the crew's text %1 stands for the
        // id of the period, known only after that has been inserted.
        QTest::addColumn<QString>("period");   // the columns and values of a period of A1
        QTest::addColumn<QString>("crew");     // of its crew, empty for none
        QTest::newRow("period with vehicle and start only") << "(inizio, mezzo) VALUES (NOW() - INTERVAL 1 HOUR, 'A1')"
                                                            << QString();
        QTest::newRow("period with a one-man crew")
            << "(inizio, mezzo) VALUES (NOW() - INTERVAL 1 HOUR, 'A1')" << "(id_orari, autista) VALUES (%1, 'ROSSI MARIO')";
        QTest::newRow("crew with nothing but its period") << "(inizio, mezzo, tipo) VALUES (NOW(), 'A1', '118')"
                                                          << "(id_orari) VALUES (%1)";
        QTest::newRow("complete")
            << "(inizio, tipo, convenzione, mezzo, stato, posizione, note) VALUES (NOW() - INTERVAL 1 HOUR, '118', "
               "'H24', 'A1', 'LIBERO', 'SEDE', 'GOMME NUOVE')"
            << "(id_orari, autista, cs, milite, milite2, centralino, m_dae, inizio) VALUES (%1, 'ROSSI MARIO', "
               "'VERDI ANNA', 'BIANCHI LUCA', 'NERI ADA', 'RICCI PAOLO', 'VERDI ANNA', NOW())";
    }
    // Showing a null column in a control must not write a blank or a default back into the row,
    // since that would count as an edit and bring up the save question. The stored rows are
    // compared before and after a tour of both pages.
    void closingAfterBrowsingAsksNothing()
    {
        QFETCH(QString, period);
        QFETCH(QString, crew);
        test::execOnOtherDesk({"INSERT INTO orari_disponibilita_mezzi " + period});
        const int idOrari = test::lastId("orari_disponibilita_mezzi", "id_orari");
        if (!crew.isEmpty())
            test::execOnOtherDesk({"INSERT INTO orari_disponibilita_equipaggio " + crew.arg(idOrari)});
        // Nulls are shown as a dash, so a null turned into an empty text is noticed. GROUP_CONCAT
        // gives null when there is no crew, and the outer IFNULL turns that into an empty text.
        auto dump = [] {
            return test::one("SELECT CONCAT_WS('|', inizio, IFNULL(fine,'-'), IFNULL(tipo,'-'), IFNULL(convenzione,'-'), "
                             "IFNULL(mezzo,'-'), IFNULL(motivo_stacco,'-'), IFNULL(stato,'-'), IFNULL(posizione,'-'), "
                             "IFNULL(note,'-')) FROM orari_disponibilita_mezzi") +
                   test::one("SELECT IFNULL(GROUP_CONCAT(CONCAT_WS('|', IFNULL(autista,'-'), IFNULL(cs,'-'), "
                             "IFNULL(milite,'-'), IFNULL(milite2,'-'), IFNULL(centralino,'-'), IFNULL(m_dae,'-'), "
                             "IFNULL(inizio,'-'), IFNULL(fine,'-'))), '') FROM orari_disponibilita_equipaggio");
        };
        const QString before = dump();
        frmDispoMezzi window(*f.mod);
        window.selectPage(frmDispoMezzi::Page::Mezzi);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *periods = window.findChild<QTableView *>(QStringLiteral("elenco"));
        // The list may be filled only once events are processed, so the check is repeated for a
        // while instead of being made once.
        QTRY_VERIFY(periods->model() && periods->model()->rowCount() > 0);
        periods->setFocus();
        periods->selectRow(0);
        QTest::keyClick(periods, Qt::Key_Down);
        QTest::keyClick(periods, Qt::Key_Up);
        window.selectPage(frmDispoMezzi::Page::Crews);
        auto *vehicles = window.findChild<QTableView *>(QStringLiteral("grdMezzi"));
        QTRY_VERIFY(vehicles->model() && vehicles->model()->rowCount() > 0);
        vehicles->setFocus();
        vehicles->selectRow(0);
        window.selectPage(frmDispoMezzi::Page::Mezzi);
        // Escape takes the operator's way out of the window, which must close without a prompt
        // when nothing is pending.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY2(f.prompts->messages.isEmpty(), qPrintable(f.prompts->texts().join('\n')));
        QVERIFY(!window.isVisible());
        QCOMPARE(dump(), before);
    }

    // Answering No must discard the row as well as close the window. The data sets belong to the
    // fixture's mod and outlive the window, so a row left pending there would still be found by
    // isEditing.
    void closingWithNoLeavesNoTrace()
    {
        frmDispoMezzi window(*f.mod);
        window.show();
        window.findChild<QAction *>(QStringLiteral("AcnInizioDispo"))->trigger();
        window.availability().chooseVehicle(QStringLiteral("A1"));
        window.availability().chooseType(QStringLiteral("AUTOMEDICA"));
        // A1 has no period in this test, so choosing it raises no warning and the queued No is
        // there for the question on closing.
        f.prompts->queue(PromptAnswer::No);
        window.reject();
        QVERIFY(!window.isVisible());
        QVERIFY(!window.availability().isEditing());
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM orari_disponibilita_mezzi")).toInt(), 0);
    }
};

// A main of its own, because the tests run under the program's Application class. It is created
// first, since widgets need an application object, and the result of qExec becomes the exit code,
// zero when all tests passed.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    AvailabilityTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_fleet_availability.moc"
