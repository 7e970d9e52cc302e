#pragma once
// The work behind "Ricerca Personale & Rubrica Telefonica": a read-only
// search over the personnel register with the selected person's details and
// phone numbers. Every value typed or chosen by the operator is a bound
// parameter of the search.
#include "data/DataSet.h"
#include "personnel/Personnel.h"

#include <QObject>
#include <QPair>

namespace quadrillo {

class ModServ;

class PersonnelDirectory : public QObject {
    Q_OBJECT
public:
    explicit PersonnelDirectory(ModServ &mod, QObject *parent = nullptr);

    DataSet *QryAvailable = nullptr;   // the result
    DataSet *qryNumeri = nullptr;      // phone numbers of the result's current person

    // "&Ricerca": runs the search, loads the phone numbers of the first row and
    // answers the number of people found.
    int search(const DirectoryCriteria &criteria);
    // "&Pulisci": closes the result and the phone list.
    void clean();

    bool hasResult() const { return QryAvailable->isOpen(); }
    // "Schede estratte" or, after a search, "Schede estratte: " + count.
    QString resultCaption() const;
    // "Dettaglio scheda" of the current person: caption and value, one per line.
    QList<QPair<QString, QString>> details() const;
};

} // namespace quadrillo
