// The personnel windows offscreen, driven through their controls: a new
// volunteer typed in "Gestione Personale" with a photo and phone numbers,
// the list and its drawing, and the directory with its details; the shell
// actions and the start-up window they register.
#include "personnel/ui/FrmInsertVol.h"
#include "personnel/ui/FrmVolontari.h"
#include "shell/ui/Application.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmPassword.h"
#include "tests/support/TestSupport.h"
#include "tests/support/AltKeys.h"
#include "tests/support/Widgets.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace quadrillo;
using test::child;

namespace {
// Replaces the content of a field as a user would: selecting everything lets the first key
// overwrite the old text, and the closing Tab moves the focus on, which makes a QLineEdit emit
// editingFinished. With an empty `text` only the Tab is sent, so the old content stays.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Fires an action by its object name, without going through the menu or button that shows it.
void trigger(QWidget *window, const char *action)
{
    child<QAction>(window, action)->trigger();
}

// The first value of a query as a number. An empty or non-numeric result converts to 0, so a
// looked-up id must be checked to be above 0 before it is used.
int count(const QString &sql)
{
    return test::scalarOnOtherDesk(sql).toInt();
}

// Runs `act` once a modal window of the class is shown (polling, so that the
// test never blocks on a window that did not appear).
template <typename Window>
void whenShownModally(std::function<void(Window *)> act)
{
    // Counter and closure live on the heap because this function returns before the first poll
    // runs; plain locals would be gone by then.
    auto attempts = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, attempts, poll] {
        // While a modal window of another class is in front the cast gives null and polling simply
        // goes on, so waits for two different windows can overlap.
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (window && window->isVisible()) {
            act(window);
            return;
        }
        // 300 tries 10 ms apart, about three seconds. After that the polling ends silently and
        // `act` never runs, so a caller that depends on it needs a check of its own, such as the
        // `shown` flag.
        if (++*attempts < 300)
            QTimer::singleShot(10, *poll);
    };
    // The first poll waits for an event loop, normally the one the modal window itself runs. This
    // is why the call has to come before the statement that opens the window: that statement
    // blocks.
    QTimer::singleShot(0, *poll);
}

