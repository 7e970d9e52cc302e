#pragma once
// The owner of service_history: the trail of every change to a stored
// service (its fields and its transported persons), written in the save's own
// transaction, and read back for "Storico modifiche". Rows are only ever
// added: the database refuses to change or remove them.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace quadrillo {

class Connection;
class DataSet;

struct HistoryEntry {
    QDateTime changedAt;
    QString host;
    QString osUser;
    // The database account and client host of the writing session, as the
    // server stamped them.
    QString dbAccount;
    QString dbHost;
    QString record;    // "servizi" or "trasport"
    QVariant recordId; // trasport.id for a person
    QString field;
    QVariant oldValue;
    QVariant newValue;
};

class ServiceHistory {
public:
    // The workstation's host name and the system user running the program.
    static QString hostName();
    static QString systemUser();

    // Writes a row per changed field of the current record of `service` and
    // per field of every person added, changed or removed in `persons`.
    // Call inside the save, after both were applied and before they are
    // accepted (their changes are read from the pending rows); with
    // `serviceFields` false only the persons' changes (the record's own are
    // not part of that save). Throws DbError.
    static void record(Connection &connection, const DataSet &service, const DataSet *persons,
                       bool serviceFields = true);

    // The trail of one service, oldest first. Throws DbError.
    static QList<HistoryEntry> of(Connection &connection, int idServizio);
    // The statement of the trail, for a read-only grid (parameter :id_servizio).
    static QString listSql();

    // A value as the operator reads it (dates dd/mm/yyyy).
    static QString shown(const QVariant &value);
};

} // namespace quadrillo
