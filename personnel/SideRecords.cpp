/*
 * Computes and tests vaccination expiry dates and supplies the fixed choices for phone kinds and
 * validity years.
 */
#include "personnel/SideRecords.h"

namespace quadrillo {

QDate vaccinationExpiry(const QDate &given, int years)
{
    if (!given.isValid())
        return {};
    // QDate::addYears keeps day and month and moves 29/02 to 28/02 when needed.
    return given.addYears(years);
}

bool isVaccinationExpired(const QDate &expiry, const QDate &today)
{
    // The validity test is needed: an empty QDate sorts before real dates, so a vaccination
    // without expiry would count as expired.
    return expiry.isValid() && expiry < today;
}

QStringList phoneKinds()
{
    return {QStringLiteral("CASA"),         QStringLiteral("BREVE CASA"), QStringLiteral("CELLULARE"),
            QStringLiteral("BREVE CELL"),   QStringLiteral("UFFICIO"),    QStringLiteral("CELL UFFICIO"),
            QStringLiteral("CERCAPERSONE"), QStringLiteral("VEICOLARE"),  QStringLiteral("ALTRO...")};
}

QList<int> vaccinationValidityYears()
{
    return {2, 5, 10};
}

} // namespace quadrillo
