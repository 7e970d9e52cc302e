// The long-lived windows are created at their first opening, not at
// start-up: after start-up none of them exists, and each opens from every
// menu entry, button and key of the main window and of the dashboard that
// opens it, the first time and every time after (the same window).
#include "fleet/ui/frmDispoMezzi.h"
#include "personnel/ui/FrmInsertVol.h"
#include "personnel/ui/FrmTimbraturaManuale.h"
#include "registries/ui/FrmModelli.h"
#include "services/ui/FrmElServ.h"
#include "shell/ui/Application.h"
#include "shell/ui/FrmChangePassword.h"
#include "shell/ui/FrmPassword.h"
#include "tests/support/MainWindowDesk.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <map>

using namespace quadrillo;

namespace {
const std::map<QString, QString> kPasswords = {{QStringLiteral("GESTVOL"), QStringLiteral("personale")},
                                               {QStringLiteral("SOCI"), QStringLiteral("soci")},
                                               {QStringLiteral("ELSERV"), QStringLiteral("servizi")},
                                               {QStringLiteral("ADMIN"), QStringLiteral("admin")}};

// What each entry opens, in turn: a password window is answered with the
// section's password, the last window is closed.
const std::map<QString, QStringList> kMainEntries = {
    {QStringLiteral("acnServiceList"), {QStringLiteral("FrmElServ")}},
    {QStringLiteral("acnModelli"), {QStringLiteral("FrmModelli")}},
    {QStringLiteral("acnDispoMezzi"), {QStringLiteral("frmDispoMezzi")}},
    {QStringLiteral("acnVolunteerMgmt"), {QStringLiteral("FrmPassword"), QStringLiteral("FrmInsertVol")}},
    {QStringLiteral("acnAssociates"), {QStringLiteral("FrmPassword"), QStringLiteral("FrmSoci")}},
    {QStringLiteral("mnuImpostazioni"), {QStringLiteral("FrmPassword"), QStringLiteral("frmImpostazioni")}},
    {QStringLiteral("mnuCambioPassword"), {QStringLiteral("FrmChangePassword")}},
};
const std::map<QString, QStringList> kDashboardEntries = {
    {QStringLiteral("mnuDispoMezzi"), {QStringLiteral("frmDispoMezzi")}},
    {QStringLiteral("mnuDispoPersonale"), {QStringLiteral("frmDispoMezzi")}},
    {QStringLiteral("mnuNuovoIngresso"), {QStringLiteral("FrmTimbraturaManuale")}},
    {QStringLiteral("mnuModificaMissione"), {QStringLiteral("FrmPassword"), QStringLiteral("FrmModificaMissione")}},
};

QString className(const QObject *object)
{
    return QString::fromLatin1(object->metaObject()->className()).section(QStringLiteral("::"), -1);
}

// Runs `route` and answers the modal windows it shows; the classes of the
// windows shown, in order.
QStringList windowsShownBy(const std::function<void()> &route, int expected)
{
    QStringList shown;
    QPointer<QWidget> last;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == last)
            return;
        last = modal;
        shown << className(modal);
        auto *password = qobject_cast<FrmPassword *>(modal);
        if (password && shown.size() < expected) {
            password->passwordBox()->setText(kPasswords.at(ModServ::instance().RequestedSection));
            password->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            dialog->reject();
            if (dialog->isVisible())   // a window that asks before closing: this test only opens it
                dialog->done(QDialog::Rejected);
        }
    });
    poll.start();
    route();
    QTest::qWait(20);   // a window shown after the route returned would be seen too
    poll.stop();
    return shown;
}

// Keys reach a window only while it is the active one (a modal window that
// closed may have left none active).
void activate(QWidget *window)
{
    for (int attempt = 0; QApplication::activeWindow() != window && attempt < 100; ++attempt) {
        window->activateWindow();
        QTest::qWait(10);
    }
}

// A menu entry chosen by keyboard: the menu open, the entry current, Enter.
void chooseFromMenu(QMenu *menu, QAction *entry)
{
    menu->popup(QPoint(10, 10));
    menu->setActiveAction(entry);
    QTest::keyClick(menu, Qt::Key_Return);
}

void collectMenuEntries(QMenu *menu, std::vector<std::pair<QMenu *, QAction *>> &entries)
{
    for (QAction *action : menu->actions()) {
        if (action->menu())
            collectMenuEntries(action->menu(), entries);
        else if (!action->isSeparator())
            entries.emplace_back(menu, action);
    }
}
} // namespace

class FirstUseTest : public QObject {
    Q_OBJECT
    std::shared_ptr<test::ScriptedPrompter> m_prompts;

private slots:
    void initTestCase()
    {
        test::recreateDatabase(true);
        for (const auto &[section, password] : kPasswords)
            test::setSectionPassword(section, password);
        // A row in each dashboard list, for the entries that work on the selected one.
        test::execOnOtherDesk({"INSERT INTO orari_disponibilita_mezzi (inizio, tipo, convenzione, mezzo, stato, posizione) "
                               "VALUES (NOW(), '118', 'H24', 'A1', 'LIBERO', 'SEDE')",
                               "INSERT INTO orari_presenza_personale (matricola, ingresso) SELECT MIN(matricola), NOW() "
                               "FROM personale",
                               "INSERT INTO servizi (num, tipo, data_serv) VALUES (9001, '118', CURDATE())"});
    }
    void init() { m_prompts = test::installScriptedPrompter(); }

