/*
 * Keeps the loaded part of a search result in memory and extends it page by page. A search stores
 * its filter and id range, and the later pages, the totals and the full walk reuse them, so they
 * all answer the same question. Reading a page and appending it are separate steps: the position
 * moves only in append, so a second readNextPage before it asks for the same page again.
 */
#include "services/ServiceResult.h"

namespace quadrillo {

void ServiceResult::clear()
{
    m_rows.clear();
    m_fields.clear();
    m_totals = {};
    m_range = {};
    m_lastService = 0;
    m_more = false;
    m_open = false;
}

void ServiceResult::search(const ServiceFilter &filter)
{
    searchFirstPage(filter);
    readTotals();
}

void ServiceResult::searchFirstPage(const ServiceFilter &filter)
{
    clear();
    m_filter = filter;
    m_range = m_list.range(filter);
    ServicePage first = m_list.page(filter, m_range, 0, m_pageSize);
    m_fields = first.fields;
    m_rows = std::move(first.rows);
    m_lastService = first.lastService;
    m_more = first.more;
    m_open = true;
}

void ServiceResult::readTotals()
{
    if (!m_open)
        return;
    // An empty period matches nothing: nothing to count.
    m_totals = m_range.isEmpty() ? ServiceTotals{} : m_list.totals(m_filter);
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
    return m_list.page(m_filter, m_range, m_lastService, m_pageSize);
}

void ServiceResult::append(ServicePage page)
{
    // A page that arrives after clear is dropped.
    if (!m_open)
        return;
    if (m_fields.isEmpty())
        m_fields = page.fields;
    m_rows += page.rows;
    // A page that names no last service leaves the position where it was, and the line below then
    // ends the paging.
    if (page.lastService > 0)
        m_lastService = page.lastService;
    m_more = page.more && page.lastService > 0;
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
    qint64 last = m_lastService;
    // Local copies: the walk leaves the grid's own position and rows untouched.
    bool more = m_more;
    while (more) {
        const ServicePage next = m_list.page(m_filter, m_range, last, m_pageSize);
        for (const QVector<QVariant> &row : next.rows)
            if (!visit(row))
                return;
        // The key must have advanced, otherwise the same page would be read again without end.
        more = next.more && next.lastService > last;
        last = next.lastService;
    }
}

QVariant ServiceResult::value(int row, const QString &field) const
{
    // An unknown field gives -1 here and, like a row out of range, leads to an invalid QVariant.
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
    // Only loaded rows are searched, so a service on a page not yet read also gives -1.
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows.at(row).at(column).toLongLong() == idServizio)
            return row;
    return -1;
}

} // namespace quadrillo
