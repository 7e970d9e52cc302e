/*
 * Checks record and person values against fixed ranges and returns one text line per broken rule.
 * Values arrive through a lookup function by field name, and a second lookup gives the values as
 * read. A small checker skips blank and unchanged values, applies the rule to the rest and
 * collects the lines in the order of the checks.
 */
#include "services/FieldRules.h"

#include <QRegularExpression>
#include <limits>

namespace quadrillo {

namespace {
const char *const kTimeFields[] = {"ora_serv", "ora_part", "ora_posto", "ora_caric",
                                   "ora_dest", "ora_lib",  "ora_rientro", "ora_fine"};

bool blank(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return true;
    if (v.typeId() == QMetaType::QDate)   // as its text would say, without making it
        return !v.toDate().isValid();
    return v.toString().trimmed().isEmpty();
}

// Without an original lookup everything counts as changed, so every value that is not blank gets
// checked.
bool changed(const QString &field, const QVariant &now, const FieldValue &original)
{
    if (!original)
        return true;
    const QVariant before = original(field);
    if (blank(now) != blank(before))
        return true;
    if (now.typeId() == QMetaType::QDate && before.typeId() == QMetaType::QDate)
        return now.toDate() != before.toDate();   // two days differ exactly when their texts do
    return now.toString() != before.toString();
}

// Text is cut to its first 10 characters, so "2024-05-01 10:30" gives 1 May 2024; unreadable text
// gives an invalid date, which the range rule refuses.
QDate asDate(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
}

QString shown(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

// Ten digits at most keep the conversion within 64 bits before the comparison with the int limit:
// 2147483647 passes, 2147483648 does not, and "-5" already fails the pattern.
bool isKm(const QVariant &v)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    const QString text = v.toString().trimmed();
    return digits.match(text).hasMatch() && text.toLongLong() <= std::numeric_limits<int>::max();
}

// Holds references to both lookups, so it must not outlive the call that received them.
struct Checker {
    const FieldValue &value;
    const FieldValue &original;
    QStringList lines;

    // The rule's text is made only for a value that breaks it.
    template <typename Rule, typename RuleText>
    void check(const QString &field, Rule holds, RuleText rule)
    {
        const QVariant v = value(field);
        // Blank values pass here, so these rules never make a field mandatory.
        if (blank(v) || !changed(field, v, original) || holds(v))
            return;
        lines << QStringLiteral("%1: %2 (%3)").arg(field, shown(v), rule());
    }
    // Both ends of the range are allowed.
    void date(const QString &field, const QDate &first, const QDate &last)
    {
        check(field, [&](const QVariant &v) {
            const QDate d = asDate(v);
            return d.isValid() && d >= first && d <= last;
        }, [&] {
            return QStringLiteral("data dal %1 al %2").arg(first.toString(QStringLiteral("dd/MM/yyyy")),
                                                           last.toString(QStringLiteral("dd/MM/yyyy")));
        });
    }
};
} // namespace

// Hours need two digits: "08.30" and "08:30" match, "8.30" and "24.00" do not. Surrounding spaces
// are not accepted, hence the trim in the caller.
bool isTimeOfDay(const QString &text)
{
    static const QRegularExpression time(QStringLiteral("^([01][0-9]|2[0-3])[.:][0-5][0-9]$"));
    return time.match(text).hasMatch();
}

QStringList invalidRecordValues(const FieldValue &value, const FieldValue &original, const QDate &today)
{
    Checker c{value, original, {}};
    c.check(QStringLiteral("km"), isKm, [] { return QStringLiteral("numero intero da 0 in su"); });
    for (const char *field : kTimeFields)
        c.check(QLatin1String(field), [](const QVariant &v) { return isTimeOfDay(v.toString().trimmed()); },
                [] { return QStringLiteral("orario da 00.00 a 23.59"); });
    // With today in 2024, the last accepted day is 31/12/2025.
    c.date(QStringLiteral("data_serv"), QDate(1900, 1, 1), QDate(today.year() + 1, 12, 31));
    return c.lines;
}

QStringList invalidPersonValues(const FieldValue &value, const FieldValue &original, const QDate &today)
{
    Checker c{value, original, {}};
    c.date(QStringLiteral("datan"), QDate(1900, 1, 1), today);
    return c.lines;
}

} // namespace quadrillo
