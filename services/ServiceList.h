#pragma once
// The search over the whole service register: the filters of the service
// list, the result read in pages by key (the register never comes into
// memory whole), the totals counted by the server, and the read-only sheet of
// one service with its transported persons. The statements themselves, with
// every typed value bound, are the register owner's (services/ServiceRecords.h).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

namespace quadrillo {

class Connection;

struct ServiceFilter {
    QDate from, to;                 // both days included
    QString num;                    // "Servizio interno"
    QString num118;                 // "Missione 118"
    QString cliente, tipo, mezzo, centralino, cs, autista;
    QString milite, milite2;        // both set: either name in either seat
    QString nominativo, indirizzo, paese;   // transported person, contained
    bool excludeCancelled = false;  // "Schede Annullate"
    bool excludeInterrupted = false;// "Missioni Interrotte"
    bool excludeWhite = false;      // "Codici bianchi"
    bool excludeBlack = false;      // "Codici neri"

    // A transported-person field is filled: the result has one row per
    // matching person.
    bool joinsTransported() const;
    // The filters in use, one "Caption: value" line each, period first.
    QStringList describe() const;

    // The pickers compared for equality that are filled, in the order of the
    // window: the column of servizi, the caption and the trimmed value.
    struct Equality {
        QString column, caption, value;
    };
    QList<Equality> equalities() const;
};

// A statement and the values bound to it.
struct BoundStatement {
    QString sql;
    QVariantMap binds;
};

// The first and last id_servizio of the period: every page is read inside
// them, so the server walks the services in key order from the period's
// first one instead of from the register's first.
struct IdRange {
    qint64 first = 0;
    qint64 last = -1;
    bool isEmpty() const { return last < first; }
    bool operator==(const IdRange &) const = default;
};

// Services in key order; with a transported-person filter each service comes
// once per matching person (the person's key in "id_trasport").
struct ServicePage {
    QStringList fields;                // every column of servizi (and "id_trasport" when joined)
    QList<QVector<QVariant>> rows;
    qint64 lastService = 0;            // id_servizio of the page's last service
    bool more = false;                 // another page follows
};

// Counted by the server over the whole result.
struct ServiceTotals {
    qint64 rows = 0;       // result rows ("Totali :")
    qint64 services = 0;   // distinct services among them
    qint64 cancelled = 0;  // of which cancelled
    qint64 km = 0;         // km of the services, each counted once
    bool operator==(const ServiceTotals &) const = default;
};

// One stored service as read for its summary.
struct ServiceSheet {
    QVariantMap service;               // every column of servizi; empty when not found
    QList<QVariantMap> transported;    // its persons, in the order stored
    bool isEmpty() const { return service.isEmpty(); }
};

// A choice of a picker: the value the filter compares and what it shows.
struct PickerEntry {
    QString key;
    QString shown;
};

// The lists of the service list's pickers.
struct ServiceListPickers {
    QList<PickerEntry> clients;     // cliente.ragsoc, by cod
    QList<PickerEntry> types;       // tipo_serv.tiposerv, by id
    QList<PickerEntry> volunteers;  // personale.nominativo with the grade, by name
    QList<PickerEntry> vehicles;    // park.cod_auto with type and model, by code
};

class ServiceList {
public:
    static constexpr int PageSize = 200;

    explicit ServiceList(Connection &connection) : m_connection(connection) {}

    // The period's first and last service. Throws DbError.
    IdRange range(const ServiceFilter &filter);
    // At most `size` services after `afterService` inside `range` (with their
    // matching persons). Throws DbError.
    ServicePage page(const ServiceFilter &filter, const IdRange &range, qint64 afterService = 0, int size = PageSize);
    ServiceTotals totals(const ServiceFilter &filter);
    // Throws DbError.
    ServiceListPickers pickers();
    // The service and its persons. Throws DbError.
    ServiceSheet sheet(qint64 idServizio);

private:
    Connection &m_connection;
};

} // namespace quadrillo
