// The manual and the about box as the operator meets them.
#include "shell/ui/FrmManuale.h"
#include "shell/ui/frmAbout.h"
#include "tests/support/Widgets.h"

#include <QtTest>
#include <QtWidgets>

using namespace quadrillo;
using test::child;

// Opens the two help windows directly, without a database or the main window, and checks them by
// finding their widgets through object names and reading the text shown. Each test builds its own
// window on the stack, so neither depends on the other or on their order.
class ShellHelpTest : public QObject {
    Q_OBJECT

private slots:
    void manualIsShownAndSearchable()
    {
        FrmManuale window;
        window.show();
        const QString text = child<QTextBrowser>(window, "browser")->toPlainText();
        // The chapter name is also the failure message, so a missing chapter is named in the test
        // log.
        for (const char *chapter : {"Registrare una missione 118", "Mezzi ed equipaggi", "Presenze", "Personale",
                                    "SMS", "Elenco servizi", "Manutenzione del database"})
            QVERIFY2(text.contains(QLatin1String(chapter)), chapter);
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Completato"));

        child<QAction>(window, "acnCerca")->trigger();
        QVERIFY(child<QWidget>(window, "findBar")->isVisible());
        QVERIFY(window.findInPage(QStringLiteral("Correggi errori")));
        // A successful search leaves the match selected in the browser, and that selection is what
        // the operator sees highlighted.
        QCOMPARE(child<QTextBrowser>(window, "browser")->textCursor().selectedText(), QStringLiteral("Correggi errori"));
        QVERIFY(!window.findInPage(QStringLiteral("parola che non esiste")));

        // A link inside the manual, then back and "Indice".
        child<QTextBrowser>(window, "browser")->setSource(QUrl(FrmManuale::manualUrl().toString() + QStringLiteral("#manutenzione")));
        // Following the link adds a step to the browser's history, and that is what enables going
        // back.
        QVERIFY(child<QAction>(window, "acnPrecedente")->isEnabled());
        child<QAction>(window, "acnIndice")->trigger();
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Completato"));
        child<QAction>(window, "acnChiudi")->trigger();
        QVERIFY(!window.isVisible());
    }

    void aboutNamesProgramVersionAndPlatform()
    {
        frmAbout about(QStringLiteral("5.0"));
        QCOMPARE(about.windowTitle(), QStringLiteral(" About Quadrillo"));
        const QString name = child<QLabel>(about, "lblNome")->text();
        QVERIFY(name.startsWith(QStringLiteral("\"Quadrillo\" Version 5.0 for ")));
        QVERIFY(name.contains(QSysInfo::prettyProductName()));
        const QString licence = child<QPlainTextEdit>(about, "memLicenza")->toPlainText();
        QVERIFY(licence.endsWith(QStringLiteral("\tQuadrillo - Version 5.0")));
        // The terms read as written, accents and all.
        QVERIFY2(licence.contains(QString::fromUtf8("Quadrillo è software libero")), qPrintable(licence));
        QVERIFY(licence.contains(QString::fromUtf8("COMMERCIABILITÀ")));
        // In UTF-8 "è" is the bytes C3 A8 and "À" is C3 80. Read one byte per character, each
        // would leave a U+00C3 in the text, so finding none shows the terms were decoded as UTF-8.
        QVERIFY(!licence.contains(QChar(0xC3)));
    }
};

QTEST_MAIN(ShellHelpTest)
#include "test_shell_help.moc"
