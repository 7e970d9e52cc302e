/*
 * Adds a service row for a number typed by hand. insert() checks the text, then the type, then
 * whether the number is taken, and last asks for confirmation if it lies above the counter; a
 * failed step returns false before anything is inserted.
 */
#include "services/MissingNumber.h"

#include "data/CodeTables.h"
#include "data/Connection.h"
#include "data/Prompt.h"
#include "services/ServiceRecords.h"

#include <QRegularExpression>

namespace quadrillo {

QString MissingNumber::typesSql()
{
    return CodeTables::serviceTypesByIdSql();
}

QString MissingNumber::dispatchersSql()
{
    return QStringLiteral("SELECT id_volontario, nominativo FROM personale WHERE dimiss=0 AND aspett=0 ORDER BY nominativo");
}

bool MissingNumber::insert(const QString &typed, const QVariant &tipo, const QVariant &centralino, const QDate &today)
{
    const QString text = typed.trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    // Nine digits at most always fit an int, so toInt() cannot overflow; the second test refuses
    // "000".
    if (!digits.match(text).hasMatch() || text.toInt() <= 0) {
        showWarning(QStringLiteral("Il numero di missione deve essere composto solo da cifre."));
        return false;
    }
    if (tipo.toString().trimmed().isEmpty()) {
        showWarning(QStringLiteral("Selezionare la tipologia del servizio."));
        return false;
    }
    const int num = text.toInt();
    ServiceRecords records(m_db);
    if (records.numberUsed(num)) {
        showError(QStringLiteral("Esiste già una missione con il numero: ") + text);
        return false;
    }
    // With a counter at 120, typing 120 or less goes straight on, while 121 asks first.
    if (records.lastDrawnNumber() < num) {
        const PromptAnswer answer = prompter().show(
            {PromptKind::Warning, {},
             QStringLiteral("Il numero di missione inserito è più alto dell'ultimo generato, sicuro di voler proseguire?"),
             PromptButtons::YesNo});
        if (answer != PromptAnswer::Yes)
            return false;
    }
    // `centralino` is passed on unchecked, unlike the type.
    records.insertHandNumbered(num, today, centralino, tipo);
    return true;
}

} // namespace quadrillo
