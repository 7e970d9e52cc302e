// What a screen-reader user and a keyboard-only operator meet: every window
// the program opens (walked through the main menu and the dashboard's
// entries) names its labels, buttons and inputs by what they show; the code
// drop-downs show and announce words, select by first letter and refuse a
// forbidden code only when it is committed; the dashboard's pictures have
// words; the grids' menus open from the keyboard at the current row; check
// boxes ticked by the program or by assistive technology do what a click
// does; status-bar messages are announced. It runs on a 1366x768 screen:
// every window lies inside it, the 118 record shows every box without
// scrolling; Tab walks round the dashboard from start-up and leaves every
// grid, and the 118 mission is run from start-up by keys alone. Every main
// menu entry opens by its keys, whatever is in front, and no window answers
// one Alt key with two controls.
#include "data/SectionPasswords.h"
#include "data/ui/Accessibility.h"
#include "data/ui/ScreenFit.h"
#include "personnel/ui/FrmInsertVol.h"
#include "services/ui/FrmChiusuraMissione.h"
#include "services/ui/Frame118.h"
#include "services/ui/frmServizi.h"
#include "shell/ui/DashboardModel.h"
#include "shell/ui/FrmAuto.h"
#include "shell/ui/FrmMain.h"
#include "shell/ui/FrmPassword.h"
#include "shell/ui/FrmTabellone.h"
#include "shell/ui/Startup.h"
#include "tests/support/AltKeys.h"
#include "tests/support/LaptopScreen.h"
#include "tests/support/MainWindowDesk.h"
#include "tests/support/TestSupport.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace quadrillo;

namespace {

int number(const QString &sql) { return test::scalarOnOtherDesk(sql).toInt(); }

// Controls whose fixed name is right although it does not repeat what they
// show, by window class and object name.
struct FixedName {
    const char *window;
    const char *control;
    const char *why;
};
const FixedName kFixedNames[] = {
    {"FrmAuto", "TabControl1", "the tab strip is named by its pages"},
};

bool excepted(const QString &window, const QString &control)
{
    for (const FixedName &fixed : kFixedNames)
        if (window == QLatin1String(fixed.window) && control == QLatin1String(fixed.control))
            return true;
    return false;
}

QString className(const QObject *object)
{
    return QString::fromLatin1(object->metaObject()->className()).section(QStringLiteral("::"), -1);
}

bool isInput(QWidget *w)
{
    QWidget *parent = w->parentWidget();
    if (parent && (qobject_cast<QComboBox *>(parent) || qobject_cast<QAbstractSpinBox *>(parent)))
        return false;   // the editor inside a drop-down or spin box
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
           qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w);
}

QString shownText(QWidget *w)
{
    QString text;
    if (auto *label = qobject_cast<QLabel *>(w))
        text = label->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(w))
        text = button->text();
    if (Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    return spokenCaption(text).simplified();
}

// What a screen reader would say wrongly in `window`: a label or button
// whose fixed name hides the text it shows, an input without a name, a
// drop-down named by its value instead of its label.
QStringList namingFaults(QWidget *window)
{
    QStringList faults;
    const QString where = className(window);
    nameDropDownsByLabels(window);
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || excepted(where, w->objectName()))
            continue;
        const QString id = where + QLatin1Char('/') + w->objectName();
        if (isInput(w)) {
            QString name;
            if (auto *combo = qobject_cast<QComboBox *>(w))
                name = combo->accessibleName();   // without one, its value would be its name
            else if (QAccessibleInterface *ai = QAccessible::queryAccessibleInterface(w))
                name = ai->text(QAccessible::Name);
            if (name.trimmed().isEmpty())
                faults << id + QStringLiteral(": input without a name");
            continue;
        }
        if (!qobject_cast<QLabel *>(w) && !qobject_cast<QAbstractButton *>(w))
            continue;
        const QString shown = shownText(w);
        if (!shown.contains(QRegularExpression(QStringLiteral("\\w"))))
            continue;   // a picture or a symbol: its fixed name says what it means
        const QString name = w->accessibleName();
        if (!name.isEmpty() && !name.contains(shown, Qt::CaseInsensitive))
            faults << id + QStringLiteral(": named \"%1\" but shows \"%2\"").arg(name, shown);
    }
    return faults;
}

// A window outside the available screen of the laptop, or larger than it,
// or smaller than its controls need (they would be squeezed over each other
// instead of scrolling).
QStringList placementFaults(QWidget *window)
{
    if (qEnvironmentVariableIsSet("QUADRILLO_TEST_GRABS"))
        window->grab().save(qEnvironmentVariable("QUADRILLO_TEST_GRABS") + u'/' + className(window) + ".png");
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = windowFrame(window);
    QStringList faults;
    if (QLayout *layout = window->layout()) {
        const QSize least = layout->totalMinimumSize();
        if (least.width() > window->width() || least.height() > window->height())
            faults << QStringLiteral("%1: %2x%3, its controls need %4x%5")
                          .arg(className(window))
                          .arg(window->width()).arg(window->height())
                          .arg(least.width()).arg(least.height());
    }
    if (available.contains(frame))
        return faults;
    // A full-screen window (the wall board) covers its whole screen, with no frame.
    if (window->isFullScreen() && window->size() == window->screen()->geometry().size())
        return faults;
    return faults << QStringLiteral("%1: placed at %2,%3 %4x%5 on a %6x%7 screen")
                         .arg(className(window))
                         .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                         .arg(available.width()).arg(available.height());
}

