/*
 * Builds the main window and ties its menus, buttons and tabs to code that other areas register.
 * The constructor shows the splash, opens the shared datasets, then fills the map menus and title
 * and binds the actions, so handlers must be registered before the window is created. The first
 * showEvent puts the dashboard in tab 0 and arms the midnight alarm. Later code relies on that
 * position: tabs after the first count as open service records, which hide the button column while
 * in front and keep the window from closing.
 */
#include "shell/ui/FrmAuto.h"

#include "ui_FrmAuto.h"

#include "data/ErrorHandler.h"
#include "data/Formats.h"
#include "data/ModServ.h"
#include "data/Prompt.h"
#include "data/Utils.h"
#include "data/ui/BandedPainting.h"
#include "data/ui/TabStrip.h"
#include "shell/Calculator.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FrmIntro.h"
#include "shell/ui/FrmMain.h"
#include "shell/ui/Icons.h"
#include "shell/ui/MapMenus.h"
#include "shell/ui/Printing.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QToolButton>

namespace quadrillo {

// Set at the start of the constructor, so code called while the window is still being built can
// already reach it through instance().
FrmAuto *FrmAuto::s_instance = nullptr;

namespace {
// Actions that only a registered handler can perform.
const char *const KeyedActions[] = {
    "acnNewMission",  "acnServiceList",      "acnVolunteerList",   "acnSearch",        "acnVolunteerMgmt",
    "acnAssociates",  "acnDispoMezzi",       "acnModelli",         "acnImpostazioni",  "acnMappa",
    "AcnTrovaSede",   "AcnMangeDB",          "acnMissioneMancante", "AcnSMS",          "AcnManual",
    "mnuCambioPassword", "mnuGestioneClienti", "mnuOpzioni",        "mnuAbout",        "mnuStampaOspedali",
    "mnuStampaNews",  "mnuStampaTraffico",   "acnTabellone",
};
} // namespace

// Each entry must match the object name of an action in the form, upper and lower case included:
// bindToHandler() uses the result of the lookup without a null test.
FrmAuto::FrmAuto(ModServ &mod, QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::FrmAuto>()), m_mod(mod)
{
    s_instance = this;
    m_ui->setupUi(this);
    useBandedPainting(this);   // its group boxes framed without the raster engine's thread pool
    setPictures();
    registerTabStrip(this, m_ui->TabControl1, menuBar());
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setTextFormat(Qt::PlainText);
        // Panels 0 and 1 share the spare width of the status bar; panels 2 and 3 take only what
        // their text needs.
        m_ui->SB->addWidget(m_panels[i], i >= 2 ? 0 : 1);
    }
    m_panels[2]->setText(QStringLiteral("Headline: Not update"));

    // The button column shows the everyday actions.
    const std::pair<QToolButton *, QAction *> buttons[] = {
        {m_ui->btnNewMission, m_ui->acnNewMission},       {m_ui->btnVolunteerList, m_ui->acnVolunteerList},
        {m_ui->btnServiceList, m_ui->acnServiceList},     {m_ui->btnVolunteerMgmt, m_ui->acnVolunteerMgmt},
        {m_ui->btnMappa, m_ui->acnMappa},                 {m_ui->btnAssociates, m_ui->acnAssociates},
        {m_ui->btnModelli, m_ui->acnModelli},             {m_ui->btnDispoMezzi, m_ui->acnDispoMezzi},
        {m_ui->btnSMS, m_ui->AcnSMS},                     {m_ui->btnManual, m_ui->AcnManual},
    };
    // A default action lends the button its text, icon and enabled state, so an action that
    // bindActions() disables later greys out its button too.
    for (const auto &[button, action] : buttons)
        button->setDefaultAction(action);
    // A service record takes the whole width: the button column (whose
    // actions are all in the menus) folds away while a record tab is in front.
    connect(m_ui->TabControl1, &QTabWidget::currentChanged, this,
            [this](int index) { m_ui->leftColumn->setVisible(index <= 0); });

    m_splash = new FrmIntro(this);
    m_splash->show();
    m_splash->SplashUpdate(5);
    // Painted at once, because the event loop gets no chance to do it while OpenDatasets holds the
    // constructor.
    m_splash->repaint();

    m_mod.OpenDatasets(m_splash);
    guarded([this] { fillMapMenus(); });
    guarded([this] {
        applyAssociationName(ReadSetting(m_mod, QStringLiteral("OPTIONS"), QStringLiteral("NOME ASSOCIAZIONE")));
    });
    // Comes after the datasets are open and before the window is shown, so no action can be
    // triggered half bound.
    bindActions();

