/*
 * Builds the text keys under which handlers are registered and found: a window prefix, a dot, then
 * an object name. The constants and the look-ups at run time go through the same two functions, so
 * both sides meet only when the object name is spelled identically. Nothing checks a key against
 * an existing action: a misspelled name still compiles and is just a different key. The structs
 * hold static members only and serve as named groups, so no instance is needed.
 */
#pragma once
// Every key of the extension registry (shell/ui/Extensions.h), named once.
// MainAction: the main window's actions and menu entries ("FrmAuto.<object
// name>"); DashboardEntry: the dashboard's pop-up entries ("FrmMain.<object
// name>"). The windows find their handlers by object name with mainActionKey()
// and dashboardEntryKey(); the areas register under these constants.
#include <QString>

namespace quadrillo {

// The name is appended as it is, with no check: "acnSearch" gives "FrmAuto.acnSearch", and an
// empty name gives the bare prefix "FrmAuto.".
inline QString mainActionKey(const QString &objectName)
{
    return QStringLiteral("FrmAuto.") + objectName;
}

// The different prefix keeps equal object names in the two windows apart.
inline QString dashboardEntryKey(const QString &objectName)
{
    return QStringLiteral("FrmMain.") + objectName;
}

// Being static inline, each constant is one object shared by the whole program, however many files
// include this header. The text is put together during static initialisation, so these are not
// compile-time constants and cannot serve as case labels or template arguments.
struct MainAction {
    static inline const QString NewMission = mainActionKey(QStringLiteral("acnNewMission"));
    static inline const QString ServiceList = mainActionKey(QStringLiteral("acnServiceList"));
    static inline const QString VolunteerList = mainActionKey(QStringLiteral("acnVolunteerList"));
    static inline const QString Search = mainActionKey(QStringLiteral("acnSearch"));
    static inline const QString VolunteerMgmt = mainActionKey(QStringLiteral("acnVolunteerMgmt"));
    static inline const QString Associates = mainActionKey(QStringLiteral("acnAssociates"));
    static inline const QString DispoMezzi = mainActionKey(QStringLiteral("acnDispoMezzi"));
    static inline const QString Modelli = mainActionKey(QStringLiteral("acnModelli"));
    static inline const QString Impostazioni = mainActionKey(QStringLiteral("acnImpostazioni"));
    static inline const QString Mappa = mainActionKey(QStringLiteral("acnMappa"));
    // The capital A belongs to the key. QString compares with case, so "acnTrovaSede" would be
    // another key and the handler would not be found.
    static inline const QString TrovaSede = mainActionKey(QStringLiteral("AcnTrovaSede"));
    static inline const QString MangeDB = mainActionKey(QStringLiteral("AcnMangeDB"));
    static inline const QString MissioneMancante = mainActionKey(QStringLiteral("acnMissioneMancante"));
    static inline const QString Sms = mainActionKey(QStringLiteral("AcnSMS"));
    static inline const QString Manual = mainActionKey(QStringLiteral("AcnManual"));
    // The mnu names below share the prefix and the key space of the acn ones; only the object name
    // tells them apart.
    static inline const QString CambioPassword = mainActionKey(QStringLiteral("mnuCambioPassword"));
    static inline const QString GestioneClienti = mainActionKey(QStringLiteral("mnuGestioneClienti"));
    static inline const QString Opzioni = mainActionKey(QStringLiteral("mnuOpzioni"));
    static inline const QString About = mainActionKey(QStringLiteral("mnuAbout"));
    static inline const QString StampaOspedali = mainActionKey(QStringLiteral("mnuStampaOspedali"));
    static inline const QString StampaNews = mainActionKey(QStringLiteral("mnuStampaNews"));
    static inline const QString StampaTraffico = mainActionKey(QStringLiteral("mnuStampaTraffico"));
    static inline const QString Tabellone = mainActionKey(QStringLiteral("acnTabellone"));
};

struct DashboardEntry {
    static inline const QString DispoPersonale = dashboardEntryKey(QStringLiteral("mnuDispoPersonale"));
    static inline const QString NuovoIngresso = dashboardEntryKey(QStringLiteral("mnuNuovoIngresso"));
    static inline const QString UscitaSelezionato = dashboardEntryKey(QStringLiteral("mnuUscitaSelezionato"));
    static inline const QString UscitaTutti = dashboardEntryKey(QStringLiteral("mnuUscitaTutti"));
    // MainAction has a constant of the same name with another key: this one is
    // "FrmMain.mnuDispoMezzi", that one "FrmAuto.acnDispoMezzi". Keep the struct name in front
    // when using either.
    static inline const QString DispoMezzi = dashboardEntryKey(QStringLiteral("mnuDispoMezzi"));
    static inline const QString NuovaMissione118 = dashboardEntryKey(QStringLiteral("mnuNuovaMissione118"));
    static inline const QString ModificaEquipaggio = dashboardEntryKey(QStringLiteral("mnuModificaEquipaggio"));
    static inline const QString CambiaColonnina = dashboardEntryKey(QStringLiteral("mnuCambiaColonnina"));
    static inline const QString ModificaStato = dashboardEntryKey(QStringLiteral("mnuModificaStato"));
    static inline const QString FineDisponibilita = dashboardEntryKey(QStringLiteral("mnuFineDisponibilita"));
    static inline const QString VisualizzaMissione = dashboardEntryKey(QStringLiteral("mnuVisualizzaMissione"));
    static inline const QString ModificaMissione = dashboardEntryKey(QStringLiteral("mnuModificaMissione"));
};

// Hooks one window offers another: re-read the feeds, refill the map menus.
struct Hook {
    // Gives "FrmMain.RefreshRss", in the same key space as the dashboard's entries, so no entry
    // there may take this object name.
    static inline const QString RefreshFeeds = dashboardEntryKey(QStringLiteral("RefreshRss"));
    static inline const QString RefreshMainMapMenus = mainActionKey(QStringLiteral("refreshMapMenus"));
    // Written out whole because neither function adds this prefix. The part after the dot equals
    // that of RefreshMainMapMenus, so the prefix alone separates the two hooks.
    static inline const QString RefreshStreetMapMenus = QStringLiteral("FrmStrade.refreshMapMenus");
};

} // namespace quadrillo
