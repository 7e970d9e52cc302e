/*
 * Finds the suggestions for an input field, either from the values stored in a database column or
 * from the lines of a text file. The held settings choose the source at each call and nothing is
 * cached, so a changed setting or file counts from the next call. Database reads pass through one
 * function that checks the column against a fixed list.
 */
#include "services/Suggestions.h"

#include "data/Errors.h"
#include "data/ModServ.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace quadrillo {

namespace {
struct Allowed {
    const char *table;
    const char *column;
};
// A new column taken from the database needs its pair here, or distinctColumnValues refuses it.
const Allowed kAllowed[] = {
    {"servizi", "motivo"},     {"servizi", "luogo_citta"}, {"servizi", "destinaz_citta"}, {"servizi", "destinaz"},
    {"trasport", "nominativo"}, {"trasport", "indirizzo"}, {"trasport", "paese"},         {"trasport", "cap"},
    {"trasport", "datan"},     {"trasport", "luogon"},
};
} // namespace

QStringList distinctColumnValues(const QString &column, const QString &table)
{
    bool allowed = false;
    for (const Allowed &a : kAllowed)
        allowed = allowed || (table == QLatin1String(a.table) && column == QLatin1String(a.column));
    // Table and column names cannot be bound as values and go into the statement text, so the pair
    // must be checked before the statement is built.
    if (!allowed)
        throw Error(QStringLiteral("Suggerimenti non previsti per %1.%2").arg(table, column));
    QSqlQuery query = ModServ::instance().connection().exec(
        QStringLiteral("SELECT %1 FROM %2 GROUP BY %1").arg(column, table));
    QStringList values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

QStringList autoCompleteValues(const QString &column)
{
    const HeldSettings &settings = ModServ::instance().settings;
    if (!settings.autoComplete)
        return {};
    QString source;
    if (column == QLatin1String("motivo"))
        source = settings.motivi;
    else if (column == QLatin1String("luogo_citta") || column == QLatin1String("destinaz_citta"))
        source = settings.comuni;
    else if (column == QLatin1String("destinaz"))
        source = settings.ospedali;
    else
        return {};
    if (source == QLatin1String("FALSE"))
        return {};
    if (source == QLatin1String("SQL"))
        return distinctColumnValues(column, QStringLiteral("servizi"));
    // A relative source is resolved against the program folder; an absolute path is kept as it is.
    const QString path = QDir(ModServ::instance().programFolder()).absoluteFilePath(source);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(QStringLiteral("Impossibile leggere il file %1: %2").arg(path, file.errorString()));
    QStringList values;
    while (!file.atEnd()) {
        // Trimming also removes the line ending, so a line of spaces counts as empty and is
        // skipped.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.isEmpty())
            values << line;
    }
    return values;
}

bool transportSuggestionsOn()
{
    const HeldSettings &settings = ModServ::instance().settings;
    return settings.autoComplete && settings.trasportati == QLatin1String("SQL");
}

} // namespace quadrillo
