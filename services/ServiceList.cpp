/*
 * Searches the service register by a ServiceFilter and also supplies the totals, the picker lists
 * and the sheet of a single service. A search first gets the id range of the period, then reads
 * page after page, passing the last service of one page as the start of the next until no more
 * follow. When the filter names a transported person, a second read fetches the matching persons
 * and merges them into the services of the page. The connection is the only state kept between
 * calls, so the caller holds the range and the position.
 */
#include "services/ServiceList.h"

#include "registries/ClientRegistry.h"
#include "data/CodeTables.h"
#include "data/Connection.h"
#include "data/Registries.h"
#include "personnel/Personnel.h"
#include "services/ServiceRecords.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace quadrillo {

namespace {
// A text of nothing but blanks counts as a filter not in use.
bool filled(const QString &text)
{
    return !text.trimmed().isEmpty();
}

// The pickers compared for equality, in the order of the window.
struct EqualFilter {
    // A pointer to member, so that one loop can read a different field of the filter for each
    // table row.
    QString ServiceFilter::*value;
    const char *column;
    const char *caption;
};
// equalities() walks this table, and describe() goes through equalities(), so a row added here
// reaches both. The order of the rows is the order of the described lines.
constexpr EqualFilter kEqualFilters[] = {
    {&ServiceFilter::cliente, "cliente", "Cliente"},
    {&ServiceFilter::tipo, "tipo", "Tipologia"},
    {&ServiceFilter::cs, "cs", "Capo Servizio"},
    {&ServiceFilter::autista, "autista", "Autista"},
    {&ServiceFilter::centralino, "centralino", "Centralino"},
    {&ServiceFilter::mezzo, "mezzo", "Automezzo"},
};
} // namespace

bool ServiceFilter::joinsTransported() const
{
    return filled(nominativo) || filled(indirizzo) || filled(paese);
}

QList<ServiceFilter::Equality> ServiceFilter::equalities() const
{
    QList<Equality> used;
    for (const EqualFilter &e : kEqualFilters)
        if (filled(this->*e.value))
            used << Equality{QLatin1String(e.column), QLatin1String(e.caption), (this->*e.value).trimmed()};
    return used;
}

QStringList ServiceFilter::describe() const
{
    const QString dateFormat = QStringLiteral("dd/MM/yyyy");
    QStringList lines;
    lines << QStringLiteral("Periodo: dal %1 al %2").arg(from.toString(dateFormat), to.toString(dateFormat));
    if (filled(num))
        lines << QStringLiteral("Servizio interno: ") + num.trimmed();
    if (filled(num118))
        lines << QStringLiteral("Missione 118: ") + num118.trimmed();
    for (const Equality &e : equalities())
        lines << e.caption + QStringLiteral(": ") + e.value;
    if (filled(milite))
        lines << QStringLiteral("Milite: ") + milite.trimmed();
    if (filled(milite2))
        lines << QStringLiteral("Milite/Allievo: ") + milite2.trimmed();
    if (filled(nominativo))
        lines << QStringLiteral("Trasportato: ") + nominativo.trimmed();
    if (filled(indirizzo))
        lines << QStringLiteral("Indirizzo: ") + indirizzo.trimmed();
    if (filled(paese))
        lines << QStringLiteral("Città: ") + paese.trimmed();
    // The exclusions share one line, such as "Esclusi: Schede Annullate, Codici neri", which is
    // left out when none is set.
    QStringList excluded;
    if (excludeCancelled)
        excluded << QStringLiteral("Schede Annullate");
    if (excludeInterrupted)
        excluded << QStringLiteral("Missioni Interrotte");
    if (excludeWhite)
        excluded << QStringLiteral("Codici bianchi");
    if (excludeBlack)
        excluded << QStringLiteral("Codici neri");
    if (!excluded.isEmpty())
        lines << QStringLiteral("Esclusi: ") + excluded.join(QStringLiteral(", "));
    return lines;
}

IdRange ServiceList::range(const ServiceFilter &filter)
{
    const BoundStatement statement = ServiceRecords::rangeStatement(filter);
    // Prepared each time: see Connection::readBound.
    const ReadRows read = m_connection.readBound(statement.sql, statement.binds, false);
    // A NULL first id means the period holds no service. The default range, 0 to -1, is empty by
    // its own test, and page() then answers without a query.
    if (read.rows.isEmpty() || read.rows.first().size() < 2 || read.rows.first().at(0).isNull())
        return {};
    return {read.rows.first().at(0).toLongLong(), read.rows.first().at(1).toLongLong()};
}

