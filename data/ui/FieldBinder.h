#pragma once
// Ties controls to fields of the current row of a dataset: each control shows
// its field, and what the operator enters goes back into the field. By
// default a control writes when the operator leaves it (or picks an entry, or
// ticks a box); a binder made with Writes::AsTyped writes every keystroke, so
// grids and totals over the row follow the typing. An empty entry is NULL.
// commit() hands every control's text over at once, as leaving it would (call
// it before saving). Backspace clears a time or a drop-down.
#include "data/DataSet.h"
#include "data/Formats.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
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

class FieldBinder : public QObject {
    Q_OBJECT
public:
    enum class Writes { OnLeave, AsTyped };

    explicit FieldBinder(DataSet *dataset, QObject *parent = nullptr, Writes writes = Writes::OnLeave);

    DataSet *dataset() const { return m_ds; }

    // Input is written only while this answers true (the window's edit state);
    // otherwise the control shows the field again.
    void setWritable(std::function<bool()> writable) { m_writable = std::move(writable); }

    // Text, entered in upper case when asked, at most `maxLength` characters
    // (0: no limit); stored trimmed.
    void text(QLineEdit *edit, const QString &field, bool upper = false, int maxLength = 0);
    // A phase time "hh.mm": accepts h.mm, hh.mm, hh:mm and hhmm; a text with
    // no digit is no time, anything else that is not a time ("25.00") is
    // refused with InvalidValues, and the edit keeps the focus.
    void time(QLineEdit *edit, const QString &field);
    void integer(QLineEdit *edit, const QString &field);
    // Digits with a point or a comma.
    void decimal(QLineEdit *edit, const QString &field);
    void memo(QPlainTextEdit *edit, const QString &field);
    // A date box taking typed dates (acceptTypedDates()).
    void date(QDateEdit *edit, const QString &field);
    // "dd/mm/yyyy" typed in a masked edit (also "dd/mm/yy", read by
    // parseTypedDate() with `years`: NotAfterToday for a birth date or
    // another date of the past); the first digit after the focus came in
    // starts a new date. No digit is no date; a text that is no date is
    // refused with a warning.
    void date(QLineEdit *edit, const QString &field, TwoDigitYear years = TwoDigitYear::Near);
    // A check box storing `on` / `off`.
    void check(QCheckBox *box, const QString &field, const QVariant &on = 1, const QVariant &off = 0);
    // A check box that only shows the field; what ticking it does is the window's.
    void checkShown(QCheckBox *box, const QString &field, const QVariant &on = 1);
    // A drop-down of the rows of `list` showing `listField`, which is also the
    // stored value.
    void lookup(QComboBox *combo, const QString &field, DataSet *list, const QString &listField);
    // The key of a code table row, shown by its name; the first entry is empty.
    void keyLookup(QComboBox *combo, const QString &field, DataSet *table, const QString &keyField,
                   const QString &nameField);
    // A text chosen from fixed items (stored as shown); a stored text outside
    // them is shown as an extra entry.
    void choice(QComboBox *combo, const QString &field, const QStringList &items);

    // The entries of a keyLookup() drop-down: an empty one, then `table`'s
    // names with their keys as item data. Keeps the chosen key.
    static void fillLookup(QComboBox *combo, DataSet *table, const QString &keyField, const QString &nameField);

    // Runs after the controls were shown again (whole row or one field).
    void onRefresh(std::function<void()> hook) { m_hooks << std::move(hook); }
    // Every control from the row again.
    void refresh();
    // Hands every control's text to the row (the control being typed in
    // included), as leaving it would.
    void commit();
    // Sets the field to NULL (clear buttons).
    void clear(const QString &field);
    // Enables or disables every bound control.
    void setEnabled(bool enabled);

    // The warning of a value that cannot be taken.
    static const QString InvalidValues;

signals:
    // The operator changed `field` through a control.
    void edited(const QString &field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding {
        QPointer<QWidget> widget;
        QString field;
        std::function<void()> load;
        std::function<void()> store;   // empty for controls that write at once
        std::function<bool()> canClear;   // set: Backspace clears when it answers true
        bool typedAfresh = false;          // the first digit typed replaces the text
    };
    void add(Binding binding);
    // A number edit: `pattern` limits what can be typed, `convert` turns the
    // trimmed text into the stored value.
    void number(QLineEdit *edit, const QString &field, const QString &pattern,
                const std::function<QVariant(const QString &)> &convert);
    bool store(const QString &field, const QVariant &value);
    // Warns and keeps (or brings back) the focus in `edit`.
    static void refuse(QLineEdit *edit, const QString &message);
    // Writes what is being typed (Writes::AsTyped).
    void typed(QWidget *widget, const QString &field, const QVariant &value);
    void loadField(const QString &field);
    void runHooks();
    QVariant current(const QString &field) const;
    bool hasRow() const;
    bool asTyped() const { return m_writes == Writes::AsTyped; }

    DataSet *m_ds;
    Writes m_writes;
    std::vector<Binding> m_bindings;
    QList<std::function<void()>> m_hooks;
    std::function<bool()> m_writable;
    QWidget *m_typingIn = nullptr;
    QPointer<QWidget> m_afresh;   // a masked date just entered
    bool m_loading = false;
};

// "hh.mm" for what the operator typed as a time: empty for no time (no
// digit), a null QString when the text is not a time.
QString normaliseTimeText(const QString &typed, bool *valid);

} // namespace quadrillo
