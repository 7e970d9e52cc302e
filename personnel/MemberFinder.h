#pragma once
// The search behind "Ricerca Soci": members whose card number is the typed
// number or whose name contains the typed text, by default only those with a
// renewal for this year or a later one, highest card first. The member
// chosen is handed to the caller, which copies what it needs.
#include "data/DataSet.h"

#include <QDate>
#include <QObject>
#include <optional>

namespace quadrillo {

class Connection;

struct MemberPick {
    QVariant idSocio;
    QVariant tessera;
    QString nominativo;
    QString indirizzo;
    QVariant cap;
    QString citta;
    QString luogoDiNascita;
    QDate dataDiNascita;
};

class MemberFinder : public QObject {
    Q_OBJECT
public:
    explicit MemberFinder(Connection &db, QObject *parent = nullptr);

    // s.id_socio, s.tessera, s.nominativo, s.luogo_di_nascita,
    // s.data_di_nascita, s.indirizzo, s.citta, s.cap and, for members in good
    // standing, the latest renewed year `anno`.
    DataSet *QrySoci = nullptr;

    // Runs the search on the trimmed text; answers the number found.
    int search(const QString &text, bool showNotInGoodStanding);
    int count() const { return QrySoci->isOpen() ? QrySoci->count() : 0; }
    // "Record Trovati (" + count + ")".
    QString resultCaption() const;
    // The member of a result row; none for a row outside the result.
    std::optional<MemberPick> pick(int row) const;
};

} // namespace quadrillo
