#include "data/Formats.h"

#include <QLocale>
#include <QRegularExpression>

namespace quadrillo {

void applyProcessFormats()
{
    QLocale locale(QLocale::Italian, QLocale::Italy);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
}

QTime parseTypedTime(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{3,4}$"));
    const QString t = text.trimmed();
    QTime time = parseTime(t);
    if (!time.isValid() && digits.match(t).hasMatch())
        time = QTime::fromString(t.rightJustified(4, u'0'), QStringLiteral("hhmm"));
    return time;
}

QDate parseTypedDate(const QString &text)
{
    static const QRegularExpression apart(QStringLiteral("^(\\d{1,2})[/.\\- ]+(\\d{1,2})[/.\\- ]+(\\d{2}|\\d{4})$"));
    static const QRegularExpression together(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = apart.match(t);
    if (!m.hasMatch())
        m = together.match(t);
    if (!m.hasMatch())
        return {};
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year < 50 ? 2000 : 1900;
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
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
    return QStringLiteral("%1 (%2)").arg(number).arg(r + 1);
}

} // namespace quadrillo
