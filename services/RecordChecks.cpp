/*
 * Decides whether a record may be saved by testing its fields in a fixed order and returning the
 * first failure, or nullopt when all pass. The service code and the outcome select which tests
 * apply; the first twenty sit in a table, and two more follow because they need the caller's
 * confirmation or the number of persons. The record is reached only through the field function, so
 * nothing here depends on where the values are stored or changes them.
 */
#include "services/RecordChecks.h"

#include "services/ServiceCodes.h"

namespace quadrillo {

bool isBlank(const QVariant &value)
{
    // A zero is not blank: km = 0 passes the table's last row and reaches the question further
    // down.
    return value.isNull() || !value.isValid() || value.toString().trimmed().isEmpty();
}

std::optional<FailedCheck> firstFailingCheck(const RecordField &field, int cod, int transported, const Confirm &confirm)
{
    const ServiceCode *code = serviceCode(cod);
    // A code that is not listed skips the mission checks but still has to meet the destination and
    // person checks.
    const bool mission = code && code->missionChecks;
    const bool destination = !code || code->needsDestination;
    const bool person = !code || code->needsTransported;
    const QString stato = field(QStringLiteral("stato")).toString();
    const bool regolare = stato == OutcomeRegolare;
    auto blank = [&](const char *name) { return isBlank(field(QLatin1String(name))); };

    const QString attention = QStringLiteral("Attenzione!\r\n");
    const QString crew = attention + QStringLiteral("Equipaggio non completo, manca ");
    const QString times = attention + QStringLiteral("Non sono stati inseriti degli orari: ");
    const QString colour = attention + QStringLiteral("Non è stato inserito il Codice");

    struct Check {
        bool applies;
        bool fails;
        QString message;
    };
    // The position of a row is its check number, so a row added in the middle shifts those after
    // it, and one added at the end collides with the fixed 21. All rows are evaluated while the
    // table is built, so fields are read even for checks that do not apply. The order also picks
    // the message: a mission without outcome and on-scene time stops at 11, the outcome, and not
    // at 12.
    const Check checks[] = {
        {true, blank("mezzo"), attention + QStringLiteral("Nessun mezzo selezionato")},
        {true, blank("centralino"), crew + QStringLiteral("il centralino")},
        {true, blank("autista"), crew + QStringLiteral("l'autista")},
        {true, blank("luogo") || blank("luogo_citta"), attention + QStringLiteral("Dati partenza mancanti o incompleti")},
        {true, blank("motivo"), attention + QStringLiteral("Motivo invio/tipo di evento non specificato")},
        {true, blank("cliente"), attention + QStringLiteral("Cliente/Convenzione non inseriti")},
        {mission, blank("cs"), crew + QStringLiteral("il Capo Servizio")},
        {mission, blank("milite"), crew + QStringLiteral("il Milite/Soccorritore")},
        {mission, blank("num118"), attention + QStringLiteral("Numero di missione 118 mancante")},
        {mission, blank("ora_part"), times + QStringLiteral("Ora in partenza")},
        {mission, blank("stato"), QStringLiteral("Inserire un esito per la missione")},
        {mission && stato != OutcomeInterrotta, blank("ora_posto"), times + QStringLiteral("Ora in posto")},
        {mission && regolare, blank("ora_caric"), times + QStringLiteral("Ora caricato")},
        {mission && regolare, blank("ora_dest"), times + QStringLiteral("Ora in attesa")},
        {mission, blank("ora_lib"), times + QStringLiteral("Ora in libero")},
        {mission, blank("trasp_a"), colour + QStringLiteral(" Invio.")},
        {mission && regolare, blank("trasp_r"), colour + QStringLiteral(" Trasporto.")},
        {true, blank("ora_fine"), times + QStringLiteral("Ora di fine")},
        {destination && regolare, blank("destinaz") || blank("destinaz_citta"),
         attention + QStringLiteral("Dati destinazione mancanti o incompleti")},
        {true, blank("km"), attention + QStringLiteral("KM mancanti")},
    };
    int number = 0;
    for (const Check &check : checks) {
        // Counted for skipped rows too, so a check has the same number for every service code.
        ++number;
        if (check.applies && check.fails)
            return FailedCheck{number, check.message, false};
    }
    // 21: no kilometres driven is allowed, on confirmation.
    const QString kmQuestion = attention + QStringLiteral("Il valore dei KM percorsi e uguale a zero, continuare?");
    // A blank km has already stopped at check 20. The && keeps confirm from being called unless km
    // reads as zero, and after a yes the person check still runs.
    if (field(QStringLiteral("km")).toInt() == 0 && !confirm(kmQuestion))
        return FailedCheck{21, kmQuestion, true};
    // Comes after the question, so the user may confirm zero kilometres and still be stopped for a
    // missing person.
    if (person && regolare && transported == 0)
        return FailedCheck{22, QStringLiteral("Inserire i dati della persona trasportata."), false};
    return std::nullopt;
}

} // namespace quadrillo
