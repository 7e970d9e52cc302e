// The state, position and end-of-availability dialogs: ending writes the
// period and its active crew together or not at all; their refusals and
// checks.
#include "fleet/VehicleAvailability.h"
#include "fleet/AvailabilityRow.h"
#include "fleet/ui/FrmCambiaSostaColonnina.h"
#include "fleet/ui/FrmModificaStato.h"
#include "fleet/ui/FrmStaccoMezzo.h"
#include "shell/ui/Application.h"
#include "tests/support/FleetFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimeEdit>

using namespace quadrillo;

namespace {
// Opens the end-of-availability, state and position dialogs on a period in the database, operates
// their widgets by object name and compares the stored rows with the expected ones. Dialogs built
// with a period id take the dashboard's path, while those built without one work on the row
// selected in the availability list. In both cases opened() tells whether the period was accepted,
// and accept() writes the choice or leaves the dialog open after a refusal. choose() emits
// activated itself, because setCurrentIndex does not send that signal and a dialog listening for a
// user's pick would miss it.
void choose(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}
} // namespace

// Each test begins with a single period of A1, LIBERO and without crew; crews and further periods
// are added by the tests that need them.
class StaccoTest : public QObject {
    Q_OBJECT
    test::FleetFixture f;
    // The id_orari of that A1 period, set anew in init().
    int period = 0;

    // The reason is looked up by its visible text. A text missing from the list gives index -1,
    // which leaves the box without a selection.
    void chooseMotivo(FrmStaccoMezzo &dialog, const QString &motivo)
    {
        auto *box = dialog.findChild<QComboBox *>(QStringLiteral("cmbMotivo"));
        choose(box, box->findText(motivo));
    }

    // The end is split over two widgets, one for the date and one for the time, so both have to be
    // set to reach a given moment.
    void setEnd(FrmStaccoMezzo &dialog, const QDateTime &end)
    {
        dialog.findChild<QDateEdit *>(QStringLiteral("dtpFine"))->setDate(end.date());
        dialog.findChild<QTimeEdit *>(QStringLiteral("tmeFine"))->setTime(end.time());
    }

    // Joins end, state, reason and note into one text; an untouched period reads
    // "NULL|LIBERO|NULL|NULL". IFNULL keeps four fields in place, since CONCAT_WS would silently
    // drop the NULL ones.
    QString periodRow()
    {
        return test::one(QStringLiteral("SELECT CONCAT_WS('|', IFNULL(fine,'NULL'), stato, IFNULL(motivo_stacco,'NULL'), "
                                        "IFNULL(note,'NULL')) FROM orari_disponibilita_mezzi WHERE id_orari=%1").arg(period));
    }

private slots:
    void init()
    {
        f.setUp();
        period = test::insertPeriod(QStringLiteral("A1"));
        // The period was inserted outside the module, so both the availability list and the list
        // of operational vehicles have to be read again before a dialog can use them.
        f.mod->DataSetOrariDispo->refresh();
        f.mod->qryMezziActive->refresh();
    }
    void cleanup() { f.tearDown(); }

