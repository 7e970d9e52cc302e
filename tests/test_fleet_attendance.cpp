// Attendance: clock-in lists and dialog, TimbraturaUscita refusing anyone in
// a role of an active crew, the clock-out entries of the dashboard and the
// panel of the availability window.
#include "fleet/ui/frmDispoMezzi.h"
#include "fleet/VehiclePeriods.h"
#include "personnel/Attendance.h"
#include "personnel/ui/FrmTimbraturaManuale.h"
#include "shell/ui/Application.h"
#include "shell/ui/Extensions.h"
#include "tests/support/FleetFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

using namespace quadrillo;

// Qt Test calls init before and cleanup after each test slot, so the single fixture member f
// starts afresh each time. A test puts rows in the database through the test:: helpers, runs a
// menu handler, window or class on f.mod, and then compares the stored rows and the messages
// recorded in f.prompts. A "Yes" has to be queued before the action that asks for it. Where a menu
// entry relies on rows written by the helpers, QryPersonaleiDisponibile is refreshed first.
class AttendanceTest : public QObject {
    Q_OBJECT
    test::FleetFixture f;

    QStringList present()
    {
        const QVariant v = test::scalarOnOtherDesk(QStringLiteral(
            "SELECT GROUP_CONCAT(matricola ORDER BY matricola) FROM orari_presenza_personale WHERE uscita IS NULL"));
        // GROUP_CONCAT gives NULL when nobody is clocked in. That has to become an empty list,
        // because splitting an empty string would give one empty element and never equal
        // QStringList().
        return v.isNull() ? QStringList() : v.toString().split(u',');
    }

