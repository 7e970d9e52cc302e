// The texts around the program's own: Qt's dialogs and context menus in
// Italian once its translations are loaded, the messages' buttons as the
// program words them, and the titles the desktop shows for the windows.
#include "shell/ui/DeskTexts.h"
#include "shell/ui/DialogPrompter.h"
#include "tests/support/Modal.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>
#include <QWindow>
#include <QtTest>

using namespace quadrillo;

namespace {
// Separators carry no wording and are skipped. The mnemonic ampersand is removed and the text is
// cut at the first tab, where a shortcut begins: "&Copia\tCtrl+C" gives "Copia".
QStringList actionTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *action : actions)
        if (!action->isSeparator())
            texts << action->text().remove(u'&').section(u'\t', 0, 0);
    return texts;
}
} // namespace

// Qt Test runs the private slots in the order they are declared. The translations loaded by the
// first one stay in force for the others, and the title handling is installed on the application
// only by the last.
class ShellTextsTest : public QObject {
    Q_OBJECT

private slots:
    // A failure here stops the run before the other tests. Widgets take many of their texts while
    // they are built, so the translations have to be loaded before the first one exists.
    void initTestCase() { QVERIFY2(loadQtTranslations(*qApp), "Qt's Italian translations are not installed"); }

    void qtDialogsAndMenusSpeakItalian()
    {
        QLineEdit edit;
        // The line edit hands over a new menu that the caller must delete.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        const QStringList entries = actionTexts(menu->actions());
        for (const char *entry : {"Annulla", "Taglia", "Copia", "Incolla", "Seleziona tutto"})
            QVERIFY2(entries.contains(QLatin1String(entry)), qPrintable(entries.join(u'|')));

        // The three dialogs share this printer and do not own it; declared first, it outlives
        // them.
        QPrinter printer;
        QPrintDialog print(&printer);
        QCOMPARE(print.windowTitle(), QStringLiteral("Stampa"));
        QPageSetupDialog setup(&printer);
        QCOMPARE(setup.windowTitle(), QStringLiteral("Impostazione pagina"));
        QPrintPreviewDialog preview(&printer);
        QStringList tools;
        // The preview has no access function for its tools, so its tool bars are looked up by
        // type, at any depth.
        for (const QToolBar *bar : preview.findChildren<QToolBar *>())
            tools << actionTexts(bar->actions());
        QVERIFY2(tools.contains(QStringLiteral("Pagina successiva")), qPrintable(tools.join(u'|')));

        QFileDialog files;
        // With a native dialog there would be no Qt labels to find below.
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setAcceptMode(QFileDialog::AcceptSave);
        QStringList labels;
        for (const QLabel *label : files.findChildren<QLabel *>())
            labels << label->text();
        QVERIFY2(labels.contains(QStringLiteral("Cerca in:")), qPrintable(labels.join(u'|')));
    }

    // The messages keep "OK" and "Cancel"; Yes and No are Qt's Italian ones.
    void messagesKeepTheirButtons_data()
    {
        QTest::addColumn<int>("buttons");
        // The texts are listed in sorted order, as the test sorts what it reads: "Cancel" comes
        // before "OK".
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("OK") << int(PromptButtons::Ok) << QStringList{"OK"};
        QTest::newRow("Cancel") << int(PromptButtons::Cancel) << QStringList{"Cancel"};
        QTest::newRow("OK Cancel") << int(PromptButtons::OkCancel) << QStringList{"Cancel", "OK"};
        QTest::newRow("Yes No") << int(PromptButtons::YesNo) << QStringList{"No", "Sì"};
    }
    void messagesKeepTheirButtons()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, texts);
        QStringList shown;
        QString caption;
        // The handler is set before show(), which does not return while the box is open; reject()
        // ends it.
        test::whenModal<QMessageBox>([&](QMessageBox &box) {
            caption = box.windowTitle();
            for (QAbstractButton *button : box.buttons())
                shown << button->text().remove(u'&');
            box.reject();
        });
        PromptMessage message;
        message.text = QStringLiteral("Coordinate non valide, impossibile continuare");
        message.kind = PromptKind::Warning;
        message.buttons = PromptButtons(buttons);
        DialogPrompter().show(message);
        shown.sort();
        // If no box had appeared, the list would be empty and fail here.
        QCOMPARE(shown, texts);
        QCOMPARE(caption, QStringLiteral("Quadrillo Centralino"));
    }

    void desktopTitlesNameTheWindow()
    {
        installDesktopWindowTitles(*qApp);
        QDialog window;
        window.setWindowTitle(QStringLiteral("Gestione Soci"));
        // The window handle is null until the native window has been created, which show() does.
        window.show();
        QCOMPARE(window.windowHandle()->title(), QString::fromUtf8("Quadrillo — Gestione Soci"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Gestione Soci"));   // the caption itself stays
        window.setWindowTitle(QStringLiteral("Modifica Missione (500)"));
        QCOMPARE(window.windowHandle()->title(), QString::fromUtf8("Quadrillo — Modifica Missione (500)"));

        // A caption that already holds the program's name comes back as it is, and an empty one
        // becomes the name alone, without a dash.
        const std::pair<const char *, const char *> cases[] = {
            {"Quadrillo - Croce Verde", "Quadrillo - Croce Verde"},
            {"Manuale Quadrillo", "Manuale Quadrillo"},
            {"Quadrillo", "Quadrillo"},   // a window of no known name
            {"", "Quadrillo"},
        };
        for (const auto &[caption, title] : cases) {
            window.setWindowTitle(QString::fromUtf8(caption));
            QCOMPARE(desktopWindowTitle(window), QString::fromUtf8(title));
        }
    }
};

// Creates the QApplication that qApp refers to in initTestCase.
QTEST_MAIN(ShellTextsTest)
#include "test_shell_texts.moc"
