#pragma once
// The grid of the service list over a search result: the 33 columns of the
// list, rows read from the server page by page as the grid scrolls
// (canFetchMore/fetchMore). Read only: "Annullato" is drawn as a check box
// that cannot be ticked here (a service is cancelled only through the
// correction window, behind its password).
#include "services/ServiceResult.h"

#include <QAbstractTableModel>

namespace quadrillo {

class ServiceListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ServiceListModel(ServiceResult &result, QObject *parent = nullptr);

    ServiceResult &result() const { return m_result; }
    // Runs the search up to its first page (the totals are the result's
    // readTotals()). Throws DbError.
    void search(const ServiceFilter &filter);
    void clear();
    // Reads pages until the service's row is read; its row or -1.
    int findService(qint64 idServizio, int maxPages = 50);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    ServiceResult &m_result;
    QVector<int> m_sourceColumn;   // per grid column, the result's field index
    void mapColumns();
};

} // namespace quadrillo
