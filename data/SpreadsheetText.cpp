/*
 * Judges a text by its first character, and one starting with a sign by a match of the whole text,
 * before prefixing the apostrophe.
 */
#include "data/SpreadsheetText.h"

#include <QRegularExpression>

namespace quadrillo {

bool startsLikeFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first == u'=' || first == u'@' || first == u'\t' || first == u'\r')
        return true;
    if (first != u'+' && first != u'-')
        return false;
    // Digits and their separators only: nothing a sheet could call.
    static const QRegularExpression plain(QStringLiteral("^[+-][0-9 .,/()-]*[0-9][0-9 .,/()-]*$"));
    // The pattern needs at least one digit, so a lone "-" is still prefixed.
    return !plain.match(text).hasMatch();
}

QString spreadsheetText(const QString &text)
{
    return startsLikeFormula(text) ? u'\'' + text : text;
}

} // namespace quadrillo
