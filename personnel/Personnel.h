#pragma once
// The owner of the personnel register's tables: `personale`, its code tables
// (qualifiche_soccorritori, qualifiche_autisti, sq_feriale, sq_festivi) and
// its side records (rubrica, vaccinazioni, vestiario, corsi). Every statement
// on them outside the main data module's shared lists is here; the other
// files take the statements and pieces below. A piece is a fragment another
// owner puts into its own statement (a join, a sub-query); its parameters are
// still bound by the caller, never pasted.
#include "personnel/TextSearch.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace quadrillo {

class Connection;

struct DirectoryCriteria {
    QString text;             // "Nominativo o matricola"
    // Keys chosen in the five lookups; null = any.
    QVariant idQualifica, idAutista, idFeriale, idFestivo, idPosizione;
    bool nonDisponibile = false;    // "Stato:" "NON DISPONIBILE" (default "DISPONIBILE")
    bool daeOperator = false;       // "Operatore D.A.E."
    bool ecgOperator = false;       // "Operatore E.C.G."
    bool fullShift = true;          // "Turno Completo": shown, not part of the search
    bool excludeInService = false;  // "Escludi: " "Personale in servizio"
    bool excludeOnLeave = true;     // "Escludi: " "Personale in aspettativa"
};

struct DirectoryQuery {
    QString sql;
    QVariantMap binds;
};

class Personnel {
public:
    explicit Personnel(Connection &connection) : m_db(connection) {}

    // ---- lists
    // The list of "Gestione Personale" (alias v): id_volontario, matricola,
    // nominativo, qualifica, autista, dimiss, aspett. `condition` (on v.*) may
    // be empty.
    static QString listSql(const QString &condition = {});
    // The list's condition for the exclusions ticked (empty for none).
    static QString listExclusions(bool excludeOnLeave, bool excludeResigned);
    // The list's condition for what the operator typed: a staff number or a
    // part of a name.
    static TextCondition listSearch(const QString &text);
    // Vaccinations expired before today of people not resigned: id_volontario,
    // nominativo, `vaccinazione scaduta`, data_effettuata, data_scadenza.
    static QString expiredVaccinationsSql();
    // The directory search ("Ricerca Personale & Rubrica Telefonica"), every
    // value chosen or typed bound: id_volontario, matricola, nominativo,
    // email, sede, autista, soccorritore, rapporto, feriale, festivo, dae, ecg.
    static DirectoryQuery directoryQuery(const DirectoryCriteria &criteria);
    // The phone numbers of person :id_volontario, in the order entered.
    static QString phoneNumbersSql();
    // People neither resigned nor on leave, by name: id_volontario,
    // nominativo, dae (the drop-downs of crews and dispatchers).
    static QString activeVolunteersSql();
    // Every named person with the rescuer grade, by name: nominativo, grado.
    static QString namesWithGradeSql();

    // Mobile numbers of the address book ("CELL", not "BREVE"): id,
    // nominativo, descrizione, numero, ordered by id. With a team, only the
    // members of weekday (holiday) team :value.
    enum class Team { Any, Weekday, Holiday };
    static QString mobileNumbersSql(Team team = Team::Any);

    // ---- pieces for other owners' statements
    // "JOIN personale <alias> ON <alias>.matricola = <matricolaColumn>".
    static QString joinByMatricola(const QString &alias, const QString &matricolaColumn);
    // People neither resigned nor on leave whose card number is not among
    // `excludedMatricole` (a sub-query): matricola, nominativo, by matricola.
    static QString activeNotAmongSql(const QString &excludedMatricole);
    // A condition true when the person with card number :<matricolaParam>
    // is named in one of `nameColumns` (the crews name people by nominativo).
    static QString matricolaNamedIn(const QString &matricolaParam, const QStringList &nameColumns);

    // ---- named operations
    // Highest card number + 1, or 1 on an empty register.
    int nextMatricola();
    // The mobile numbers of the members of a weekday or holiday team.
    QStringList teamMobileNumbers(Team team, const QVariant &teamKey);

private:
    Connection &m_db;
};

} // namespace quadrillo
