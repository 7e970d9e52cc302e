#pragma once
// The free query of the search window. It can read, never change: only one
// SELECT, SHOW, DESCRIBE, EXPLAIN or WITH statement is accepted (no INTO,
// no executable comments), and it runs on a connection of its own inside a
// read-only transaction that is rolled back afterwards.
#include "data/Connection.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace quadrillo {

// Empty when the statement may run; otherwise why it may not.
QString refusalOfStatement(const QString &statement);

// The rows of the last search, for the grid.
class QueryRows : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void reset(const QStringList &columns, const QVector<QVector<QVariant>> &rows);
    void clear() { reset({}, {}); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_columns;
    QVector<QVector<QVariant>> m_rows;
};

class SqlSearch {
public:
    // Connects, at the first search, with the program's connection settings.
    explicit SqlSearch(const ConnectionSettings &settings);

    // Runs the statement and puts its rows into `rows`. Throws Error for a
    // refused statement and DbError for one the server refused; `rows` then
    // keeps what it held.
    void run(const QString &statement, QueryRows &rows);

private:
    Connection m_connection;
};

} // namespace quadrillo
