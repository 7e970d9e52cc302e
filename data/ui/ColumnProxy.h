#pragma once
// The one grid view of a dataset: chosen fields in a chosen order with their
// titles, read only. Dates read "dd/MM/yyyy", date-times "dd/MM/yyyy hh:mm",
// and a role hook adds pictures, fonts and colours per cell. Rows are the
// dataset's rows, so a view row is the dataset row of the same number.
// keepCurrentRow() ties a view's selection to the dataset's current row.
#include "data/DataSet.h"

#include <QIdentityProxyModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractItemView;
class QComboBox;
class QTableView;

namespace quadrillo {

struct GridColumn {
    QString field;
    QString title;
    QString spoken = {};   // the header's words for a screen reader when the title is blank or cryptic
};

class ColumnProxy : public QIdentityProxyModel {
    Q_OBJECT
public:
    // Answers a cell's role before the default; an invalid QVariant falls
    // through to the default (the formatted value for display and hint).
    using RoleHook = std::function<QVariant(int row, const QString &field, int role)>;

    ColumnProxy(DataSet *dataset, QList<GridColumn> columns, QObject *parent = nullptr);

    DataSet *dataset() const { return m_dataset; }
    const QList<GridColumn> &columns() const { return m_columns; }
    void setRoleHook(RoleHook hook) { m_hook = std::move(hook); }
    // The grid column showing `field`, -1 when none does.
    int columnOf(const QString &field) const;
    QString fieldAt(int column) const;
    // The dataset's value of a cell, invalid outside the rows or for a field
    // the dataset lacks.
    QVariant value(int row, const QString &field) const;
    // A value as the grids write it.
    static QVariant displayText(const QVariant &value);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &idx) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QPointer<DataSet> m_dataset;
    QList<GridColumn> m_columns;
    RoleHook m_hook;
};

// A read-only grid of whole rows, one selected at a time, whose selected row
// and the dataset's current row follow each other both ways (also after the
// dataset is re-read or rows come and go). The view's model must show the
// dataset's rows in their order (a ColumnProxy, or the dataset itself).
void keepCurrentRow(QAbstractItemView *view, DataSet *dataset);

// Shows `proxy` in `view` with keepCurrentRow(): no row numbers, 16-pixel
// pictures, the last column stretched and the columns fitted to their
// contents after each read.
void bindGrid(QTableView *view, ColumnProxy *proxy);
// bindGrid() with every column sized to its contents as they change (the
// personnel lists).
void showList(QTableView *view, ColumnProxy *proxy);

// A drop-down listing some fields of a dataset as a small table (no headers,
// whole rows): its text is the first field, and item i is the dataset's row i.
// The columns fit their contents after each read. Returns the list's view.
QTableView *bindTableDropDown(QComboBox *combo, DataSet *dataset, const QStringList &fields,
                              const QString &listName = {});

} // namespace quadrillo
