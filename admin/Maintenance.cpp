#include "admin/Maintenance.h"

#include "data/Connection.h"

#include <QSqlQuery>

namespace quadrillo {

std::vector<SheetGap> findMissingNumbers(Connection &connection)
{
    std::vector<SheetGap> missing;
    QSqlQuery rows = connection.exec(QStringLiteral("SELECT id_servizio, num FROM servizi ORDER BY num ASC"));
    int expected = 1;
    while (rows.next()) {
        const int id = rows.value(0).toInt();
        const int num = rows.value(1).toInt();
        for (int gap = expected; gap < num; ++gap)
            missing.push_back({gap, id});
        if (num + 1 > expected)
            expected = num + 1;
    }
    return missing;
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
        for (const SheetGap &gap : missing) {
            const QVariantMap num{{QStringLiteral("num"), gap.num}};
            if (connection.scalar(QStringLiteral("SELECT COUNT(*) FROM servizi WHERE num = :num"), num).toInt() > 0)
                continue;
            connection.exec(QStringLiteral("INSERT INTO servizi (num, centralino, note, tipo, deleted, vnote) "
                                           "VALUES (:num, 'SYSTEM', 'RIALLINEAMENTO NUMERO SERVIZI', "
                                           "'RIALLINEAMENTO', 1, 'True')"),
                            num);
            ++inserted;
        }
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
    connection.transaction([&] {
        for (const QString &table : registerTables())
            connection.exec(QStringLiteral("DELETE FROM %1").arg(table));   // fixed names above
        connection.exec(QStringLiteral("INSERT INTO sequence (id) VALUES (0)"));
    });
}

} // namespace quadrillo
