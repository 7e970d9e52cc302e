/*
 * Holds the fixed lists of state words and agreements, built once on first use and shared by
 * reference. A word's place in the list is its picture index, so reordering or inserting words
 * shifts the pictures.
 */
#include "fleet/VehicleStates.h"

namespace quadrillo {

const QStringList &StateWords()
{
    static const QStringList words{
        QStringLiteral("LIBERO"),         QStringLiteral("PARTITO"),           QStringLiteral("POSTO"),
        QStringLiteral("TRASPORTO"),      QStringLiteral("ATTESA"),            QStringLiteral("LIBERO IN P.S."),
        QStringLiteral("LIBERO IN RIENTRO"), QStringLiteral("STACCATO"),       QStringLiteral("GM"),
    };
    return words;
}

int StateIndex(const QString &word)
{
    // The match is exact and case-sensitive: "LIBERO" gives 0, "STACCATO" 7, "libero" -1.
    return StateWords().indexOf(word);
}

const QList<Agreement> &Agreements()
{
    static const QList<Agreement> list{
        {QStringLiteral("EST"), QStringLiteral("EST (Estemporane)")},
        {QStringLiteral("H16"), QStringLiteral("H16")},
        {QStringLiteral("H24"), QStringLiteral("H24")},
        {QStringLiteral("AGG"), QStringLiteral("AGG (Aggiuntiva)")},
    };
    return list;
}

} // namespace quadrillo
