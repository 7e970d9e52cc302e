#pragma once
// The code tables: the words the operator picks from lists (service types,
// outcomes, colour codes, reasons for a cancellation and for the end of an
// availability, relationship kinds, school qualifications). Their rows come
// from the creation script and the options dialog; every statement the
// program runs on them is here, and the datasets that list them take these
// statements. They sit in data/ because every area reads them.
#include <QList>
#include <QString>
#include <QStringList>

namespace quadrillo {

class Connection;

struct ServiceType {
    int cod = 0;
    QString tiposerv;
};

struct EndReason {
    int id = 0;
    QString motivo;
};

class CodeTables {
public:
    // tipo_serv: id, tiposerv, cod, by name (the record's type list).
    static QString serviceTypesByNameSql();
    // tipo_serv: id, tiposerv, cod, by id.
    static QString serviceTypesByIdSql();
    // The types a vehicle can be put in service for (tipo_serv rows 1, 5
    // and 8): id, tiposerv.
    static QString availabilityTypesSql();
    // stato (outcomes): id, cod, statobolla, by id.
    static QString outcomesSql();
    // codici_colore: id, modo, by id.
    static QString colourCodesSql();
    // mod_error (reasons for a cancellation): id, motivo, by id.
    static QString cancellationReasonsSql();
    // motivi_stacco (reasons for ending an availability): id, motivo, by id.
    static QString endReasonsSql();

    // Every service type's code and name, by name. Throws DbError.
    static QList<ServiceType> serviceTypes(Connection &connection);
    // The names of the service types, by id (no empty one). Throws DbError.
    static QStringList serviceTypeNames(Connection &connection);
    // The reasons for ending an availability, by id. Throws DbError.
    static QList<EndReason> endReasons(Connection &connection);
};

} // namespace quadrillo
