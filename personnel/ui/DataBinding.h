#pragma once
// Data-aware controls for the personnel windows: a grid model that shows
// chosen fields of a DataSet with their titles and keeps the grid on the
// dataset's current row, and a binder that shows the current row's fields in
// edit controls and writes the operator's input back.
#include "data/DataSet.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace quadrillo {

struct GridColumn {
    QString field;
    QString title;
};

class DataSetGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    // Extra roles of a cell (font, colour, picture); an invalid value for the default.
    using CellRole = std::function<QVariant(int row, const QString &field, int role)>;

    DataSetGrid(DataSet *dataset, QList<GridColumn> columns, QObject *parent = nullptr);

    DataSet *dataset() const { return m_dataset; }
    void setCellRole(CellRole role) { m_cellRole = std::move(role); }
    // Shows the model in the view (read-only, whole rows) and keeps the view's
    // current row and the dataset's current row together.
    void attach(QTableView *view);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void selectCurrent();

    DataSet *m_dataset;
    QList<GridColumn> m_columns;
    CellRole m_cellRole;
    QPointer<QTableView> m_view;
    bool m_syncing = false;
};

class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(DataSet *dataset, QObject *parent = nullptr);

    // Input is written only while this answers true (the window's edit state).
    void setWritable(std::function<bool()> writable) { m_writable = std::move(writable); }

    void text(QLineEdit *edit, const QString &field, bool upperCase = false);
    void number(QLineEdit *edit, const QString &field);
    // "dd/mm/yyyy"; an empty field is NULL.
    void date(QLineEdit *edit, const QString &field);
    void memo(QPlainTextEdit *edit, const QString &field);
    void check(QCheckBox *box, const QString &field, const QVariant &on = 1, const QVariant &off = 0);
    // A check box that only shows the field; its behaviour is the window's.
    void checkShown(QCheckBox *box, const QString &field, const QVariant &on = 1);
    // The key of a code table row, shown by its name; the first entry is empty.
    void lookup(QComboBox *combo, const QString &field, DataSet *table, const QString &keyField,
                const QString &nameField);
    // A text chosen from fixed items (stored as shown).
    void choice(QComboBox *combo, const QString &field, const QStringList &items);

    // Runs after every refresh of the controls.
    void onRefresh(std::function<void()> hook) { m_hooks << std::move(hook); }
    void refresh();

    static void fillLookup(QComboBox *combo, DataSet *table, const QString &keyField, const QString &nameField);

private:
    struct Binding {
        QString field;
        std::function<void()> show;
    };
    bool hasRow() const { return m_dataset->isOpen() && m_dataset->currentRow() >= 0; }
    QVariant current(const QString &field) const;
    bool write(const QString &field, const QVariant &value);

    DataSet *m_dataset;
    QList<Binding> m_bindings;
    QList<std::function<void()>> m_hooks;
    std::function<bool()> m_writable;
    bool m_showing = false;
};

} // namespace quadrillo
