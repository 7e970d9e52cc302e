// Section passwords against the real `password` table, and the password
// window through which the protected sections are opened.
#include "data/SectionPasswords.h"
#include "shell/ui/Application.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmPassword.h"
#include "shell/ui/SectionAccess.h"
#include "tests/support/Modal.h"
#include "tests/support/TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QtTest>
#include <functional>

using namespace quadrillo;

namespace {
// The passwords of the fixture, set through the database's own md5().
const QString GestvolPassword = QStringLiteral("Volontari#2024");
const QString AdminPassword = QStringLiteral("àdmìn-Sède");   // Latin-1 letters: the old program's digests

// Runs `act` once the password window is shown modally.
void whenPasswordWindowShows(std::function<void(FrmPassword *)> act)
{
    test::whenModal<FrmPassword>([act](FrmPassword &window) { act(&window); });
}

// Types any text, accented letters included, key by key.
void typeText(QWidget *box, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void typeAndPressOk(FrmPassword *window, const QString &text)
{
    typeText(window->passwordBox(), text);
    window->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
}
} // namespace

class AccessPasswordsTest : public QObject, test::Desk {
    Q_OBJECT

    QString storedDigest(const QString &section)
    {
        return test::scalarOnOtherDesk(QStringLiteral("SELECT password FROM password WHERE app='%1'").arg(section))
            .toString();
    }

private slots:
    void init()
    {
        test::recreateDatabase();
        // The server's md5() over the same Latin-1 bytes the old program sent.
        const QString update =
            QStringLiteral("UPDATE password SET password=MD5(CONVERT('%1' USING latin1)) WHERE app='%2'");
        test::execOnOtherDesk({update.arg(GestvolPassword, QStringLiteral("GESTVOL")),
                               update.arg(AdminPassword, QStringLiteral("ADMIN"))});
        startDesk(false);
    }
    void cleanup()
    {
        delete FrmPassword::instance();
        mod.reset();
    }

