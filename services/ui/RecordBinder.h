#pragma once
// Ties controls to fields of the current row of a dataset: the control shows
// the field, and what the operator types goes back into the field when he
// leaves the control (or picks an entry, or ticks a box). An empty text is
// stored as NULL.
#include "data/DataSet.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace quadrillo {

class RecordBinder : public QObject {
    Q_OBJECT
public:
    explicit RecordBinder(DataSet *dataset, QObject *parent = nullptr);

    DataSet *dataset() const { return m_ds; }

    // Text, upper case when asked, at most `maxLength` characters (0: no limit).
    void text(QLineEdit *edit, const QString &field, bool upper = true, int maxLength = 0);
    // A phase time "hh.mm": accepts h.mm, hh.mm, hh:mm and hhmm; a text with
    // no digit is no time. Backspace on an edit with no digit clears the field.
    void time(QLineEdit *edit, const QString &field);
    void integer(QLineEdit *edit, const QString &field);
    void decimal(QLineEdit *edit, const QString &field);
    void plainText(QPlainTextEdit *edit, const QString &field);
    void date(QDateEdit *edit, const QString &field);
    // A date typed as "dd/mm/yyyy" in a masked edit; no digit is no date.
    void dateText(QLineEdit *edit, const QString &field);
    // A check box storing `on` / `off`.
    void flag(QCheckBox *box, const QString &field, const QVariant &on, const QVariant &off);
    // A drop-down of the rows of `list`; the shown column `listField` is the
    // stored value. Backspace clears the field.
    void lookup(QComboBox *combo, const QString &field, DataSet *list, const QString &listField);

    // Every control from the row again.
    void load();
    // Hands every control's text to the row (the control being typed in
    // included), as leaving it would.
    void commit();
    // Sets the field to NULL (clear buttons).
    void clear(const QString &field);
    // Enables or disables every bound control.
    void setEnabled(bool enabled);

signals:
    // The operator changed `field` through a control.
    void edited(const QString &field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A number edit: `pattern` limits what can be typed, `convert` turns the
    // trimmed text into the stored value.
    void number(QLineEdit *edit, const QString &field, const QString &pattern,
                const std::function<QVariant(const QString &)> &convert);
    struct Binding {
        QPointer<QWidget> widget;
        QString field;
        std::function<void()> load;
        std::function<void()> store;   // empty for controls that store at once
        bool clearOnBackspace = false;
        std::function<bool()> canClear;
    };
    void add(Binding binding);
    void store(const QString &field, const QVariant &value);
    void loadField(const QString &field);
    QVariant current(const QString &field) const;
    bool hasRow() const;

    DataSet *m_ds;
    std::vector<Binding> m_bindings;
    bool m_loading = false;
};

// "hh.mm" for what the operator typed as a time: empty for no time (no
// digit), a null QString when the text is not a time.
QString normaliseTimeText(const QString &typed, bool *valid);

} // namespace quadrillo
