/*
 * Presents a ServiceResult as a table for Qt views. The result is held by reference and owns the
 * rows, so it must outlive the model, and rows changed behind the model's back would go
 * unannounced to the views. A search or a clear replaces the rows inside a model reset and then
 * rebuilds m_sourceColumn, which data() uses to get from a grid column to a field of the row.
 * Later pages arrive through canFetchMore() and fetchMore(), and findService() drives that same
 * path.
 */
#include "services/ui/ServiceListModel.h"

#include "data/ErrorHandler.h"
#include "services/ServiceListReport.h"

#include <QFont>

namespace quadrillo {

namespace {
// A position in serviceListColumns(), so it has to follow if the order of those columns changes.
constexpr int InternoColumn = 0;
} // namespace

ServiceListModel::ServiceListModel(ServiceResult &result, QObject *parent) : QAbstractTableModel(parent), m_result(result)
{
}

void ServiceListModel::mapColumns()
{
    // Rebuilt after each search or clear, since field positions belong to the current result. A
    // negative index makes data() treat the cell as having no value.
    m_sourceColumn.clear();
    for (const ReportColumn &column : serviceListColumns())
        m_sourceColumn << m_result.fieldIndex(column.field);
}

void ServiceListModel::search(const ServiceFilter &filter)
{
    beginResetModel();
    try {
        m_result.searchFirstPage(filter);
    } catch (...) {
        // The reset must be ended on this path too, or the views would wait for it for good. The
        // result is emptied first, so they come back to an empty grid before the caller gets the
        // exception.
        m_result.clear();
        mapColumns();
        endResetModel();
        throw;
    }
    mapColumns();
    endResetModel();
}

void ServiceListModel::clear()
{
    beginResetModel();
    m_result.clear();
    mapColumns();
    endResetModel();
}

int ServiceListModel::findService(qint64 idServizio, int maxPages)
{
    // Rows already read are tried first, so with maxPages 0 nothing is fetched. Going through
    // fetchMore() keeps the views informed of the rows added on the way.
    int row = m_result.rowOf(idServizio);
    for (int page = 0; row < 0 && page < maxPages && m_result.canFetchMore(); ++page) {
        fetchMore({});
        row = m_result.rowOf(idServizio);
    }
    return row;
}

int ServiceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_result.count();
}

int ServiceListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(serviceListColumns().size());
}

QVariant ServiceListModel::data(const QModelIndex &index, int role) const
{
    // Before the first search or clear m_sourceColumn is empty, and this test then answers for the
    // whole grid.
    if (!index.isValid() || index.row() >= m_result.count() || index.column() >= m_sourceColumn.size())
        return {};
    const int source = m_sourceColumn.at(index.column());
    const QVariant value = source >= 0 ? m_result.row(index.row()).at(source) : QVariant();
    const QString &field = serviceListColumns().at(index.column()).field;
    const bool cancelledColumn = field == QStringLiteral("deleted");
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return cancelledColumn ? QVariant() : QVariant(reportCellText(field, value));
    case Qt::AccessibleTextRole: {
        // The sheet number of a cancelled service says so, as the dashboard
        // says it of a struck-out row: the number is what the reader moves by.
        QString text = reportCellText(field, value);
        if (index.column() == InternoColumn && m_result.value(index.row(), QStringLiteral("deleted")).toInt() == 1)
            text += QStringLiteral(" annullato");
        return text;
    }
    case Qt::CheckStateRole:
        // A null value converts to 0 and so shows as unchecked.
        if (cancelledColumn)
            return value.toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::FontRole:
        if (index.column() == InternoColumn) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == InternoColumn || cancelledColumn)
            return int(Qt::AlignCenter);
        return {};
    default:
        return {};
    }
}

QVariant ServiceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < serviceListColumns().size()) {
        if (role == Qt::DisplayRole)
            return serviceListColumns().at(section).title;
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ServiceListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool ServiceListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_result.canFetchMore();
}

void ServiceListModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_result.canFetchMore())
        return;
    // The page is read before the rows are announced; a failure reaches the
    // error dialog and leaves the rows read so far.
    ServicePage next;
    if (!guarded([&] { next = m_result.readNextPage(); }))
        return;
    // New rows go after the present ones: with 100 rows held and 50 read, rows 100 to 149 are
    // announced. The count has to be taken before append(). An empty page announces nothing,
    // because Qt has no empty insert range, but is still handed to the result.
    const int before = m_result.count();
    const int added = int(next.rows.size());
    if (added > 0)
        beginInsertRows({}, before, before + added - 1);
    m_result.append(std::move(next));
    if (added > 0)
        endInsertRows();
}

} // namespace quadrillo
