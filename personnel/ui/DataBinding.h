#pragma once
// Data-aware controls for the personnel windows: their grids (over
// data/ui/ColumnProxy.h) and a binder that shows the current row's fields in
// edit controls and writes the operator's input back.
#include "data/DataSet.h"
#include "data/ui/ColumnProxy.h"

#include <QList>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace quadrillo {

// Shows a list in a personnel grid: bindGrid() with every column sized to its
// contents as they change.
void showList(QTableView *view, ColumnProxy *proxy);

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
