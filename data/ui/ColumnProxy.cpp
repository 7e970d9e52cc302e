/*
 * Shows chosen fields of a DataSet as a read-only table model and ties item views and combo boxes
 * to it. Rows keep the dataset's numbers, while columns are matched by field name through
 * m_columns, so index mapping, cell reads and change signals go by that list. A cell read asks the
 * role hook first and formats the dataset's value when the hook has no answer. The view functions
 * need their model set before keepCurrentRow() runs, which then keeps the selection and the
 * current row in step through one shared flag.
 */
#include "data/ui/ColumnProxy.h"

#include "data/DataSet.h"
#include "data/Formats.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <memory>

namespace quadrillo {

ColumnProxy::ColumnProxy(DataSet *dataset, QList<GridColumn> columns, QObject *parent)
    : QIdentityProxyModel(parent), m_dataset(dataset), m_columns(std::move(columns))
{
    setSourceModel(dataset);
    // A changed value can change every cell of its row (pictures and fonts
    // read other fields), and the changed field may not be shown at all.
    connect(dataset, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        // The rows are kept and the columns widened: a change in rows 4 to 6 of one field is
        // announced for those rows from column 0 to the last. Without columns the right-hand index
        // would be column -1, hence the check.
        if (from.isValid() && to.isValid() && !m_columns.isEmpty())
            emit dataChanged(index(from.row(), 0), index(to.row(), int(m_columns.size()) - 1));
    });
}

int ColumnProxy::columnOf(const QString &field) const
{
    // The match is exact, case included, and the first of two columns showing the same field wins.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field == field)
            return i;
    return -1;
}

QString ColumnProxy::fieldAt(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column].field : QString();
}

QVariant ColumnProxy::value(int row, const QString &field) const
{
    // m_dataset is a QPointer and turns null when the dataset is destroyed first. The null and
    // open tests stand before the ones that ask the dataset for its rows and fields.
    if (!m_dataset || !m_dataset->isOpen() || row < 0 || row >= m_dataset->count() || !m_dataset->hasField(field))
        return {};
    return m_dataset->value(row, field);
}

QVariant ColumnProxy::displayText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return formatDateTime(value.toDateTime());
    if (value.typeId() == QMetaType::QDate)
        return formatDate(value.toDate());
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    // A null value of any other type becomes an empty string, so display still gets a valid
    // answer.
    return value.isNull() ? QVariant(QString()) : QVariant(value.toString());
}

QModelIndex ColumnProxy::index(int row, int column, const QModelIndex &parent) const
{
    // The base class would take the column for a source column, so the index is built from the
    // proxy's own counts. A number out of range, -1 included, gives an invalid index.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex ColumnProxy::parent(const QModelIndex &) const
{
    return {};
}

QModelIndex ColumnProxy::sibling(int row, int column, const QModelIndex &) const
{
    return index(row, column);
}

int ColumnProxy::rowCount(const QModelIndex &parent) const
{
    // A closed or destroyed dataset counts as zero rows, so index() refuses its cells while the
    // column headers stay.
    return parent.isValid() || !m_dataset || !m_dataset->isOpen() ? 0 : m_dataset->count();
}

int ColumnProxy::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QModelIndex ColumnProxy::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !m_dataset)
        return {};
    const int column = m_dataset->fieldIndex(fieldAt(proxyIndex.column()));
    return column < 0 ? QModelIndex() : m_dataset->index(proxyIndex.row(), column);
}

QModelIndex ColumnProxy::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || !m_dataset)
        return {};
    const QStringList fields = m_dataset->fieldNames();
    if (sourceIndex.column() >= fields.size())
        return {};
    // With fieldNames() A, B, C and grid columns C, A, source column 0 becomes grid column 1.
    // Source column 1 is not shown: columnOf() gives -1, which index() turns into an invalid
    // index.
    return index(sourceIndex.row(), columnOf(fields.at(sourceIndex.column())));
}