    void digestIsLowerCaseHexMd5OfLatin1Bytes_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("digest");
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
        QVERIFY(sectionDigest(QStringLiteral("pass€")) != sectionDigest(QStringLiteral("pass?")));
        QVERIFY(sectionDigest(QStringLiteral("pass€")) != sectionDigest(QStringLiteral("pass¤")));
    }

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
        QTest::newRow("wrong") << "volontari#2024" << "GESTVOL" << false;
        QTest::newRow("another section's") << AdminPassword << "GESTVOL" << false;
        QTest::newRow("empty") << "" << "GESTVOL" << false;
        QTest::newRow("locked section") << "LOCKED" << "SOCI" << false;
        QTest::newRow("no section") << GestvolPassword << "" << false;
        QTest::newRow("quote in password") << "x' OR '1'='1" << "GESTVOL" << false;
    }
    void checkAgainstTheRealTable()
    {
        QFETCH(QString, password);
        QFETCH(QString, section);
        QFETCH(bool, valid);
        QCOMPARE(CheckSectionPassword(mod->connection(), password, section), valid);
    }

    void twoRowsOfOneSectionOpenNothingAndCannotBeChanged()
    {
        test::execOnOtherDesk({QStringLiteral("INSERT INTO password (cod, app, password) SELECT 'GV', app, password FROM password WHERE app='GESTVOL'")});
        QVERIFY(!CheckSectionPassword(mod->connection(), GestvolPassword, QStringLiteral("GESTVOL")));
        QVERIFY(!ChangeSectionPassword(mod->connection(), QStringLiteral("nuova"), QStringLiteral("GESTVOL")));
        QCOMPARE(test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM password WHERE password=MD5('nuova')")).toInt(), 0);
        QVERIFY(!ChangeSectionPassword(mod->connection(), QStringLiteral("nuova"), QStringLiteral("NESSUNA")));
    }

    void changeStoresTheDatabaseCompatibleDigest()
    {
        const QString newPassword = QStringLiteral("Ambulanza-è-7");
        QVERIFY(ChangeSectionPassword(mod->connection(), newPassword, QStringLiteral("ELSERV")));
        const QString expected = test::scalarOnOtherDesk(
            QStringLiteral("SELECT MD5(CONVERT('%1' USING latin1))").arg(newPassword)).toString();
        QCOMPARE(storedDigest(QStringLiteral("ELSERV")), expected);
        QVERIFY(CheckSectionPassword(mod->connection(), newPassword, QStringLiteral("ELSERV")));
        // The other sections keep theirs.
        QVERIFY(CheckSectionPassword(mod->connection(), GestvolPassword, QStringLiteral("GESTVOL")));
        QCOMPARE(storedDigest(QStringLiteral("SOCI")), QStringLiteral("LOCKED"));
    }

    void typedPasswordNeverReachesTheServerLog()
    {
        const QString probe = QStringLiteral("SondaSegreta91");
        test::execOnOtherDesk({QStringLiteral("SET GLOBAL log_output='TABLE'"), QStringLiteral("TRUNCATE mysql.general_log"),
                               QStringLiteral("SET GLOBAL general_log=1")});
        mod->connection().disconnect();   // the logging applies to new sessions
        CheckSectionPassword(mod->connection(), probe, QStringLiteral("GESTVOL"));
        ChangeSectionPassword(mod->connection(), probe, QStringLiteral("ELSERV"));
        test::execOnOtherDesk({QStringLiteral("SET GLOBAL general_log=0")});
        const int logged = test::scalarOnOtherDesk(QStringLiteral("SELECT COUNT(*) FROM mysql.general_log")).toInt();
        const int leaks = test::scalarOnOtherDesk(
            QStringLiteral("SELECT COUNT(*) FROM mysql.general_log WHERE CONVERT(argument USING utf8mb4) LIKE '%%1%'").arg(probe)).toInt();
        test::execOnOtherDesk({QStringLiteral("TRUNCATE mysql.general_log"), QStringLiteral("SET GLOBAL log_output='FILE'")});
        QVERIFY(logged > 0);
        QCOMPARE(leaks, 0);
    }

    void rightPasswordGrants()
    {
        whenPasswordWindowShows([](FrmPassword *w) { typeAndPressOk(w, GestvolPassword); });
        QVERIFY(requestSectionAccess(*mod, QStringLiteral("GESTVOL")));
        QVERIFY(mod->RequestedSection.isEmpty());
        QVERIFY(!mod->AccessGranted);   // the answer was the grant; nothing stays open
        QVERIFY(prompts->messages.isEmpty());
    }

    void anotherSectionsPasswordKeepsTheWindowOpen()
    {
        bool stayedOpen = false;
        QString boxAfter = QStringLiteral("not read");
        QString requested;
        QString said;
        whenPasswordWindowShows([&](FrmPassword *w) {
            requested = mod->RequestedSection;
            said = w->findChild<QLabel *>(QStringLiteral("lblSezione"))->text();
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
        FrmPassword *window = &FrmPassword::ensureInstance(*mod, nullptr);
        QCOMPARE(window->windowTitle(), QStringLiteral("Password"));
        QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(window->passwordBox()->echoMode(), QLineEdit::Password);
        window->passwordBox()->setText(QStringLiteral("resto"));
        QString atShow = QStringLiteral("not read");
        bool focused = false;
        whenPasswordWindowShows([&](FrmPassword *w) {
            atShow = w->passwordBox()->text();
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
            test::execOnOtherDesk({QStringLiteral("RENAME TABLE password TO password_via")});
            typeAndPressOk(w, GestvolPassword);
            stayedOpen = w->isVisible();
            test::execOnOtherDesk({QStringLiteral("RENAME TABLE password_via TO password")});
            w->reject();
        });
        QVERIFY(!requestSectionAccess(*mod, QStringLiteral("GESTVOL")));
        QVERIFY(stayedOpen);
        QCOMPARE(prompts->messages.size(), 1);   // the program-wide error report (plain box here)
        QCOMPARE(prompts->messages.first().kind, PromptKind::Error);
    }

    void adminRefusalMessage()
    {
        QCOMPARE(passwordRefusedText(), QStringLiteral("\nPassword non valida!\n\n"));
        showPasswordRefused();
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages.first().kind, PromptKind::Information);
        QCOMPARE(prompts->messages.first().buttons, PromptButtons::Ok);
        QCOMPARE(prompts->messages.first().text, QStringLiteral("\nPassword non valida!\n\n"));
    }

    void passwordWindowIsALongLivedStartupWindow()
    {
        QWidget mainWindow;
        WindowCreator create = startupWindow(QStringLiteral("FrmPassword"));
        QVERIFY(create);
        delete FrmPassword::instance();
        create(mainWindow);
        QCOMPARE(FrmPassword::instance()->parentWidget(), &mainWindow);
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    AccessPasswordsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_shell_access_passwords.moc"
