#pragma once
// Searches by what the operator types: a whole number is a staff number,
// anything else a part of a name.
#include "data/Prompt.h"

#include <QString>
#include <QVariantMap>

namespace quadrillo {

// A LIKE pattern (with ESCAPE '!') that finds the text anywhere, its own %
// and _ taken literally.
inline QString likeContainsPattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'!', QStringLiteral("!!"));
    escaped.replace(u'%', QStringLiteral("!%"));
    escaped.replace(u'_', QStringLiteral("!_"));
    return u'%' + escaped + u'%';
}

// The condition of a search by what was typed: a whole number finds
// `numberColumn` equal to it, any other text the `nameColumn` values that
// contain it. The value is bound under the column's own name (without its
// table prefix).
struct TextCondition {
    QString sql;
    QVariantMap binds;
};

inline TextCondition numberOrNameCondition(const QString &text, const QString &numberColumn, const QString &nameColumn)
{
    auto bindName = [](const QString &column) { return column.mid(column.lastIndexOf(u'.') + 1); };
    bool number = false;
    const int value = text.trimmed().toInt(&number);
    if (number)
        return {QStringLiteral("%1 = :%2").arg(numberColumn, bindName(numberColumn)), {{bindName(numberColumn), value}}};
    return {QStringLiteral("%1 LIKE :%2 ESCAPE '!'").arg(nameColumn, bindName(nameColumn)),
            {{bindName(nameColumn), likeContainsPattern(text.trimmed())}}};
}

// After a search of a register: nothing for one hit, otherwise
// "Nessun record con "x"" or "Trovati n record con "x"".
inline void reportSearchResult(int found, const QString &text)
{
    if (found == 0)
        showInformation(QStringLiteral("Nessun record con \"%1\"").arg(text));
    else if (found > 1)
        showInformation(QStringLiteral("Trovati %1 record con \"%2\"").arg(found).arg(text));
}

} // namespace quadrillo
