#pragma once
// The vehicle state words of an availability period (`stato`), in the order of
// their pictures, and the other fixed words of the fleet.
#include <QString>
#include <QStringList>

namespace quadrillo {

inline const QString Libero = QStringLiteral("LIBERO");
inline const QString Staccato = QStringLiteral("STACCATO");
inline const QString GuardiaMedicaStato = QStringLiteral("GM");
inline const QString Sede = QStringLiteral("SEDE");

inline const QString Tipo118 = QStringLiteral("118");
inline const QString TipoAutomedica = QStringLiteral("AUTOMEDICA");
inline const QString TipoGuardiaMedica = QStringLiteral("GUARDIA MEDICA");

// "LIBERO", "PARTITO", "POSTO", "TRASPORTO", "ATTESA", "LIBERO IN P.S.",
// "LIBERO IN RIENTRO", "STACCATO", "GM".
const QStringList &StateWords();
// Position of the word in StateWords(), -1 for any other word (no picture).
int StateIndex(const QString &word);

// Agreement codes of the 118 service and their captions, in order.
struct Agreement {
    QString code;
    QString caption;
};
const QList<Agreement> &Agreements();

} // namespace quadrillo
