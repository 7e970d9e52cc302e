// Section passwords against the real `password` table, and the password
// window through which the protected sections are opened.
#include "data/Connection.h"
#include "data/Errors.h"
#include "data/SectionPasswords.h"
#include "shell/SqlSearch.h"
#include "shell/ui/Application.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmPassword.h"
#include "shell/ui/SectionAccess.h"
#include "tests/support/Modal.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUuid>
#include <QPushButton>
#include <QLabel>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace quadrillo;

namespace {
// The passwords of the fixture, set as an administrator sets them.
const QString GestvolPassword = QStringLiteral("Volontari#2024");
// The three accented letters are one byte each in Latin-1 but two in UTF-8, so setting and
// checking the password with different encodings would make the right password fail.
const QString AdminPassword = QStringLiteral("àdmìn-Sède");   // accented letters

// Runs `act` once the password window is shown modally.
void whenPasswordWindowShows(std::function<void(FrmPassword *)> act)
{
    // `act` is copied into the inner function because it runs later, from the window's modal loop,
    // when this parameter is gone. The callers' own functions mostly capture locals by reference,
    // so those locals must outlive the call that opens the window.
    test::whenModal<FrmPassword>([act](FrmPassword &window) { act(&window); });
}

// Types any text, accented letters included, key by key.
void typeText(QWidget *box, const QString &text)
{
    // A line edit inserts the text an event carries, so the unknown key code does no harm and a
    // letter needs no key of its own on the keyboard layout.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Returns while the check may still be running, for tests that look at the window in that state.
// The button is found by its object name: renaming it in the form leaves a null pointer here.
void typeAndPressOkWithoutWaiting(FrmPassword *window, const QString &text)
{
    typeText(window->passwordBox(), text);
    window->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
}

// ... and waits for the check's answer.
void typeAndPressOk(FrmPassword *window, const QString &text)
{
    typeAndPressOkWithoutWaiting(window, text);
    // The macro runs the event loop while it waits, so the answer can arrive. On a timeout it
    // records the failure and leaves this helper, not the test that called it. Fifteen seconds
    // leave ample room for the three-second wait after repeated errors.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isChecking(), 15000);
}

QString statusOf(FrmPassword *window)
{
    return window->findChild<QLabel *>(QStringLiteral("lblStato"))->text();
}

// Compared as a whole, so the "3" is part of what is expected: it is the wait asked for after five
// wrong passwords, which the tests also measure as at least 2500 ms.
const QString WaitingText = QStringLiteral("Troppi tentativi errati: la password sarà verificata tra 3 secondi...");
} // namespace

// QObject has to stay the first base, as moc requires. The tests act through `mod->connection()`
// or through the password window, then read the stored rows with the helpers of another desk, so
// what they compare is what the database really holds.
class AccessPasswordsTest : public QObject, test::Desk {
    Q_OBJECT

    QString storedVerifier(const QString &section)
    {
        // The section is pasted into the SQL without quoting, which suits the fixed codes passed
        // in this class. A value read before an action and compared with one read after shows
        // whether the stored row was rewritten.
        return test::scalarOnOtherDesk(QStringLiteral("SELECT password FROM password WHERE app='%1'").arg(section))
            .toString();
    }

private slots:
    // Runs before every test and before every row of a data-driven one. The wrong tries are
    // counted in the `password` table itself, so without a new database the delay earned by one
    // test would slow or fail the next.
    void init()
    {
        test::recreateDatabase();
        // Passwords are given to GESTVOL and ADMIN alone. SOCI keeps the `LOCKED` value of the new
        // database, on which the tests of locked sections rely.
        test::setSectionPassword(QStringLiteral("GESTVOL"), GestvolPassword);
        test::setSectionPassword(QStringLiteral("ADMIN"), AdminPassword);
        startDesk(false);
    }
    void cleanup()
    {
        // The window goes before `mod`, because it was created with a reference to it. Deleting a
        // null instance is harmless, so tests that open no window, or destroy it themselves, need
        // no special case.
        delete FrmPassword::instance();
        mod.reset();
    }

    void digestIsLowerCaseHexMd5OfLatin1Bytes_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("digest");
        // The digest of "abc" is the well-known MD5 test value, written out so that the
        // expectation does not come from the function being tested.
        QTest::newRow("ascii") << "abc" << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("empty") << "" << "d41d8cd98f00b204e9800998ecf8427e";
        // "è" is the single byte 0xE8, as the old program hashed it.
        QTest::newRow("latin1") << QStringLiteral("è") << QString::fromLatin1(QCryptographicHash::hash(QByteArray("\xE8"), QCryptographicHash::Md5).toHex());
    }
    void digestIsLowerCaseHexMd5OfLatin1Bytes()
    {
        QFETCH(QString, password);
        QFETCH(QString, digest);
        QCOMPARE(sectionDigest(password), digest);
    }

    void charactersOutsideLatin1DoNotCollapseIntoQuestionMarks()
    {
        // "€" has no Latin-1 code, and a plain conversion would put "?" in its place: "pass€" and
        // "pass?" would then share one digest, and either would open the section.
        QVERIFY(sectionDigest(QStringLiteral("pass€")) != sectionDigest(QStringLiteral("pass?")));
        // "¤" is the Latin-1 character at 0xA4, the place "€" takes in Latin-9. A digest that
        // mixed up the two character sets would make these passwords equal.
        QVERIFY(sectionDigest(QStringLiteral("pass€")) != sectionDigest(QStringLiteral("pass¤")));
    }