    // Three crews surround the ending: the active one of A1, an already closed one of A1 and the
    // active one of A2. Just the first may receive the new end.
    void endingClosesPeriodAndCrewAtTheSameTime()
    {
        const int crew = test::insertCrew(period, QStringLiteral("BIANCHI LUCA"));
        // An older crew of the same period and the crew of another vehicle stay as they are.
        test::execOnOtherDesk({QStringLiteral("INSERT INTO orari_disponibilita_equipaggio (id_orari, autista, inizio, fine) "
                                              "VALUES (%1, 'VECCHIO', '2024-01-01 08:00', '2024-01-01 09:00')").arg(period)});
        const int other = test::insertPeriod(QStringLiteral("A2"));
        const int otherCrew = test::insertCrew(other, QStringLiteral("VERDI ANNA"));

        FrmStaccoMezzo dialog(*f.mod, nullptr, period);
        QVERIFY(dialog.opened());
        // A fixed moment far from the current time, so a stored end equal to it can come from the
        // two widgets alone.
        const QDateTime end(QDate(2030, 5, 4), QTime(21, 17));
        setEnd(dialog, end);
        chooseMotivo(dialog, QStringLiteral("FINE TURNO"));
        // FINE TURNO does not ask for a note, so the field is disabled and the note column stays
        // NULL in the row checked below.
        QVERIFY(!dialog.findChild<QPlainTextEdit *>(QStringLiteral("memNote"))->isEnabled());
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY2(f.prompts->messages.isEmpty(), qPrintable(f.prompts->texts().join('\n')));

        QCOMPARE(periodRow(), QStringLiteral("2030-05-04 21:17:00|STACCATO|FINE TURNO|NULL"));
        // The same moment is written differently here: a bare date column comes back as
        // "2030-05-04T21:17:00.000", while periodRow(), joined into text by the server, gives
        // "2030-05-04 21:17:00".
        QCOMPARE(test::one(QStringLiteral("SELECT fine FROM orari_disponibilita_equipaggio WHERE id_equipaggio=%1").arg(crew)),
                 QStringLiteral("2030-05-04T21:17:00.000"));
        QCOMPARE(test::one(QStringLiteral("SELECT fine FROM orari_disponibilita_equipaggio WHERE autista='VECCHIO'")),
                 QStringLiteral("2024-01-01T09:00:00.000"));
        QCOMPARE(test::one(QStringLiteral("SELECT IFNULL(fine,'NULL') FROM orari_disponibilita_equipaggio "
                                          "WHERE id_equipaggio=%1").arg(otherCrew)), QStringLiteral("NULL"));
        // Gone from the operational vehicles.
        QVERIFY(!f.mod->qryMezziActive->locate(QStringLiteral("id_orari"), period));
        // A2 must still be found, which shows that the list was reloaded and not merely emptied.
        // The test calls no refresh after accept().
        QVERIFY(f.mod->qryMezziActive->locate(QStringLiteral("id_orari"), other));
    }

    void reasonsAskingForANoteStoreIt_data()
    {
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<bool>("wantsNote");
        QTest::addColumn<QString>("stored");
        QTest::newRow("GUASTO MEZZO") << "GUASTO MEZZO" << true << "frizione";
        QTest::newRow("ALTRO (VEDI NOTE)") << "ALTRO (VEDI NOTE)" << true << "frizione";
        // RIFORNIMENTO takes no note, so the earlier one must survive even though other text is in
        // the field.
        QTest::newRow("RIFORNIMENTO") << "RIFORNIMENTO" << false << "vecchia nota";
    }

