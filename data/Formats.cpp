/*
 * Reads dates and times as an operator types them and builds the number text shown for a service.
 * Each parser tries the stricter or separated form first, then bare digits, and gives a null value
 * for anything else.
 */
#include "data/Formats.h"

#include <QLocale>
#include <QRegularExpression>

namespace quadrillo {

void applyProcessFormats()
{
    QLocale locale(QLocale::Italian, QLocale::Italy);
    // Without this the Italian locale groups thousands with a point, and 1005 would come out as
    // "1.005".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
}

QTime parseTypedTime(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{3,4}$"));
    const QString t = text.trimmed();
    QTime time = parseTime(t);
    // Bare digits are padded to four, so "905" becomes "0905" and reads as 09:05; "2575" passes
    // the pattern but stays an invalid time.
    if (!time.isValid() && digits.match(t).hasMatch())
        time = QTime::fromString(t.rightJustified(4, u'0'), QStringLiteral("hhmm"));
    return time;
}

QDate parseTypedDate(const QString &text, TwoDigitYear years, const QDate &today)
{
    static const QRegularExpression apart(QStringLiteral("^(\\d{1,2})[/.\\- ]+(\\d{1,2})[/.\\- ]+(\\d{2}|\\d{4})$"));
    // Anchored at both ends, so only six or eight digits match.
    static const QRegularExpression together(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = apart.match(t);
    if (!m.hasMatch())
        m = together.match(t);
    if (!m.hasMatch())
        return {};
    const int day = m.captured(1).toInt(), month = m.captured(2).toInt();
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 4)
        return QDate(year, month, day);
    if (years == TwoDigitYear::Near)
        return QDate(year + (year < 50 ? 2000 : 1900), month, day);
    // This century's year, or the last one's when that lies ahead (a day
    // that exists in neither is no date).
    year += today.year() / 100 * 100;
    // With today in June 2026, "17/02/41" gives 2041, which lies ahead, and falls through to 1941.
    const QDate date(year, month, day);
    if (date.isValid() && date <= today)
        return date;
    return QDate(year - 100, month, day);
}

QString sheetNumberText(const QVariant &num, const QVariant &repeat)
{
    const int r = repeat.toInt();
    const QString number = num.toString();
    if (r <= 0)
        return number;
    if (r == 1)
        return number + QStringLiteral(" bis");
    if (r == 2)
        return number + QStringLiteral(" ter");
    // The repeat counts from zero (null reads as zero too), so a repeat of 3 is the fourth
    // service: "(4)".
    return QStringLiteral("%1 (%2)").arg(number).arg(r + 1);
}

} // namespace quadrillo
