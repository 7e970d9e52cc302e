/*
 * Reads and changes rows of the street table through a connection that the class holds by
 * reference and so must not outlive. The searches turn result rows into plain structs that no
 * longer depend on the query, and values reach the SQL as named parameters, not as joined text.
 * Changing a note takes two statements: the write, then a check that the row exists.
 */
#include "shell/StreetRegister.h"

#include "data/Connection.h"
#include "data/Errors.h"

#include <QSqlQuery>
#include <QVariant>

namespace quadrillo {

QList<StreetRow> StreetRegister::find(const QString &town, const QString &street, const QString &province)
{
    // Blanks at both ends go first: " Via Roma " becomes "%Via Roma%". An empty text becomes "%%",
    // which matches every value but NULL, so it does not narrow the search.
    auto pattern = [](const QString &text) { return QStringLiteral("%") + text.trimmed() + QStringLiteral("%"); };
    QSqlQuery query = m_connection.exec(
        QStringLiteral("SELECT id, provincia, citta, CAP, via, tavola, cord, ortelio, note FROM ortelio "
                       "WHERE citta LIKE :comune AND via LIKE :indirizzo AND provincia LIKE :provincia "
                       "ORDER BY id"),
        {{QStringLiteral("comune"), pattern(town)},
         {QStringLiteral("indirizzo"), pattern(street)},
         {QStringLiteral("provincia"), pattern(province)}});
    QList<StreetRow> rows;
    while (query.next()) {
        StreetRow row;
        // The numbers follow the column order of the SELECT, so a column moved there must be moved
        // here too.
        row.id = query.value(0).toInt();
        row.provincia = query.value(1).toString();
        row.citta = query.value(2).toString();
        row.cap = query.value(3).toString();
        row.via = query.value(4).toString();
        row.tavola = query.value(5).toString();
        row.cord = query.value(6).toString();
        row.ortelio = query.value(7).toString();
        row.note = query.value(8).toString();
        rows.append(row);
    }
    return rows;
}

std::optional<TownDetails> StreetRegister::townDetails(const QString &town)
{
    QSqlQuery query = m_connection.exec(
        QStringLiteral("SELECT citta, provincia, CAP FROM ortelio WHERE citta = :citta GROUP BY citta"),
        {{QStringLiteral("citta"), town}});
    if (!query.next())
        return std::nullopt;
    // Copied out before the next call of next(), which moves the query off this row; a second row
    // then discards the copy.
    TownDetails details{query.value(1).toString(), query.value(2).toString()};
    if (query.next())
        return std::nullopt;   // only one answer is taken over
    return details;
}

void StreetRegister::updateNote(int id, const QString &note)
{
    m_connection.exec(QStringLiteral("UPDATE ortelio SET note = :note WHERE id = :id"),
                      {{QStringLiteral("note"), note}, {QStringLiteral("id"), id}});
    // The server counts only changed rows; a note saved unchanged is no failure.
    if (!m_connection.scalar(QStringLiteral("SELECT 1 FROM ortelio WHERE id = :id"), {{QStringLiteral("id"), id}})
             .isValid())
        throw Error(QStringLiteral("La strada non esiste più nello stradario."));
}

QString StreetRegister::caption(bool open, qsizetype count)
{
    // The count plays no part while no look-up is open.
    if (!open)
        return QStringLiteral("Ortelio");
    if (count == 0)
        return QStringLiteral("Ortelio (nessuna strada)");
    if (count == 1)
        return QStringLiteral("Ortelio (1 strada)");
    return QStringLiteral("Ortelio (%1 strade)").arg(count);
}

} // namespace quadrillo