    void runEntry(const char *key)
    {
        const ActionHandler handler = actionHandler(QLatin1String(key));
        // A failed QVERIFY2 returns from this helper only. It keeps an empty handler from being
        // called, while the calling test runs on, already marked as failed.
        QVERIFY2(handler, key);
        QWidget origin;
        handler(origin);
    }

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void clockOutEveryoneSparesActiveCrews()
    {
        for (int matricola : {1, 2, 3})
            test::clockIn(matricola);
        const int period = test::insertPeriod(QStringLiteral("A1"));
        // BIANCHI drives; ROSSI is only the defibrillator responsible.
        test::insertCrew(period, QStringLiteral("BIANCHI LUCA"), {}, {}, QStringLiteral("DAE-0412"));
        // The attendances and the crew were written by helpers, so the shared list is reloaded
        // before the menu entry works from it.
        f.mod->QryPersonaleiDisponibile->refresh();

        // One answer is enough for the whole batch: the entry asks once, not once per person.
        f.prompts->queue(PromptAnswer::Yes);
        runEntry("FrmMain.mnuUscitaTutti");
        // The time is the current one, so only its shape is checked, for example "14.05" with a
        // dot.
        QVERIFY(QRegularExpression(QStringLiteral(
                    "^Vuoi timbrare l'uscita di tutto il personale presente alle ore \\d\\d\\.\\d\\d\\?$"))
                    .match(f.prompts->messages.at(0).text).hasMatch());
        QCOMPARE(f.prompts->messages.at(0).kind, PromptKind::Confirmation);
        // Three people are present and exactly one refusal is expected, for number 2. The refusal
        // must not stop the batch, since 1 and 3 still leave.
        QCOMPARE(f.prompts->texts().mid(1),
                 QStringList{QStringLiteral("Impossibile timbrare l'uscita, la persona risulta assegnata ad un equipaggio attivo")});
        QCOMPARE(present(), QStringList{QStringLiteral("2")});
        // Shows that the other two attendances were closed rather than deleted: three rows, one
        // open, two with an exit time.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM orari_presenza_personale "
                                                        "WHERE uscita IS NOT NULL")).toInt(), 2);

        // Once the crew is closed the driver can leave too.
        test::execOnOtherDesk({QStringLiteral("UPDATE orari_disponibilita_equipaggio SET fine = NOW()")});
        f.mod->QryPersonaleiDisponibile->refresh();
        f.prompts->clear();
        f.prompts->queue(PromptAnswer::Yes);
        runEntry("FrmMain.mnuUscitaSelezionato");
        QVERIFY(f.prompts->texts().at(0).startsWith(QStringLiteral("Vuoi timbrare l'uscita di BIANCHI LUCA alle ")));
        QCOMPARE(f.prompts->messages.size(), 1);
        QCOMPARE(present(), QStringList());
    }

    // Both entries must ask before they write. The attendance has to be still open after each of
    // them, so a write by the first cannot be hidden by the second.
    void clockOutAnsweredNoWritesNothing()
    {
        test::clockIn(3);
        f.mod->QryPersonaleiDisponibile->refresh();
        runEntry("FrmMain.mnuUscitaSelezionato");   // the scripted answer is No
        QCOMPARE(present(), QStringList{QStringLiteral("3")});
        runEntry("FrmMain.mnuUscitaTutti");
        QCOMPARE(present(), QStringList{QStringLiteral("3")});
    }

    void clockOutOfAClosedAttendanceDoesNothing()
    {
        const int id = test::clockIn(3);
        // Closes the attendance after its id was taken, so the id still leads to a real row. The
        // fixed time in the past differs from the current time passed below, so an overwrite would
        // show.
        test::execOnOtherDesk({QStringLiteral("UPDATE orari_presenza_personale SET uscita = '2024-01-01 10:00:00'")});
        QCOMPARE(TimbraturaUscita(*f.mod, id, QDateTime::currentDateTime(),
                                             VehiclePeriods::crewCheck(f.mod->connection())), ClockOut::NotOpen);
        QCOMPARE(test::one(QStringLiteral("SELECT uscita FROM orari_presenza_personale")), QStringLiteral("2024-01-01T10:00:00.000"));
        QVERIFY(f.prompts->messages.isEmpty());
    }

    void onlyAbsentActivePeopleCanClockIn()
    {
        // The row with a NULL matricola matters because in SQL "x NOT IN (..., NULL)" is never
        // true, so a list of absent people built that way would come out empty.
        test::execOnOtherDesk({QStringLiteral("UPDATE personale SET aspett = 1 WHERE matricola = 4"),
                               QStringLiteral("UPDATE personale SET dimiss = 1 WHERE matricola = 5"),
                               // a damaged attendance row without a person hides nobody
                               QStringLiteral("INSERT INTO orari_presenza_personale (matricola, ingresso) VALUES (NULL, NOW())")});
        test::clockIn(1);
        Attendance attendance(*f.mod);
        attendance.openLists();
        QStringList absent;
        for (int row = 0; row < attendance.qryPersonaleAssente()->count(); ++row)
            absent << attendance.qryPersonaleAssente()->value(row, QStringLiteral("matricola")).toString();
        // Of the numbers 1 to 10, 1 is present and 4 and 5 are excluded by their flags, which
        // leaves seven.
        QCOMPARE(absent, (QStringList{"2", "3", "6", "7", "8", "9", "10"}));
        // Two attendances are open, but the one without a person is not counted.
        QCOMPARE(attendance.QryPersonalePresente()->count(), 1);
    }

    void clockInDialog()
    {
        FrmTimbraturaManuale dialog(*f.mod);
        dialog.show();
        auto *number = dialog.findChild<QLineEdit *>(QStringLiteral("edtMatricola"));
        auto *lookup = dialog.findChild<QComboBox *>(QStringLiteral("cmbNominativo"));
        dialog.accept();
        QCOMPARE(f.prompts->texts(), QStringList{QStringLiteral("Devi specificare un nominativo")});
        QCOMPARE(f.prompts->messages.at(0).kind, PromptKind::Warning);
        QVERIFY(dialog.isVisible());

        // An unknown number colours the field and leaves the lookup without a selection.
        QTest::keyClicks(number, QStringLiteral("99"));
        QVERIFY(number->styleSheet().contains(QStringLiteral("background")));
        QCOMPARE(lookup->currentIndex(), -1);
        // keyClicks appends to the text, so without this the field would read "997".
        number->clear();
        QTest::keyClicks(number, QStringLiteral("7"));
        QVERIFY(number->styleSheet().isEmpty());
        QVERIFY(lookup->currentText().startsWith(QStringLiteral("ESPOSITO ANDREA")));

        // With the automatic time off, the dialog must store the date and time entered here.
        // Yesterday at 23:30 cannot be mistaken for the moment of the test.
        dialog.findChild<QCheckBox *>(QStringLiteral("chkAutomatica"))->setChecked(false);
        const QDate yesterday = QDate::currentDate().addDays(-1);
        dialog.findChild<QDateEdit *>(QStringLiteral("dtpData"))->setDate(yesterday);
        dialog.findChild<QTimeEdit *>(QStringLiteral("tmeOra"))->setTime(QTime(23, 30));
        dialog.accept();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(test::one(QStringLiteral("SELECT CONCAT(matricola, ' ', ingresso) FROM orari_presenza_personale "
                                          "WHERE uscita IS NULL")),
                 QStringLiteral("7 ") + yesterday.toString(Qt::ISODate) + QStringLiteral(" 23:30:00"));
    }

    void panelOfTheAvailabilityWindow()
    {
        const int period = test::insertPeriod(QStringLiteral("A1"));
        test::clockIn(1);
        test::insertCrew(period, QStringLiteral("BIANCHI LUCA"), {}, {}, QStringLiteral("DAE-0412"));
        frmDispoMezzi window(*f.mod);
        window.selectPage(frmDispoMezzi::Page::Crews);
        window.show();
        auto *timbra = window.findChild<QPushButton *>(QStringLiteral("btnTimbra"));
        timbra->click();
        QCOMPARE(f.prompts->texts(), QStringList{QStringLiteral("Nessun nominativo selezionato")});

        // In: number 2 now.
        window.findChild<QRadioButton *>(QStringLiteral("rdbEntrata"))->click();
        QTest::keyClicks(window.findChild<QLineEdit *>(QStringLiteral("edtTimbMatricola")), QStringLiteral("2"));
        timbra->click();
        QCOMPARE(present(), (QStringList{"1", "2"}));
        // The test does not refresh this list itself, so the panel has to do it after the
        // clock-in.
        QCOMPARE(f.mod->QryPersonaleiDisponibile->count(), 2);

        // Out: the defibrillator responsible alone may leave.
        window.findChild<QRadioButton *>(QStringLiteral("rdbUscita"))->click();
        // The field is not cleared here. The panel must have emptied it after the previous
        // clock-in or on the change to exit, or the number would read "21".
        QTest::keyClicks(window.findChild<QLineEdit *>(QStringLiteral("edtTimbMatricola")), QStringLiteral("1"));
        timbra->click();
        QCOMPARE(present(), QStringList{QStringLiteral("2")});
        // Still only the first warning: neither the entry nor the exit raised a message.
        QCOMPARE(f.prompts->messages.size(), 1);
    }
};

// The application object comes first because widgets need one. qExec returns non-zero when tests
// fail, and that becomes the exit code.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    AttendanceTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_fleet_attendance.moc"
