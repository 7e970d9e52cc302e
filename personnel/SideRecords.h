#pragma once
// Rules of a person's side records (vaccinations, courses, phone numbers,
// clothing) that need no database.
#include <QDate>
#include <QStringList>

namespace quadrillo {

// Expiry of a vaccination given on `given`, valid for `years`: same day and
// month; 29 February falls on 28 February in a year that is not a leap year.
// An empty date gives an empty date.
QDate vaccinationExpiry(const QDate &given, int years);

// A vaccination is expired from the day after its expiry date.
bool isVaccinationExpired(const QDate &expiry, const QDate &today = QDate::currentDate());

// The kinds of phone number offered by the type chooser, stored as shown.
QStringList phoneKinds();

// The years of validity offered for the expiry calculation; the first is the default.
QList<int> vaccinationValidityYears();

} // namespace quadrillo
