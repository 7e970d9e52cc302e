#pragma once
// The ranges of the values a service record and its transported persons may
// hold, checked by the program itself whatever mode the server runs in:
// kilometres are whole numbers from 0 up, phase times run from 00.00 to
// 23.59, and dates lie in a sane range (a service from 1900 to the end of
// next year, a birth from 1900 to today). Only values that differ from the
// ones read are checked, so an old record with an odd stored value can still
// be corrected elsewhere.
#include <QDate>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace quadrillo {

using FieldValue = std::function<QVariant(const QString &field)>;

// One line per value out of its range ("km: -5 (...)"); empty when all hold.
// `original` gives the values as read (empty function: check every value).
QStringList invalidRecordValues(const FieldValue &value, const FieldValue &original = {},
                                const QDate &today = QDate::currentDate());
QStringList invalidPersonValues(const FieldValue &value, const FieldValue &original = {},
                                const QDate &today = QDate::currentDate());

// "hh.mm" (or "hh:mm") from 00.00 to 23.59.
bool isTimeOfDay(const QString &text);

} // namespace quadrillo