    void reasonsAskingForANoteStoreIt()
    {
        QFETCH(QString, motivo);
        QFETCH(bool, wantsNote);
        QFETCH(QString, stored);
        // A note written earlier: the row is still found by its old values.
        test::execOnOtherDesk({QStringLiteral("UPDATE orari_disponibilita_mezzi SET note='vecchia nota'")});
        FrmStaccoMezzo dialog(*f.mod, nullptr, period);
        chooseMotivo(dialog, motivo);
        auto *note = dialog.findChild<QPlainTextEdit *>(QStringLiteral("memNote"));
        // The note was changed after init() loaded the lists, yet the dialog shows it: the row is
        // read again when the dialog opens.
        QCOMPARE(note->toPlainText(), QStringLiteral("vecchia nota"));
        QCOMPARE(note->isEnabled(), wantsNote);
        // setPlainText also works on a disabled field. For RIFORNIMENTO this leaves "frizione" in
        // the widget, and the stored row proves that accept() ignores it.
        note->setPlainText(QStringLiteral("frizione"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Compares the tail alone, for example "|GUASTO MEZZO|frizione", because the end time was
        // left at the dialog's own value.
        QVERIFY(periodRow().endsWith(u'|' + motivo + u'|' + stored));
    }

    void endingRefusals()
    {
        // No reason: the dialog stays open and nothing is written.
        FrmStaccoMezzo dialog(*f.mod, nullptr, period);
        // The dialog has to be shown first: one that was never shown is not visible either way, so
        // the later isVisible() check would say nothing about it staying open.
        dialog.show();
        dialog.accept();
        QCOMPARE(f.prompts->texts(), QStringList{QStringLiteral("Devi specificare un motivo")});
        QCOMPARE(f.prompts->messages.at(0).kind, PromptKind::Warning);
        QVERIFY(dialog.isVisible());
        QCOMPARE(periodRow(), QStringLiteral("NULL|LIBERO|NULL|NULL"));
        dialog.reject();

        // Already ended, chosen in the list that shows ended periods too.
        test::execOnOtherDesk({QStringLiteral("UPDATE orari_disponibilita_mezzi SET fine=NOW(), stato='STACCATO'")});
        VehicleAvailability page(*f.mod);
        QVERIFY(page.RefreshPeriod(false, QDate::currentDate(), false));
        // Selects the ended period in the list. The three dialogs that follow receive no id and so
        // take this row.
        QVERIFY(f.mod->DataSetOrariDispo->locate(QStringLiteral("id_orari"), period));
        f.prompts->clear();
        FrmStaccoMezzo fromList(*f.mod, nullptr);
        QVERIFY(!fromList.opened());
        QCOMPARE(f.prompts->texts(), QStringList{QStringLiteral("Attenzione, il mezzo selezionato e già non operativo!")});
        // Cleared before each dialog, so that the comparison sees just the refusal of that dialog;
        // each has its own wording.
        f.prompts->clear();
        FrmModificaStato stato(*f.mod, nullptr);
        QVERIFY(!stato.opened());
        QCOMPARE(f.prompts->texts(), QStringList{QStringLiteral("Impossibile modificare lo stato di un mezzo non operativo")});
        f.prompts->clear();
        FrmCambiaSostaColonnina sosta(*f.mod, nullptr);
        QVERIFY(!sosta.opened());
        QCOMPARE(f.prompts->texts(), QStringList{QStringLiteral("Impossibile modificare la partenza di un mezzo non operativo")});
    }

    // A period is found by its key, whatever day it started: one begun on New
    // Year's Eve (or before the Monday of the week shown) is changed and ended
    // from the dashboard on 1 January although the list no longer shows it.
    void periodStartedBeforeTheListedSpanIsChangedAndEnded_data()
    {
        QTest::addColumn<QString>("inizio");
        QTest::addColumn<bool>("specificWeek");
        QTest::newRow("started on 31 December, list from 1 January") << "2025-12-31 22:30:00" << false;
        // 1 January 2026 is a Thursday, so the week shown begins on Monday 29 December 2025. A
        // start on Sunday the 28th at 20:00 falls just before it.
        QTest::newRow("started before the Monday of the week shown") << "2025-12-28 20:00:00" << true;
    }

    void periodStartedBeforeTheListedSpanIsChangedAndEnded()
    {
        QFETCH(QString, inizio);
        QFETCH(bool, specificWeek);
        const QDate newYear(2026, 1, 1);
        // The start is passed as an SQL expression, hence the quotes added around the date.
        const int crossing = test::insertPeriod(QStringLiteral("A2"), QStringLiteral("118"), QStringLiteral("LIBERO"),
                                                u'\'' + inizio + u'\'');
        test::insertCrew(crossing, QStringLiteral("BIANCHI LUCA"));
        VehicleAvailability page(*f.mod);
        QVERIFY(page.RefreshPeriod(specificWeek, newYear, true, newYear));
        // Confirms the premise: without this check the test could pass through a row that the list
        // does contain.
        QVERIFY(!f.mod->DataSetOrariDispo->locate(QStringLiteral("id_orari"), crossing));   // not listed
        f.mod->qryMezziActive->refresh();

        FrmModificaStato stato(*f.mod, nullptr, crossing);
        QVERIFY2(stato.opened(), qPrintable(f.prompts->texts().join('\n')));
        // The dialogs are built here just to see that they open; the writes go through this one
        // row object, which must keep finding the period after each change of state and position.
        AvailabilityRow row(*f.mod);
        QVERIFY(row.openFromDashboard(crossing, AvailabilityRow::RefusalStato));
        QCOMPARE(row.mezzo(), QStringLiteral("A2"));
        QVERIFY(row.ModificaStato(QStringLiteral("PARTITO")));
        FrmCambiaSostaColonnina sosta(*f.mod, nullptr, crossing);
        QVERIFY(sosta.opened());
        QVERIFY(row.CambiaSosta(QStringLiteral("IN ITINERE")));
        FrmStaccoMezzo fine(*f.mod, nullptr, crossing);
        QVERIFY(fine.opened());
        // No note is passed with the end, so std::nullopt stands where a text would be.
        QVERIFY(row.FineDisponibilita(QDateTime(newYear, QTime(7, 45)), QStringLiteral("FINE TURNO"), std::nullopt));
        QVERIFY2(f.prompts->messages.isEmpty(), qPrintable(f.prompts->texts().join('\n')));
        // Traces the sequence in one row: PARTITO was replaced by STACCATO at the end, while the
        // position IN ITINERE set before it was kept.
        QCOMPARE(test::one(QStringLiteral("SELECT CONCAT_WS('|', fine, stato, posizione, motivo_stacco) "
                                          "FROM orari_disponibilita_mezzi WHERE id_orari=%1").arg(crossing)),
                 QStringLiteral("2026-01-01 07:45:00|STACCATO|IN ITINERE|FINE TURNO"));
        // The cast lets the server format the date, so it can be compared with the plain text form
        // used for the period.
        QCOMPARE(test::one(QStringLiteral("SELECT CAST(fine AS CHAR) FROM orari_disponibilita_equipaggio WHERE id_orari=%1").arg(crossing)),
                 QStringLiteral("2026-01-01 07:45:00"));
        // The other desk's period is untouched, and the ended one is refused now.
        QCOMPARE(test::one(QStringLiteral("SELECT CONCAT(stato, IFNULL(fine, '-')) FROM orari_disponibilita_mezzi "
                                          "WHERE id_orari=%1").arg(period)),
                 QStringLiteral("LIBERO-"));
        FrmModificaStato again(*f.mod, nullptr, crossing);
        QVERIFY(!again.opened());
        QCOMPARE(f.prompts->texts(), QStringList{AvailabilityRow::RefusalStato});
    }

    void dashboardWithoutPeriodIsNotOpened()
    {
        // A null id and an id without a row must end in the same message; clearing inside the loop
        // makes each round count its own.
        for (const QVariant &id : {QVariant(), QVariant(999999)}) {   // empty vehicle grid; a period gone
            f.prompts->clear();
            FrmModificaStato dialog(*f.mod, nullptr, id);
            QVERIFY(!dialog.opened());
            QCOMPARE(f.prompts->texts(), QStringList{QStringLiteral("Nessun mezzo disponibile")});
        }
    }

    // The two writes stand or fall together: when the crew row cannot be closed, the period must
    // come out unchanged as well.
    void failureOfTheCrewWriteChangesNothing()
    {
        test::insertCrew(period, QStringLiteral("BIANCHI LUCA"));
        // The trigger raises an SQL error on each update of a crew row, which makes that one write
        // fail while the period table still accepts changes.
        test::execOnOtherDesk({QStringLiteral("CREATE TRIGGER no_crew_end BEFORE UPDATE ON orari_disponibilita_equipaggio "
                                              "FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'equipaggi bloccati'")});
        FrmStaccoMezzo dialog(*f.mod, nullptr, period);
        dialog.show();
        chooseMotivo(dialog, QStringLiteral("FINE TURNO"));
        dialog.accept();
        QCOMPARE(f.prompts->messages.size(), 1);
        QCOMPARE(f.prompts->messages.at(0).kind, PromptKind::Error);
        const QString text = f.prompts->messages.at(0).text;
        QVERIFY2(text.startsWith(QStringLiteral("Registrazioni non avvenute per problemi nei database.\n"
                                                "Rivolgersi all' assistenza tecnica.\n")), qPrintable(text));
        // The database's own message follows the fixed text, so the cause reaches the operator.
        QVERIFY(text.contains(QStringLiteral("equipaggi bloccati")));
        QVERIFY(dialog.isVisible());
        QCOMPARE(periodRow(), QStringLiteral("NULL|LIBERO|NULL|NULL"));
        QCOMPARE(test::one(QStringLiteral("SELECT IFNULL(fine,'NULL') FROM orari_disponibilita_equipaggio")), QStringLiteral("NULL"));
        // The rejected values must not linger in the dataset, where a later save could still write
        // them.
        QVERIFY(!f.mod->DataSetOrariDispo->hasPendingChanges());

        // The operator's choice is still there: OK once the database accepts.
        test::execOnOtherDesk({QStringLiteral("DROP TRIGGER no_crew_end")});
        // The same dialog is confirmed again without choosing the reason a second time, so a
        // failed attempt must not reset its fields.
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The join counts pairs whose two ends are equal. NULL = NULL is not true in SQL, so a
        // period and crew both left open would give 0, not 1.
        QCOMPARE(test::one(QStringLiteral("SELECT COUNT(*) FROM orari_disponibilita_mezzi m JOIN orari_disponibilita_equipaggio e "
                                          "USING (id_orari) WHERE m.fine = e.fine AND m.stato='STACCATO'")),
                 QStringLiteral("1"));
    }

    void changingThePosition_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("seat") << "rdbSede" << "" << "SEDE" << "";
        QTest::newRow("standby point") << "rdbColonnina" << "CASELLO A8" << "CASELLO A8" << "";
        // Choosing the standby option without picking a point is accepted and empties the
        // position, unlike the free text, which is refused when nothing is given.
        QTest::newRow("standby point not picked") << "rdbColonnina" << "" << "NULL" << "";
        QTest::newRow("free text") << "rdbAltro" << "PIAZZALE OSPEDALE" << "PIAZZALE OSPEDALE" << "";
        // "Specificare..." is the text the field starts with. Left unchanged it counts as no
        // answer, and so does a lone blank; SEDE, the position before the dialog, stays stored.
        QTest::newRow("free text left as it was") << "rdbAltro" << "Specificare..." << "SEDE"
                                                  << "Devi specificare una partenza";
        QTest::newRow("free text empty") << "rdbAltro" << " " << "SEDE" << "Devi specificare una partenza";
    }

    void changingThePosition()
    {
        QFETCH(QString, choice);
        QFETCH(QString, input);
        QFETCH(QString, stored);
        QFETCH(QString, refusal);
        FrmCambiaSostaColonnina dialog(*f.mod, nullptr, period);
        QVERIFY(dialog.opened());
        dialog.show();
        // click() acts as the user would and sends the clicked signal, which setChecked() alone
        // does not.
        dialog.findChild<QRadioButton *>(choice)->click();
        if (choice == QStringLiteral("rdbColonnina") && !input.isEmpty()) {
            auto *box = dialog.findChild<QComboBox *>(QStringLiteral("cmbColonnina"));
            // Looked up by the item's data, which is the value expected in the database, not by
            // the label shown.
            choose(box, box->findData(input));
        } else if (choice == QStringLiteral("rdbAltro")) {
            dialog.findChild<QLineEdit *>(QStringLiteral("edtAltro"))->setText(input);
        }
        dialog.accept();
        // One line covers both outcomes: a refusal keeps the dialog open, an accepted choice
        // closes it.
        QCOMPARE(dialog.isVisible(), !refusal.isEmpty());
        QCOMPARE(f.prompts->texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(test::one(QStringLiteral("SELECT posizione FROM orari_disponibilita_mezzi")), stored);
    }

    // A vehicle stops being operational through its end time, not through its state. Setting
    // STACCATO here leaves fine NULL, so the period remains among the active vehicles.
    void stateStaccatoByHandKeepsTheVehicleOperational()
    {
        FrmModificaStato dialog(*f.mod, nullptr, period);
        QVERIFY(dialog.opened());
        auto *box = dialog.findChild<QComboBox *>(QStringLiteral("cmbNuovo"));
        QCOMPARE(box->count(), 9);
        // The box opens on the period's current state, so confirming without a choice would not
        // select another one by accident.
        QCOMPARE(box->currentText(), QStringLiteral("LIBERO"));
        box->setCurrentIndex(box->findText(QStringLiteral("STACCATO")));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(periodRow(), QStringLiteral("NULL|STACCATO|NULL|NULL"));
        QVERIFY(f.mod->qryMezziActive->locate(QStringLiteral("id_orari"), period));
        QCOMPARE(f.mod->qryMezziActive->value(QStringLiteral("stato")).toString(), QStringLiteral("STACCATO"));
    }
};

int main(int argc, char **argv)
{
    // Created before the test object, because widgets need a running application.
    Application app(argc, argv);
    StaccoTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_fleet_stacco.moc"
