/*
 * Checks and repairs the numbering of the service sheets and empties the register, leaving the SQL
 * to the classes that own the tables. findMissingNumbers() yields the gaps that
 * insertPlaceholders() later fills, while the text functions word the results for display. Both
 * writing functions run inside one transaction.
 */
#include "admin/Maintenance.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "fleet/VehiclePeriods.h"
#include "personnel/Attendance.h"
#include "services/ServiceRecords.h"

#include <QSqlQuery>

namespace quadrillo {

std::vector<SheetGap> findMissingNumbers(Connection &connection)
{
    std::vector<SheetGap> missing;
    int expected = 1;
    for (const NumberedService &service : ServiceRecords(connection).servicesByNumber()) {
        for (int gap = expected; gap < service.num; ++gap)
            missing.push_back({gap, service.id});
        // Only a higher number moves the expectation. For 1, 2, 5, 5, 7 the first 5 reports 3 and
        // 4 with its id, the second 5 reports nothing, and 7 reports 6.
        if (service.num + 1 > expected)
            expected = service.num + 1;
    }
    return missing;
}

std::vector<RepeatedSheet> findRepeatedNumbers(Connection &connection)
{
    std::vector<RepeatedSheet> repeats;
    for (const NumberedService &service : ServiceRecords(connection).repeatedNumbers())
        repeats.push_back({service.num, service.repeat, service.id});
    return repeats;
}

QString repeatedSheetsHeading()
{
    return QStringLiteral("Schede con numero ripetuto nel vecchio registro (convertite, non sono errori):");
}

QString repeatedSheetLine(const RepeatedSheet &repeat)
{
    // repeat counts from 1 for the second holder of a number, hence the +1: repeat 1 prints "la
    // 2ª".
    return QStringLiteral("Scheda numero %1, la %2ª con lo stesso numero (id %3)").arg(repeat.num).arg(repeat.repeat + 1).arg(repeat.id);
}

QString sheetGapLine(const SheetGap &missing)
{
    return QStringLiteral("Manca la scheda numero: %1 (Vicino all'id %2)").arg(missing.num).arg(missing.nextId);
}

QString checkSummary(bool anyMissing)
{
    return anyMissing ? QStringLiteral("I numeri di schede non sono sequenziali, si consiglia di correggere l'errore")
                      : QStringLiteral("Non sono stati rilevati problemi.");
}

int insertPlaceholders(Connection &connection, const std::vector<SheetGap> &missing)
{
    int inserted = 0;
    connection.transaction([&] {
        ServiceRecords services(connection);
        // Only numbers really stored are counted, so the result can be lower than the size of the
        // list.
        for (const SheetGap &gap : missing)
            if (services.insertPlaceholder(gap.num))
                ++inserted;
    });
    return inserted;
}

QStringList registerTables()
{
    // resetRegister() does not walk this list but calls the owners, so a change in what is emptied
    // belongs in both places.
    return {QStringLiteral("trasport"),
            QStringLiteral("servizi"),
            QStringLiteral("sequence"),
            QStringLiteral("orari_disponibilita_equipaggio"),
            QStringLiteral("orari_disponibilita_mezzi"),
            QStringLiteral("orari_presenza_personale")};
}

void resetRegister(Connection &connection)
{
    // DELETE rather than TRUNCATE: it stays inside the transaction, so a
    // failure leaves the register whole, and needs no DROP right.
    connection.transaction([&] {
        ServiceRecords(connection).emptyRegister();
        VehiclePeriods(connection).emptyAll();
        clearAttendance(connection);
    });
}

} // namespace quadrillo