    connect(&m_clock, &QTimer::timeout, this, &FrmAuto::tick);
    m_clock.start(1000);
    tick();
    m_alarm.setSingleShot(true);
    connect(&m_alarm, &QTimer::timeout, this, &FrmAuto::midnightAlarm);
}

FrmAuto::~FrmAuto()
{
    for (QToolButton *button : findChildren<QToolButton *>())
        if (button->defaultAction())
            button->removeAction(button->defaultAction());
    // The data module may already be gone when the window is destroyed, and m_mod would then refer
    // to a dead object; the datasets are closed only if it still exists.
    if (ModServ::exists())
        m_mod.CloseDatasets();
    clearTabStrip(this);
    // A window created later may have taken over the pointer, which must then stay.
    if (s_instance == this)
        s_instance = nullptr;
}

FrmAuto *FrmAuto::instance()
{
    return s_instance;
}

QTabWidget *FrmAuto::TabControl1() const
{
    return m_ui->TabControl1;
}

QAction *FrmAuto::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

QMenu *FrmAuto::menu(const QString &objectName) const
{
    return findChild<QMenu *>(objectName);
}

QString FrmAuto::todayText() const
{
    return m_ui->oggi->text();
}

// With an empty name the caption is just the program's name, without the dash, and panel 0 is
// blank.
void FrmAuto::applyAssociationName(const QString &name)
{
    setWindowTitle(name.isEmpty() ? QStringLiteral("Quadrillo") : QStringLiteral("Quadrillo - ") + name);
    m_panels[0]->setText(name);
}

// ---------------------------------------------------------------- pictures

void FrmAuto::setPictures()
{
    // Set here, not in the form: the pictures are raw pixels drawn at build
    // time from resources/icons/actions/<name>.svg (shell/ui/Icons.h), which a
    // form cannot name.
    setWindowIcon(programIcon());
    const std::pair<QAction *, const char *> pictures[] = {
        {m_ui->acnNewMission, "nuova_missione"},  {m_ui->acnServiceList, "elenco_servizi"},
        {m_ui->acnVolunteerList, "elenco_personale"}, {m_ui->acnSearch, "ricerche"},
        {m_ui->acnVolunteerMgmt, "gestione_personale"}, {m_ui->acnAssociates, "soci"},
        {m_ui->acnCalc, "calcolatrice"},          {m_ui->acnDispoMezzi, "dispo_mezzi"},
        {m_ui->acnModelli, "modelli"},            {m_ui->acnImpostazioni, "impostazioni"},
        {m_ui->acnMappa, "mappa"},                {m_ui->AcnTrovaSede, "sede"},
        {m_ui->AcnMangeDB, "database"},           {m_ui->acnMissioneMancante, "missione_mancante"},
        {m_ui->AcnSMS, "sms"},                    {m_ui->AcnManual, "manuale"},
        {m_ui->mnuRicercheSql, "ricerche"},       {m_ui->mnuImpostazioni, "impostazioni"},
        {m_ui->mnuImpostaStampante, "stampa"},    {m_ui->mnuUscita, "uscita"},
        {m_ui->mnuCambioPassword, "password"},    {m_ui->mnuGestioneClienti, "clienti"},
        {m_ui->mnuAbout, "info"},
    };
    for (const auto &[action, picture] : pictures)
        action->setIcon(actionIcon(QLatin1String(picture)));
}

// ---------------------------------------------------------------- actions

void FrmAuto::bindActions()
{
    for (const char *name : KeyedActions)
        bindToHandler(action(QLatin1String(name)));

    // What the main window does itself, unless an area registered its own.
    auto own = [this](QAction *action, auto body) {
        if (actionHandler(mainActionKey(action->objectName()))) {
            bindToHandler(action);
            return;
        }
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, [body] { guarded(body); });
    };
    own(m_ui->acnCalc, [] {
        const QString failure = startCalculator();
        if (!failure.isEmpty())
            showWarning(failure);
    });
    own(m_ui->acnNotImplemented, [] { ShowNotImplemented(); });
    own(m_ui->mnuImpostaStampante, [this] { ShowPrinterSetup(this); });
    own(m_ui->mnuUscita, [this] { close(); });

    // Menu entries with a caption of their own for an action.
    mirror(m_ui->mnuRicercheSql, m_ui->acnSearch);
    mirror(m_ui->mnuImpostazioni, m_ui->acnImpostazioni);
}