// A date or time box that would take what is typed section by section.
QStringList untypedDates(QWidget *window)
{
    QStringList faults;
    for (QDateTimeEdit *date : window->findChildren<QDateTimeEdit *>())
        if (!date->property("quadrilloTypedDates").toBool())
            faults << className(window) + QLatin1Char('/') + date->objectName() + QStringLiteral(": date box without typed dates");
    return faults;
}

// The shared main-window desk, with a row chosen on the dashboard.
struct Desk : test::MainWindowDesk {
    using MainWindowDesk::MainWindowDesk;
    bool select(DashboardGrid grid, const QString &field, const QString &value) const
    {
        dashboard().RefreshQuery();
        const int row = rowOf(grid, field, value);
        if (row >= 0)
            dashboard().grid(grid)->selectRow(row);
        return row >= 0;
    }
};

// While it lives: types the section password into the password window,
// checks every other modal window that shows, then closes it.
class ModalWalker : public QObject {
public:
    QStringList faults;
    QStringList placement;
    QStringList seen;

    ModalWalker()
    {
        m_timer.setInterval(15);
        connect(&m_timer, &QTimer::timeout, this, &ModalWalker::visit);
        m_timer.start();
    }

private:
    void visit()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (m_busy || !modal || !modal->isVisible())
            return;
        // The Alt-key probe lets events through: no second visit meanwhile.
        QScopedValueRollback busy(m_busy, true);
        if (!m_checked.contains(modal)) {
            m_checked.insert(modal);
            faults << test::altKeyClashes(modal, className(modal));
        }
        if (auto *password = qobject_cast<FrmPassword *>(modal)) {
            if (password->isChecking())
                return;   // visited again once it has answered
            if (m_typedInto != password) {
                m_typedInto = password;
                connect(password, &QDialog::finished, this, &ModalWalker::passwordClosed, Qt::UniqueConnection);
                password->passwordBox()->setText(QStringLiteral("chiave"));
                password->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
            } else {
                password->reject();   // refused
            }
            return;
        }
        if (!m_named.contains(modal)) {
            m_named.insert(modal);
            seen << className(modal);
            faults << namingFaults(modal) << untypedDates(modal);
            placement << placementFaults(modal);
        }
        // Closed as such, whatever the window would ask before closing.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
    }
    QTimer m_timer;
    QSet<QWidget *> m_checked;
    QSet<QWidget *> m_named;
    bool m_busy = false;
    void passwordClosed() { m_typedInto = nullptr; }
    QPointer<FrmPassword> m_typedInto;
};

QSet<QWidget *> shownWindows()
{
    QSet<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown.insert(w);
    return shown;
}

// A vehicle in service for "118" with a crew, waiting at the seat.
void putInService(const QString &mezzo)
{
    test::execOnOtherDesk(
        {QString("INSERT INTO orari_disponibilita_mezzi (inizio, tipo, convenzione, mezzo, stato, posizione) "
                 "VALUES (NOW() - INTERVAL 1 HOUR, '118', 'H24', '%1', 'LIBERO', 'SEDE')")
             .arg(mezzo),
         "INSERT INTO orari_disponibilita_equipaggio (id_orari, autista, cs, milite, milite2, centralino, m_dae, inizio) "
         "SELECT MAX(id_orari), 'BIANCHI LUCA', 'ROSSI MARIO', 'VERDI ANNA', NULL, 'RICCI PAOLO', 'DAE-0412', "
         "NOW() - INTERVAL 1 HOUR FROM orari_disponibilita_mezzi"});
}

Frame118 *newMission(Desk &desk, const QString &mezzo)
{
    if (!desk.select(DashboardGrid::Mezzi, "mezzo", mezzo))
        qFatal("vehicle %s not on the dashboard", qPrintable(mezzo));
    desk.dashboard().entry("mnuNuovaMissione118")->trigger();
    auto *record = qobject_cast<frmServizi *>(desk.tabs()->currentWidget());
    return record ? qobject_cast<Frame118 *>(record->CurrentFrame()) : nullptr;
}

// The path of menus from the menu bar down to `entry` (empty when the bar
// does not hold it).
QList<QMenu *> menuPath(QMenuBar *bar, QAction *entry)
{
    std::function<bool(QMenu *, QList<QMenu *> &)> find = [&](QMenu *menu, QList<QMenu *> &path) {
        path << menu;
        for (QAction *action : menu->actions())
            if (action == entry || (action->menu() && find(action->menu(), path)))
                return true;
        path.removeLast();
        return false;
    };
    QList<QMenu *> path;
    for (QAction *top : bar->actions())
        if (top->menu() && find(top->menu(), path))
            break;
    return path;
}

// Opens the main menu by its Alt key and walks to `entry` with the arrow
// keys, as the operator does: true when the entry is then the current one of
// its open menu. Enter then runs it, Escape leaves the menus.
bool reachByKeys(QMainWindow *window, QAction *entry, QString *why)
{
    const QList<QMenu *> path = menuPath(window->menuBar(), entry);
    if (path.isEmpty())
        return *why = QStringLiteral("not in the menu bar"), false;
    const QKeySequence mnemonic = QKeySequence::mnemonic(path.first()->title());
    if (mnemonic.isEmpty())
        return *why = path.first()->title() + QStringLiteral(": no Alt key"), false;
    for (int attempt = 0; QApplication::activeWindow() != window && attempt < 100; ++attempt) {
        window->activateWindow();
        QTest::qWait(10);
    }
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(focus, Qt::Key(mnemonic[0].key()), mnemonic[0].keyboardModifiers());
    for (int i = 0; i < path.size(); ++i) {
        QMenu *menu = path.at(i);
        if (!QTest::qWaitFor([menu] { return QApplication::activePopupWidget() == menu; }, 1000))
            return *why = spokenCaption(menu->title()) + QStringLiteral(" did not open"), false;
        QAction *target = i + 1 < path.size() ? path.at(i + 1)->menuAction() : entry;
        for (int step = 0; menu->activeAction() != target && step <= menu->actions().size(); ++step)
            QTest::keyClick(menu, Qt::Key_Down);
        if (menu->activeAction() != target)
            return *why = spokenCaption(target->text()) + QStringLiteral(" not reached by the arrow keys"), false;
        if (i + 1 < path.size())
            QTest::keyClick(menu, Qt::Key_Right);
    }
    return true;
}

