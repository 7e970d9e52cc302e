#pragma once
// The result of one search of the service list as the grid browses it: the
// rows read so far, page by page in key order, and the totals the server
// counted over the whole result. Reading more rows happens only when asked
// (the grid asks as it scrolls), so a search over ten years holds one page.
#include "services/ServiceList.h"

#include <QList>
#include <QStringList>
#include <QVector>
#include <functional>

namespace quadrillo {

class ServiceResult {
public:
    explicit ServiceResult(ServiceList &list, int pageSize = ServiceList::PageSize)
        : m_list(list), m_pageSize(pageSize)
    {
    }

    // Runs the search: the first page, then the totals (searchFirstPage()
    // and readTotals() are the two steps, for a window that shows the page
    // before the server has counted everything). Throws DbError (the result
    // is then empty and closed).
    void search(const ServiceFilter &filter);
    void searchFirstPage(const ServiceFilter &filter);
    void readTotals();
    // Empties and closes the result (before the first search it is closed).
    void clear();
    bool isOpen() const { return m_open; }

    const ServiceFilter &filter() const { return m_filter; }
    const ServiceTotals &totals() const { return m_totals; }

    int count() const { return int(m_rows.size()); }
    bool canFetchMore() const { return m_open && m_more; }
    // Reads the next page; returns the number of rows added. Throws DbError.
    int fetchMore();
    // The same in two steps, for a model that announces the rows between:
    // the next page as read (not yet added), then adding it.
    ServicePage readNextPage();
    void append(ServicePage page);
    // Every row of the result from the first, page by page (rows already read
    // are not read again); stops when `visit` returns false.
    void forEachRow(const std::function<bool(const QVector<QVariant> &row)> &visit);

    int fieldIndex(const QString &field) const { return m_fields.indexOf(field); }
    const QStringList &fields() const { return m_fields; }
    QVariant value(int row, const QString &field) const;
    const QVector<QVariant> &row(int row) const { return m_rows.at(row); }
    // The row of a service already read, -1 when none is.
    int rowOf(qint64 idServizio) const;

private:
    ServiceList &m_list;
    int m_pageSize;
    ServiceFilter m_filter;
    ServiceTotals m_totals;
    QStringList m_fields;
    QList<QVector<QVariant>> m_rows;
    IdRange m_range;
    qint64 m_lastService = 0;
    bool m_more = false;
    bool m_open = false;
};

} // namespace quadrillo
