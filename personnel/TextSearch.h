#pragma once
// Searches by what the operator types: a whole number is a staff number,
// anything else a part of a name.
#include <QString>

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

} // namespace quadrillo
