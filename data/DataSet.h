#pragma once
// An in-memory dataset read by a statement with named parameters. It is a
// table model, so grids bind to it directly, and, when it names a table to
// write to, an editor: inserts, changes and deletions stay buffered until
// applyUpdates() writes them (inside the owner's transaction) and
// commitUpdates() accepts them once the transaction has committed.
#include <QAbstractTableModel>
#include <QHash>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace quadrillo {

class Connection;

// Whether a field's value is the one it had: NULL only equals NULL.
bool sameStoredValue(const QVariant &a, const QVariant &b);

class DataSet : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class RowState { Unchanged, Inserted, Modified };
    // How a changed or deleted row is found again when written back.
    enum class LocateBy { Key, AllOriginalValues };

    DataSet(Connection &connection, const QString &name, QObject *parent = nullptr);

    QString name() const { return m_name; }
    Connection &connection() const { return m_connection; }

    // ---- definition
    void setSql(const QString &sql) { m_sql = sql; }
    QString sql() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value) { m_params.insert(name, value); }
    QVariant param(const QString &name) const { return m_params.value(name); }
    void clearParams() { m_params.clear(); }

    // Makes the dataset an editor of `table`. With generatedKey the key column
    // is left out of an insert while it is NULL or 0 and read back after it.
    void setUpdateTable(const QString &table, const QString &keyField, LocateBy locate = LocateBy::Key,
                        bool generatedKey = true);
    bool isEditor() const { return !m_updateTable.isEmpty(); }
    // The sentence that opens the message of a refused write, when a row was
    // changed or deleted by another desk since it was read. The message goes
    // on with what the other desk changed.
    void setConflictText(const QString &text) { m_conflictText = text; }
    QString updateTable() const { return m_updateTable; }
    QString keyField() const { return m_keyField; }

    // Orders the rows on the client after every read.
    void setClientOrder(const QString &field, Qt::SortOrder order) { m_orderField = field; m_order = order; }

    // Detail of `master`: re-read with `paramName` = master's `masterField`
    // whenever the master's current row changes; new rows get that value in
    // `detailField`, also when the master row received its key on apply.
    void setMaster(DataSet *master, const QString &masterField, const QString &paramName, const QString &detailField);
    DataSet *master() const { return m_master; }

    void setFieldDefault(const QString &field, const QVariant &value) { m_defaults.insert(field, value); }
    void setColumnTitle(const QString &field, const QString &title) { m_titles.insert(field, title); }

    // ---- life
    void open();   // reads; throws DbError
    void close();
    void refresh() { open(); }
    // Reads again and makes current the row `chooseRow` picks among the rows
    // read, before anyone is told: a detail follows only the
    // row it ends on. A row out of range leaves the first row current, as a
    // plain read does.
    void refreshAt(const std::function<int(const DataSet &)> &chooseRow);
    bool isOpen() const { return m_open; }

    // ---- rows and fields
    int count() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &field) const;
    bool hasField(const QString &field) const { return fieldIndex(field) >= 0; }

    QVariant value(int row, const QString &field) const;
    QVariant originalValue(int row, const QString &field) const;
    void setValue(int row, const QString &field, const QVariant &value);
    RowState rowState(int row) const { return m_rows.at(row).state; }

    // Current row (-1 when empty).
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    QVariant value(const QString &field) const;
    void setValue(const QString &field, const QVariant &value);
    bool locate(const QString &field, const QVariant &value);

    // Appends a row with the defaults and the master link; it becomes current.
    int appendRow();
    // Drops an inserted row; marks a stored row for deletion.
    void deleteRow(int row);
    // Removes one row at once: a stored row is deleted in the database now,
    // an inserted one is just dropped. The other pending changes stay pending,
    // and a later cancelUpdates() does not bring the row back. Throws DbError
    // (ConflictError when another desk already changed or deleted it).
    void deleteRowNow(int row);

    // The rows marked for deletion and not yet accepted, with their values as read.
    int deletedCount() const { return m_deleted.size(); }
    QVariant deletedValue(int index, const QString &field) const;
    bool hasPendingChanges() const;
    int pendingCount() const;
    // Forgets every pending change (back to the rows as read or last committed).
    void cancelUpdates();

    // Writes the pending changes. Throws DbError (ConflictError when a row was
    // changed or deleted by another desk). The change log is kept until
    // commitUpdates(); after a failure call discardApplied().
    void applyUpdates();
    void commitUpdates();
    void discardApplied();

    // ---- model
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void currentRowChanged(int row);
    void opened();
    void closed();
    void valueChanged(int row, const QString &field);

private:
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> original;
        RowState state = RowState::Unchanged;
    };

    void requireField(int index, const QString &field) const;
    void sortRows();
    void syncDetailParam();
    void fillMasterLink();
    void insertRow(Row &row);
    void updateRow(const Row &row);
    void deleteStored(const Row &row);
    QString whereClause(const Row &row, QVariantList &values) const;
    [[noreturn]] void throwConflict(const Row &row, const QString &sql) const;
    static QString shown(const QVariant &value);

    Connection &m_connection;
    QString m_name;
    QString m_sql;
    QString m_lastPlainSql;   // the statement of the last read without parameters
    QVariantMap m_params;
    QString m_updateTable;
    QString m_keyField;
    LocateBy m_locate = LocateBy::Key;
    bool m_generatedKey = true;
    QString m_orderField;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    DataSet *m_master = nullptr;
    QString m_masterField, m_masterParam, m_detailField;
    QVariantMap m_defaults;
    QHash<QString, QString> m_titles;
    QString m_conflictText;

    bool m_open = false;
    QStringList m_fields;
    // Looked up by every value()/setValue(): a field's index by its name as
    // read, and by its name in lower case (the first field of that name).
    QHash<QString, int> m_fieldByName, m_fieldByLowerName;
    // The pieces of the write statements for a field list: each field quoted
    // (`name`), its SET term (`name` = :vN), its value's placeholder (:vN),
    // and the WHERE of a row located by all its original values. Built once
    // per field list for the whole program (every record of a kind has the
    // same fields) and kept while re-reads bring the same fields. A write's
    // values are given in the order of its placeholders.
    struct WriteTexts;
    const WriteTexts &writeTexts() const;
    mutable std::shared_ptr<const WriteTexts> m_texts;
    QVector<Row> m_rows;
    QVector<Row> m_deleted;
    QVector<Row> m_snapshot;   // rows as last read or committed
    QVector<QPair<int, QVariant>> m_assignedKeys;   // keys set by the last apply
    int m_current = -1;
};

} // namespace quadrillo
