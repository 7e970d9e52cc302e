/*
 * Ties form controls to fields of a data set's current row, in both directions. A binding has a
 * load function, which shows the field, and, for typed controls, a store function, which reads the
 * control back. Data set signals run load() or loadField(); the end of editing, a click or a
 * choice leads to store(), the single place that writes, skips unchanged values and emits
 * edited(). m_loading keeps a refresh from being written back. Call commit() before saving, as
 * text in a control that still has the focus may not be stored yet.
 */
#include "services/ui/RecordBinder.h"

#include "data/Formats.h"
#include "data/ui/UpperCase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace quadrillo {

namespace {
bool hasDigit(const QString &text)
{
    for (const QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

// Text form of a field, used both to fill a control and to tell whether its text was changed. Null
// gives an empty text; with an Italian locale 12.5 gives "12,5".
QString shown(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::Double)
        return QLocale().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    return v.toString();
}
} // namespace

// Turns typed text into the stored time format. Text without a digit is valid and means empty.
// Three or four digits that parseTime() refuses are padded to four: "830" becomes "0830", then
// 08:30. Whatever is still no time sets valid to false.
QString normaliseTimeText(const QString &typed, bool *valid)
{
    *valid = true;
    const QString t = typed.trimmed();
    if (!hasDigit(t))
        return QString(QLatin1String(""));
    QTime time = parseTime(t);
    if (!time.isValid() && QRegularExpression(QStringLiteral("^\\d{3,4}$")).match(t).hasMatch())
        time = QTime::fromString(t.rightJustified(4, u'0'), QStringLiteral("hhmm"));
    if (!time.isValid()) {
        *valid = false;
        return {};
    }
    return formatTime(time);
}

// Opening, closing, a model reset or a move to another row refreshes every control; a single value
// change refreshes just the controls of that field, and is ignored when it concerns another row.
RecordBinder::RecordBinder(DataSet *dataset, QObject *parent) : QObject(parent), m_ds(dataset)
{
    connect(m_ds, &DataSet::opened, this, &RecordBinder::load);
    connect(m_ds, &DataSet::closed, this, &RecordBinder::load);
    connect(m_ds, &DataSet::currentRowChanged, this, &RecordBinder::load);
    connect(m_ds, &QAbstractItemModel::modelReset, this, &RecordBinder::load);
    connect(m_ds, &DataSet::valueChanged, this, [this](int row, const QString &field) {
        if (row == m_ds->currentRow())
            loadField(field);
    });
}

bool RecordBinder::hasRow() const
{
    return m_ds->isOpen() && m_ds->currentRow() >= 0;
}

QVariant RecordBinder::current(const QString &field) const
{
    return hasRow() && m_ds->hasField(field) ? m_ds->value(field) : QVariant();
}

// Loads at once, so a control bound after the data set was opened is not left blank.
void RecordBinder::add(Binding binding)
{
    binding.widget->installEventFilter(this);
    m_bindings.push_back(std::move(binding));
    m_bindings.back().load();
}

void RecordBinder::store(const QString &field, const QVariant &value)
{
    if (m_loading || !hasRow())
        return;
    const QVariant before = current(field);
    if (before.isNull() && value.isNull())
        return;
    // The type counts too: integer 5 over double 5.0 compares equal as a value, yet is stored.
    if (!before.isNull() && !value.isNull() && before == value && before.typeId() == value.typeId())
        return;
    m_ds->setValue(field, value);
    emit edited(field);
}

void RecordBinder::text(QLineEdit *edit, const QString &field, bool upper, int maxLength)
{
    if (upper)
        enterUpperCase(edit);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    Binding b;
    b.widget = edit;
    b.field = field;
    b.load = [this, edit, field] {
        const QSignalBlocker block(edit);
        edit->setText(shown(current(field)));
    };
    // Compares the trimmed text, so stray spaces are removed from the box without marking the
    // record as edited. An empty box stores null, not an empty text.
    b.store = [this, edit, field, upper] {
        const QString t = upper ? edit->text().trimmed().toUpper() : edit->text().trimmed();
        if (t == shown(current(field))) {
            if (edit->text() != t)
                edit->setText(t);
            return;
        }
        store(field, t.isEmpty() ? QVariant() : QVariant(t));
        loadField(field);
    };
    // The lambda holds its own copy of the store function, because add() moves the binding away.
    connect(edit, &QLineEdit::editingFinished, this, [s = b.store] { s(); });
    add(std::move(b));
}

void RecordBinder::time(QLineEdit *edit, const QString &field)
{
    edit->setMaxLength(5);
    edit->setPlaceholderText(QStringLiteral("hh.mm"));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]{0,2}[.:]?[0-9]{0,2}$")), edit));
    Binding b;
    b.widget = edit;
    b.field = field;
    b.clearOnBackspace = true;
    // Backspace nulls the field only once no digit is left; until then it just deletes characters.
    b.canClear = [edit] { return !hasDigit(edit->text()); };
    b.load = [this, edit, field] {
        const QSignalBlocker block(edit);
        edit->setText(shown(current(field)));
    };
    b.store = [this, edit, field, load = b.load] {
        bool valid = false;
        const QString t = normaliseTimeText(edit->text(), &valid);
        if (!valid) {
            load();   // not a time: the field keeps its value
            return;
        }
        if (t == shown(current(field))) {
            if (edit->text() != t)
                load();
            return;
        }
        store(field, t.isEmpty() ? QVariant() : QVariant(t));
        load();
    };
    connect(edit, &QLineEdit::editingFinished, this, [s = b.store] { s(); });
    add(std::move(b));
}