    void noLongLivedWindowAtStartUp()
    {
        test::MainWindowDesk desk;
        QVERIFY(FrmMain::instance());
        QVERIFY(!FrmElServ::instance());
        QVERIFY(!FrmModelli::instance());
        QVERIFY(!FrmPassword::instance());
        QVERIFY(!FrmChangePassword::instance());
        QVERIFY(!frmDispoMezzi::instance());
        QVERIFY(!FrmInsertVol::instance());
        QVERIFY(!FrmTimbraturaManuale::instance());
    }

    // Each route to each window: the menu entry by keyboard and by a click
    // (trigger), the button of the column by a click and by Space, the key
    // of the entry.
    void mainWindowEntriesOpenTheirWindows()
    {
        test::MainWindowDesk desk;
        QVERIFY(QTest::qWaitForWindowActive(desk.main.get()));
        std::vector<std::pair<QMenu *, QAction *>> entries;
        for (QAction *top : desk.main->menuBar()->actions())
            if (top->menu())
                collectMenuEntries(top->menu(), entries);
        QSet<QString> reached;
        for (const auto &[menu, action] : entries) {
            const auto expected = kMainEntries.find(action->objectName());
            if (expected == kMainEntries.end())
                continue;
            reached << action->objectName();
            const QString name = action->objectName();
            QCOMPARE(windowsShownBy([&, menu = menu, action = action] { chooseFromMenu(menu, action); },
                                    expected->second.size()),
                     expected->second);
            QCOMPARE(windowsShownBy([action = action] { action->trigger(); }, expected->second.size()),
                     expected->second);
            if (!action->shortcut().isEmpty())
                QCOMPARE(windowsShownBy(
                             [&, action = action] {
                                 activate(desk.main.get());
                                 QTest::keySequence(desk.main.get(), action->shortcut());
                             },
                                        expected->second.size()),
                         expected->second);
        }
        QCOMPARE(reached.size(), int(kMainEntries.size()));

        int buttons = 0;
        for (QToolButton *button : desk.main->findChild<QWidget *>(QStringLiteral("buttonColumn"))->findChildren<QToolButton *>()) {
            const auto expected = kMainEntries.find(button->defaultAction()->objectName());
            if (expected == kMainEntries.end())
                continue;
            ++buttons;
            QCOMPARE(windowsShownBy([button] { button->click(); }, expected->second.size()), expected->second);
            QCOMPARE(windowsShownBy(
                         [button] {
                             button->setFocus();
                             QTest::keyClick(button, Qt::Key_Space);
                         },
                         expected->second.size()),
                     expected->second);
        }
        QCOMPARE(buttons, 5);   // Elenco Servizi, Gestione Modelli, Disponibilità, Gestione Personale, Elenco Soci
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->texts().join(u'\n')));

        // The window is kept: a further opening shows the same one.
        const QPointer<FrmElServ> list = FrmElServ::instance();
        QVERIFY(list);
        windowsShownBy([&] { desk.main->action(QStringLiteral("acnServiceList"))->trigger(); }, 1);
        QCOMPARE(FrmElServ::instance(), list.data());
    }

    // The dashboard's entries: its grids' pop-up menus by keyboard, the
    // entries' keys on the grid and Enter for the grid's default entry.
    void dashboardEntriesOpenTheirWindows()
    {
        test::MainWindowDesk desk;
        QVERIFY(QTest::qWaitForWindowActive(desk.main.get()));
        FrmMain &dashboard = desk.dashboard();
        QTRY_VERIFY(dashboard.list(DashboardGrid::Servizi)->count() > 0);
        QSet<QString> reached;
        for (DashboardGrid grid : {DashboardGrid::Personale, DashboardGrid::Mezzi, DashboardGrid::Servizi}) {
            QTableView *view = dashboard.grid(grid);
            QMenu *menu = dashboard.popupMenu(grid);
            for (QAction *entry : menu->actions()) {
                const auto expected = kDashboardEntries.find(entry->objectName());
                if (expected == kDashboardEntries.end())
                    continue;
                reached << entry->objectName();
                const int count = int(expected->second.size());
                auto onGrid = [&](const std::function<void()> &route) {
                    return [&, route] {
                        activate(desk.main.get());
                        view->setFocus();
                        if (view->model()->rowCount() > 0)
                            view->selectRow(0);
                        route();
                    };
                };
                QCOMPARE(windowsShownBy(onGrid([&] { chooseFromMenu(menu, entry); }), count), expected->second);
                QVERIFY(!entry->shortcut().isEmpty());
                QCOMPARE(windowsShownBy(onGrid([&] { QTest::keySequence(view, entry->shortcut()); }), count),
                         expected->second);
                if (menu->defaultAction() == entry)
                    QCOMPARE(windowsShownBy(onGrid([&] { QTest::keyClick(view, Qt::Key_Return); }), count),
                             expected->second);
            }
        }
        QCOMPARE(reached.size(), int(kDashboardEntries.size()));
        // Every window opened and closed untouched asks nothing, a correction too.
        QVERIFY2(m_prompts->messages.isEmpty(), qPrintable(m_prompts->texts().join(u'\n')));
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    FirstUseTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_shell_first_use.moc"