ServicePage ServiceList::page(const ServiceFilter &filter, const IdRange &range, qint64 afterService, int size)
{
    // With a size of 0 a page could report `more` while lastService stayed 0, and a caller paging
    // on would ask for the same page again.
    size = qMax(1, size);
    ServicePage page;
    // With a range of 100 to 250, a call after service 250 ends here. Such a page has neither rows
    // nor field names.
    if (range.isEmpty() || afterService >= range.last)
        return page;
    const BoundStatement statement = ServiceRecords::pageStatement(filter, range, afterService, size);
    ReadRows read = m_connection.readBound(statement.sql, statement.binds);
    page.fields = std::move(read.fields);
    const int idColumn = int(page.fields.indexOf(QStringLiteral("id_servizio")));
    // A converted repeat of a sheet number shows as such ("1005 bis").
    const int numColumn = int(page.fields.indexOf(QStringLiteral("num")));
    const int repeatColumn = int(page.fields.indexOf(QStringLiteral("num_repeat")));
    // One row more than the page was asked for: another page follows.
    if (read.rows.size() > size) {
        // With a size of 200 and 201 rows read, the last row is dropped. It opens the next page,
        // because lastService below comes from the 200th.
        page.more = true;
        read.rows.resize(size);
    }
    QList<QVector<QVariant>> services;
    services.reserve(read.rows.size());
    for (QVector<QVariant> &row : read.rows) {
        // From here on `num` holds the shown form for repeats, while rows with a repeat of 0 or
        // NULL keep the stored value.
        if (numColumn >= 0 && repeatColumn >= 0 && row.at(repeatColumn).toInt() > 0)
            row[numColumn] = sheetNumberText(row.at(numColumn), row.at(repeatColumn));
        // Must be read before the next line moves the row away. The value left after the loop is
        // that of the last service kept.
        page.lastService = row.at(idColumn).toLongLong();
        services << std::move(row);
    }
    if (!filter.joinsTransported()) {
        page.rows = std::move(services);
        return page;
    }
    // One row per matching person, in the order of the services and persons.
    QList<qint64> ids;
    for (const QVector<QVariant> &row : std::as_const(services))
        ids << row.at(idColumn).toLongLong();
    // Persons are read only for the services of this page. Since `size` counts services, the
    // joined page can hold more rows than that.
    const BoundStatement persons = ServiceRecords::personsStatement(filter, ids);
    const ReadRows personRows = m_connection.readBound(persons.sql, persons.binds);
    QList<QPair<qint64, QVariant>> ordered;
    ordered.reserve(personRows.rows.size());
    for (const QVector<QVariant> &person : personRows.rows)
        ordered << qMakePair(person.at(0).toLongLong(), person.at(1));
    page.fields << QStringLiteral("id_trasport");
    // Merges two lists in one pass. `next` only moves forward, so the persons must come in the
    // same service order as the page. Services 7 and 9 with persons (7, a), (7, b), (9, c) give
    // the rows 7 a, 7 b and 9 c, the service's values being repeated. A service without a matching
    // person gives no row.
    int next = 0;
    for (const QVector<QVariant> &service : std::as_const(services)) {
        const qint64 id = service.at(idColumn).toLongLong();
        for (; next < ordered.size() && ordered.at(next).first == id; ++next) {
            QVector<QVariant> row = service;
            row << ordered.at(next).second;
            page.rows << row;
        }
    }
    return page;
}

ServiceTotals ServiceList::totals(const ServiceFilter &filter)
{
    const BoundStatement statement = ServiceRecords::totalsStatement(filter);
    QSqlQuery query = m_connection.exec(statement.sql, statement.binds);
    ServiceTotals totals;
    // Filled by position, so the statement must select rows, services, cancelled and km in this
    // order. Without a result row all four stay 0.
    if (query.next())
        totals = {query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toLongLong(),
                  query.value(3).toLongLong()};
    return totals;
}

ServiceListPickers ServiceList::pickers()
{
    // Column 0 becomes the key exactly as read; the other columns are trimmed and added to the
    // shown text unless blank. A row of "A1", "" and " Van " has the key "A1" and shows "A1 -
    // Van".
    const auto read = [this](const QString &sql) {
        QList<PickerEntry> entries;
        QSqlQuery query = m_connection.exec(sql);
        while (query.next()) {
            const QString key = query.value(0).toString();
            QStringList shown{key};
            for (int i = 1; i < query.record().count(); ++i)
                if (!query.value(i).toString().trimmed().isEmpty())
                    shown << query.value(i).toString().trimmed();
            entries << PickerEntry{key, shown.join(QStringLiteral(" - "))};
        }
        return entries;
    };
    ServiceListPickers pickers;
    pickers.clients = read(ClientRegistry::namesSql());
    for (const QString &type : CodeTables::serviceTypeNames(m_connection))
        pickers.types << PickerEntry{type, type};
    pickers.volunteers = read(Personnel::namesWithGradeSql());
    pickers.vehicles = read(Registries::vehiclePickerSql());
    return pickers;
}

ServiceSheet ServiceList::sheet(qint64 idServizio)
{
    ServiceRecords records(m_connection);
    ServiceSheet sheet;
    const std::optional<QVariantMap> service = records.service(idServizio);
    // An unknown id gives an empty sheet, and its persons are not looked up.
    if (!service)
        return sheet;
    sheet.service = *service;
    // Replaces the stored number in the sheet with its shown form, so that a repeat reads the same
    // here as in the list.
    sheet.service.insert(QStringLiteral("num"), sheetNumberText(service->value(QStringLiteral("num")),
                                                                service->value(QStringLiteral("num_repeat"))));
    sheet.transported = records.transported(idServizio);
    return sheet;
}

} // namespace quadrillo
