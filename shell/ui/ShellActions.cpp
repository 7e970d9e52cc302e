// The shell's own windows in the registry: the dashboard's feed refresh, the
// section password window,
// "Cambio Password", the search, the manual, "Informazioni su", the feed prints,
// the streets and maps window and the wall board "Tabellone".
#include "data/ModServ.h"
#include "data/ui/ScreenFit.h"
#include "shell/ui/Extensions.h"
#include "shell/ui/FeedBand.h"
#include "shell/ui/FrmAuto.h"
#include "shell/ui/FrmChangePassword.h"
#include "shell/ui/FrmFind.h"
#include "shell/ui/FrmMain.h"
#include "shell/ui/FrmManuale.h"
#include "shell/ui/FrmPassword.h"
#include "shell/ui/FrmStrade.h"
#include "shell/ui/FrmTabellone.h"
#include "shell/ui/frmAbout.h"

#include <QGuiApplication>
#include <QScreen>

namespace quadrillo {
namespace {

// Shows the street window and brings it to the front before returning it, so the entries below
// that look for a place act on a window already on screen. show() comes first because
// activateWindow() has no effect on a hidden window.
FrmStrade &shownStreetWindow(QWidget &origin)
{
    QWidget *main = FrmAuto::instance();
    // Without a main window, the top-level window of the widget that asked takes its place, so the
    // reference has a widget to bind to.
    FrmStrade &window = FrmStrade::ensureInstance(ModServ::instance(), main ? *main : *origin.window());
    window.show();
    window.raise();
    window.activateWindow();
    return window;
}

// The main menu's feed prints: a title and the feed's configured address.
bool registerFeedPrint(const QString &key, const char *title, QString HeldSettings::*address)
{
    // The lambda keeps a pointer to the settings member, not the address text: the setting is read
    // at each print, so a changed address counts from the next one. The title is kept as a bare
    // pointer and must outlive the registration, as the string literals passed below do. Without a
    // dashboard nothing happens.
    return registerAction(key, [title, address](QWidget &) {
        if (FrmMain *dashboard = FrmMain::instance())
            dashboard->feeds().PrintFeedRss(QString::fromUtf8(title), ModServ::instance().settings.*address);
    });
}

// The board goes full screen on a screen of its own when there is one.
void showBoard(QWidget &origin)
{
    FrmTabellone &board = FrmTabellone::ensureInstance(ModServ::instance(), nullptr);
    const QScreen *desk = origin.window()->screen();
    QScreen *own = nullptr;
    for (QScreen *screen : QGuiApplication::screens())
        if (screen != desk) {
            // The first screen other than the desk's wins: with screens A, B and C and the desk on
            // B, the board gets A. With B alone, `own` stays null.
            own = screen;
            break;
        }
    showFullScreenOn(&board, own);
    board.raise();
}

// The registrations run as a side effect of initialising this constant, so code outside the
// lambdas must not count on a running application. && goes from left to right and stops at the
// first false: an entry that fails leaves those after it unregistered.
const bool registered =
    registerAction(MainAction::Tabellone, showBoard) &&
    registerAction(Hook::RefreshMainMapMenus,
                   [](QWidget &) {
                       if (FrmAuto *main = FrmAuto::instance())
                           main->fillMapMenus();
                   }) &&
    registerAssociationNameViewer([](const QString &name) {
        // The two windows are tested separately, so a new name reaches whichever of them exists.
        if (FrmAuto *main = FrmAuto::instance())
            main->applyAssociationName(name);
        if (FrmTabellone *board = FrmTabellone::instance())
            board->showAssociationName(name);
    }) &&
    registerAction(Hook::RefreshFeeds,
                   [](QWidget &) {
                       if (FrmMain *dashboard = FrmMain::instance())
                           dashboard->feeds().RefreshRss();
                   }) &&
    registerFeedPrint(MainAction::StampaOspedali, "Segnalazioni ospedaliere 118Raravo", &HeldSettings::feedOspedali) &&
    registerFeedPrint(MainAction::StampaNews, "News 118Raravo", &HeldSettings::feedNews) &&
    registerFeedPrint(MainAction::StampaTraffico, "Info Traffico 118Raravo", &HeldSettings::feedTraffico) &&
    registerAction(MainAction::CambioPassword,
                   [](QWidget &origin) { FrmChangePassword::ensureInstance(ModServ::instance(), origin.window()).exec(); }) &&
    registerAction(MainAction::Search, [](QWidget &origin) {
        FrmFind &window = FrmFind::ensureInstance(ModServ::instance().connection().settings(), &origin);
        window.clear();   // every showing starts with an empty grid
        window.exec();
    }) &&
    registerAction(MainAction::Manual, [](QWidget &origin) {
        // show() returns at once, unlike the exec() used for the search; the two calls after it
        // bring forward a manual already open behind other windows.
        FrmManuale &window = FrmManuale::ensureInstance(&origin);
        window.show();
        window.raise();
        window.activateWindow();
    }) &&
    registerAction(MainAction::About, [](QWidget &origin) {
        // The version and the parent count only when this call creates the box; an existing one is
        // shown again as it was built.
        frmAbout::ensureInstance(ModServ::instance().VersionNumber(), &origin).exec();
    }) &&
    registerAction(MainAction::Mappa, [](QWidget &origin) { shownStreetWindow(origin); }) &&
    registerAction(MainAction::TrovaSede,
                   [](QWidget &origin) { shownStreetWindow(origin).TrovaSede(); }) &&
    registerAction(Hook::RefreshStreetMapMenus,
                   [](QWidget &) {
                       // A refresh does not open the street window: with none there, it does
                       // nothing.
                       if (FrmStrade *window = FrmStrade::instance())
                           window->refreshMapMenus();
                   }) &&
    registerCoordinatesViewer([](QWidget &origin, const QString &latitude, const QString &longitude) {
        shownStreetWindow(origin).IndividuaCoordinate(latitude, longitude);
    }) &&
    registerAddressLocator([](QWidget &origin, const QString &town, const QString &province, const QString &street) {
        shownStreetWindow(origin).IndividuaSuMappa(town, province, street);
    });

} // namespace
} // namespace quadrillo
