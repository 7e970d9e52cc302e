#include "admin/Maintenance.h"

#include "data/Connection.h"
#include "data/Errors.h"
#include "personnel/Attendance.h"

#include <QSqlQuery>

namespace quadrillo {

namespace {
RegisterOwners &registered()
{
    static RegisterOwners owners;
    return owners;
}

const RegisterOwners &owners()
{
    const RegisterOwners &held = registered();
    if (!held.servicesByNumber || !held.insertPlaceholder || !held.repeatedNumbers || !held.emptyRegister)
        throw Error(QStringLiteral("Manutenzione del registro non disponibile."));
    return held;
}
} // namespace

bool setRegisterOwners(RegisterOwners owners)
{
    registered() = std::move(owners);
    return true;
}

std::vector<SheetGap> findMissingNumbers(Connection &connection)
{
    std::vector<SheetGap> missing;
    int expected = 1;
    for (const auto &[id, num] : owners().servicesByNumber(connection)) {
        for (int gap = expected; gap < num; ++gap)
            missing.push_back({gap, id});
        if (num + 1 > expected)
            expected = num + 1;
    }
    return missing;
}

std::vector<RepeatedSheet> findRepeatedNumbers(Connection &connection)
{
    return owners().repeatedNumbers(connection);
}

QString repeatedSheetsHeading()
{
    return QStringLiteral("Schede con numero ripetuto nel vecchio registro (convertite, non sono errori):");
}

QString repeatedSheetLine(const RepeatedSheet &repeat)
{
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
    const RegisterOwners &ops = owners();
    int inserted = 0;
    connection.transaction([&] {
        for (const SheetGap &gap : missing)
            if (ops.insertPlaceholder(connection, gap.num))
                ++inserted;
    });
    return inserted;
}

QStringList registerTables()
{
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
    const RegisterOwners &ops = owners();
    connection.transaction([&] {
        ops.emptyRegister(connection);
        clearAttendance(connection);
    });
}

} // namespace quadrillo