// Prepares the reply to the next password window and returns at once; call it before the action
// that opens the window.
void answerPassword(const QString &password)
{
    // The characters go straight to the password box, each as a key event that carries its text
    // under an unknown key code, so no mapping from characters to keys is needed.
    whenShownModally<FrmPassword>([password](FrmPassword *window) {
        for (QChar c : password)
            QTest::sendKeyEvent(QTest::Click, window->passwordBox(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        // The check goes on after the click has returned. Only when isChecking() has turned false
        // does the visibility of the window tell whether the password was refused.
        window->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        QTRY_VERIFY(!window->isChecking());
        if (window->isVisible())   // refused: the window stays open until cancelled
            window->reject();
    });
}
} // namespace

// Qt runs the private slots in the order they are declared, each between init() and cleanup(); a
// slot ending in _data only supplies rows to the test of the same name. As the database is
// recreated each time, the ids, the names and the total of ten people used below hold whatever an
// earlier test saved or deleted.
class PersonnelWindowsTest : public QObject, test::Desk {
    Q_OBJECT

private slots:
    void init()
    {
        // The database comes first, so that the desk starts on the fresh data.
        test::recreateDatabase(true);
        startDesk();
    }

    // Qt Test calls this after a failed test too, so a QVERIFY that returns early does not leave
    // the desk running.
    void cleanup() { stopDesk(); }

    void shellEntriesAreRegistered()
    {
        QVERIFY(actionHandler(QStringLiteral("FrmAuto.acnVolunteerMgmt")));
        QVERIFY(actionHandler(QStringLiteral("FrmAuto.acnVolunteerList")));
        QWidget main;
        // `main` becomes the parent and so the owner of the window, which is destroyed with it
        // when the test ends.
        FrmInsertVol *window = &FrmInsertVol::ensureInstance(*mod, &main);
        QCOMPARE(FrmInsertVol::instance(), window);
        // The second call passes no parent, yet must return the same window and leave its parent
        // as it was.
        QCOMPARE(&FrmInsertVol::ensureInstance(*mod, nullptr), window);   // kept: created once
        QCOMPARE(window->parentWidget(), &main);
        QCOMPARE(window->windowTitle(), QStringLiteral("Gestione Personale"));
    }

    // The two sections get different passwords, so that the first half can prove that the ADMIN
    // one does not open the window and the second half that the GESTVOL one does.
    void managementOpensOnlyWithTheGestvolPassword()
    {
        test::setSectionPassword(QStringLiteral("GESTVOL"), QStringLiteral("personale"));
        test::setSectionPassword(QStringLiteral("ADMIN"), QStringLiteral("admin"));
        QWidget main;
        ActionHandler open = actionHandler(QStringLiteral("FrmAuto.acnVolunteerMgmt"));

        bool shown = false;
        // Armed before open(), which does not return until the password window has closed.
        answerPassword(QStringLiteral("admin"));
        open(main);
        // Either outcome is fine after a refusal: the window was never created, or it exists but
        // is hidden.
        QVERIFY(!FrmInsertVol::instance() || !FrmInsertVol::instance()->isVisible());

        answerPassword(QStringLiteral("personale"));
        // This wait runs alongside the one for the password window and skips over it, since
        // FrmPassword is not a FrmInsertVol.
        QTimer::singleShot(0, [&] {
            whenShownModally<FrmInsertVol>([&](FrmInsertVol *window) {
                shown = true;
                QCOMPARE(child<QLabel>(window, "lblTotali")->text(), QStringLiteral("10"));
                // Ends the modal window, without which open() below would not return.
                window->reject();
            });
        });
        open(main);
        // Catches the case where the window never came up: the polling gives up without an error,
        // and the checks inside the lambda would just not have run.
        QVERIFY(shown);
        QVERIFY(prompts->messages.isEmpty());
        // Both windows outlive open() as shared instances. They are deleted here while the desk is
        // still running, since cleanup() stops it only after this function returns.
        delete FrmInsertVol::instance();
        delete FrmPassword::instance();
    }

    // One person followed from the empty card to deletion: filled in tab by tab, saved, compared
    // with the stored rows, found in the directory, renamed and deleted. The steps build on each
    // other; the id read after the save links the later queries to her.
    void newVolunteerThroughTheWindow()
    {
        FrmInsertVol window(*mod);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(child<QLabel>(&window, "lblTotali")->text(), QStringLiteral("10"));
        // Outside an edit the card is locked and there is nothing to save; acnNew unlocks it and
        // is itself disabled meanwhile.
        QVERIFY(!child<QWidget>(&window, "tabAnagrafica")->isEnabled());
        QVERIFY(!child<QAction>(&window, "acnSave")->isEnabled());
        auto *pages = child<QTabWidget>(&window, "PageControl");
        // The page of expired vaccinations stays hidden as long as there are none; the vaccination
        // saved below makes it appear.
        QVERIFY(!pages->isTabVisible(pages->indexOf(child<QWidget>(&window, "pgScadute"))));

        trigger(&window, "acnNew");
        QVERIFY(child<QWidget>(&window, "tabAnagrafica")->isEnabled());
        QVERIFY(!child<QAction>(&window, "acnNew")->isEnabled());
        // With ten people in the register the new card proposes 11, which is also the number
        // expected in the saved row.
        QCOMPARE(child<QLineEdit>(&window, "edtMatricola")->text(), QStringLiteral("11"));
        type(child<QLineEdit>(&window, "edtNominativo"), QStringLiteral("galli anna"));
        // The field turns the text to capitals, and the query after the save looks for the name in
        // that form.
        QCOMPARE(child<QLineEdit>(&window, "edtNominativo")->text(), QStringLiteral("GALLI ANNA"));
        child<QRadioButton>(&window, "rbFemmina")->click();
        // Digits alone, day first: 12031990 is 12 March 1990 and is stored as 1990-03-12.
        type(child<QLineEdit>(&window, "edtNatoIl"), QStringLiteral("12031990"));

        // Two phone numbers.
        for (const auto &[kind, number] : {std::pair{2, "3331234567"}, std::pair{0, "0331123456"}}) {
            child<QPushButton>(&window, "btnAddTelefono")->click();
            auto *kinds = child<QComboBox>(&window, "cmbTipoTelefono");
            QVERIFY(kinds->isEnabled());
            kinds->setCurrentIndex(kind);
            // Setting the index from code does not emit activated(), which Qt reserves for a
            // choice by the user, so the signal is sent by hand to run what listens to it.
            emit kinds->activated(kind);
            type(child<QLineEdit>(&window, "edtNumero"), QLatin1String(number));
        }

        // A vaccination: each field is typed once.
        child<QTabWidget>(&window, "tabRecord")->setCurrentWidget(child<QWidget>(&window, "tabVaccinazioni"));
        child<QPushButton>(&window, "btnAddVacc")->click();
        auto *kind = child<QLineEdit>(&window, "edtTipoVacc");
        QVERIFY(kind->isEnabled());
        type(kind, QStringLiteral("EPATITE B"));
        QVERIFY(!kind->isEnabled());
        type(child<QLineEdit>(&window, "edtVaccEffettuata"), QStringLiteral("15032010"));
        // Five years added to 15/03/2010 give 15/03/2015, a date already past, so the vaccination
        // counts as expired once saved.
        child<QRadioButton>(&window, "rbAnni5")->click();
        child<QPushButton>(&window, "btnCalcola")->click();
        QCOMPARE(child<QLineEdit>(&window, "edtVaccScadenza")->text(), QStringLiteral("15/03/2015"));

        // The status box "Dimesso" asks for the date, then "Servizio" back.
        child<QTabWidget>(&window, "tabRecord")->setCurrentWidget(child<QWidget>(&window, "tabAssociazione"));
        // The question comes up inside the click, so its answer has to be queued beforehand.
        prompts->queue(PromptAnswer::Yes);
        child<QCheckBox>(&window, "chkDimesso")->click();
        QVERIFY(child<QLineEdit>(&window, "edtDataDim")->isEnabled());
        QVERIFY(!child<QCheckBox>(&window, "chkServizio")->isChecked());
        // The two boxes exclude each other. Going back to "Servizio" must also drop the date of
        // dismissal, which the saved row shows with ISNULL(data_dim) equal to 1.
        child<QCheckBox>(&window, "chkServizio")->click();
        QVERIFY(!child<QCheckBox>(&window, "chkDimesso")->isChecked());

        // What the directory needs to find her: grades, teams, relationship.
        auto choose = [&window](const char *name, int index) {
            auto *combo = child<QComboBox>(&window, name);
            // Checked first because setCurrentIndex() works on a disabled box as well and would
            // hide that the user could not have chosen.
            QVERIFY(combo->isEnabled());
            combo->setCurrentIndex(index);
            emit combo->activated(index);
        };
        // The positions chosen here and below, 1, 2, 3, 4 and 4, are also the ids expected in the
        // saved row; the first four differ, so swapped columns would show.
        choose("cmbPosizione", 1);
        choose("cmbFeriale", 2);
        choose("cmbFestivo", 3);
        child<QTabWidget>(&window, "tabRecord")->setCurrentWidget(child<QWidget>(&window, "tabAbilitazioni"));
        QVERIFY(!child<QCheckBox>(&window, "chkPatentato")->isChecked());
        QVERIFY(!child<QComboBox>(&window, "cmbAutista")->isEnabled());
        // Has to come before choose("cmbAutista"): that list stays disabled until the licence box
        // is ticked.
        child<QCheckBox>(&window, "chkPatentato")->click();
        type(child<QLineEdit>(&window, "edtPatente"), QStringLiteral("B 999"));
        choose("cmbAutista", 4);
        choose("cmbQualifica", 4);
        child<QCheckBox>(&window, "chkCert120")->click();

        // A course.
        child<QTabWidget>(&window, "tabRecord")->setCurrentWidget(child<QWidget>(&window, "tabCorsi"));
        child<QPushButton>(&window, "btnAddCorso")->click();
        type(child<QLineEdit>(&window, "edtTipologia"), QStringLiteral("BLSD"));
        type(child<QLineEdit>(&window, "edtEnte"), QStringLiteral("CRI"));

        // The photo.
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("foto.jpg"));
        // The expected 152 Kb fits the uncompressed picture: 200 x 260 pixels at 3 bytes are
        // 156000 bytes, and 156000 / 1024 is 152.3. The JPEG of a single flat colour is far
        // smaller, so the file size would not give this number.
        QImage picture(200, 260, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(photo, "JPEG"));
        prompts->queueFile(photo);
        child<QPushButton>(&window, "btnCaricaFoto")->click();
        QCOMPARE(prompts->filePrompts.size(), 1);
        QVERIFY(prompts->filePrompts[0].filter.contains(QStringLiteral("*.jpg")));
        QCOMPARE(child<QLabel>(&window, "lblFotoSize")->text(), QStringLiteral("152 Kb"));
        QVERIFY(!child<QLabel>(&window, "imgFoto")->pixmap().isNull());

        QCOMPARE(prompts->texts(), QStringList{"Inserire automaticamente la data di dimissioni?"});
        trigger(&window, "acnSave");
        // The same single message as before the save: saving a complete card asks and warns about
        // nothing.
        QCOMPARE(prompts->texts(), QStringList{"Inserire automaticamente la data di dimissioni?"});

        const int key = count(QStringLiteral("SELECT id_volontario FROM personale WHERE nominativo = 'GALLI ANNA'"));
        QVERIFY(key > 0);
        // Read from the left: matricola 11, sex F, servizio 1, aspett 0, dimiss 0, born
        // 1990-03-12, and a final 1 because there is no date of dismissal. CONCAT gives NULL as
        // soon as one part is NULL, so a missing field fails the comparison too.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT CONCAT(matricola, sesso, servizio, aspett, dimiss, "
                                                        "nato_il, ISNULL(data_dim)) FROM personale WHERE id_volontario = %1")
                                             .arg(key))
                     .toString(),
                 QStringLiteral("11F1001990-03-121"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rubrica WHERE id_volontario = %1").arg(key)), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM rubrica WHERE id_volontario = %1 AND descrizione = 'CELLULARE' "
                                      "AND numero = '3331234567'").arg(key)), 1);
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT data_scadenza FROM vaccinazioni WHERE id_volontario = %1").arg(key)).toDate(),
                 QDate(2015, 3, 15));
        // Agrees with the size shown in the window: about 156000 bytes are stored, not the small
        // JPEG.
        QVERIFY(test::scalarOnOtherDesk(QStringLiteral("SELECT LENGTH(foto) FROM personale WHERE id_volontario = %1").arg(key)).toInt() > 150000);

        // Browsing again, the expired vaccination is offered.
        QVERIFY(!child<QWidget>(&window, "tabAnagrafica")->isEnabled());
        QVERIFY(child<QAction>(&window, "acnEdit")->isEnabled());
        QCOMPARE(child<QLabel>(&window, "lblTotali")->text(), QStringLiteral("11"));
        QVERIFY(pages->isTabVisible(pages->indexOf(child<QWidget>(&window, "pgScadute"))));
        QCOMPARE(child<QStatusBar>(&window, "StatusBar")->currentMessage(), QStringLiteral("Sono presenti 1 vaccinazioni scadute"));
        auto *vaccinations = child<QTableView>(&window, "grdVaccinazioni");
        QCOMPARE(vaccinations->model()->rowCount(), 1);
        // Bold marks the expired vaccination; column 2 holds its expiry date.
        QVERIFY(vaccinations->model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
        QCOMPARE(vaccinations->model()->index(0, 2).data().toString(), QStringLiteral("15/03/2015"));
        // The expected text is posizione 1, feriale 2, festivo 3, autista 4, qualifica 4, then the
        // licence "B 999" and certificate type 120.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT CONCAT(id_posizione, id_feriale, id_festivo, id_autista, "
                                                        "id_qualifica, patente, tipo_cert) FROM personale WHERE id_volontario = %1")
                                             .arg(key))
                     .toString(),
                 QStringLiteral("1234" "4B 999120"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM corsi WHERE id_volontario = %1 AND tipologia = 'BLSD'").arg(key)), 1);

        // Found in the directory with her two numbers.
        {
            FrmVolontari directory(*mod);
            directory.show();
            child<QLineEdit>(&directory, "edtCerca")->setText(QStringLiteral("GALLI A"));
            trigger(&directory, "acnSearch");
            QCOMPARE(child<QGroupBox>(&directory, "grpSchede")->title(), QStringLiteral("Schede estratte: 1"));
            // No row was selected by the test: the search alone already shows the numbers of the
            // person found.
            QCOMPARE(child<QTableView>(&directory, "grdNumeri")->model()->rowCount(), 2);
        }

        // Changed, then deleted.
        trigger(&window, "acnEdit");
        type(child<QLineEdit>(&window, "edtNominativo"), QStringLiteral("GALLI ANNA MARIA"));
        trigger(&window, "acnSave");
        // Looked up by the same id, so the save must have updated the row and not added a second
        // one.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT nominativo FROM personale WHERE id_volontario = %1").arg(key)).toString(),
                 QStringLiteral("GALLI ANNA MARIA"));
        prompts->queue(PromptAnswer::Yes);
        trigger(&window, "acnDelete");
        // The question names her as last saved, not as first entered.
        QCOMPARE(prompts->texts().last(), QStringLiteral("Eliminare definitvamente le informazioni di GALLI ANNA MARIA?"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM personale WHERE id_volontario = %1").arg(key)), 0);
        QCOMPARE(child<QLabel>(&window, "lblTotali")->text(), QStringLiteral("10"));
    }

    // A refused photo must not cost the user the rest of the edit: the name typed before it is
    // still there afterwards and gets saved.
    void tooLargePhotoKeepsTheEdit()
    {
        FrmInsertVol window(*mod);
        window.show();
        trigger(&window, "acnEdit");
        type(child<QLineEdit>(&window, "edtNominativo"), QStringLiteral("BIANCHI LUCA MARIA"));
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("grande.jpg"));
        // At 3 bytes per pixel this is 4620000 bytes, about 4500 Kb, against 152 Kb for the photo
        // accepted in the previous test.
        QImage picture(1400, 1100, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        QVERIFY(picture.save(photo, "JPEG"));
        // Called directly, so no file prompt has to be answered.
        window.loadPhotoFrom(photo);
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages[0].kind, PromptKind::Warning);
        QVERIFY(child<QLabel>(&window, "lblFotoSize")->styleSheet().contains(QStringLiteral("red")));
        QCOMPARE(child<QLineEdit>(&window, "edtNominativo")->text(), QStringLiteral("BIANCHI LUCA MARIA"));
        trigger(&window, "acnSave");
        QCOMPARE(prompts->messages.size(), 1);
        // The trailing 1 is ISNULL(foto): the name was stored, the refused photo was not.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT CONCAT(nominativo, ISNULL(foto)) FROM personale WHERE id_volontario = 2")).toString(),
                 QStringLiteral("BIANCHI LUCA MARIA1"));
    }

    void listPageSearchAndClosing()
    {
        // Changed before the window is created, so that its first load of the list already sees
        // one person on leave and one resigned.
        test::execOnOtherDesk({QStringLiteral("UPDATE personale SET aspett = 1, servizio = 0 WHERE id_volontario = 4"),
                               QStringLiteral("UPDATE personale SET dimiss = 1, servizio = 0 WHERE id_volontario = 3")});
        FrmInsertVol window(*mod);
        window.show();
        auto *list = child<QTableView>(&window, "grdElenco");
        QCOMPARE(list->model()->rowCount(), 9);   // the resigned person is left out
        // The row is looked up by name, so the check does not depend on where the sort order puts
        // her.
        int onLeave = -1;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            if (list->model()->index(row, 1).data().toString() == QLatin1String("COLOMBO GIULIA"))
                onLeave = row;
        QVERIFY(onLeave >= 0);
        QVERIFY(list->model()->index(onLeave, 1).data(Qt::FontRole).value<QFont>().italic());
        // The counterpart: italics mark people on leave and not the whole list.
        QVERIFY(!list->model()->index(0, 1).data(Qt::FontRole).value<QFont>().italic());

        child<QCheckBox>(&window, "chkEsclAspettativa")->click();
        // Ten people less the resigned one and the one on leave; the total label follows the
        // filtered list.
        QCOMPARE(list->model()->rowCount(), 8);
        QCOMPARE(child<QLabel>(&window, "lblTotali")->text(), QStringLiteral("8"));

        type(child<QLineEdit>(&window, "edtSearch"), QStringLiteral("MAR"));
        trigger(&window, "acnSearch");
        // The text is matched anywhere in the name: FERRARI MARCO, MARINO ELENA and ROSSI MARIO.
        // The list now holds these three in name order, which makes row 2 ROSSI MARIO below.
        QCOMPARE(prompts->texts(), QStringList{"Trovati 3 record con \"MAR\""});
        auto *pages = child<QTabWidget>(&window, "PageControl");
        QCOMPARE(pages->currentWidget(), child<QWidget>(&window, "pgElenco"));

        // Activating a row of the list shows that person.
        list->setCurrentIndex(list->model()->index(2, 0));
        // setCurrentIndex() only moves the selection; activated() stands for the double click or
        // Enter of a user and is what opens the card.
        emit list->activated(list->model()->index(2, 0));
        QCOMPARE(pages->currentWidget(), child<QWidget>(&window, "pgDettagli"));
        QCOMPARE(child<QLineEdit>(&window, "edtNominativo")->text(), QStringLiteral("ROSSI MARIO"));

        // Closing with a pending edit: Cancel stays, No drops the edit and closes.
        trigger(&window, "acnEdit");
        type(child<QLineEdit>(&window, "edtSede"), QStringLiteral("ALTRA SEDE"));
        // Drops the message of the search, so that the final comparison sees only the two
        // questions about closing.
        prompts->clear();
        prompts->queue(PromptAnswer::Cancel);
        window.reject();
        QVERIFY(window.isVisible());
        // Each attempt to close asks once and uses up one answer, hence a new one before the
        // second reject().
        prompts->queue(PromptAnswer::No);
        window.reject();
        QVERIFY(!window.isVisible());
        QCOMPARE(prompts->texts(), (QStringList{"Sono presenti modifiche non salvate, salvarle prima di proseguire?",
                                                "Sono presenti modifiche non salvate, salvarle prima di proseguire?"}));
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT sede FROM personale WHERE id_volontario = 1")).toString(),
                 QStringLiteral("SEDE CENTRALE"));
        // Closing also empties the search box, although the window object is still there.
        QCOMPARE(child<QLineEdit>(&window, "edtSearch")->text(), QString());
    }

    // "Modifica" on each person of the demo register (with and without
    // clothing, courses, dates and empty fields) and nothing changed, or a
    // value typed back as it was: every way out goes on without a question
    // and stores nothing.
    void untouchedEditEndsWithoutAsking_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("typedBack");
        for (const char *way : {"close", "Chiudi", "another person"}) {
            QTest::newRow(way) << QString::fromLatin1(way) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, typed back").arg(QLatin1String(way))))
                << QString::fromLatin1(way) << true;
        }
    }
    void untouchedEditEndsWithoutAsking()
    {
        QFETCH(QString, way);
        QFETCH(bool, typedBack);
        // A single string standing for the stored state: the main fields of each person in id
        // order, plus the row counts of the dependent tables. Comparing it before and after shows
        // that nothing was written, added or removed.
        const QString everything = QStringLiteral(
            "SELECT CONCAT_WS('/', (SELECT GROUP_CONCAT(CONCAT_WS('|', id_volontario, matricola, nominativo, sede, "
            "sesso, nato_il, data_pres, residenza) ORDER BY id_volontario) FROM personale), (SELECT COUNT(*) FROM vestiario), "
            "(SELECT COUNT(*) FROM corsi), (SELECT COUNT(*) FROM rubrica), (SELECT COUNT(*) FROM vaccinazioni))");
        const QString before = test::scalarOnOtherDesk(everything).toString();
        FrmInsertVol window(*mod);
        auto *list = child<QTableView>(&window, "grdElenco");
        window.show();
        const int people = list->model()->rowCount();
        QVERIFY(people > 3);
        for (int row = 0; row < people; ++row) {
            // Two of the three ways hide the window at the end of a pass; the same object is shown
            // again for the next person.
            if (!window.isVisible())
                window.show();
            list->setCurrentIndex(list->model()->index(row, 0));
            emit list->activated(list->model()->index(row, 0));
            trigger(&window, "acnEdit");
            PersonnelRecords &records = window.records();
            QCOMPARE(records.mode(), PersonnelRecords::Mode::Editing);
            if (typedBack) {
                auto *sede = child<QLineEdit>(&window, "edtSede");
                // The field receives real key events but ends with the text it had. Changes must
                // therefore be judged by comparing values, not by whether something was typed.
                type(sede, sede->text());
            }
            QVERIFY2(!records.hasChanges(), qPrintable(QString::number(row)));
            if (way == QLatin1String("close")) {
                window.reject();
                QVERIFY(!window.isVisible());
            } else if (way == QLatin1String("Chiudi")) {
                trigger(&window, "acnClose");
                QVERIFY(!window.isVisible());
            } else {
                // Wraps around at the end, so the last row moves to row 0. With more than three
                // people `other` is never the row being edited.
                const int other = (row + 1) % people;
                list->setCurrentIndex(list->model()->index(other, 0));
                emit list->activated(list->model()->index(other, 0));
                // Choosing someone else must end the edit by itself, with no question asked.
                QCOMPARE(records.mode(), PersonnelRecords::Mode::Browsing);
            }
            QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        }
        QCOMPARE(test::scalarOnOtherDesk(everything).toString(), before);

        // A real change still asks.
        if (!window.isVisible())
            window.show();
        // The control case: without it, a window that never asked at all would pass everything
        // above.
        trigger(&window, "acnEdit");
        type(child<QLineEdit>(&window, "edtSede"), QStringLiteral("ALTRA SEDE"));
        QVERIFY(window.records().hasChanges());
        prompts->queue(PromptAnswer::No);
        window.reject();
        QCOMPARE(prompts->texts(), QStringList{"Sono presenti modifiche non salvate, salvarle prima di proseguire?"});
    }

    // The record buttons answer their Alt letters (a tool button showing an
    // action alone would drop them), pressed for real too.
    void recordButtonsAnswerTheirAltLetters()
    {
        FrmInsertVol window(*mod);
        window.show();
        const auto expect = [&](std::initializer_list<std::pair<const char *, const char *>> keys) {
            // Maps each Alt key to the widgets that answer it. Comparing with a list of exactly
            // one button also fails when two widgets claim the same letter.
            const QMap<QString, QStringList> owners = test::altKeyOwners(&window);
            for (const auto &[key, button] : keys)
                QCOMPARE(owners.value(QLatin1String(key)), QStringList{QStringLiteral("QToolButton ") + QLatin1String(button)});
        };
        expect({{"Alt+N", "btnNuovo"}, {"Alt+M", "btnModifica"}, {"Alt+E", "btnElimina"}, {"Alt+H", "btnChiudi"},
                {"Alt+C", "btnCerca"}, {"Alt+P", "btnPulisci"}});
        // The keys go to whatever has the focus, as they would for a user, so the shortcut has to
        // work from there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);   // a button clicks a moment later
        QTRY_COMPARE(window.records().mode(), PersonnelRecords::Mode::Editing);
        // Looked at only now because these two buttons belong to an open edit.
        expect({{"Alt+A", "btnAnnulla"}, {"Alt+S", "btnSalva"}});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);   // nothing changed: no question
        QTRY_VERIFY(!window.isVisible());
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
    }

    void directoryWindow()
    {
        FrmVolontari window(*mod);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Ricerca Personale & Rubrica Telefonica"));
        auto *text = child<QLineEdit>(&window, "edtCerca");
        text->setFocus();
        QTest::keyClicks(text, QStringLiteral("ri"));
        QCOMPARE(text->text(), QStringLiteral("RI"));
        // Return in the text field starts the search. "RI" is matched anywhere in the name, which
        // is why FERRARI and MARINO are found along with RICCI.
        QTest::keyClick(text, Qt::Key_Return);
        // FERRARI MARCO, MARINO ELENA, RICCI PAOLO, ROSSI MARIO
        QCOMPARE(child<QGroupBox>(&window, "grpSchede")->title(), QStringLiteral("Schede estratte: 4"));
        auto *result = child<QTableView>(&window, "grdSchede");
        QCOMPARE(result->model()->index(0, 1).data().toString(), QStringLiteral("FERRARI MARCO"));
        QVERIFY(!result->model()->index(2, 2).data(Qt::DecorationRole).value<QIcon>().isNull());

        // Moving to row 2, RICCI PAOLO, is enough to refill the details and the phone numbers; no
        // activation is needed.
        result->setCurrentIndex(result->model()->index(2, 0));
        const QString details = child<QLabel>(&window, "lblDettaglio")->text();
        QVERIFY2(details.contains(QStringLiteral("Nominativo: <b>RICCI PAOLO</b>")), qPrintable(details));
        QVERIFY(details.contains(QStringLiteral("Turni: <b>LUNEDI / SQUADRA B</b>")));
        QCOMPARE(child<QTableView>(&window, "grdNumeri")->model()->rowCount(), 2);

        // Backspace empties a lookup; "&Pulisci" puts every option back.
        auto *team = child<QComboBox>(&window, "cmbFeriale");
        // Moved off the first entry beforehand, so that the return to index 0 can only come from
        // Backspace.
        team->setCurrentIndex(3);
        team->setFocus();
        QTest::keyClick(team, Qt::Key_Backspace);
        QCOMPARE(team->currentIndex(), 0);
        // Both boxes are set to the opposite of their defaults, one on and one off, so that the
        // clean-up has to restore each rather than just untick everything.
        child<QCheckBox>(&window, "chkEcg")->setChecked(true);
        child<QCheckBox>(&window, "chkEsclAspettativa")->setChecked(false);
        trigger(&window, "AcnClean");
        QCOMPARE(text->text(), QString());
        QVERIFY(!child<QCheckBox>(&window, "chkEcg")->isChecked());
        QVERIFY(child<QCheckBox>(&window, "chkEsclAspettativa")->isChecked());
        // The title loses its count too: "Schede estratte: 0" would mean a search without results,
        // not a cleared window.
        QCOMPARE(child<QGroupBox>(&window, "grpSchede")->title(), QStringLiteral("Schede estratte"));
        QCOMPARE(child<QLabel>(&window, "lblDettaglio")->text(), QString());
        QCOMPARE(result->model()->rowCount(), 0);
        QVERIFY(prompts->messages.isEmpty());
    }
};

// The application object must exist before any widget is created. qExec returns the number of
// failed tests, so the exit code is 0 only when all of them pass.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    PersonnelWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_personnel_windows.moc"
