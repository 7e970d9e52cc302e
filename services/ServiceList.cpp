#include "services/ServiceList.h"

#include "data/Connection.h"
#include "data/DataSet.h"
#include "personnel/Personnel.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace quadrillo {

namespace {
bool filled(const QString &text)
{
    return !text.trimmed().isEmpty();
}

QStringList fieldsOf(const QSqlRecord &record)
{
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    return fields;
}

QVariantMap rowMap(const QSqlQuery &query, const QStringList &fields)
{
    QVariantMap row;
    for (int i = 0; i < fields.size(); ++i)
        row.insert(fields.at(i), query.value(i));
    return row;
}

// The person's columns and the caption each has in the filter description.
struct PersonFilter {
    QString ServiceFilter::*value;
    const char *column;
    const char *param;
};
constexpr PersonFilter kPersonFilters[] = {
    {&ServiceFilter::nominativo, "t.nominativo", "t_nominativo"},
    {&ServiceFilter::indirizzo, "t.indirizzo", "t_indirizzo"},
    {&ServiceFilter::paese, "t.paese", "t_paese"},
};

// The pickers compared for equality, in the order of the window.
struct EqualFilter {
    QString ServiceFilter::*value;
    const char *column;
    const char *caption;
};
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

QStringList ServiceFilter::describe() const
{
    const QString dateFormat = QStringLiteral("dd/MM/yyyy");
    QStringList lines;
    lines << QStringLiteral("Periodo: dal %1 al %2").arg(from.toString(dateFormat), to.toString(dateFormat));
    if (filled(num))
        lines << QStringLiteral("Servizio interno: ") + num.trimmed();
    if (filled(num118))
        lines << QStringLiteral("Missione 118: ") + num118.trimmed();
    for (const EqualFilter &f : kEqualFilters)
        if (filled(this->*f.value))
            lines << QLatin1String(f.caption) + QStringLiteral(": ") + (this->*f.value).trimmed();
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

QString ServiceList::containsPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == u'!' || c == u'%' || c == u'_')
            escaped += u'!';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

BoundStatement ServiceList::conditions(const ServiceFilter &f, bool perService)
{
    QStringList where;
    QVariantMap binds;
    where << QStringLiteral("s.data_serv BETWEEN :data_da AND :data_a");
    binds.insert(QStringLiteral("data_da"), f.from.isValid() ? QVariant(f.from) : QVariant(QMetaType(QMetaType::QDate)));
    binds.insert(QStringLiteral("data_a"), f.to.isValid() ? QVariant(f.to) : QVariant(QMetaType(QMetaType::QDate)));

    if (filled(f.num)) {
        // num is a number: a text that is not one finds nothing (it is not
        // converted to its leading digits by the server).
        bool ok = false;
        const qint64 n = f.num.trimmed().toLongLong(&ok);
        where << QStringLiteral("s.num = :num");
        binds.insert(QStringLiteral("num"), ok ? QVariant(n) : QVariant(QMetaType(QMetaType::LongLong)));
    }
    if (filled(f.num118)) {
        where << QStringLiteral("s.num118 = :num118");
        binds.insert(QStringLiteral("num118"), f.num118.trimmed());
    }
    for (const EqualFilter &e : kEqualFilters) {
        const QString value = (f.*e.value).trimmed();
        if (value.isEmpty())
            continue;
        const QString column = QLatin1String(e.column);
        where << QStringLiteral("s.%1 = :%1").arg(column);
        binds.insert(column, value);
    }

    const QString milite = f.milite.trimmed(), milite2 = f.milite2.trimmed();
    if (!milite.isEmpty() && !milite2.isEmpty()) {
        where << QStringLiteral("(s.milite IN (:milite_a, :milite2_a) OR s.milite2 IN (:milite_b, :milite2_b))");
        binds.insert(QStringLiteral("milite_a"), milite);
        binds.insert(QStringLiteral("milite_b"), milite);
        binds.insert(QStringLiteral("milite2_a"), milite2);
        binds.insert(QStringLiteral("milite2_b"), milite2);
    } else if (!milite.isEmpty()) {
        where << QStringLiteral("s.milite = :milite");
        binds.insert(QStringLiteral("milite"), milite);
    } else if (!milite2.isEmpty()) {
        where << QStringLiteral("s.milite2 = :milite2");
        binds.insert(QStringLiteral("milite2"), milite2);
    }

    // An exclusion drops only the rows that hold the excluded value: a
    // service with no outcome or no colour code yet is not an interrupted
    // mission nor a white code, so NULL stays in the result.
    if (f.excludeCancelled)
        where << QStringLiteral("NOT (s.deleted <=> 1)");
    if (f.excludeInterrupted) {
        where << QStringLiteral("NOT (s.stato <=> :interrotta)");
        binds.insert(QStringLiteral("interrotta"), QStringLiteral("INTERROTTA"));
    }
    if (f.excludeWhite) {
        where << QStringLiteral("NOT (s.trasp_r <=> :bianco)");
        binds.insert(QStringLiteral("bianco"), QStringLiteral("BIANCO"));
    }
    if (f.excludeBlack) {
        where << QStringLiteral("NOT (s.trasp_r <=> :nero)");
        binds.insert(QStringLiteral("nero"), QStringLiteral("NERO"));
    }

    QStringList person;
    for (const PersonFilter &p : kPersonFilters) {
        const QString value = (f.*p.value).trimmed();
        if (value.isEmpty())
            continue;
        person << QStringLiteral("%1 LIKE :%2 ESCAPE '!'").arg(QLatin1String(p.column), QLatin1String(p.param));
        binds.insert(QLatin1String(p.param), containsPattern(value));
    }
    if (!person.isEmpty()) {
        if (perService)
            where << QStringLiteral("EXISTS (SELECT 1 FROM trasport t WHERE t.id_servizio = s.id_servizio AND %1)")
                         .arg(person.join(QStringLiteral(" AND ")));
        else
            where << person;
    }
    return {where.join(QStringLiteral(" AND ")), binds};
}

BoundStatement ServiceList::rangeStatement(const ServiceFilter &filter)
{
    // The period alone: the index of data_serv answers it without the rows.
    ServiceFilter period;
    period.from = filter.from;
    period.to = filter.to;
    const BoundStatement where = conditions(period, true);
    return {QStringLiteral("SELECT MIN(s.id_servizio), MAX(s.id_servizio) FROM servizi s WHERE ") + where.sql,
            where.binds};
}

BoundStatement ServiceList::pageStatement(const ServiceFilter &filter, const IdRange &range, qint64 afterService,
                                          int size)
{
    BoundStatement where = conditions(filter, true);
    QString sql = QStringLiteral("SELECT s.* FROM servizi s WHERE s.id_servizio BETWEEN :primo AND :ultimo AND ") +
                  where.sql;
    where.binds.insert(QStringLiteral("primo"), qMax(range.first, afterService + 1));
    where.binds.insert(QStringLiteral("ultimo"), range.last);
    // One row more than the page tells whether another page follows.
    sql += QStringLiteral(" ORDER BY s.id_servizio LIMIT %1").arg(qMax(1, size) + 1);
    return {sql, where.binds};
}

BoundStatement ServiceList::personsStatement(const ServiceFilter &filter, const QList<qint64> &services)
{
    QStringList conditionsOnT;
    QVariantMap binds;
    for (const PersonFilter &p : kPersonFilters) {
        const QString value = (filter.*p.value).trimmed();
        if (value.isEmpty())
            continue;
        conditionsOnT << QStringLiteral("%1 LIKE :%2 ESCAPE '!'").arg(QLatin1String(p.column), QLatin1String(p.param));
        binds.insert(QLatin1String(p.param), containsPattern(value));
    }
    QStringList ids;
    for (int i = 0; i < services.size(); ++i) {
        ids << QStringLiteral(":s%1").arg(i);
        binds.insert(QStringLiteral("s%1").arg(i), services.at(i));
    }
    if (ids.isEmpty())
        ids << QStringLiteral("NULL");
    QString sql = QStringLiteral("SELECT t.id_servizio, t.id FROM trasport t WHERE t.id_servizio IN (%1)").arg(ids.join(u','));
    if (!conditionsOnT.isEmpty())
        sql += QStringLiteral(" AND ") + conditionsOnT.join(QStringLiteral(" AND "));
    return {sql + QStringLiteral(" ORDER BY t.id_servizio, t.id"), binds};
}

BoundStatement ServiceList::totalsStatement(const ServiceFilter &filter)
{
    const BoundStatement where = conditions(filter, false);
    if (!filter.joinsTransported())
        return {QStringLiteral("SELECT COUNT(*), COUNT(*), COALESCE(SUM(s.deleted = 1), 0), COALESCE(SUM(s.km), 0) "
                               "FROM servizi s WHERE ") + where.sql,
                where.binds};
    // One row per matching person, but each service's km and cancellation once.
    return {QStringLiteral("SELECT COALESCE(SUM(x.n), 0), COUNT(*), COALESCE(SUM(x.deleted = 1), 0), "
                           "COALESCE(SUM(x.km), 0) FROM (SELECT s.id_servizio, COUNT(*) AS n, "
                           "MAX(s.deleted) AS deleted, MAX(s.km) AS km FROM servizi s "
                           "JOIN trasport t ON t.id_servizio = s.id_servizio WHERE ") +
                where.sql + QStringLiteral(" GROUP BY s.id_servizio) x"),
            where.binds};
}

IdRange ServiceList::range(const ServiceFilter &filter)
{
    const BoundStatement statement = rangeStatement(filter);
    QSqlQuery query = m_connection.exec(statement.sql, statement.binds);
    if (!query.next() || query.value(0).isNull())
        return {};
    return {query.value(0).toLongLong(), query.value(1).toLongLong()};
}

ServicePage ServiceList::page(const ServiceFilter &filter, const IdRange &range, qint64 afterService, int size)
{
    size = qMax(1, size);
    ServicePage page;
    if (range.isEmpty() || afterService >= range.last)
        return page;
    const BoundStatement statement = pageStatement(filter, range, afterService, size);
    QSqlQuery query = m_connection.exec(statement.sql, statement.binds);
    page.fields = fieldsOf(query.record());
    const int idColumn = page.fields.indexOf(QStringLiteral("id_servizio"));
    const int columns = int(page.fields.size());
    QList<QVector<QVariant>> services;
    while (query.next()) {
        if (services.size() == size) {
            page.more = true;
            break;
        }
        QVector<QVariant> row(columns);
        for (int i = 0; i < columns; ++i)
            row[i] = query.value(i);
        page.lastService = row.at(idColumn).toLongLong();
        services << row;
    }
    if (!filter.joinsTransported()) {
        page.rows = std::move(services);
        return page;
    }
    // One row per matching person, in the order of the services and persons.
    QList<qint64> ids;
    for (const QVector<QVariant> &row : std::as_const(services))
        ids << row.at(idColumn).toLongLong();
    const BoundStatement persons = personsStatement(filter, ids);
    QSqlQuery personQuery = m_connection.exec(persons.sql, persons.binds);
    QList<QPair<qint64, QVariant>> ordered;
    while (personQuery.next())
        ordered << qMakePair(personQuery.value(0).toLongLong(), personQuery.value(1));
    page.fields << QStringLiteral("id_trasport");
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
    const BoundStatement statement = totalsStatement(filter);
    QSqlQuery query = m_connection.exec(statement.sql, statement.binds);
    ServiceTotals totals;
    if (query.next())
        totals = {query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toLongLong(),
                  query.value(3).toLongLong()};
    return totals;
}

QList<QVariantMap> ServiceList::transported(qint64 idServizio)
{
    QSqlQuery query = m_connection.exec(QStringLiteral("SELECT * FROM trasport WHERE id_servizio = :id ORDER BY id"),
                                        {{QStringLiteral("id"), idServizio}});
    const QStringList fields = fieldsOf(query.record());
    QList<QVariantMap> rows;
    while (query.next())
        rows << rowMap(query, fields);
    return rows;
}

void ServiceList::defineTransported(DataSet &dataset)
{
    dataset.setSql(QStringLiteral("SELECT * FROM trasport WHERE id_servizio = :id_servizio ORDER BY id"));
}

ServiceListPickers ServiceList::pickers()
{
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
    pickers.clients = read(QStringLiteral("SELECT ragsoc FROM cliente WHERE ragsoc IS NOT NULL ORDER BY cod"));
    pickers.types = read(QStringLiteral("SELECT tiposerv FROM tipo_serv WHERE tiposerv IS NOT NULL ORDER BY id"));
    pickers.volunteers = read(Personnel::namesWithGradeSql());
    pickers.vehicles = read(QStringLiteral(
        "SELECT cod_auto, tipo, modello FROM park WHERE cod_auto IS NOT NULL ORDER BY cod_auto"));
    return pickers;
}

ServiceSheet ServiceList::sheet(qint64 idServizio)
{
    ServiceSheet sheet;
    QSqlQuery query = m_connection.exec(QStringLiteral("SELECT * FROM servizi WHERE id_servizio = :id"),
                                        {{QStringLiteral("id"), idServizio}});
    if (!query.next())
        return sheet;
    sheet.service = rowMap(query, fieldsOf(query.record()));
    sheet.transported = transported(idServizio);
    return sheet;
}

} // namespace quadrillo