QVariant ColumnProxy::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size() || index.row() >= rowCount())
        return {};
    const QString &field = m_columns[index.column()].field;
    // The hook is asked for display too, so a valid empty string from it blanks the cell.
    if (m_hook) {
        const QVariant hooked = m_hook(index.row(), field, role);
        if (hooked.isValid())
            return hooked;
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return displayText(value(index.row(), field));
    return {};
}

QVariant ColumnProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    if (orientation == Qt::Horizontal && role == Qt::AccessibleTextRole && section >= 0 && section < m_columns.size()) {
        const GridColumn &column = m_columns[section];
        return column.spoken.isEmpty() ? column.title.trimmed() : column.spoken;
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags ColumnProxy::flags(const QModelIndex &index) const
{
    // Without ItemIsEditable a view opens no editor on a cell, whatever its edit triggers are.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void keepCurrentRow(QAbstractItemView *view, DataSet *dataset)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Both directions share this flag. Selecting a row fires the view's signal and moving the
    // dataset fires the other one; whichever started raises the flag, and the answering handler
    // returns at once.
    auto syncing = std::make_shared<bool>(false);
    auto selectCurrent = [view, dataset, syncing] {
        if (*syncing || !view->model() || !view->selectionModel())
            return;
        *syncing = true;
        // No current row, or one the model does not have, clears the selection instead of leaving
        // an old row marked.
        const int row = dataset->isOpen() ? dataset->currentRow() : -1;
        if (row >= 0 && row < view->model()->rowCount()) {
            const QModelIndex at = view->model()->index(row, 0);
            view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
            view->scrollTo(at);
        } else {
            view->selectionModel()->clearSelection();
        }
        *syncing = false;
    };
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [dataset, syncing](const QModelIndex &current) {
                         // An invalid index, as when the view loses its current row, leaves the
                         // dataset where it is.
                         if (*syncing || !current.isValid() || !dataset->isOpen() ||
                             current.row() >= dataset->count() || current.row() == dataset->currentRow())
                             return;
                         *syncing = true;
                         dataset->setCurrentRow(current.row());
                         *syncing = false;
                     });
    QObject::connect(dataset, &DataSet::currentRowChanged, view, selectCurrent);
    // A reset or a change of rows can drop or shift the selection, so it is taken from the dataset
    // again. The connections belong to the model and selection model of this moment; a model set
    // on the view later is not followed.
    QAbstractItemModel *model = view->model();
    QObject::connect(model, &QAbstractItemModel::modelReset, view, selectCurrent);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view, selectCurrent);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, view, selectCurrent);
    selectCurrent();
}

void bindGrid(QTableView *view, ColumnProxy *proxy)
{
    // The model goes in first, because keepCurrentRow() connects to the view's model and selection
    // model.
    view->setModel(proxy);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(20);
    view->setWordWrap(false);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setResizeContentsPrecision(200);
    view->setIconSize(QSize(16, 16));
    keepCurrentRow(view, proxy->dataset());
    // Columns fit their contents after each read (not on every edit).
    QObject::connect(proxy, &QAbstractItemModel::modelReset, view, [view] { view->resizeColumnsToContents(); });
}

void showList(QTableView *view, ColumnProxy *proxy)
{
    bindGrid(view, proxy);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
}

QTableView *bindTableDropDown(QComboBox *combo, DataSet *dataset, const QStringList &fields, const QString &listName)
{
    QList<GridColumn> columns;
    for (const QString &field : fields)
        columns.append({field, field});
    // Proxy and view are children of the combo and end with it.
    auto *proxy = new ColumnProxy(dataset, columns, combo);
    auto *view = new QTableView(combo);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (!listName.isEmpty())
        view->setAccessibleName(listName);
    combo->setModel(proxy);
    // setView() hands the combo's model to the view, so the model is set before it and the columns
    // are sized after it.
    combo->setView(view);
    combo->setModelColumn(0);
    view->resizeColumnsToContents();
    QObject::connect(proxy, &QAbstractItemModel::modelReset, view, [view] { view->resizeColumnsToContents(); });
    return view;
}

} // namespace quadrillo
