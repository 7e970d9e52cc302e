/*
 * Converts a stored setting to a list source and back: two exact words stand for Off and Sql, and
 * any other text, even an empty one, counts as a file name.
 */
#include "admin/OptionsRules.h"


namespace quadrillo {

ListSource listSourceOf(const QString &value)
{
    if (value == QLatin1String("FALSE"))
        return ListSource::Off;
    if (value == QLatin1String("SQL"))
        return ListSource::Sql;
    return ListSource::File;
}

QString listSourceValue(ListSource source, const QString &fileName)
{
    switch (source) {
    case ListSource::Off:
        return QStringLiteral("FALSE");
    case ListSource::Sql:
        return QStringLiteral("SQL");
    case ListSource::File:
        break;
    }
    return fileName;
}

} // namespace quadrillo