    // Titles are matched exactly, letter case included: "Gestione Personale" gives GESTVOL while
    // "gestione personale" gives an empty code. An empty code opens nothing, as the "no section"
    // row of the next data table checks.
    void sectionCodesOfTheTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("code");
        QTest::newRow("personale") << "Gestione Personale" << "GESTVOL";
        QTest::newRow("servizi") << "Elenco Servizi" << "ELSERV";
        QTest::newRow("admin") << "Configurazioni e Manutenzione" << "ADMIN";
        QTest::newRow("soci") << "Esportazione Soci" << "SOCI";
        QTest::newRow("other case") << "gestione personale" << "";
        QTest::newRow("unknown") << "Amministrazione" << "";
        QTest::newRow("empty") << "" << "";
    }
    void sectionCodesOfTheTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, code);
        QCOMPARE(SectionCode(title), code);
    }

    void checkAgainstTheRealTable_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("valid");
        QTest::newRow("right") << GestvolPassword << "GESTVOL" << true;
        QTest::newRow("right, accented") << AdminPassword << "ADMIN" << true;
        // Differs from the right password in the case of its first letter alone, so a comparison
        // that ignores case, as many database collations do, would wrongly accept it.
        QTest::newRow("wrong") << "volontari#2024" << "GESTVOL" << false;
        // A password that is right for ADMIN, tried on GESTVOL: the row consulted must be that of
        // the section asked for, not any row that happens to match.
        QTest::newRow("another section's") << AdminPassword << "GESTVOL" << false;
        QTest::newRow("empty") << "" << "GESTVOL" << false;
        // `LOCKED` is the very value stored for SOCI. Typing it must not count as a match with the
        // stored text.
        QTest::newRow("locked section") << "LOCKED" << "SOCI" << false;
        QTest::newRow("no section") << GestvolPassword << "" << false;
        // Pasted into a statement unquoted, this text would turn a condition on the password into
        // one that is true for every row.
        QTest::newRow("quote in password") << "x' OR '1'='1" << "GESTVOL" << false;
    }
    void checkAgainstTheRealTable()
    {
        QFETCH(QString, password);
        QFETCH(QString, section);
        QFETCH(bool, valid);
        // Each row has its own new database, so the wrong passwords of this table do not add up to
        // the five that start the delay.
        QCOMPARE(CheckSectionPassword(mod->connection(), password, section), valid);
    }

    void twoRowsOfOneSectionOpenNothingAndCannotBeChanged()
    {
        // The second row copies the verifier of the first, so the right password fits both. The
        // refusal below therefore comes from the section having two rows and not from a mismatch.
        test::execOnOtherDesk({QStringLiteral("INSERT INTO password (cod, app, password) SELECT 'GV', app, password FROM password WHERE app='GESTVOL'")});
        // All stored values joined in one string: a change to any row, not just to the two of
        // GESTVOL, would show in the comparison at the end.
        const QString before = test::scalarOnOtherDesk(QStringLiteral("SELECT GROUP_CONCAT(password) FROM password")).toString();
        QVERIFY(!CheckSectionPassword(mod->connection(), GestvolPassword, QStringLiteral("GESTVOL")));
        QVERIFY(!ChangeSectionPassword(mod->connection(), GestvolPassword, QStringLiteral("nuova"), QStringLiteral("GESTVOL")));
        // A section without a row is the opposite case: with none or with two, a change is refused
        // even when a current password is given.
        QVERIFY(!ChangeSectionPassword(mod->connection(), GestvolPassword, QStringLiteral("nuova"), QStringLiteral("NESSUNA")));
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT GROUP_CONCAT(password) FROM password")).toString(), before);
    }

    void verifiersAreSaltedSlowHashesThatTellNothing()
    {
        // The same password in two sections: two salts, two verifiers, neither
        // holding the password nor its plain digests.
        test::setSectionPassword(QStringLiteral("SOCI"), GestvolPassword);
        // Read after SOCI was given the same password as GESTVOL, so any difference between the
        // two values cannot come from the password.
        const QString gestvol = storedVerifier(QStringLiteral("GESTVOL"));
        const QString soci = storedVerifier(QStringLiteral("SOCI"));
        // Five fields parted by "$". Counted from 0, as `QString::section` does, field 3 holds the
        // 32 hex digits of the salt and field 4 the 64 hex digits derived with it. A change of
        // parameters or of layout has to be made here too.
        const QRegularExpression form(QStringLiteral("^argon2id\\$2\\$67108864\\$[0-9a-f]{32}\\$[0-9a-f]{64}$"));
        QVERIFY2(form.match(gestvol).hasMatch(), qPrintable(gestvol));
        QVERIFY(form.match(soci).hasMatch());
        // `section(u'$', 3)` with no end given runs on to the last field, so this compares salt
        // and result together; the next line then compares the results on their own.
        QVERIFY(gestvol.section(u'$', 3) != soci.section(u'$', 3));
        QVERIFY(gestvol.section(u'$', 4) != soci.section(u'$', 4));
        // The password is plain ASCII, so its UTF-8 and Latin-1 bytes are the same and one pass
        // over the algorithms covers both encodings.
        const QByteArray bytes = GestvolPassword.toUtf8();
        for (auto algorithm : {QCryptographicHash::Md5, QCryptographicHash::Sha1, QCryptographicHash::Sha256})
            QVERIFY(!gestvol.contains(QString::fromLatin1(QCryptographicHash::hash(bytes, algorithm).toHex())));
        // Different as the two stored values are, the same password still opens the second
        // section: the check has to use the salt of the row it reads.
        QVERIFY(CheckSectionPassword(mod->connection(), GestvolPassword, QStringLiteral("SOCI")));
        // Written as the value itself, a verifier opens nothing.
        QVERIFY(!CheckSectionPassword(mod->connection(), gestvol, QStringLiteral("GESTVOL")));
    }

    void changeReplacesThePasswordOnlyWithTheCurrentOne()
    {
        const QString newPassword = QStringLiteral("Ambulanza-è-7");
        // The stored text serves as evidence: a refused change must leave it identical, an
        // accepted one must replace it.
        const QString before = storedVerifier(QStringLiteral("ADMIN"));
        QVERIFY(!ChangeSectionPassword(mod->connection(), QStringLiteral("sbagliata"), newPassword, QStringLiteral("ADMIN")));
        QCOMPARE(storedVerifier(QStringLiteral("ADMIN")), before);
        QVERIFY(ChangeSectionPassword(mod->connection(), AdminPassword, newPassword, QStringLiteral("ADMIN")));
        // A different stored value does not yet prove which password it accepts, so the new and
        // the old one are both tried next.
        QVERIFY(storedVerifier(QStringLiteral("ADMIN")) != before);
        QVERIFY(CheckSectionPassword(mod->connection(), newPassword, QStringLiteral("ADMIN")));
        QVERIFY(!CheckSectionPassword(mod->connection(), AdminPassword, QStringLiteral("ADMIN")));
        // The other sections keep theirs.
        QVERIFY(CheckSectionPassword(mod->connection(), GestvolPassword, QStringLiteral("GESTVOL")));
        // SOCI was not given a password by the fixture, so it must still hold its initial value
        // after a change made for ADMIN.
        QCOMPARE(storedVerifier(QStringLiteral("SOCI")), QStringLiteral("LOCKED"));
    }

    // Three kinds of old password: plain ASCII, letters with a Latin-1 byte, and a character
    // outside Latin-1. The last is left out of the comparison with the server's MD5(), because
    // MySQL's `latin1` is in fact cp1252 and has a byte of its own for "€".
    void oldDigestOpensOnceAndIsThenReplaced_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("ascii") << QStringLiteral("vecchia-4");
        QTest::newRow("latin-1 bytes") << QStringLiteral("àdmìn-Sède");
        QTest::newRow("outside latin-1") << QStringLiteral("pass€");
    }
    void oldDigestOpensOnceAndIsThenReplaced()
    {
        QFETCH(QString, password);
        // Puts the section back in the state of an older database: the column holds the bare
        // digest instead of an `argon2id$` value.
        test::setOldSectionDigest(QStringLiteral("ELSERV"), password);
        // As the old program wrote it: the server's md5() of the same bytes.
        if (password != QStringLiteral("pass€"))
            QCOMPARE(storedVerifier(QStringLiteral("ELSERV")),
                     test::scalarOnOtherDesk(QStringLiteral("SELECT MD5(CONVERT('%1' USING latin1))").arg(password)).toString());
        // A wrong password comes first on purpose: replacing the digest on any check, right or
        // wrong, would store a verifier for a password nobody set. One error is far from the five
        // that bring a delay.
        QVERIFY(!CheckSectionPassword(mod->connection(), QStringLiteral("altra"), QStringLiteral("ELSERV")));
        QCOMPARE(storedVerifier(QStringLiteral("ELSERV")), sectionDigest(password));   // a wrong one replaces nothing
        // The first right password is the moment of replacement, since only then is the password
        // known to fit the stored digest.
        QVERIFY(CheckSectionPassword(mod->connection(), password, QStringLiteral("ELSERV")));
        const QString replaced = storedVerifier(QStringLiteral("ELSERV"));
        QVERIFY2(replaced.startsWith(QStringLiteral("argon2id$")), qPrintable(replaced));
        // This second check goes through the new verifier, and the stored value must stay the same
        // afterwards: the replacement happens once, not at every opening.
        QVERIFY(CheckSectionPassword(mod->connection(), password, QStringLiteral("ELSERV")));
        QCOMPARE(storedVerifier(QStringLiteral("ELSERV")), replaced);
        // The old digest itself, sent back, opens nothing.
        QVERIFY(!CheckSectionPassword(mod->connection(), sectionDigest(password), QStringLiteral("ELSERV")));
    }

    void fiveWrongPasswordsMakeTheNextTryWait()
    {
        QElapsedTimer clock;
        // Tries "no-0" to "no-3", each timed on its own. The two-second limit lies below the
        // three-second wait but leaves time for the slow hash.
        for (int i = 0; i < 4; ++i) {
            clock.start();
            QVERIFY(!CheckSectionPassword(mod->connection(), QStringLiteral("no-%1").arg(i), QStringLiteral("GESTVOL")));
            QVERIFY2(clock.elapsed() < 2000, "the first tries do not wait");
        }
        // The fifth error. It is not timed, because the delay falls on the try that follows it.
        QVERIFY(!CheckSectionPassword(mod->connection(), QStringLiteral("no-5"), QStringLiteral("GESTVOL")));
        // Another section is not held up.
        clock.start();
        // Errors are counted by section, so five of them on GESTVOL must leave ADMIN as quick as
        // before.
        QVERIFY(CheckSectionPassword(mod->connection(), AdminPassword, QStringLiteral("ADMIN")));
        QVERIFY(clock.elapsed() < 2000);
        // The next try of the section, from any desk, waits; then the right
        // password opens and the count starts over.
        clock.start();
        // The right password also has to wait: the delay is decided by the count and not by what
        // is typed.
        QVERIFY(CheckSectionPassword(mod->connection(), GestvolPassword, QStringLiteral("GESTVOL")));
        // The bound is a little under the nominal three seconds, to allow for the time already
        // gone since the fifth error.
        QVERIFY2(clock.elapsed() >= 2500, qPrintable(QString::number(clock.elapsed())));
        clock.start();
        // Proves that the opening cleared the count. If it had stayed at five, this try would wait
        // and the column would then hold 6 instead of 1.
        QVERIFY(!CheckSectionPassword(mod->connection(), QStringLiteral("no-6"), QStringLiteral("GESTVOL")));
        QVERIFY(clock.elapsed() < 2000);
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT failures FROM password WHERE app='GESTVOL'")).toInt(), 1);
    }

    // The window's check waits as long as the server asks without freezing
    // the program: it says so, takes no second check meanwhile, and opens
    // the section when the wait is over.
    void windowWaitsForTheServerWithoutFreezing()
    {
        // Five errors made directly on the connection, so the first check started by the window
        // already meets the delay.
        for (int i = 0; i < 5; ++i)
            QVERIFY(!CheckSectionPassword(mod->connection(), QStringLiteral("no-%1").arg(i), QStringLiteral("GESTVOL")));
        // A timer of the program ticks on through the wait (a blocked event
        // loop would let it fire once at most).
        int ticks = 0;
        // Runs on the program's own event loop, so its ticks measure whether that loop keeps
        // turning while the check is pending.
        QTimer heartbeat;
        connect(&heartbeat, &QTimer::timeout, this, [&] { ++ticks; });
        heartbeat.start(50);
        QString atOk, whileWaiting;
        // The starting values are the failing ones: if the function below were not run, or stopped
        // early, the comparisons after the window closes would fail instead of passing by default.
        bool readOnly = false, okOff = false, secondStarted = true;
        int ticksWhileChecking = -1;
        // Runs inside the modal loop of `requestSectionAccess`. A failed check in here would leave
        // just this function, so the findings are stored and compared once the request has
        // returned.
        whenPasswordWindowShows([&](FrmPassword *w) {
            typeText(w->passwordBox(), GestvolPassword);
            w->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
            const int before = ticks;
            // Read straight after the click, before events are processed again: the text, the
            // read-only box and the disabled button must be in place at once, or a quick second
            // Enter could slip in.
            atOk = statusOf(w);
            readOnly = w->passwordBox()->isReadOnly();
            okOff = !w->findChild<QPushButton *>(QStringLiteral("btnOk"))->isEnabled();
            QTRY_VERIFY_WITH_TIMEOUT(statusOf(w) == WaitingText, 5000);
            whileWaiting = statusOf(w);
            // Enter again, even on another text, starts nothing.
            w->passwordBox()->setText(QStringLiteral("no-6"));
            // Two ways to a second start, the Return key and a direct `accept()`. The latter goes
            // past the disabled button, so the window itself has to refuse while a check is
            // running.
            QTest::keyClick(w->passwordBox(), Qt::Key_Return);
            w->accept();
            // Counts as not started when the first check is still running and the box keeps
            // "no-6": a window that had finished, or had cleared its box, would give true.
            secondStarted = !w->isChecking() || w->passwordBox()->text() != QStringLiteral("no-6");
            QTRY_VERIFY_WITH_TIMEOUT(!w->isChecking(), 15000);
            ticksWhileChecking = ticks - before;
        });
        QElapsedTimer clock;
        clock.start();
        // Returns when the window closes, so the clock covers the whole check, wait included.
        QVERIFY(requestSectionAccess(*mod, QStringLiteral("GESTVOL")));
        QVERIFY2(clock.elapsed() >= 2500, qPrintable(QString::number(clock.elapsed())));   // the wait was kept
        QCOMPARE(atOk, FrmPassword::CheckingText);
        QCOMPARE(whileWaiting, WaitingText);
        QVERIFY(readOnly);
        QVERIFY(okOff);
        QVERIFY(!secondStarted);
        // At one tick every 50 ms, 20 ticks stand for one second of a wait of about three: low
        // enough for a slow machine, far above what a blocked loop would give.
        QVERIFY2(ticksWhileChecking >= 20, qPrintable(QString::number(ticksWhileChecking)));
        // The right password opened; no wrong try ran after it.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT failures FROM password WHERE app='GESTVOL'")).toInt(), 0);
        // The wait is told in the window's own status text; no message box may appear for it.
        QVERIFY(prompts->messages.isEmpty());
    }

    // Closing the window (or its going away) while the server makes the
    // check wait drops the check: nothing opens, nothing is said or counted,
    // and the next request works.
    void closingTheWindowDuringTheWaitDropsTheCheck_data()
    {
        // False cancels and keeps the window object, true deletes it while its modal loop and its
        // check are both still active.
        QTest::addColumn<bool>("destroy");
        QTest::newRow("Annulla") << false;
        QTest::newRow("window deleted") << true;
    }
    void closingTheWindowDuringTheWaitDropsTheCheck()
    {
        QFETCH(bool, destroy);
        for (int i = 0; i < 5; ++i)
            QVERIFY(!CheckSectionPassword(mod->connection(), QStringLiteral("no-%1").arg(i), QStringLiteral("GESTVOL")));
        whenPasswordWindowShows([&](FrmPassword *w) {
            typeAndPressOkWithoutWaiting(w, GestvolPassword);
            // The window is closed only once it shows the waiting text, which makes sure that the
            // check is in the server's delay and neither before nor after it.
            QTRY_VERIFY_WITH_TIMEOUT(statusOf(w) == WaitingText, 5000);
            if (destroy)
                delete w;
            else
                w->findChild<QPushButton *>(QStringLiteral("btnAnnulla"))->click();
        });
        // Both ways of closing must end the modal loop and count as a refusal, although the
        // password typed was the right one.
        QVERIFY(!requestSectionAccess(*mod, QStringLiteral("GESTVOL")));
        // A cancelled window is kept for the next request, while a deleted one must leave a null
        // instance, so that the next request creates another instead of using a dead pointer.
        QCOMPARE(FrmPassword::instance() == nullptr, destroy);
        QTest::qWait(3500);   // past the wait: a late answer would come now
        QVERIFY(!mod->AccessGranted);
        QVERIFY(prompts->messages.isEmpty());
        // Still the five errors made above: 0 would mean that the dropped check had opened the
        // section after all, 6 that it had been counted as an error.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT failures FROM password WHERE app='GESTVOL'")).toInt(), 5);
        // The same password now opens, through the kept window in one row and a new one in the
        // other, so the dropped check leaves nothing behind that blocks a later one.
        whenPasswordWindowShows([](FrmPassword *w) { typeAndPressOk(w, GestvolPassword); });
        QVERIFY(requestSectionAccess(*mod, QStringLiteral("GESTVOL")));
    }

    void generalLogOfAnUnlockHoldsNoPasswordAndNothingToReplay()
    {
        const QString probe = QStringLiteral("SondaSegreta91");
        test::setSectionPassword(QStringLiteral("ELSERV"), probe);
        // Logging to a table lets the test read the log with a query, and emptying it first keeps
        // the statements of earlier work out of the search.
        test::execOnOtherDesk({QStringLiteral("SET GLOBAL log_output='TABLE'"), QStringLiteral("TRUNCATE mysql.general_log"),
                               QStringLiteral("SET GLOBAL general_log=1")});
        mod->connection().disconnect();   // the logging applies to new sessions
        // The two results are stored and verified further down. A failing check here would leave
        // the test at once, with the server's general log still switched on for everybody.
        const bool opened = CheckSectionPassword(mod->connection(), probe, QStringLiteral("ELSERV"));
        const bool changed = ChangeSectionPassword(mod->connection(), probe, probe + u'2', QStringLiteral("ELSERV"));
        test::execOnOtherDesk({QStringLiteral("SET GLOBAL general_log=0")});
        const QString log = test::scalarOnOtherDesk(
            QStringLiteral("SELECT GROUP_CONCAT(CONVERT(argument USING utf8mb4) SEPARATOR '\n') FROM mysql.general_log "
                           "WHERE command_type IN ('Query', 'Execute')")).toString();
        // The log is emptied and its output set to a file before the first check that can end the
        // test.
        test::execOnOtherDesk({QStringLiteral("TRUNCATE mysql.general_log"), QStringLiteral("SET GLOBAL log_output='FILE'")});
        QVERIFY(opened);
        QVERIFY(changed);
        // Guards the searches that follow: an empty log would contain none of the secrets either.
        QVERIFY(log.contains(QStringLiteral("section_password_unlock")));
        // Looked for: the old and the new password, the plain digests of both, and the last field
        // of the verifier now stored, which is that of the new password. Letter case is ignored
        // because hex digits may be logged in either.
        for (const QString &secret : {probe, probe + u'2', sectionDigest(probe), sectionDigest(probe + u'2'),
                                      storedVerifier(QStringLiteral("ELSERV")).section(u'$', 4)})
            QVERIFY2(!log.contains(secret, Qt::CaseInsensitive), qPrintable(secret));
        // Every proof the log shows, sent again after a new challenge, is refused.
        const QRegularExpression proofs(QStringLiteral("@quadrillo_proof = '([0-9a-f]{64})'"));
        int replayed = 0;
        for (auto match = proofs.globalMatch(log); match.hasNext(); ++replayed) {
            const QString proof = match.next().captured(1);
            // A new challenge is requested for each captured proof, which was computed for an
            // earlier one. Both calls and the reading of `@granted` must use the same connection,
            // since these variables belong to the session.
            mod->connection().execText(QStringLiteral("CALL section_password_challenge('ELSERV', @k, @o, @m, @s, @n, @w)"));
            mod->connection().execText(QStringLiteral("CALL section_password_unlock('ELSERV', '%1', '', @granted)").arg(proof));
            QCOMPARE(mod->connection().scalar(QStringLiteral("SELECT @granted")).toInt(), 0);
        }
        // Without a minimum, a change in how proofs are written would leave the loop with no
        // matches, and the test would pass having replayed nothing.
        QVERIFY(replayed >= 3);
    }

    // A database made before the verifiers: the upgrade script brings the
    // same routines, its MD5 digests keep working and are replaced at the
    // first right unlock; run twice, it changes nothing.
    void olderDatabaseIsUpgradedAndKeepsItsDigests()
    {
        // One string with the name and the MD5 of the body of each routine, sorted by name, so the
        // comparison does not depend on the order of creation.
        const QString routines = QStringLiteral(
            "SELECT GROUP_CONCAT(CONCAT(routine_name, ':', MD5(routine_definition)) ORDER BY routine_name) "
            "FROM information_schema.routines WHERE routine_schema = 'quadrillo_5'");
        const QString triggers = QStringLiteral(
            "SELECT GROUP_CONCAT(CONCAT(trigger_name, ':', MD5(action_statement)) ORDER BY trigger_name) "
            "FROM information_schema.triggers WHERE trigger_schema = 'quadrillo_5'");
        // Taken from the new database before it is pulled apart below: this is the state the
        // upgrade script has to reach.
        const QString reference = test::scalarOnOtherDesk(routines).toString();
        const QString referenceTriggers = test::scalarOnOtherDesk(triggers).toString();
        // The values are replaced before the column is narrowed to 50 characters: a verifier takes
        // 117 (9 + 2 + 9 + 33 + 64), while `LOCKED` and a 32-digit digest fit.
        QStringList older = {QStringLiteral("UPDATE password SET password = 'LOCKED'"),
                             QStringLiteral("UPDATE password SET password = '%1' WHERE app = 'GESTVOL'").arg(sectionDigest(GestvolPassword)),
                             QStringLiteral("ALTER TABLE password DROP failures, DROP retry_after, MODIFY password VARCHAR(50) NOT NULL"),
                             QStringLiteral("DROP TABLE password_challenge"),
                             QStringLiteral("DROP TRIGGER service_history_stamp"),
                             QStringLiteral("ALTER TABLE service_history DROP db_account, DROP db_host")};
        for (const char *name : {"section_password_xor", "section_password_hmac", "section_password_challenge",
                                 "section_password_unlock", "section_password_set", "grant_desk_account"})
            older << QStringLiteral("DROP PROCEDURE %1").arg(QLatin1String(name));
        test::execOnOtherDesk(older);
        // Makes sure that the routines are really gone, so the match found after the upgrade must
        // come from the script. The backslash makes the underscore literal, since in LIKE it would
        // stand for any character.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM information_schema.routines "
                                                        "WHERE routine_schema = 'quadrillo_5' AND (routine_name "
                                                        "LIKE 'section\\_password%' OR routine_name = 'grant_desk_account')")).toInt(), 0);
        // The second run meets a database already upgraded, and must neither fail on what exists
        // nor alter it.
        for (int run = 0; run < 2; ++run)
            test::loadWithClient(test::schemaPath(QStringLiteral("upgrade-secrets.sql")), QStringLiteral("quadrillo_5"));
        // Definitions are compared by their MD5, so even a difference of spacing between the
        // schema and the upgrade script makes this fail: a routine changed in one has to be
        // changed in the other.
        QCOMPARE(test::scalarOnOtherDesk(routines).toString(), reference);
        QCOMPARE(test::scalarOnOtherDesk(triggers).toString(), referenceTriggers);
        // The order of the columns is compared too, so the upgraded table ends up laid out like
        // the new one.
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral(
                     "SELECT GROUP_CONCAT(column_name ORDER BY ordinal_position) FROM information_schema.columns "
                     "WHERE table_schema = 'quadrillo_5' AND table_name = 'password'")).toString(),
                 QStringLiteral("id,cod,app,password,failures,retry_after"));
        mod->connection().disconnect();
        // Every section but GESTVOL was set to `LOCKED` above, so the usual ADMIN password must be
        // refused after the upgrade.
        QVERIFY(!CheckSectionPassword(mod->connection(), AdminPassword, QStringLiteral("ADMIN")));   // LOCKED
        // Accepted against the MD5 digest, which this check replaces; the last line then opens the
        // section again through the new verifier.
        QVERIFY(CheckSectionPassword(mod->connection(), GestvolPassword, QStringLiteral("GESTVOL")));
        QVERIFY(storedVerifier(QStringLiteral("GESTVOL")).startsWith(QStringLiteral("argon2id$")));
        QVERIFY(CheckSectionPassword(mod->connection(), GestvolPassword, QStringLiteral("GESTVOL")));
    }

    // The desk's own account, as an attacker sitting at a desk holds it.
    void deskAccountCannotReachTheVerifiers()
    {
        const QString account = QStringLiteral("'quadrillo_probe'@'127.0.0.1'");
        // Random at each run, and made of 32 hex digits without quotes or braces, so it can be
        // pasted into the CREATE USER statement as it is.
        const QString secret = QUuid::createUuid().toString(QUuid::Id128);
        // An account left by an interrupted run is dropped first, as CREATE USER would fail on it.
        // The rights come from the schema's own routine, so the test measures what that routine
        // grants.
        test::execOnOtherDesk({QStringLiteral("DROP USER IF EXISTS %1").arg(account),
                               QStringLiteral("CREATE USER %1 IDENTIFIED BY '%2'").arg(account, secret),
                               QStringLiteral("CALL grant_desk_account('quadrillo_probe', '127.0.0.1')")});
        // Runs on every way out, a failed check included. Declared before the connection and the
        // search, it is destroyed after them, so the account is dropped once its sessions are no
        // longer needed.
        const auto dropAccount = qScopeGuard([&] { test::execOnOtherDesk({QStringLiteral("DROP USER %1").arg(account)}); });
        // Same server as the other tests, with just the user and its password exchanged.
        ConnectionSettings desk = test::serverSettings();
        desk.user = QStringLiteral("quadrillo_probe");
        desk.password = secret;
        Connection connection(QStringLiteral("probe"));
        connection.configure(desk);

        // The table is tried by plain, qualified, CTE and joined reads, by its description, by
        // writes and through the routine that sets a verifier. A new way of reaching these tables
        // belongs in this list.
        const QString refused[] = {
            QStringLiteral("SELECT cod, password FROM password"),
            QStringLiteral("SELECT COUNT(*) FROM quadrillo_5.password WHERE password LIKE 'a%'"),
            QStringLiteral("WITH p AS (SELECT app, password FROM password) SELECT * FROM p"),
            QStringLiteral("SELECT s.num FROM servizi s JOIN password p ON p.id = s.id_servizio"),
            QStringLiteral("SHOW CREATE TABLE password"),
            QStringLiteral("SHOW COLUMNS FROM password"),
            QStringLiteral("SELECT * FROM password_challenge"),
            QStringLiteral("UPDATE password SET password = 'LOCKED' WHERE app = 'ADMIN'"),
            QStringLiteral("INSERT INTO password (cod, app, password) VALUES ('AD', 'ADMIN', MD5('x'))"),
            QStringLiteral("DELETE FROM password_challenge"),
            QStringLiteral("CALL section_password_set('ADMIN', '%1')").arg(sectionVerifier(QStringLiteral("mia"))),
        };
        for (const QString &sql : refused) {
            // The flag is needed because the check cannot stand inside the `try`: each statement
            // has to end in a `DbError`, and the text of one that succeeds is printed.
            bool failed = false;
            try {
                connection.execText(sql);
            } catch (const DbError &) {
                failed = true;
            }
            QVERIFY2(failed, qPrintable(sql));
        }
        // MySQL lists in `information_schema` just the columns on which the account has some
        // right, so zero means that not even one column of these tables was granted.
        QCOMPARE(connection.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns "
                                                  "WHERE table_schema = 'quadrillo_5' AND table_name LIKE 'password%'")).toInt(), 0);
        // The search window, on the same account.
        SqlSearch search(desk);
        SearchResult result;
        // The search answers by signal, so the outcome is copied into a local that the loop below
        // reads once the search is no longer running.
        connect(&search, &SqlSearch::finished, this, [&](const SearchResult &r) { result = r; });
        for (const QString &sql : {QStringLiteral("SELECT cod, password FROM password"),
                                   QStringLiteral("WITH p AS (SELECT * FROM password) SELECT * FROM p"),
                                   QStringLiteral("SHOW CREATE TABLE password")}) {
            // Emptied before each search, or the error of the previous one would pass for the
            // answer to this one.
            result = {};
            search.start(sql);
            QTRY_VERIFY_WITH_TIMEOUT(!search.isRunning(), 10000);
            QVERIFY2(!result.error.isEmpty() && result.rows.isEmpty(), qPrintable(sql));
        }

        // Daily work goes on, and the sections open and change through the routines.
        QCOMPARE(connection.scalar(QStringLiteral("SELECT COUNT(*) FROM servizi")).toInt(), 0);
        // One of the routines of daily work: closing the password tables must not take away the
        // right to call it.
        connection.execText(QStringLiteral("CALL generate_sequence_number(@num)"));
        QVERIFY(CheckSectionPassword(connection, GestvolPassword, QStringLiteral("GESTVOL")));
        QVERIFY(!CheckSectionPassword(connection, AdminPassword, QStringLiteral("GESTVOL")));
        QVERIFY(ChangeSectionPassword(connection, AdminPassword, QStringLiteral("Nuova-1"), QStringLiteral("ADMIN")));
        // Checked from the desk's usual connection, which shows that the change made by the
        // limited account was really stored and is not a matter of its own session.
        QVERIFY(CheckSectionPassword(mod->connection(), QStringLiteral("Nuova-1"), QStringLiteral("ADMIN")));
        test::setOldSectionDigest(QStringLiteral("SOCI"), QStringLiteral("soci-4"));
        // Opening with an old digest also rewrites the row, so the replacement has to work for an
        // account whose own UPDATE of this table was refused above.
        QVERIFY(CheckSectionPassword(connection, QStringLiteral("soci-4"), QStringLiteral("SOCI")));
        QVERIFY(storedVerifier(QStringLiteral("SOCI")).startsWith(QStringLiteral("argon2id$")));
    }

    void rightPasswordGrants()
    {
        // Has to be set up before the request, which does not return until the window is closed.
        whenPasswordWindowShows([](FrmPassword *w) { typeAndPressOk(w, GestvolPassword); });
        QVERIFY(requestSectionAccess(*mod, QStringLiteral("GESTVOL")));
        // The section is remembered for the duration of the request alone; left set, it could be
        // taken for the subject of a later one.
        QVERIFY(mod->RequestedSection.isEmpty());
        QVERIFY(!mod->AccessGranted);   // the answer was the grant; nothing stays open
        QVERIFY(prompts->messages.isEmpty());
    }

    void anotherSectionsPasswordKeepsTheWindowOpen()
    {
        bool stayedOpen = false;
        // A start value that differs from the expected empty text, so an empty box afterwards
        // proves that the window cleared it.
        QString boxAfter = QStringLiteral("not read");
        QString requested;
        QString said;
        int labelHeight = 0, labelNeeds = -1;
        whenPasswordWindowShows([&](FrmPassword *w) {
            // Read while the window is open, because the request empties it on its way out.
            requested = mod->RequestedSection;
            auto *label = w->findChild<QLabel *>(QStringLiteral("lblSezione"));
            said = label->text();
            labelHeight = label->height();
            // The height the wrapped text needs at the label's present width. Measured against the
            // real height, it tells whether a long section title is cut off.
            labelNeeds = label->heightForWidth(label->width());
            // A password that exists but belongs to ADMIN: the refusal must leave the window
            // usable, so that a second try within the same request can succeed.
            typeAndPressOk(w, AdminPassword);
            stayedOpen = w->isVisible();
            boxAfter = w->passwordBox()->text();
            // The operator can type again: the right one now opens.
            typeAndPressOk(w, GestvolPassword);
        });
        QVERIFY(requestSectionAccess(*mod, QStringLiteral("GESTVOL")));
        QCOMPARE(requested, QStringLiteral("GESTVOL"));
        // The window names the section it opens, under its usual caption.
        QCOMPARE(said, QStringLiteral("Password della sezione \"Gestione Personale\" (GESTVOL):"));
        // ... whole, on as many lines as it takes (the window grows to them).
        QVERIFY2(labelHeight >= labelNeeds, qPrintable(QString("%1 < %2").arg(labelHeight).arg(labelNeeds)));
        QCOMPARE(FrmPassword::instance()->windowTitle(), QStringLiteral("Password"));
        QVERIFY(stayedOpen);
        QCOMPARE(boxAfter, QString());
        QVERIFY(prompts->messages.isEmpty());   // the window itself says nothing
    }

    void cancelAndEscapeLeaveAccessRefused_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Annulla") << false;
        QTest::newRow("Escape") << true;
    }
    // In both rows the right password is already in the box, so the outcome depends on the missing
    // confirmation and not on what was typed.
    void cancelAndEscapeLeaveAccessRefused()
    {
        QFETCH(bool, escape);
        whenPasswordWindowShows([escape](FrmPassword *w) {
            // A right password typed but not confirmed opens nothing.
            typeText(w->passwordBox(), AdminPassword);
            if (escape)
                QTest::keyClick(w->passwordBox(), Qt::Key_Escape);
            else
                w->findChild<QPushButton *>(QStringLiteral("btnAnnulla"))->click();
        });
        QVERIFY(!requestSectionAccess(*mod, QStringLiteral("ADMIN")));
        QVERIFY(!mod->AccessGranted);
        QVERIFY(mod->RequestedSection.isEmpty());
    }

    void windowStartsEmptyEachTimeAndHasNoSystemButtons()
    {
        // Creates the shared instance in advance, so that text can be left in the very window the
        // request will show later.
        FrmPassword *window = &FrmPassword::ensureInstance(*mod, nullptr);
        QCOMPARE(window->windowTitle(), QStringLiteral("Password"));
        // Without the close button the window is left by its own buttons or by the keyboard, the
        // ways the tests above go through.
        QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(window->passwordBox()->echoMode(), QLineEdit::Password);
        window->passwordBox()->setText(QStringLiteral("resto"));
        QString atShow = QStringLiteral("not read");
        bool focused = false;
        whenPasswordWindowShows([&](FrmPassword *w) {
            atShow = w->passwordBox()->text();
            // Asks the window which of its controls holds the focus, and not the application, so
            // the answer does not depend on the window being the active one on the desktop.
            focused = w->focusWidget() == w->passwordBox();
            w->reject();
        });
        QVERIFY(!requestSectionAccess(*mod, QStringLiteral("ELSERV")));
        QCOMPARE(atShow, QString());
        QVERIFY(focused);
    }

    void lostConnectionIsReportedAndKeepsTheWindowOpen()
    {
        bool stayedOpen = false;
        whenPasswordWindowShows([&](FrmPassword *w) {
            // The failure is made by renaming the table from another session while the window is
            // open: the connection stays up and the check itself ends in an error.
            test::execOnOtherDesk({QStringLiteral("RENAME TABLE password TO password_via")});
            typeAndPressOk(w, GestvolPassword);
            stayedOpen = w->isVisible();
            // Renamed back before the window closes, so whatever follows finds the table under its
            // usual name.
            test::execOnOtherDesk({QStringLiteral("RENAME TABLE password_via TO password")});
            w->reject();
        });
        QVERIFY(!requestSectionAccess(*mod, QStringLiteral("GESTVOL")));
        QVERIFY(stayedOpen);
        // One message exactly: the error is reported, and it is neither repeated nor followed by
        // the notice for a wrong password.
        QCOMPARE(prompts->messages.size(), 1);   // the program-wide error report (plain box here)
        QCOMPARE(prompts->messages.first().kind, PromptKind::Error);
    }

    void adminRefusalMessage()
    {
        QCOMPARE(passwordRefusedText(), QStringLiteral("\nPassword non valida!\n\n"));
        // The prompter installed for the tests records the box instead of showing it, so its kind,
        // buttons and text can be compared without anybody pressing a button.
        showPasswordRefused();
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages.first().kind, PromptKind::Information);
        QCOMPARE(prompts->messages.first().buttons, PromptButtons::Ok);
        QCOMPARE(prompts->messages.first().text, QStringLiteral("\nPassword non valida!\n\n"));
    }

    // Created at its first asking, over the window that asks, and kept.
    void passwordWindowIsLongLived()
    {
        // Owns the window created below and destroys it on leaving the test. `cleanup` then finds
        // a null instance, because the instance follows the deletion.
        QWidget mainWindow;
        // Drops any window left over, since the parent counts at creation alone and an existing
        // instance would come back with its old one.
        delete FrmPassword::instance();
        FrmPassword *window = &FrmPassword::ensureInstance(*mod, &mainWindow);
        QCOMPARE(window->parentWidget(), &mainWindow);
        // A second request with another parent must give back the same object, still under its
        // first parent.
        QCOMPARE(&FrmPassword::ensureInstance(*mod, nullptr), window);
    }
};

int main(int argc, char **argv)
{
    // Created before the test object, as Qt needs its application object before any widget.
    // `qExec` returns the number of failed tests, which becomes the exit code: 0 means that all
    // passed.
    Application app(argc, argv);
    AccessPasswordsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_shell_access_passwords.moc"