// The handler is looked up once and a copy kept in the connection; registering another one
// afterwards does not change this window. An action without a handler stays visible but disabled.
void FrmAuto::bindToHandler(QAction *action)
{
    const QString name = action->objectName();
    const ActionHandler handler = actionHandler(mainActionKey(name));
    action->setEnabled(bool(handler));
    if (!handler)
        return;
    const bool sms = name == QLatin1String("AcnSMS");
    connect(action, &QAction::triggered, this, [this, handler, sms] {
        // The setting is read at each click and not when binding, so switching SMS on or off takes
        // effect without rebinding.
        if (sms && !m_mod.settings.smsd) {
            showInformation(QStringLiteral("SMS Disabilitati"));
            return;
        }
        guarded([&] { handler(*this); });
    });
}

// The entry keeps its own caption but follows the target's enabled state through its changed
// signal. Triggering goes through the target, so whatever is bound there runs, the SMS test or
// handler lookup included, and nothing is connected twice.
void FrmAuto::mirror(QAction *entry, QAction *target)
{
    entry->setEnabled(target->isEnabled());
    connect(target, &QAction::changed, entry, [entry, target] { entry->setEnabled(target->isEnabled()); });
    connect(entry, &QAction::triggered, target, &QAction::trigger);
}

// ---------------------------------------------------------------- map menus

void FrmAuto::fillMapMenus()
{
    fillMapMenu(m_ui->mnuTrovaColonnina, QStringLiteral("colonnine"), QStringLiteral("colonnina"));
    fillMapMenu(m_ui->mnuTrovaOspedale, QStringLiteral("ospedali"), QStringLiteral("ospedale"));
}

void FrmAuto::fillMapMenu(QMenu *menu, const QString &table, const QString &column)
{
    fillPlaceMenu(menu, m_mod.connection(), table, column,
                  QStringLiteral("Coordinate non valide, impossibile continuare"), [this](const Coordinates &found) {
                      // The viewer is asked for when a place is picked, not when the menu is
                      // filled, so one registered later still works; with none, picking a place
                      // does nothing.
                      if (CoordinatesViewer show = coordinatesViewer())
                          show(*this, found.latitude, found.longitude);
                  });
}

// ---------------------------------------------------------------- clock

void FrmAuto::tick()
{
    // Shows the system time and not a count of ticks, so a late or lost tick causes no lasting
    // error.
    m_ui->clock->display(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

// Re-arms itself, as the timer is single shot. The date and the wait come from one reading of the
// clock, so they cannot fall on different sides of midnight.
void FrmAuto::midnightAlarm()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_ui->oggi->setText(formatDate(now.date()));
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    // The extra 500 ms lands just past midnight: at 23:59:50 the wait is 10,500 ms. The lower
    // bound applies in the last half second, where 200 ms to go would give 700 and becomes 1000.
    // The upper bound matters on a 25-hour day: the alarm then rings at about 23:00, sets the same
    // date again and waits for the remaining hour.
    m_alarm.start(int(qBound<qint64>(1000, now.msecsTo(midnight) + 500, 24LL * 3600 * 1000)));
}

// ---------------------------------------------------------------- life

void FrmAuto::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Qt also sends this event when the window is shown again, and a second pass would insert
    // another dashboard tab.
    if (m_shown)
        return;
    m_shown = true;
    // Tab 0 holds the dashboard for the whole run.
    QWidget *dashboard = FrmMain::instance();
    if (!dashboard)
        dashboard = new QWidget;   // the dashboard could not be created: the tab stays empty
    m_ui->TabControl1->insertTab(0, dashboard, QStringLiteral("Principale"));
    // Inserting in front of an existing tab leaves that tab current, so the dashboard is selected
    // explicitly.
    m_ui->TabControl1->setCurrentIndex(0);
    dashboard->show();
    midnightAlarm();
}

void FrmAuto::closeEvent(QCloseEvent *event)
{
    // The dashboard accounts for one tab, so a second one means a record is still open. mnuUscita
    // calls close() and therefore meets the same refusal as the window's own close button.
    if (m_ui->TabControl1->count() > 1) {
        prompter().show({PromptKind::Error, {},
                         QStringLiteral("Impossibile chiudere il programma quando ci sono delle missioni attive"),
                         PromptButtons::Cancel});
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace quadrillo