void RecordBinder::integer(QLineEdit *edit, const QString &field)
{
    // At most nine digits, so the largest entry, 999999999, fits an int and toInt() cannot
    // overflow.
    number(edit, field, QStringLiteral("^[0-9]{0,9}$"), [](const QString &t) { return QVariant(t.toInt()); });
}

void RecordBinder::decimal(QLineEdit *edit, const QString &field)
{
    number(edit, field, QStringLiteral("^[0-9]{0,9}([.,][0-9]{0,6})?$"), [](QString t) {
        // Both separators are accepted: "12,5" becomes "12.5" and is read with the C locale,
        // whatever the system locale is.
        t.replace(u',', u'.');
        return QVariant(QLocale::c().toDouble(t));
    });
}

void RecordBinder::number(QLineEdit *edit, const QString &field, const QString &pattern,
                          const std::function<QVariant(const QString &)> &convert)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    Binding b;
    b.widget = edit;
    b.field = field;
    b.load = [this, edit, field] {
        const QSignalBlocker block(edit);
        edit->setText(shown(current(field)));
    };
    b.store = [this, edit, field, convert] {
        const QString t = edit->text().trimmed();
        if (t == shown(current(field)))
            return;
        // An empty box means null, not zero. Typing 007 over an integer 7 gets here, but store()
        // finds the value unchanged.
        store(field, t.isEmpty() ? QVariant() : convert(t));
    };
    connect(edit, &QLineEdit::editingFinished, this, [s = b.store] { s(); });
    add(std::move(b));
}

void RecordBinder::plainText(QPlainTextEdit *edit, const QString &field)
{
    Binding b;
    b.widget = edit;
    b.field = field;
    b.load = [this, edit, field] {
        // Replacing the text would reset the cursor and the undo history, so equal text is left
        // alone.
        if (edit->toPlainText() == shown(current(field)))
            return;
        const QSignalBlocker block(edit);
        edit->setPlainText(shown(current(field)));
    };
    // QPlainTextEdit has no editingFinished signal, so this runs from eventFilter() on focus loss
    // and from commit(). The text is stored untrimmed; blanks alone give null.
    b.store = [this, edit, field] {
        const QString t = edit->toPlainText();
        if (t == shown(current(field)))
            return;
        store(field, t.trimmed().isEmpty() ? QVariant() : QVariant(t));
    };
    add(std::move(b));
}

void RecordBinder::date(QDateEdit *edit, const QString &field)
{
    edit->setDisplayFormat(QLatin1String(DateFormat));
    Binding b;
    b.widget = edit;
    b.field = field;
    b.load = [this, edit, field] {
        const QSignalBlocker block(edit);
        const QDate d = current(field).toDate();
        // A date edit cannot be empty, so the minimum date stands for null. The store function
        // ignores it, thus this control never writes null or that date.
        edit->setDate(d.isValid() ? d : edit->minimumDate());
    };
    b.store = [this, edit, field] {
        const QDate d = edit->date();
        if (d == edit->minimumDate() || d == current(field).toDate())
            return;
        store(field, d);
    };
    connect(edit, &QDateEdit::editingFinished, this, [s = b.store] { s(); });
    add(std::move(b));
}

