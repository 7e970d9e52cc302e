#pragma once
// The program's date and time formats: dates "dd/mm/yyyy", times "hh.mm" with
// a point, whatever the system locale says.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace quadrillo {

inline constexpr auto DateFormat = "dd/MM/yyyy";
inline constexpr auto TimeFormat = "hh.mm";
inline constexpr auto DateTimeFormat = "dd/MM/yyyy hh:mm";

inline QString formatDate(const QDate &date) { return date.isValid() ? date.toString(QLatin1String(DateFormat)) : QString(); }
inline QString formatTime(const QTime &time) { return time.isValid() ? time.toString(QLatin1String(TimeFormat)) : QString(); }
inline QString formatDateTime(const QDateTime &dt) { return dt.isValid() ? dt.toString(QLatin1String(DateTimeFormat)) : QString(); }
inline QDate parseDate(const QString &text) { return QDate::fromString(text.trimmed(), QLatin1String(DateFormat)); }
// How a two-digit year is read. Near: 00-49 is 20xx, 50-99 is 19xx (a
// service, a period, a deadline). NotAfterToday: the latest such year that
// does not put the date after `today`, for the dates of what has already
// happened (a birth date: "17/02/41" is 1941, "17/02/05" is 2005).
enum class TwoDigitYear { Near, NotAfterToday };

// A date as the operator types it: day, month and year apart ("15/06/2026",
// "5/6/2026", "15.06.26", "15-6-2026") or run together ("15062026",
// "150626"), a two-digit year read by `years`. Anything else is no date (a
// null QDate). A four-digit year is taken as typed.
QDate parseTypedDate(const QString &text, TwoDigitYear years = TwoDigitYear::Near,
                     const QDate &today = QDate::currentDate());
// Accepts "hh.mm" and "hh:mm".
inline QTime parseTime(const QString &text)
{
    QString t = text.trimmed();
    t.replace(u':', u'.');
    QTime time = QTime::fromString(t, QStringLiteral("h.mm"));
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("hh.mm"));
    return time;
}

// A time as the operator types it: "9.05", "09.05", "9:05", "905", "0905".
// Anything else is no time (a null QTime).
QTime parseTypedTime(const QString &text);

// Sets the process-wide locale (Italian, no currency symbol in number output).
void applyProcessFormats();

// The sheet number as the windows and prints show it: the number, and for a
// service converted from an old register that repeated the number, "bis"
// (second service), "ter" (third) or the place in brackets ("1005 (4)").
QString sheetNumberText(const QVariant &num, const QVariant &repeat);

} // namespace quadrillo
