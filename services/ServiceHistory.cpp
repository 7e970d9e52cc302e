/*
 * Turns the pending changes of a service and its transported persons into rows of service_history,
 * and reads that trail back. Recording walks the row states of the two datasets, compares each
 * original value with the new one and hands every difference to a Writer, which inserts one row
 * per field. Comparison and stored text both go through shown(), so two filled values that read
 * alike count as unchanged.
 */
#include "services/ServiceHistory.h"

#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/Formats.h"

#include <QSqlQuery>
#include <QSysInfo>
#include <QtGlobal>

#include <pwd.h>
#include <unistd.h>

namespace quadrillo {

namespace {
const QString kServizi = QStringLiteral("servizi");
const QString kTrasport = QStringLiteral("trasport");

// NULL and an empty text count as the same value, so emptying a field that was NULL leaves no row.
// Zero is not empty: going from NULL to 0 is a change. Filled values are compared as text, so the
// number 5 equals the text "5".
bool same(const QVariant &a, const QVariant &b)
{
    const bool emptyA = a.isNull() || (a.typeId() == QMetaType::QString && a.toString().isEmpty());
    const bool emptyB = b.isNull() || (b.typeId() == QMetaType::QString && b.toString().isEmpty());
    if (emptyA || emptyB)
        return emptyA == emptyB;
    return ServiceHistory::shown(a) == ServiceHistory::shown(b);
}

// Carries what all rows of one save have in common. record() fills the first three members by
// position, so their order matters; host and user come from their default initialisers, once per
// save instead of once per row.
struct Writer {
    Connection &connection;
    QVariant idServizio, num;
    QString host = ServiceHistory::hostName();
    QString user = ServiceHistory::systemUser();

    // A NULL side is bound as a NULL text and not as an empty one, so the trail can tell "no
    // value" from a blank.
    void write(const QString &record, const QVariant &recordId, const QString &field, const QVariant &before,
               const QVariant &after)
    {
        connection.exec(QStringLiteral("INSERT INTO service_history (id_servizio, num, host, os_user, record, "
                                       "record_id, field, old_value, new_value) VALUES (:id_servizio, :num, :host, "
                                       ":os_user, :record, :record_id, :field, :old_value, :new_value)"),
                        {{QStringLiteral("id_servizio"), idServizio},
                         {QStringLiteral("num"), num},
                         {QStringLiteral("host"), host},
                         {QStringLiteral("os_user"), user},
                         {QStringLiteral("record"), record},
                         {QStringLiteral("record_id"), recordId},
                         {QStringLiteral("field"), field},
                         {QStringLiteral("old_value"), before.isNull() ? QVariant(QMetaType::fromType<QString>())
                                                                       : QVariant(ServiceHistory::shown(before))},
                         {QStringLiteral("new_value"), after.isNull() ? QVariant(QMetaType::fromType<QString>())
                                                                      : QVariant(ServiceHistory::shown(after))}});
    }
};
} // namespace

QString ServiceHistory::hostName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("?") : name;
}

QString ServiceHistory::systemUser()
{
    // The account the program runs under, not what the environment claims.
    if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    // Reached only when the password database gives no name for the effective user. The "?" keeps
    // the column filled when the variable is empty too.
    const QString name = qEnvironmentVariable("USER");
    return name.isEmpty() ? QStringLiteral("?") : name;
}

// Chooses the text by the type of the value; types not listed use QVariant's own conversion.
// same() and MissionCorrection::changedElsewhere() compare through this text, so altering a format
// here also alters what counts as a change.
QString ServiceHistory::shown(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: return formatDate(value.toDate());
    case QMetaType::QDateTime: return formatDateTime(value.toDateTime());
    case QMetaType::QTime: return formatTime(value.toTime());
    case QMetaType::QByteArray: return QString::fromUtf8(value.toByteArray());
    default: return value.toString();
    }
}

void ServiceHistory::record(Connection &connection, const DataSet &service, const DataSet *persons,
                            bool serviceFields)
{
    const int row = service.currentRow();
    // Without a current service there is no id to file rows under, so the persons' changes are not
    // written either.
    if (row < 0)
        return;
    Writer writer{connection, service.value(row, QStringLiteral("id_servizio")), service.value(row, QStringLiteral("num"))};
    // A newly inserted service gets no rows for its own fields, while its persons are still
    // recorded below.
    if (serviceFields && service.rowState(row) == DataSet::RowState::Modified) {
        for (const QString &field : service.fieldNames()) {
            const QVariant before = service.originalValue(row, field);
            const QVariant after = service.value(row, field);
            if (!same(before, after))
                writer.write(kServizi, writer.idServizio, field, before, after);
        }
    }
    if (!persons)
        return;
    const QString key = persons->keyField();
    // The person's key goes into record_id, and id_servizio and num stand on every history row
    // already, so none of them is recorded as a changed field.
    auto skipped = [&](const QString &field) {
        return field == key || field == QLatin1String("id_servizio") || field == QLatin1String("num");
    };
    for (int p = 0; p < persons->count(); ++p) {
        const DataSet::RowState state = persons->rowState(p);
        if (state == DataSet::RowState::Unchanged)
            continue;
        const QVariant id = persons->value(p, key);
        for (const QString &field : persons->fieldNames()) {
            if (skipped(field))
                continue;
            const QVariant after = persons->value(p, field);
            // An added person has no earlier values, so each counts as NULL and only the filled
            // fields give rows: with two recorded fields filled, two rows are written.
            const QVariant before = state == DataSet::RowState::Inserted ? QVariant() : persons->originalValue(p, field);
            if (!same(before, after))
                writer.write(kTrasport, id, field, before, after);
        }
    }
    // Removed persons are kept apart from the rows counted above and need their own loop. Each
    // filled field is written with a NULL new value; fields that were empty leave nothing.
    for (int d = 0; d < persons->deletedCount(); ++d) {
        const QVariant id = persons->deletedValue(d, key);
        for (const QString &field : persons->fieldNames()) {
            const QVariant before = persons->deletedValue(d, field);
            if (!skipped(field) && !same(before, QVariant()))
                writer.write(kTrasport, id, field, before, QVariant());
        }
    }
}

QString ServiceHistory::listSql()
{
    return QStringLiteral("SELECT id, changed_at, host, os_user, db_account, db_host, record, record_id, field, "
                          "old_value, new_value FROM service_history WHERE id_servizio = :id_servizio ORDER BY id");
}

QList<HistoryEntry> ServiceHistory::of(Connection &connection, int idServizio)
{
    QSqlQuery query = connection.exec(listSql(), {{QStringLiteral("id_servizio"), idServizio}});
    QList<HistoryEntry> entries;
    // The indexes start at 1 because column 0 is the history row's own id, which HistoryEntry does
    // not carry. Entries are filled by position, so the column order of listSql(), these indexes
    // and the struct must change together.
    while (query.next())
        entries.push_back({query.value(1).toDateTime(), query.value(2).toString(), query.value(3).toString(),
                           query.value(4).toString(), query.value(5).toString(), query.value(6).toString(),
                           query.value(7), query.value(8).toString(), query.value(9), query.value(10)});
    return entries;
}

} // namespace quadrillo
