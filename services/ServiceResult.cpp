#include "services/ServiceResult.h"

namespace quadrillo {

void ServiceResult::clear()
{
    m_rows.clear();
    m_fields.clear();
    m_totals = {};
    m_last = {};
    m_more = false;
    m_open = false;
}

void ServiceResult::search(const ServiceFilter &filter)
{
    clear();
    m_filter = filter;
    ServicePage first = m_list.page(filter, {}, m_pageSize);
    m_totals = m_list.totals(filter);
    m_fields = first.fields;
    m_rows = std::move(first.rows);
    m_last = first.last;
    m_more = first.more;
    m_open = true;
}

int ServiceResult::fetchMore()
{
    ServicePage next = readNextPage();
    const int added = int(next.rows.size());
    append(std::move(next));
    return added;
}

ServicePage ServiceResult::readNextPage()
{
    if (!canFetchMore())
        return {};
    return m_list.page(m_filter, m_last, m_pageSize);
}

void ServiceResult::append(ServicePage page)
{
    if (!m_open)
        return;
    m_rows += page.rows;
    if (!page.rows.isEmpty())
        m_last = page.last;
    m_more = page.more && !page.rows.isEmpty();
}

void ServiceResult::forEachRow(const std::function<bool(const QVector<QVariant> &row)> &visit)
{
    if (!m_open)
        return;
    for (const QVector<QVariant> &row : std::as_const(m_rows))
        if (!visit(row))
            return;
    // The rest is read page by page and not kept: printing a long result
    // does not fill the memory of the grid.
    PageKey last = m_last;
    bool more = m_more;
    while (more) {
        const ServicePage next = m_list.page(m_filter, last, m_pageSize);
        for (const QVector<QVariant> &row : next.rows)
            if (!visit(row))
                return;
        if (!next.rows.isEmpty())
            last = next.last;
        more = next.more && !next.rows.isEmpty();
    }
}

QVariant ServiceResult::value(int row, const QString &field) const
{
    const int column = m_fields.indexOf(field);
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    return m_rows.at(row).at(column);
}

int ServiceResult::rowOf(qint64 idServizio) const
{
    const int column = m_fields.indexOf(QStringLiteral("id_servizio"));
    if (column < 0)
        return -1;
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows.at(row).at(column).toLongLong() == idServizio)
            return row;
    return -1;
}

} // namespace quadrillo