void leaveMenus()
{
    for (int i = 0; QApplication::activePopupWidget() && i < 10; ++i)
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
}

// Keys pressed where the focus is, as the operator presses them, counted:
// a key (with its modifiers) is one, a typed text is one.
struct KeyPad {
    QWidget *window;
    int count = 0;
    QStringList sequence;

    QWidget *focused() const
    {
        for (int attempt = 0; QApplication::activeWindow() != window && attempt < 100; ++attempt) {
            window->activateWindow();
            QTest::qWait(10);
        }
        return QApplication::focusWidget() ? QApplication::focusWidget() : window;
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ++count;
        sequence << QKeySequence(QKeyCombination(modifiers, key)).toString();
        QTest::keyClick(focused(), key, modifiers);
    }
    void type(const QString &text)
    {
        ++count;
        sequence << QLatin1Char('"') + text + QLatin1Char('"');
        QTest::keyClicks(focused(), text);
    }
    QString focusName() const { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
};
} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
    std::shared_ptr<test::ScriptedPrompter> prompts;

private slots:
    void initTestCase() { installAccessibilityConventions(); }

    void init()
    {
        test::recreateDatabase(true);
        for (const QString &section : sectionCodes())
            test::setSectionPassword(section, QStringLiteral("chiave"));
        prompts = test::installScriptedPrompter();
    }

    // Every window the main menu and the dashboard's entries open, checked
    // as it shows, on the laptop's screen and on a smaller one.
    void everyWindowSaysWhatItShows_data()
    {
        QTest::addColumn<bool>("small");
        QTest::newRow("1366x768") << false;
        QTest::newRow("1280x720") << true;
    }
    void everyWindowSaysWhatItShows()
    {
        QFETCH(bool, small);
        QScreen *screen = small ? test::smallScreen() : QGuiApplication::primaryScreen();
        QVERIFY(screen);
        putInService("A2");
        test::execOnOtherDesk({"INSERT INTO servizi (num, num118, tipo, cliente, mezzo, data_serv, ora_serv, trasp_a, stato, deleted) "
                               "VALUES (7, 'A1', '118', '118', 'A2', CURDATE(), '10.15', 'GIALLO', 'REGOLARE', 0)"});
        Desk desk(screen);
        QVERIFY(QTest::qWaitForWindowActive(desk.main.get()));
        QStringList faults = namingFaults(desk.main.get());
        QStringList placement = placementFaults(desk.main.get());

        // Not opened here: the web views (map, manual), the calculator and
        // the printer dialogs are the platform's, and "Esci" ends the program.
        const QStringList skipped = {"acnMappa", "AcnTrovaSede", "mnuTrovaColonnina", "mnuTrovaOspedale",
                                     "AcnManual", "acnCalc", "mnuStampa", "mnuImpostaStampante",
                                     "mnuStampaOspedali", "mnuStampaNews", "mnuStampaTraffico", "mnuUscita",
                                     "acnNotImplemented"};
        QStringList opened;
        QStringList unreached;
        auto walk = [&](QAction *action, std::function<void()> prepare, bool byKeys) {
            ModalWalker modals;
            if (prepare)
                prepare();
            const QSet<QWidget *> before = shownWindows();
            const int tabs = desk.tabs()->count();
            if (!byKeys) {
                action->trigger();
            } else {
                QSignalSpy ran(action, &QAction::triggered);
                QString why;
                if (reachByKeys(desk.main.get(), action, &why))
                    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
                else
                    unreached << spokenCaption(action->text()) + QStringLiteral(": ") + why;
                leaveMenus();
                if (why.isEmpty() && ran.isEmpty())
                    unreached << spokenCaption(action->text()) + QStringLiteral(": Enter did not run it");
            }
            QTest::qWait(20);
            faults << modals.faults;
            placement << modals.placement;
            opened << modals.seen;
            for (QWidget *w : shownWindows() - before) {
                opened << className(w);
                faults << namingFaults(w) << untypedDates(w) << test::altKeyClashes(w, className(w));
                placement << placementFaults(w);
                w->close();
            }
            while (desk.tabs()->count() > tabs) {
                QWidget *page = desk.tabs()->widget(desk.tabs()->count() - 1);
                opened << className(page);
                faults << namingFaults(page) << untypedDates(page)
                       << test::altKeyClashes(desk.main.get(), QStringLiteral("FrmAuto with ") + className(page));
                delete page;
            }
        };
        // Each entry of the main menu by keys alone: its menu's Alt key, the
        // arrow keys, Enter (or Escape for those not opened here).
        for (QMenu *menu : desk.main->menuBar()->findChildren<QMenu *>()) {
            const QString title = spokenCaption(menu->title());
            const bool webMaps = title.startsWith(QLatin1String("Mappe")) || title.startsWith(QLatin1String("Trova"));
            for (QAction *action : menu->actions()) {
                if (action->menu() || action->isSeparator() || !action->isEnabled())
                    continue;
                if (!webMaps && !skipped.contains(action->objectName())) {
                    walk(action, {}, true);
                    continue;
                }
                QString why;
                if (!reachByKeys(desk.main.get(), action, &why))
                    unreached << spokenCaption(action->text()) + QStringLiteral(": ") + why;
                leaveMenus();
            }
        }
        QVERIFY2(unreached.isEmpty(), qPrintable(unreached.join('\n')));

        const QList<std::pair<DashboardGrid, QStringList>> entries = {
            {DashboardGrid::Mezzi,
             {"mnuDispoMezzi", "mnuModificaEquipaggio", "mnuCambiaColonnina", "mnuModificaStato",
              "mnuFineDisponibilita"}},
            {DashboardGrid::Personale, {"mnuDispoPersonale", "mnuNuovoIngresso"}},
            {DashboardGrid::Servizi, {"mnuVisualizzaMissione", "mnuModificaMissione"}},
        };
        for (const auto &[grid, names] : entries)
            for (const QString &name : names)
                walk(desk.dashboard().entry(name), [&desk, grid = grid] {
                    if (grid == DashboardGrid::Mezzi)
                        desk.select(grid, "mezzo", "A2");
                    else
                        desk.dashboard().grid(grid)->selectRow(0);
                }, false);

        // A 118 record with its values in sight, and its closing summary.
        Frame118 *frame = newMission(desk, "A2");
        QVERIFY(frame);
        faults << namingFaults(desk.tabs()->currentWidget());
        {
            ModalWalker modals;
            frame->showSummary();
            faults << modals.faults;
            opened << modals.seen;
        }
        delete desk.tabs()->currentWidget();

        for (const char *expected : {"FrmInsertVol", "frmDispoMezzi", "FrmModificaStato", "FrmCambiaSostaColonnina",
                                     "FrmStaccoMezzo", "FrmChiusuraMissione", "frmServizi", "FrmModificaMissione"})
            QVERIFY2(opened.contains(QLatin1String(expected)), qPrintable(opened.join(", ")));
        delete FrmTabellone::instance();   // the wall board has no owner: it goes with this desk
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // On the laptop's screen, every window lies inside what it can show.
        placement.removeDuplicates();
        QVERIFY2(placement.isEmpty(), qPrintable(placement.join('\n')));
    }

    // The main window's menus by keys alone whatever is in front, the
    // dashboard or a record of any type: every Alt key is taken once, each
    // menu opens by its own and the arrow keys reach every entry; inside a
    // menu no two entries share a letter.
    void mainMenusByKeysInEveryState()
    {
        putInService("A2");
        Desk desk;
        desk.main->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(desk.main.get()));
        QStringList faults;
        auto check = [&](const QString &state) {
            faults << test::altKeyClashes(desk.main.get(), state);
            for (QMenu *menu : desk.main->menuBar()->findChildren<QMenu *>()) {
                QMap<QString, QString> letters;
                for (QAction *action : menu->actions()) {
                    if (action->isSeparator() || !action->isVisible())
                        continue;
                    const QString letter = QKeySequence::mnemonic(action->text()).toString();
                    if (!letter.isEmpty() && letters.contains(letter))
                        faults << QStringLiteral("%1, menu %2: %3 for %4 and %5")
                                      .arg(state, spokenCaption(menu->title()), letter, letters.value(letter),
                                           spokenCaption(action->text()));
                    letters.insert(letter, spokenCaption(action->text()));
                    if (action->menu() || !action->isEnabled())
                        continue;
                    QString why;
                    if (!reachByKeys(desk.main.get(), action, &why))
                        faults << QStringLiteral("%1: %2: %3").arg(state, spokenCaption(action->text()), why);
                    leaveMenus();
                }
            }
        };
        check(QStringLiteral("dashboard"));
        Frame118 *frame = newMission(desk, "A2");
        QVERIFY(frame);
        auto *record = qobject_cast<frmServizi *>(desk.tabs()->currentWidget());
        auto *type = record->findChild<QComboBox *>("TIPO");
        QStringList types;
        for (int i = 0; i < type->count(); ++i) {
            type->setCurrentIndex(i);
            emit type->activated(i);
            QTest::qWait(10);
            types << type->itemText(i);
            check(QStringLiteral("record ") + type->itemText(i));
        }
        QVERIFY2(types.size() >= 9, qPrintable(types.join(", ")));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        delete record;
    }

    // The code drop-downs of a 118 record: words only, first letter, and a
    // white dispatch code refused when committed, not while walking past.
    void codeDropDownsSpeakWords()
    {
        putInService("A2");
        Desk desk;
        QVERIFY(QTest::qWaitForWindowActive(desk.main.get()));
        Frame118 *frame = newMission(desk, "A2");
        QVERIFY(frame);
        auto *dispatch = frame->findChild<QComboBox *>("TRASP_A");
        auto *outcome = frame->findChild<QComboBox *>("STATO");
        for (QComboBox *combo : {dispatch, outcome, frame->findChild<QComboBox *>("TRASP_R")}) {
            QCOMPARE(combo->model()->columnCount(), 1);
            for (int row = 0; row < combo->count(); ++row)
                QVERIFY2(!combo->itemText(row).at(0).isDigit(), qPrintable(combo->itemText(row)));
        }
        nameDropDownsByLabels(frame);
        QCOMPARE(dispatch->accessibleName(), QStringLiteral("Codice invio"));
        QCOMPARE(outcome->accessibleName(), QStringLiteral("Esito"));

        dispatch->setFocus();
        QTest::keyClicks(dispatch, "g");
        QCOMPARE(dispatch->currentText(), QStringLiteral("GIALLO"));
        QTest::qWait(QApplication::keyboardInputInterval() + 50);   // a new search, not "gv"
        QTest::keyClicks(dispatch, "v");
        QCOMPARE(dispatch->currentText(), QStringLiteral("VERDE"));
        // Walking up to the top passes BIANCO without a word.
        QTest::keyClick(dispatch, Qt::Key_Home);
        QCOMPARE(dispatch->currentText(), QStringLiteral("BIANCO"));
        QTest::keyClick(dispatch, Qt::Key_Down);
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        // Leaving it on BIANCO commits it: refused, removed, focus back.
        QTest::keyClick(dispatch, Qt::Key_Home);
        QTest::keyClick(dispatch, Qt::Key_Tab);
        QTRY_COMPARE(prompts->texts(), QStringList{QStringLiteral("Il codice colore specificato non è valido")});
        QVERIFY(frame->findChild<QComboBox *>("TRASP_A")->currentIndex() < 0);
        QTRY_COMPARE(QApplication::focusWidget(), dispatch);
        // Enter commits a good one at once.
        prompts->clear();
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(dispatch, "r");
        QTest::keyClick(dispatch, Qt::Key_Return);
        QCOMPARE(dispatch->currentText(), QStringLiteral("ROSSO"));
        QVERIFY(prompts->messages.isEmpty());
        delete desk.tabs()->currentWidget();
    }

    // From start-up, Tab and Shift+Tab walk through the buttons, the tab
    // strip and every list of the dashboard, and leave each grid and tree
    // (the walk comes back round to where it started); each list also has
    // its key.
    void tabWalksTheDashboardFromStartUp()
    {
        putInService("A2");
        Desk desk;
        desk.main->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(desk.main.get()));
        FrmMain &dashboard = desk.dashboard();
        QList<QWidget *> lists = {dashboard.grid(DashboardGrid::Personale), dashboard.grid(DashboardGrid::Mezzi),
                                  dashboard.grid(DashboardGrid::Servizi)};
        lists << dashboard.findChild<QWidget *>("TreeSegnalazioni");
        QVERIFY(lists.last());
        QList<QWidget *> stops = lists;
        for (QToolButton *button : desk.main->findChild<QWidget *>("buttonColumn")->findChildren<QToolButton *>())
            stops << button;
        stops << desk.tabs()->tabBar();
        for (const bool forward : {true, false}) {
            KeyPad keys{desk.main.get()};
            QWidget *start = keys.focused();
            QSet<QWidget *> reached;
            for (int i = 0; i < 80; ++i) {
                keys.key(forward ? Qt::Key_Tab : Qt::Key_Backtab);
                reached.insert(QApplication::focusWidget());
                if (QApplication::focusWidget() == start)
                    break;
            }
            QCOMPARE(QApplication::focusWidget(), start);   // round, never caught
            for (QWidget *stop : stops)
                QVERIFY2(reached.contains(stop), qPrintable(stop->objectName() + (forward ? " by Tab" : " by Shift+Tab")));
        }
        // Alt+P, Alt+M, Alt+S, Alt+Z: straight to a list.
        const Qt::Key jumps[] = {Qt::Key_P, Qt::Key_M, Qt::Key_S, Qt::Key_Z};
        KeyPad keys{desk.main.get()};
        for (int i = 0; i < 4; ++i) {
            keys.key(jumps[i], Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), lists.at(i));
        }
        // The grids' headers say what each column holds, blank titles too.
        for (DashboardGrid g : {DashboardGrid::Personale, DashboardGrid::Mezzi, DashboardGrid::Servizi}) {
            QAbstractItemModel *model = dashboard.grid(g)->model();
            for (int column = 0; column < model->columnCount(); ++column) {
                const QString spoken = model->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
                QVERIFY2(spoken.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}|D\\.A"))),
                         qPrintable(model->headerData(column, Qt::Horizontal).toString()));
            }
        }
        QAbstractItemModel *services = dashboard.grid(DashboardGrid::Servizi)->model();
        QStringList heard;
        for (int column = 0; column < services->columnCount(); ++column)
            heard << services->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
        for (const char *word : {"D.A.E.", "Automedica", "Elisoccorso", "Note di servizio"})
            QVERIFY2(heard.contains(QLatin1String(word)), qPrintable(heard.join(", ")));
    }

    // In a 118 record Tab follows the reading order, column by column, top
    // to bottom; the notes take Tab as a move and Ctrl+Tab types one.
    void recordTabFollowsReadingOrder()
    {
        putInService("A2");
        Desk desk;
        desk.main->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(desk.main.get()));
        Frame118 *frame = newMission(desk, "A2");
        QVERIFY(frame);
        QTest::qWait(20);
        const QList<QWidget *> columns = {frame->findChild<QWidget *>("col118a"), frame->findChild<QWidget *>("col118b"),
                                          frame->findChild<QWidget *>("col118c")};
        auto columnOf = [&](QWidget *w) {
            for (int i = 0; i < columns.size(); ++i)
                if (columns.at(i)->isAncestorOf(w))
                    return i;
            return -1;
        };
        KeyPad keys{desk.main.get()};
        auto *first = frame->findChild<QWidget *>("MEZZIATTIVI");
        QVERIFY(first);
        first->setFocus();
        QList<QWidget *> walk;
        for (int i = 0; i < 120 && (walk.isEmpty() || QApplication::focusWidget() != first); ++i) {
            if (frame->isAncestorOf(QApplication::focusWidget()))
                walk << QApplication::focusWidget();
            keys.key(Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), first);
        QStringList faults;
        for (int i = 1; i < walk.size(); ++i) {
            QWidget *a = walk.at(i - 1), *b = walk.at(i);
            const QPoint pa = a->mapTo(frame, QPoint(0, a->height() / 2)), pb = b->mapTo(frame, QPoint(0, b->height() / 2));
            const int ca = columnOf(a), cb = columnOf(b);
            const bool inOrder = ca < cb || (ca == cb && (pb.y() > pa.y() + 4 || (std::abs(pb.y() - pa.y()) <= 4 && pb.x() > pa.x())));
            if (!inOrder)
                faults << a->objectName() + " -> " + b->objectName();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
        for (const char *name : {"ORA_POSTO", "GetMap", "NUM118", "KM", "ORA_FINE", "Note"}) {
            bool found = false;
            for (QWidget *w : walk)
                found = found || w->objectName() == QLatin1String(name);
            QVERIFY2(found, name);
        }
        // The notes: Tab moves on, Ctrl+Tab types a tab.
        auto *notes = frame->findChild<QPlainTextEdit *>("Note");
        notes->setFocus();
        keys.type("a");
        keys.key(Qt::Key_Tab, Qt::ControlModifier);
        keys.type("b");
        QCOMPARE(notes->toPlainText(), QStringLiteral("a\tb"));
        keys.key(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != notes);
        QCOMPARE(notes->toPlainText(), QStringLiteral("a\tb"));
        delete desk.tabs()->currentWidget();
    }

    // A complete 118 mission from start-up by keys alone: the key events go
    // to the focused control, nothing is set directly, and no pop-up takes
    // the focus.
    void mission118ByKeysAlone()
    {
        putInService("A2");
        Desk desk;
        desk.main->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(desk.main.get()));
        const int a2 = number("SELECT MAX(id_orari) FROM orari_disponibilita_mezzi");
        KeyPad keys{desk.main.get()};

        keys.key(Qt::Key_M, Qt::AltModifier);            // "Mezzi Operativi", on the vehicle in service
        QCOMPARE(QApplication::focusWidget(), desk.dashboard().grid(DashboardGrid::Mezzi));
        QCOMPARE(desk.dashboard().list(DashboardGrid::Mezzi)->value("mezzo").toString(), QStringLiteral("A2"));
        keys.key(Qt::Key_Insert);                         // "Nuova missione 118"
        QCOMPARE(desk.tabs()->count(), 2);
        auto *record = qobject_cast<frmServizi *>(desk.tabs()->currentWidget());
        QVERIFY(record);
        const int num = record->getNumeroScheda();
        QCOMPARE(keys.focusName(), QStringLiteral("NUM118"));
        keys.type("a123");
        keys.key(Qt::Key_C, Qt::AltModifier);            // "Codice invio"
        QCOMPARE(keys.focusName(), QStringLiteral("TRASP_A"));
        keys.type("g");
        keys.key(Qt::Key_Z, Qt::AltModifier);            // "Indirizzo"
        QCOMPARE(keys.focusName(), QStringLiteral("INDIRIZZO"));
        keys.type("via roma");
        keys.key(Qt::Key_U, Qt::AltModifier);            // "Comune"
        QCOMPARE(keys.focusName(), QStringLiteral("luogo_citta"));
        keys.type("tradate (va)");
        keys.key(Qt::Key_P, Qt::AltModifier);            // "Tipo di evento"
        QCOMPARE(keys.focusName(), QStringLiteral("MOTIVO"));
        keys.type("malore");
        keys.key(Qt::Key_F6);
        QCOMPARE(test::scalarOnOtherDesk(QString("SELECT stato FROM orari_disponibilita_mezzi WHERE id_orari=%1").arg(a2)).toString(),
                 QStringLiteral("PARTITO"));
        keys.key(Qt::Key_F7);
        keys.key(Qt::Key_I, Qt::AltModifier);            // "Esito"
        QCOMPARE(keys.focusName(), QStringLiteral("STATO"));
        keys.type("n");                                   // NON TRASPORTATO
        keys.key(Qt::Key_F10);
        keys.key(Qt::Key_F11);
        keys.key(Qt::Key_H, Qt::AltModifier);            // "Chilometri"
        QCOMPARE(keys.focusName(), QStringLiteral("KM"));
        keys.type("4");
        keys.key(Qt::Key_B, Qt::AltModifier);            // "Disponibilità"
        QCOMPARE(keys.focusName(), QStringLiteral("POSIZIONE"));
        keys.type("d");                                   // DISPONIBILE IN SEDE
        keys.key(Qt::Key_F12);
        keys.key(Qt::Key_R, Qt::ControlModifier);        // "Registra"

        qInfo().noquote() << "118 mission:" << keys.count << "keys:" << keys.sequence.join(QStringLiteral(", "));
        QVERIFY2(prompts->messages.isEmpty(), qPrintable(prompts->texts().join('\n')));
        QCOMPARE(desk.tabs()->count(), 1);
        QCOMPARE(test::scalarOnOtherDesk(
                     QString("SELECT CONCAT_WS('|', num118, mezzo, cs, trasp_a, luogo, luogo_citta, motivo, stato, trasp_r, km, "
                             "ora_part IS NOT NULL, ora_posto IS NOT NULL, ora_lib IS NOT NULL, ora_rientro IS NOT NULL, "
                             "ora_fine IS NOT NULL) FROM servizi WHERE num=%1").arg(num)).toString(),
                 QStringLiteral("A123|A2|ROSSI MARIO|GIALLO|VIA ROMA|TRADATE (VA)|MALORE|NON TRASPORTATO|BIANCO|4|1|1|1|1|1"));
        QCOMPARE(test::scalarOnOtherDesk(QString("SELECT CONCAT_WS('|', stato, posizione) FROM orari_disponibilita_mezzi "
                                                 "WHERE id_orari=%1").arg(a2)).toString(),
                 QStringLiteral("LIBERO|SEDE"));
        QVERIFY2(keys.count <= 25, qPrintable(keys.sequence.join(", ")));
    }

    // The 118 record on the laptop's screen, the main window maximized as at
    // start-up: every box of the mission in sight without scrolling (the
    // button column folds away while the record is in front), and the
    // dashboard's lists without sideways scrolling.
    void recordFitsTheDeskScreen()
    {
        putInService("A2");
        // Full lists: people present, fifteen services with long words and every flag.
        QStringList fill = {"INSERT INTO orari_presenza_personale (matricola, ingresso) "
                            "SELECT matricola, NOW() - INTERVAL 2 HOUR FROM personale ORDER BY matricola LIMIT 8"};
        for (int num = 1; num <= 15; ++num)
            fill << QString("INSERT INTO servizi (num, num118, tipo, cliente, motivo, data_serv, ora_serv, ora_fine, "
                            "trasp_a, trasp_r, stato, dae, vnote, msa, msaonb, eli, vvf, poliz, msb, deleted) VALUES "
                            "(%1, 'ZZ123456', 'TRASPORTO DISABILI', '118 AGGIUNTIVA', "
                            "'CADUTA ACCIDENTALE DA SCALA IN ABITAZIONE PRIVATA', CURDATE(), '10.15', '11.00', "
                            "'GIALLO', 'VERDE', 'NON TRASPORTATO', 'True', 'True', 'True', 'True', 'True', 'True', "
                            "'True', 'True', %2)").arg(num).arg(num % 4 == 0 ? 1 : 0);
        test::execOnOtherDesk(fill);
        Desk desk;
        desk.main->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(desk.main.get()));
        QTRY_VERIFY(desk.main->frameGeometry().width() >= test::LaptopWidth - 4);
        desk.dashboard().RefreshQuery();
        QCOMPARE(desk.dashboard().list(DashboardGrid::Servizi)->count(), 15);
        QVERIFY(desk.dashboard().list(DashboardGrid::Personale)->count() > 0);
        QTest::qWait(50);
        for (DashboardGrid g : {DashboardGrid::Personale, DashboardGrid::Mezzi, DashboardGrid::Servizi})
            QTRY_VERIFY2(desk.dashboard().grid(g)->horizontalScrollBar()->maximum() == 0,
                         qPrintable(desk.dashboard().grid(g)->objectName()));
        // "Esito" whole, not cut.
        QTableView *services = desk.dashboard().grid(DashboardGrid::Servizi);
        const int esito = desk.dashboard().model(DashboardGrid::Servizi)->columnOf("stato");
        QVERIFY(services->columnWidth(esito) > services->fontMetrics().horizontalAdvance("NON TRASPORTATO"));
        placementFaults(desk.main.get());

        Frame118 *frame = newMission(desk, "A2");
        QVERIFY(frame);
        auto *record = desk.tabs()->currentWidget();
        auto *area = record->findChild<QScrollArea *>("CONTENITORE");
        QVERIFY(area);
        QVERIFY(!desk.main->findChild<QWidget *>("leftColumn")->isVisible());
        // An outcome with a transport shows the most boxes.
        auto *outcome = frame->findChild<QComboBox *>("STATO");
        outcome->setCurrentIndex(outcome->findText("REGOLARE"));
        emit outcome->activated(outcome->currentIndex());
        QTest::qWait(50);
        placementFaults(desk.main.get());
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        QStringList hidden;
        const QRect view = area->viewport()->rect();
        for (QWidget *w : frame->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(frame) || !(isInput(w) || qobject_cast<QAbstractButton *>(w)))
                continue;
            const QRect at(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
            if (!view.contains(at))
                hidden << w->objectName();
        }
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(", ")));
        QCOMPARE(area->verticalScrollBar()->maximum(), 0);
        desk.tabs()->setCurrentIndex(0);
        QVERIFY(desk.main->findChild<QWidget *>("leftColumn")->isVisible());
        delete record;
    }

    // The dashboard: pictures with words, menus and entries by keyboard.
    void dashboardByKeyboard()
    {
        putInService("A2");
        Desk desk;
        QVERIFY(QTest::qWaitForWindowActive(desk.main.get()));
        QVERIFY(desk.select(DashboardGrid::Mezzi, "mezzo", "A2"));
        QTableView *grid = desk.dashboard().grid(DashboardGrid::Mezzi);
        DashboardModel *model = desk.dashboard().model(DashboardGrid::Mezzi);
        const int row = grid->currentIndex().row();
        const QModelIndex state = model->index(row, model->columnOf("stato"));
        const QModelIndex crew = model->index(row, model->columnOf("equipaggio"));
        QCOMPARE(state.data(Qt::AccessibleTextRole).toString(), QStringLiteral("LIBERO"));
        QCOMPARE(state.data(Qt::ToolTipRole).toString(), QStringLiteral("LIBERO"));
        QCOMPARE(crew.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Equipaggio"));
        QCOMPARE(crew.data(Qt::ToolTipRole).toString(), QStringLiteral("Equipaggio"));

        // The grids' menus are read by a screen reader: a named pop-up menu
        // whose entries say their words.
        auto spokenMenu = [](QMenu *menu) {
            QStringList faults;
            QAccessibleInterface *ai = QAccessible::queryAccessibleInterface(menu);
            if (!ai || ai->role() != QAccessible::PopupMenu || ai->text(QAccessible::Name).isEmpty())
                return QStringList{QStringLiteral("menu without a name")};
            const QList<QAction *> entries = menu->actions();
            if (ai->childCount() != entries.size())
                faults << QStringLiteral("%1 entries heard of %2").arg(ai->childCount()).arg(entries.size());
            for (int i = 0; i < ai->childCount() && i < entries.size(); ++i)
                if (ai->child(i)->text(QAccessible::Name) != spokenCaption(entries.at(i)->text()).remove(u'&'))
                    faults << ai->child(i)->text(QAccessible::Name);
            return faults;
        };
        for (DashboardGrid g : {DashboardGrid::Personale, DashboardGrid::Mezzi, DashboardGrid::Servizi}) {
            QMenu *menu = desk.dashboard().popupMenu(g);
            QStringList faults = spokenMenu(menu);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
            QVERIFY(QAccessible::queryAccessibleInterface(menu)->text(QAccessible::Name).startsWith(QLatin1String("Menu ")));
        }

        // Shift+F10 and the Menu key (which the window system hands over as
        // a keyboard context-menu event) open a grid's menu once, at its
        // current row; Escape closes it and the focus is back in the grid.
        const QList<std::pair<QString, std::function<void()>>> presses = {
            {QStringLiteral("Shift+F10"), [grid] { QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier); }},
            {QStringLiteral("Menu"), [grid] {
                 QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, grid->rect().center(),
                                           grid->mapToGlobal(grid->rect().center()));
                 QApplication::sendEvent(grid, &menuKey);
             }},
        };
        for (const auto &[name, press] : presses) {
            QMenu *menu = desk.dashboard().popupMenu(DashboardGrid::Mezzi);
            grid->setFocus();
            int shown = 0;
            QPoint at;
            QTimer closer;
            connect(&closer, &QTimer::timeout, &closer, [&] {
                if (QApplication::activePopupWidget() == menu) {
                    // Opened again by each Escape, it would never end.
                    if (++shown > 3)
                        qFatal("the grid's menu opens again after Escape (%s)", qPrintable(name));
                    at = menu->pos();
                    QTest::keyClick(menu, Qt::Key_Escape);
                }
            });
            closer.start(20);
            press();
            QTest::qWait(300);
            closer.stop();
            QVERIFY2(shown == 1, qPrintable(QStringLiteral("%1 menus for %2").arg(shown).arg(name)));
            QVERIFY(!QApplication::activePopupWidget());
            QCOMPARE(QApplication::focusWidget(), grid);
            QCOMPARE(grid->currentIndex().row(), row);
            const QRect current = grid->visualRect(grid->currentIndex());
            QVERIFY2(std::abs(grid->viewport()->mapFromGlobal(at).y() - current.center().y()) <= current.height(),
                     qPrintable(name));
        }

        // Every entry of every grid menu has a shortcut shown in the menu.
        for (DashboardGrid g : {DashboardGrid::Personale, DashboardGrid::Mezzi, DashboardGrid::Servizi})
            for (QAction *entry : desk.dashboard().popupMenu(g)->actions())
                QVERIFY2(!entry->shortcut().isEmpty() &&
                             desk.dashboard().grid(g)->actions().contains(entry),
                         qPrintable(entry->text()));

    }

    // What depends on a check box follows its state, however it was ticked.
    void checkBoxesFollowTheirState()
    {
        putInService("A2");
        Desk desk;
        QVERIFY(QTest::qWaitForWindowActive(desk.main.get()));
        Frame118 *frame = newMission(desk, "A2");
        QVERIFY(frame);
        auto *outcome = frame->findChild<QComboBox *>("STATO");
        outcome->setCurrentIndex(outcome->findText("REGOLARE"));
        emit outcome->activated(outcome->currentIndex());
        auto *msa = frame->findChild<QCheckBox *>("chkMSA");
        auto *equipe = frame->findChild<QCheckBox *>("chkBoxEquipe");
        QVERIFY(!equipe->isEnabled());
        msa->setChecked(true);
        QVERIFY(equipe->isEnabled());
        QCOMPARE(frame->dm().value("msa").toString(), QStringLiteral("True"));
        msa->setChecked(false);
        QVERIFY(!equipe->isEnabled());
        delete desk.tabs()->currentWidget();

        FrmInsertVol window(*desk.mod);
        window.show();
        window.findChild<QAction *>("acnNew")->trigger();
        auto *licensed = window.findChild<QCheckBox *>("chkPatentato");
        QVERIFY(!window.findChild<QWidget *>("edtPatente")->isEnabled());
        licensed->setChecked(true);
        QVERIFY(window.findChild<QWidget *>("edtPatente")->isEnabled());
        QVERIFY(window.findChild<QWidget *>("cmbAutista")->isEnabled());
        licensed->setChecked(false);
        QVERIFY(!window.findChild<QWidget *>("cmbAutista")->isEnabled());
    }

    // A status-bar message reaches assistive technology.
    void statusMessagesAreAnnounced()
    {
        QMainWindow window;
        window.statusBar();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.statusBar()->showMessage(QStringLiteral("Sono presenti 1 vaccinazioni scadute"));
        QCOMPARE(window.statusBar()->accessibleName(), QStringLiteral("Sono presenti 1 vaccinazioni scadute"));
    }
};

QUADRILLO_TEST_LAPTOP_MAIN(AccessibilityTest)
#include "test_shell_accessibility.moc"
