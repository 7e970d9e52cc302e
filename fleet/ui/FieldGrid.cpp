/*
 * Shows chosen fields of a DataSet as a table model that keeps no cell data of its own: rows,
 * counts and values are read from the dataset on demand. The constructor relays the dataset's
 * change signals, so a view on the grid sees the same resets, insertions and removals. A hook,
 * when set, gets the first word on every valid cell. bindGrid then ties a view's selected row to
 * the dataset's current row in both directions, with one shared flag stopping the echo.
 */
#include "fleet/ui/FieldGrid.h"

#include "data/DataSet.h"
#include "data/Formats.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace quadrillo {

FieldGrid::FieldGrid(DataSet *dataset, const QList<Column> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_dataset(dataset), m_columns(columns)
{
    // The about-to signals map to begin calls and the finished ones to end calls. Qt requires
    // these in matching pairs around the change, so a relay added or removed here must keep its
    // partner.
    connect(dataset, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(dataset, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    connect(dataset, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
    connect(dataset, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(dataset, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
    connect(dataset, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(dataset, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                // Dataset columns do not line up with grid columns, and a hook may read other
                // fields of the row, so a change in one field repaints the full width of the rows.
                // Without columns there would be no valid index to emit.
                if (from.isValid() && to.isValid() && !m_columns.isEmpty())
                    emit dataChanged(index(from.row(), 0), index(to.row(), int(m_columns.size()) - 1));
            });
}

int FieldGrid::columnOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field == field)
            return i;
    return -1;
}

int FieldGrid::rowCount(const QModelIndex &parent) const
{
    // A closed dataset counts as empty, and a valid parent has no children because this is a flat
    // table.
    return parent.isValid() || !m_dataset->isOpen() ? 0 : m_dataset->count();
}

int FieldGrid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant FieldGrid::value(int row, const QString &field) const
{
    // A field missing from the current query, or a row outside it, gives an empty value rather
    // than reaching the dataset.
    if (!m_dataset->isOpen() || !m_dataset->hasField(field) || row < 0 || row >= m_dataset->count())
        return {};
    return m_dataset->value(row, field);
}

QVariant FieldGrid::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size() || index.row() >= rowCount())
        return {};
    const QString &field = m_columns[index.column()].field;
    if (m_hook) {
        // Only an invalid QVariant falls through. A typed null such as QVariant(QString()) is
        // valid, so a hook can use it to blank the text of a cell that shows a picture.
        const QVariant hooked = m_hook(*m_dataset, index.row(), field, role);
        if (hooked.isValid())
            return hooked;
    }
    // The tooltip repeats the cell's text, which helps where a column is too narrow. Byte arrays
    // are decoded as UTF-8, and a null of the remaining types becomes an empty string.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const QVariant v = value(index.row(), field);
        if (v.typeId() == QMetaType::QDateTime)
            return formatDateTime(v.toDateTime());
        if (v.typeId() == QMetaType::QDate)
            return formatDate(v.toDate());
        if (v.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(v.toByteArray());
        return v.isNull() ? QVariant(QString()) : QVariant(v.toString());
    }
    return {};
}

QVariant FieldGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Call it once per view, after the grid is made: setModel creates the selection model that the
// connections below attach to, so it has to come first.
void bindGrid(QTableView *view, FieldGrid *grid)
{
    view->setModel(grid);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(20);
    view->horizontalHeader()->setStretchLastSection(true);
    // Fitting a column measures a limited number of rows instead of all of them, which keeps long
    // lists quick.
    view->horizontalHeader()->setResizeContentsPrecision(200);
    view->setIconSize(QSize(16, 16));

    DataSet *dataset = grid->dataset();
    // The lambdas share ownership of the flag, so it lives as long as the connections do. While
    // one side is moving the other, the signal that comes back finds it true and stops.
    auto syncing = std::make_shared<bool>(false);
    auto selectCurrent = [view, dataset, syncing] {
        if (*syncing)
            return;
        *syncing = true;
        // No current row, a closed dataset or a row the view does not have yet all end in a
        // cleared selection.
        const int row = dataset->isOpen() ? dataset->currentRow() : -1;
        if (row >= 0 && row < view->model()->rowCount())
            view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else
            view->selectionModel()->clearSelection();
        *syncing = false;
    };
    // User moves go from view to dataset. The invalid index that comes with a reset is ignored, so
    // re-reading the data does not move the dataset's current row.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [dataset, syncing](const QModelIndex &current) {
                         if (*syncing || !current.isValid() || !dataset->isOpen())
                             return;
                         *syncing = true;
                         dataset->setCurrentRow(current.row());
                         *syncing = false;
                     });
    QObject::connect(dataset, &DataSet::currentRowChanged, view, selectCurrent);
    // Connected after setModel, so the view has already dropped its old selection when this puts
    // the current row back.
    QObject::connect(grid, &QAbstractItemModel::modelReset, view, selectCurrent);
    // Columns fit their contents after each read (not on every edit).
    QObject::connect(grid, &QAbstractItemModel::modelReset, view, [view] { view->resizeColumnsToContents(); });
    QObject::connect(grid, &QAbstractItemModel::rowsInserted, view, selectCurrent);
    // Nothing has been signalled yet at this point, so the first selection is set by hand.
    selectCurrent();
}

} // namespace quadrillo
