#pragma once
// A grid's view of a dataset: chosen fields in a chosen order with their
// titles, date-times as "dd/MM/yyyy hh:mm", and a hook for pictures and
// fonts; plus the binding that keeps the grid's selected row and the
// dataset's current row together.
#include <QAbstractTableModel>
#include <QList>
#include <functional>

class QTableView;

namespace quadrillo {
class DataSet;
}

namespace quadrillo {

class FieldGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
    };
    // Answers a cell's role before the default; an invalid QVariant falls through.
    using Hook = std::function<QVariant(const DataSet &dataset, int row, const QString &field, int role)>;

    FieldGrid(DataSet *dataset, const QList<Column> &columns, QObject *parent = nullptr);

    DataSet *dataset() const { return m_dataset; }
    void setHook(Hook hook) { m_hook = std::move(hook); }
    int columnOf(const QString &field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant value(int row, const QString &field) const;

    DataSet *m_dataset;
    QList<Column> m_columns;
    Hook m_hook;
};

// Read-only, whole rows, one at a time; the selection follows the dataset's
// current row and moves it.
void bindGrid(QTableView *view, FieldGrid *grid);

} // namespace quadrillo