void RecordBinder::dateText(QLineEdit *edit, const QString &field)
{
    edit->setInputMask(QStringLiteral("99/99/9999;_"));
    Binding b;
    b.widget = edit;
    b.field = field;
    b.load = [this, edit, field] {
        const QSignalBlocker block(edit);
        edit->setText(formatDate(current(field).toDate()));
    };
    b.store = [this, edit, field, load = b.load] {
        const QString typed = edit->text();
        if (!hasDigit(typed)) {
            store(field, QVariant());
            return;
        }
        const QDate d = QDate::fromString(QString(typed).remove(u' '), QStringLiteral("d/M/yyyy"));
        if (!d.isValid()) {
            load();   // not a date: the field keeps its value
            return;
        }
        if (d != current(field).toDate())
            store(field, d);
    };
    connect(edit, &QLineEdit::editingFinished, this, [s = b.store] { s(); });
    add(std::move(b));
}

// The value is compared as text, so 1 and "1" both match an on value of 1; null leaves the box
// clear. A click writes at once, therefore there is no store function for commit() to run.
void RecordBinder::flag(QCheckBox *box, const QString &field, const QVariant &on, const QVariant &off)
{
    Binding b;
    b.widget = box;
    b.field = field;
    b.load = [this, box, field, on] {
        const QSignalBlocker block(box);
        const QVariant v = current(field);
        box->setChecked(!v.isNull() && v.toString() == on.toString());
    };
    connect(box, &QCheckBox::clicked, this, [this, field, on, off](bool checked) { store(field, checked ? on : off); });
    add(std::move(b));
}

void RecordBinder::lookup(QComboBox *combo, const QString &field, DataSet *list, const QString &listField)
{
    combo->setModel(list);
    // Looked up again at each load, since the field's position may be unknown until the list is
    // open; a negative index falls back to column 0.
    auto column = [list, listField] { return std::max(0, list->fieldIndex(listField)); };
    combo->setModelColumn(column());
    Binding b;
    b.widget = combo;
    b.field = field;
    b.clearOnBackspace = true;
    b.canClear = [] { return true; };
    b.load = [this, combo, field, list, listField, column] {
        const QSignalBlocker block(combo);
        combo->setModelColumn(column());
        const QVariant v = current(field);
        // A value missing from the list leaves the combo blank while the field keeps it; with
        // duplicates the first row wins.
        int index = -1;
        if (!v.isNull() && list->isOpen() && list->hasField(listField))
            for (int row = 0; row < list->count() && index < 0; ++row)
                if (list->value(row, listField).toString() == v.toString())
                    index = row;
        combo->setCurrentIndex(index);
    };
    // The activated signal comes from the operator's choice only, so setCurrentIndex() in the load
    // function writes nothing.
    connect(combo, &QComboBox::activated, this, [this, field, list, listField](int index) {
        if (index >= 0 && index < list->count())
            store(field, list->value(index, listField));
    });
    connect(list, &QAbstractItemModel::modelReset, this, [load = b.load] { load(); });
    add(std::move(b));
}

void RecordBinder::load()
{
    m_loading = true;
    for (Binding &b : m_bindings)
        if (b.widget)
            b.load();
    m_loading = false;
}

void RecordBinder::loadField(const QString &field)
{
    m_loading = true;
    for (Binding &b : m_bindings)
        if (b.widget && b.field.compare(field, Qt::CaseInsensitive) == 0)
            b.load();
    m_loading = false;
}

// Runs the store functions whether or not a control lost the focus, as when a save is started from
// the keyboard. Check boxes and combos have none, having written at once.
void RecordBinder::commit()
{
    for (Binding &b : m_bindings)
        if (b.widget && b.store)
            b.store();
}

void RecordBinder::clear(const QString &field)
{
    store(field, QVariant());
    // Reloads even when the field was null already, which removes leftovers such as a lone ".".
    loadField(field);
}

void RecordBinder::setEnabled(bool enabled)
{
    for (Binding &b : m_bindings)
        if (b.widget)
            b.widget->setEnabled(enabled);
}

bool RecordBinder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
        for (Binding &b : m_bindings) {
            if (b.widget == watched && b.clearOnBackspace && b.canClear()) {
                clear(b.field);
                // Returning true for a combo keeps Backspace from reaching it after the field was
                // cleared.
                return !qobject_cast<QLineEdit *>(watched);   // an edit still takes the key
            }
        }
    }
    if (event->type() == QEvent::FocusOut) {
        for (Binding &b : m_bindings)
            if (b.widget == watched && b.store && qobject_cast<QPlainTextEdit *>(watched))
                b.store();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quadrillo
