// The password change window: its enabling rules and messages, the password
// it stores, and the ways around the current password that it refuses.
#include "data/SectionPasswords.h"
#include "shell/SectionPasswordChange.h"
#include "shell/ui/Application.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmChangePassword.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace quadrillo;

namespace {
// The two sections get different passwords, so the right one for SOCI is a wrong one for ADMIN;
// the section switching test rests on that.
const QString SociPassword = QStringLiteral("soci-2024");
const QString AdminPassword = QStringLiteral("admin-2024");
const QString Invalid = QStringLiteral("ATTENZIONE: La password inserita non è valida");
const QString Mismatch = QStringLiteral("ATTENZIONE: Le password devono essere uguali");

// Sends one key event per character, so the window sees each intermediate text as it would from a
// keyboard. The character travels as the event's text, which is why the key code can stay unknown.
// Text is added at the cursor: "soci" followed by "-2024" gives "soci-2024".
void typeText(QWidget *box, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The current password is checked once the typing pauses: until then.
void settle(QLineEdit *box)
{
    // The macro keeps processing events while it waits, so the typing pause can run out and the
    // server's answer can arrive. The 15 s limit leaves ample room for the wait of about 3 s that
    // some tests provoke.
    QTRY_VERIFY_WITH_TIMEOUT(test::typingSettled(box), 15000);
}

// Backspace removes the character before the cursor, so the loop ends only if the cursor stands at
// the end of the text, where typeText() leaves it.
void eraseAll(QLineEdit *box)
{
    while (!box->text().isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
}
} // namespace

// Each test gets a new database with two known section passwords and a freshly opened window. The
// checks of the current password and the change itself are answered later, through the event loop,
// so the tests type, wait with settle() or clickChange(), and then compare the enabled state, the
// error label and the stored password. Sections are chosen by title: "Esportazione Soci" is SOCI
// in the database, "Configurazioni e Manutenzione" is ADMIN.
class AccessChangeTest : public QObject, test::Desk {
    Q_OBJECT
    FrmChangePassword *window = nullptr;

    QString storedVerifier(const QString &section)
    {
        // Returns the column as stored, not a readable password; the tests only compare it before
        // and after, to see whether the row was touched.
        return test::scalarOnOtherDesk(QStringLiteral("SELECT password FROM password WHERE app='%1'").arg(section))
            .toString();
    }

    void choose(const QString &title)
    {
        const int index = window->sectionBox()->findText(title);
        // On failure this leaves only the helper, and the test goes on with the section unchanged.
        QVERIFY(index >= 0);
        window->sectionBox()->setCurrentIndex(index);
    }

    // Enabled state of: the two new boxes, "C&ambia"; and the error label.
    void expectState(bool newBoxes, bool change, const QString &error)
    {
        // One flag covers both new boxes, since they must open and close together.
        QCOMPARE(window->newBox()->isEnabled(), newBoxes);
        QCOMPARE(window->confirmBox()->isEnabled(), newBoxes);
        QCOMPARE(window->changeButton()->isEnabled(), change);
        QCOMPARE(window->errorLabel()->text(), error);
    }

    // Five wrong tries of SOCI: the server makes its next try wait (3 s).
    void makeTheServerWait()
    {
        // Each try must be refused, or the delay that the calling test measures would not build
        // up.
        for (int i = 0; i < 5; ++i)
            QVERIFY(!CheckSectionPassword(mod->connection(), QStringLiteral("no-%1").arg(i), QStringLiteral("SOCI")));
    }

    // "C&ambia", and the server's answer (the window does not wait for it).
    void clickChange()
    {
        // On a disabled button the click does nothing, isChanging() stays false and the wait below
        // ends at once. Tests can therefore also use this helper to show that nothing happens.
        QTest::mouseClick(window->changeButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isChanging(), 15000);
    }

    // Section chosen, current password right, both new boxes typed.
    void readyToChange(const QString &title, const QString &current, const QString &password)
    {
        // The order matters. Choosing a section empties the boxes, so it comes first, and the new
        // boxes ignore keys until the current password has been checked, so settle() must come
        // before they are typed in.
        choose(title);
        typeText(window->currentBox(), current);
        settle(window->currentBox());
        typeText(window->newBox(), password);
        typeText(window->confirmBox(), password);
    }

private slots:
    void init()
    {
        test::recreateDatabase();
        // The passwords are set after the database is recreated, which would wipe them, and before
        // the window can check against them.
        test::setSectionPassword(QStringLiteral("SOCI"), SociPassword);
        test::setSectionPassword(QStringLiteral("ADMIN"), AdminPassword);
        startDesk(false);
        window = &FrmChangePassword::ensureInstance(*mod, nullptr);
        window->show();
    }
    void cleanup()
    {
        // The window was built on *mod, so it has to go first.
        delete window;
        mod.reset();
    }

    void layoutAndStartingState()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Cambio Password"));
        QStringList titles;
        for (int i = 0; i < window->sectionBox()->count(); ++i)
            titles << window->sectionBox()->itemText(i);
        // Compares the order as well as the texts, so the box must list the sections just as
        // sectionTitles() gives them.
        QCOMPARE(titles, sectionTitles());
        QCOMPARE(window->sectionBox()->currentIndex(), -1);
        QCOMPARE(window->changeButton()->text(), QStringLiteral("C&ambia"));
        // The introduction's two lines read as one text: no gap between them,
        // however tall the window manager makes the window.
        window->resize(window->width(), window->height() + 80);
        // The resize may take effect later, so its result is waited for. Asking for 60 of the 80
        // added pixels leaves some play, yet still makes the window clearly taller than it needs
        // to be.
        QTRY_VERIFY(window->height() >= window->minimumSizeHint().height() + 60);
        const auto *first = window->findChild<QLabel *>(QStringLiteral("lblIntro1"));
        const auto *second = window->findChild<QLabel *>(QStringLiteral("lblIntro2"));
        QVERIFY(first && second);
        const int apart = second->geometry().center().y() - first->geometry().center().y();
        // Measured between the centres of the two labels: one line of text plus 4 px at most.
        // Extra height shared out between the labels would push them further apart.
        QVERIFY2(apart <= first->fontMetrics().lineSpacing() + 4, qPrintable(QStringLiteral("%1 px").arg(apart)));
        QCOMPARE(window->clearButton()->text(), QStringLiteral("&Pulisci"));
        QCOMPARE(window->closeButton()->text(), QStringLiteral("&Chiudi"));
        QVERIFY(window->closeButton()->isDefault());
        for (QLineEdit *box : {window->currentBox(), window->newBox(), window->confirmBox()})
            QCOMPARE(box->echoMode(), QLineEdit::Password);
        expectState(false, false, QString());
    }

    void enablingRulesStepByStep()
    {
        choose(QStringLiteral("Esportazione Soci"));
        typeText(window->currentBox(), QStringLiteral("soci"));
        settle(window->currentBox());
        // "soci" is only the beginning of the right password, and a partial match must count as
        // wrong.
        expectState(false, false, Invalid);
        typeText(window->currentBox(), QStringLiteral("-2024"));
        expectState(false, false, QString());   // nothing opens while the typing goes on
        settle(window->currentBox());
        expectState(true, false, QString());
        typeText(window->newBox(), QStringLiteral("nuova"));
        // The confirmation is still empty here, and that already counts as a mismatch.
        expectState(true, false, Mismatch);
        typeText(window->confirmBox(), QStringLiteral("nuov"));
        expectState(true, false, Mismatch);
        typeText(window->confirmBox(), QStringLiteral("a"));
        // "nuov" plus "a" now equals "nuova". The next key makes it "nuova!" and closes the button
        // again, so the comparison runs at each key without a pause.
        expectState(true, true, QString());
        typeText(window->confirmBox(), QStringLiteral("!"));
        expectState(true, false, Mismatch);
        QTest::keyClick(window->confirmBox(), Qt::Key_Backspace);
        expectState(true, true, QString());
        // A wrong key in the current password closes everything again.
        typeText(window->currentBox(), QStringLiteral("x"));
        expectState(false, false, QString());
        settle(window->currentBox());
        expectState(false, false, Invalid);
        QTest::keyClick(window->currentBox(), Qt::Key_Backspace);
        settle(window->currentBox());
        // The new boxes kept "nuova" while they were disabled, so the right current password opens
        // them and the button in one step, with nothing typed again.
        expectState(true, true, QString());
    }

    void whatClosesTheNewBoxesAgain_data()
    {
        // 0 empties the current password, 1 presses the clear button, 2 chooses another section;
        // the test runs once per row, each time with its own init() and cleanup().
        QTest::addColumn<int>("how");
        QTest::newRow("emptying the current password") << 0;
        QTest::newRow("Pulisci") << 1;
        QTest::newRow("another section") << 2;
    }
    void whatClosesTheNewBoxesAgain()
    {
        QFETCH(int, how);
        readyToChange(QStringLiteral("Esportazione Soci"), SociPassword, QStringLiteral("nuova"));
        expectState(true, true, QString());
        if (how == 0)
            eraseAll(window->currentBox());
        else if (how == 1)
            QTest::mouseClick(window->clearButton(), Qt::LeftButton);
        else
            choose(QStringLiteral("Configurazioni e Manutenzione"));
        // No error is expected in the three cases: an empty current password is not reported as a
        // wrong one.
        expectState(false, false, QString());
        // Emptying the current password keeps the chosen section. The other two ways must also
        // empty the three boxes, and they leave no section selected (-1) or the newly chosen one,
        // at index 2.
        if (how == 0) {
            QCOMPARE(window->sectionBox()->currentText(), QStringLiteral("Esportazione Soci"));
        } else {
            for (QLineEdit *box : {window->currentBox(), window->newBox(), window->confirmBox()})
                QCOMPARE(box->text(), QString());
            QCOMPARE(window->sectionBox()->currentIndex(), how == 1 ? -1 : 2);
        }
    }

    // After repeated wrong tries the server makes the next check wait: the
    // window goes on meanwhile and opens the new boxes once it has answered.
    void currentPasswordCheckWaitsForTheServerWithoutFreezing()
    {
        // Done before typing, so that it is the check of the current password that has to wait.
        makeTheServerWait();
        int ticks = 0;
        QTimer heartbeat;
        connect(&heartbeat, &QTimer::timeout, this, [&] { ++ticks; });
        heartbeat.start(50);
        choose(QStringLiteral("Esportazione Soci"));
        typeText(window->currentBox(), SociPassword);
        settle(window->currentBox());
        // At one tick per 50 ms, 3 s give about 60 ticks. Asking for 20, or one second of running
        // events, allows for a slow machine but still fails if the check blocks the event loop.
        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));   // the pause and ~3 s of events, not one
        expectState(true, false, QString());
        QVERIFY(prompts->messages.isEmpty());
    }

    void switchingSectionAfterTheCheckChangesNothing()
    {
        // The SOCI password opens the new boxes; the operator then switches
        // to ADMIN and tries to set a password there without knowing it.
        const QString adminBefore = storedVerifier(QStringLiteral("ADMIN"));
        choose(QStringLiteral("Esportazione Soci"));
        typeText(window->currentBox(), SociPassword);
        settle(window->currentBox());
        choose(QStringLiteral("Configurazioni e Manutenzione"));
        // The switch has closed the new boxes, so these keys and the click that follows must have
        // no effect.
        typeText(window->newBox(), QStringLiteral("presa"));
        typeText(window->confirmBox(), QStringLiteral("presa"));
        clickChange();
        expectState(false, false, QString());
        QCOMPARE(storedVerifier(QStringLiteral("ADMIN")), adminBefore);

        // Nor can the rules themselves be led there.
        SectionPasswordChange logic(mod->connection());
        logic.currentEdited(QStringLiteral("Esportazione Soci"), SociPassword);
        // Here the result is there as soon as currentEdited() returns; the typing pause belongs to
        // the window.
        QVERIFY(logic.newBoxesEnabled());
        QCOMPARE(logic.change(QStringLiteral("Configurazioni e Manutenzione"), SociPassword, QStringLiteral("presa"),
                              QStringLiteral("presa")),
                 SectionPasswordChange::Outcome::Refused);
        QCOMPARE(logic.errorText(), Invalid);
        QCOMPARE(storedVerifier(QStringLiteral("ADMIN")), adminBefore);
        QVERIFY(prompts->messages.isEmpty());
    }

    void changeStoresTheNewPasswordAndEmptiesTheWindow()
    {
        const QString before = storedVerifier(QStringLiteral("SOCI"));
        readyToChange(QStringLiteral("Esportazione Soci"), SociPassword, QStringLiteral("Nuova-Soci"));
        clickChange();
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Password cambiata")});
        QCOMPARE(prompts->messages.first().kind, PromptKind::Information);
        // A different stored value alone would not show that the change is right, so the new
        // password must then open the section and the old one must not.
        QVERIFY(storedVerifier(QStringLiteral("SOCI")) != before);
        QVERIFY(CheckSectionPassword(mod->connection(), QStringLiteral("Nuova-Soci"), QStringLiteral("SOCI")));
        QVERIFY(!CheckSectionPassword(mod->connection(), SociPassword, QStringLiteral("SOCI")));
        QCOMPARE(window->sectionBox()->currentIndex(), -1);
        for (QLineEdit *box : {window->currentBox(), window->newBox(), window->confirmBox()})
            QCOMPARE(box->text(), QString());
        expectState(false, false, QString());
    }

    // Wrong tries made elsewhere meanwhile: the server makes the change wait;
    // the window goes on, holds the boxes as they were sent, and then tells.
    void changeWaitsForTheServerWithoutFreezing()
    {
        // Typed and checked before the wrong tries, so that only the change meets the server's
        // delay.
        readyToChange(QStringLiteral("Esportazione Soci"), SociPassword, QStringLiteral("Nuova-Soci"));
        makeTheServerWait();
        int ticks = 0;
        QTimer heartbeat;
        connect(&heartbeat, &QTimer::timeout, this, [&] { ++ticks; });
        heartbeat.start(50);
        QTest::mouseClick(window->changeButton(), Qt::LeftButton);
        // Checked right after the click, before events run again: the click has returned while the
        // change is still pending.
        QVERIFY(window->isChanging());
        QCOMPARE(window->errorLabel()->text(), QStringLiteral("Verifica della password in corso..."));
        // The element type is spelled out because the boxes and buttons are pointers to different
        // classes, from which no common type would be deduced.
        for (QWidget *w : std::initializer_list<QWidget *>{window->sectionBox(), window->currentBox(), window->newBox(),
                                                           window->confirmBox(), window->changeButton(),
                                                           window->clearButton()})
            QVERIFY(!w->isEnabled());
        // Closing stays possible while the answer is awaited.
        QVERIFY(window->closeButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!window->isChanging(), 15000);
        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));   // ~3 s of events, not one
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Password cambiata")});
        QVERIFY(CheckSectionPassword(mod->connection(), QStringLiteral("Nuova-Soci"), QStringLiteral("SOCI")));
        expectState(false, false, QString());
        QCOMPARE(window->focusWidget(), window->sectionBox());
    }

    void passwordChangedByAnotherDeskMeanwhileIsRefused()
    {
        readyToChange(QStringLiteral("Esportazione Soci"), SociPassword, QStringLiteral("mia"));
        // The current password was right when it was typed, and the button is open. The change
        // must check it again against what is stored now, or it would overwrite the other desk's
        // password.
        test::setSectionPassword(QStringLiteral("SOCI"), QStringLiteral("altra"));
        const QString other = storedVerifier(QStringLiteral("SOCI"));
        clickChange();
        QVERIFY(prompts->messages.isEmpty());
        expectState(false, false, Invalid);
        QCOMPARE(storedVerifier(QStringLiteral("SOCI")), other);
    }

    void secondRowOfTheSectionStopsTheChange()
    {
        readyToChange(QStringLiteral("Esportazione Soci"), SociPassword, QStringLiteral("mia"));
        // Read before the second row goes in, while the section still has a single row.
        const QString before = storedVerifier(QStringLiteral("SOCI"));
        // A second row: the section no longer opens, so nothing is changed.
        test::execOnOtherDesk({QStringLiteral("INSERT INTO password (cod, app, password) VALUES ('SO', 'SOCI', 'LOCKED')")});
        clickChange();
        expectState(false, false, Invalid);
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM password WHERE password = '%1'").arg(before)).toInt(), 1);
        // The two matches are SOCI's and ADMIN's own rows; 'LOCKED' does not fit the pattern. With
        // the original SOCI value still found exactly once above, this shows that no row was
        // replaced or added by the change.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM password WHERE password LIKE 'argon2id%'")).toInt(), 2);
    }

    void showingAgainStartsClean()
    {
        readyToChange(QStringLiteral("Esportazione Soci"), SociPassword, QStringLiteral("nuova"));
        window->hide();
        window->show();
        // hide() and show() keep a widget's contents by themselves, so the window has to empty
        // itself for this to hold.
        QCOMPARE(window->sectionBox()->currentIndex(), -1);
        QCOMPARE(window->currentBox()->text(), QString());
        expectState(false, false, QString());
    }

    void menuEntryShowsTheWindowModally()
    {
        ActionHandler handler = actionHandler(QStringLiteral("FrmAuto.mnuCambioPassword"));
        QVERIFY(handler);
        window->hide();
        bool wasModal = false;
        // Set up before the handler is called, because the handler returns only once the modal
        // window is closed. The timer fires inside the window's own event loop, notes whether it
        // is modal and closes it; without that click the test would hang.
        QTimer::singleShot(50, [&] {
            // Comparing with window also shows that the menu entry reuses the instance made in
            // init() and does not build a second one.
            wasModal = QApplication::activeModalWidget() == window;
            window->closeButton()->click();
        });
        QWidget origin;
        handler(origin);
        QVERIFY(wasModal);
        QVERIFY(!window->isVisible());
    }
};

int main(int argc, char **argv)
{
    // Built before the test object and destroyed after it, so the application outlives what the
    // test still holds. The result of qExec() becomes the exit code, which is 0 only if no test
    // failed.
    Application app(argc, argv);
    AccessChangeTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_shell_access_change.moc"
