/*
 * Ties form controls to the fields of a dataset's current row, both ways. Each binding holds a
 * load closure that fills the control and, for typed controls, a store closure that writes it
 * back; add() records them and loads at once. Control signals end in store(), where the dataset is
 * written and edited() announced. Dataset signals end in refresh() or loadField(), which raise
 * m_loading so that filling a control is not taken for an edit. While a text is written as it is
 * typed, m_typingIn spares that control from being reloaded.
 */
#include "data/ui/FieldBinder.h"

#include "data/Formats.h"
#include "data/Prompt.h"
#include "data/ui/Accessibility.h"
#include "data/ui/DateBox.h"
#include "data/ui/UpperCase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTimer>

namespace quadrillo {

const QString FieldBinder::InvalidValues = QStringLiteral("Attenzione, valori non validi.");

namespace {
// Tells an empty entry from a filled one when separators may remain: a cleared date mask still
// holds its slashes but no digit.
bool hasDigit(const QString &text)
{
    for (const QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

QString shown(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    // Doubles follow the default locale, so 2.5 reads "2,5" in Italian. The store closures compare
    // with this same text to see whether a control was changed.
    if (v.typeId() == QMetaType::Double)
        return QLocale().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    return v.toString();
}

void showText(QLineEdit *edit, const QString &text)
{
    // Setting a text moves the cursor, so an equal one is left alone.
    if (edit->text() == text)
        return;
    const QSignalBlocker block(edit);
    edit->setText(text);
}
} // namespace

// There are three outcomes: no digit gives an empty text with *valid true, a readable time gives
// its formatTime() text, and one that cannot be read, such as "25.00", gives *valid false and
// leaves the refusal to the caller.
QString normaliseTimeText(const QString &typed, bool *valid)
{
    *valid = true;
    const QString t = typed.trimmed();
    if (!hasDigit(t))
        return QString(QLatin1String(""));
    const QTime time = parseTypedTime(t);
    if (!time.isValid()) {
        *valid = false;
        return {};
    }
    return formatTime(time);
}

FieldBinder::FieldBinder(DataSet *dataset, QObject *parent, Writes writes)
    : QObject(parent), m_ds(dataset), m_writes(writes)
{
    connect(m_ds, &DataSet::opened, this, &FieldBinder::refresh);
    connect(m_ds, &DataSet::closed, this, &FieldBinder::refresh);
    connect(m_ds, &DataSet::currentRowChanged, this, &FieldBinder::refresh);
    connect(m_ds, &QAbstractItemModel::modelReset, this, &FieldBinder::refresh);
    connect(m_ds, &DataSet::valueChanged, this, [this](int row, const QString &field) {
        // The controls show the current row only, so a change in another row concerns none of
        // them.
        if (row != m_ds->currentRow())
            return;
        loadField(field);
        runHooks();
    });
}

bool FieldBinder::hasRow() const
{
    return m_ds->isOpen() && m_ds->currentRow() >= 0;
}

QVariant FieldBinder::current(const QString &field) const
{
    // With no row, or a field the dataset lacks, the answer is a null variant, which the load
    // closures show as an empty control.
    return hasRow() && m_ds->hasField(field) ? m_ds->value(field) : QVariant();
}

void FieldBinder::add(Binding binding)
{
    binding.widget->installEventFilter(this);
    m_bindings.push_back(std::move(binding));
    // The closure is called from the stored binding, as the parameter has been moved from.
    // m_loading is not raised here, so each load closure has to block its control's signals
    // itself.
    m_bindings.back().load();
}

// Returns true only when the dataset was written. Calls made while controls are being filled, or
// with no current row, do nothing.
bool FieldBinder::store(const QString &field, const QVariant &value)
{
    if (m_loading || !hasRow())
        return false;
    if (m_writable && !m_writable()) {
        loadField(field);   // not editing: the control shows the field again
        return false;
    }
    const QVariant before = current(field);
    // Clearing a field that is already null is no edit and announces nothing.
    if (before.isNull() && value.isNull())
        return false;
    // The type counts as well: an int 5 over a stored double 5.0 compares equal but is still
    // written.
    if (!before.isNull() && !value.isNull() && before == value && before.typeId() == value.typeId())
        return false;
    m_ds->setValue(field, value);
    emit edited(field);
    return true;
}

void FieldBinder::typed(QWidget *widget, const QString &field, const QVariant &value)
{
    // The control being typed in keeps its text (and cursor) while the row follows.
    m_typingIn = widget;
    store(field, value);
    m_typingIn = nullptr;
}

void FieldBinder::text(QLineEdit *edit, const QString &field, bool upper, int maxLength)
{
    if (upper)
        enterUpperCase(edit);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    Binding b;
    b.widget = edit;
    b.field = field;
    b.load = [this, edit, field] { showText(edit, shown(current(field))); };
    b.store = [this, edit, field, upper] {
        if (edit->text() == shown(current(field)))
            return;   // shown as stored: nothing typed, nothing written (not even in capitals)
        // Typing "rossi " over a stored "ROSSI" in a capitals field gives the same text after
        // trimming, so only the control is put right and nothing is written.
        const QString t = upper ? edit->text().trimmed().toUpper() : edit->text().trimmed();
        if (t == shown(current(field))) {
            showText(edit, t);
            return;
        }
        store(field, t.isEmpty() ? QVariant() : QVariant(t));
        // The stored text can differ from the typed one by spaces or capitals, so the control is
        // filled again.
        loadField(field);
    };
    connect(edit, &QLineEdit::editingFinished, this, [s = b.store] { s(); });
    // textEdited comes from typing and not from setText(), so filling the control does not write
    // it back.
    if (asTyped())
        connect(edit, &QLineEdit::textEdited, this, [this, edit, field, upper] {
            const QString t = upper ? edit->text().toUpper() : edit->text();
            typed(edit, field, t.isEmpty() ? QVariant() : QVariant(t));
        });
    add(std::move(b));
}

void FieldBinder::time(QLineEdit *edit, const QString &field)
{
    edit->setMaxLength(5);
    edit->setPlaceholderText(QStringLiteral("hh.mm"));
    // The pattern only limits the characters: "9", "9." and "99.99" all pass, and
    // normaliseTimeText() decides later whether they are a time.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]{0,2}[.:]?[0-9]{0,2}$")), edit));
    Binding b;
    b.widget = edit;
    b.field = field;
    b.canClear = [edit] { return !hasDigit(edit->text()); };
    b.load = [this, edit, field] { showText(edit, shown(current(field))); };
    b.store = [this, edit, field, load = b.load] {
        if (edit->text() == shown(current(field)))
            return;   // shown as stored: an old "9.5" stays as it is
        bool valid = false;
        const QString t = normaliseTimeText(edit->text(), &valid);
        if (valid && t != shown(current(field)))
            store(field, t.isEmpty() ? QVariant() : QVariant(t));
        // Comes before refuse(), so that the text selected there is the one put back and not the
        // rejected one.
        load();   // not a time: the field keeps its value
        if (!valid)
            refuse(edit, InvalidValues);
    };
    connect(edit, &QLineEdit::editingFinished, this, [s = b.store] { s(); });
    add(std::move(b));
}

void FieldBinder::integer(QLineEdit *edit, const QString &field)
{
    // Nine digits at most keep toInt() in range: 999999999 is below the int limit of 2147483647.
    number(edit, field, QStringLiteral("^[0-9]{0,9}$"), [](const QString &t) { return QVariant(t.toInt()); });
}

void FieldBinder::decimal(QLineEdit *edit, const QString &field)
{
    // Comma and point both serve as the decimal mark. The comma becomes a point before the C
    // locale reads it, so "2,5" gives 2.5 whatever the default locale is.
    number(edit, field, QStringLiteral("^[0-9]{0,9}([.,][0-9]{0,6})?$"), [](QString t) {
        t.replace(u',', u'.');
        return QVariant(QLocale::c().toDouble(t));
    });
}

void FieldBinder::number(QLineEdit *edit, const QString &field, const QString &pattern,
                         const std::function<QVariant(const QString &)> &convert)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    Binding b;
    b.widget = edit;
    b.field = field;
    b.load = [this, edit, field] { showText(edit, shown(current(field))); };
    b.store = [this, edit, field, convert] {
        const QString t = edit->text().trimmed();
        if (t != shown(current(field)))
            store(field, t.isEmpty() ? QVariant() : convert(t));
    };
    connect(edit, &QLineEdit::editingFinished, this, [s = b.store] { s(); });
    if (asTyped())
        connect(edit, &QLineEdit::textEdited, this, [this, edit, field, convert] {
            const QString t = edit->text().trimmed();
            // Deleting the 5 of "2,05" leaves "2,0" in the control while the row gets 2, shown as
            // "2". Going through typed() keeps a reload from taking the ",0" away in the middle of
            // the edit.
            typed(edit, field, t.isEmpty() ? QVariant() : convert(t));
        });
    add(std::move(b));
}

void FieldBinder::memo(QPlainTextEdit *edit, const QString &field)
{
    Binding b;
    b.widget = edit;
    b.field = field;
    b.load = [this, edit, field] {
        // setPlainText() resets the cursor and the undo history, so it is called only for a
        // different text.
        if (edit->toPlainText() == shown(current(field)))
            return;
        const QSignalBlocker block(edit);
        edit->setPlainText(shown(current(field)));
    };
    b.store = [this, edit, field] {
        const QString t = edit->toPlainText();
        // A text of nothing but spaces and line breaks is stored as null; any other keeps its
        // spaces and breaks as typed.
        if (t != shown(current(field)))
            store(field, t.trimmed().isEmpty() ? QVariant() : QVariant(t));
    };
    if (asTyped())
        connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, field] {
            // textChanged also fires when the program sets the text, so the comparison lets
            // through only what differs from the field.
            const QString t = edit->toPlainText();
            if (t != shown(current(field)))
                typed(edit, field, t.trimmed().isEmpty() ? QVariant() : QVariant(t));
        });
    add(std::move(b));   // the event filter writes it when the control loses the focus
}

void FieldBinder::date(QDateEdit *edit, const QString &field)
{
    edit->setDisplayFormat(QLatin1String(DateFormat));
    acceptTypedDates(edit);
    Binding b;
    b.widget = edit;
    b.field = field;
    b.load = [this, edit, field] {
        const QSignalBlocker block(edit);
        const QDate d = current(field).toDate();
        // The minimum date stands for "no date", as a date edit cannot be empty.
        edit->setDate(d.isValid() ? d : edit->minimumDate());
    };
    b.store = [this, edit, field] {
        const QDate d = edit->date();
        // The minimum date is not written, so passing through a box with an empty field leaves it
        // null. It also means this box cannot empty a field or store the minimum date itself;
        // clear() does the emptying.
        if (d == edit->minimumDate() || d == current(field).toDate())
            return;
        store(field, d);
    };
    connect(edit, &QDateEdit::editingFinished, this, [s = b.store] { s(); });
    add(std::move(b));
}

void FieldBinder::date(QLineEdit *edit, const QString &field, TwoDigitYear years)
{
    // Optional digits: a cleared field is acceptable input and ends its edit.
    edit->setInputMask(QStringLiteral("00/00/0000;_"));
    Binding b;
    b.widget = edit;
    b.field = field;
    b.typedAfresh = true;
    b.load = [this, edit, field] {
        const QDate stored = current(field).toDate();
        const QString typed = edit->text();
        // With no stored date, a mask without digits already shows it; otherwise the texts are
        // compared, and an equal one keeps its cursor.
        const bool same = stored.isValid() ? typed == formatDate(stored) : !hasDigit(typed);
        if (!same) {
            const QSignalBlocker block(edit);
            edit->setText(formatDate(stored));
        }
    };
    b.store = [this, edit, field, years] {
        // Without a row there is nothing to write, and a leftover text must not raise a warning.
        if (!hasRow())
            return;
        const QString typed = edit->text();
        if (!hasDigit(typed)) {
            store(field, QVariant());
            return;
        }
        const QDate d = parseTypedDate(typed, years);
        if (!d.isValid()) {
            // The control goes back to the stored date before the warning; typed was copied
            // earlier, so the message still quotes what was entered.
            loadField(field);   // not a date: the field keeps its value
            showWarning(QStringLiteral("\"%1\" non è una data valida (gg/mm/aaaa).").arg(typed));
            return;
        }
        if (d != current(field).toDate())
            store(field, d);
        loadField(field);   // shown the desk's way, "dd/mm/yyyy"
    };
    connect(edit, &QLineEdit::editingFinished, this, [s = b.store] { s(); });
    add(std::move(b));
}

void FieldBinder::checkShown(QCheckBox *box, const QString &field, const QVariant &on)
{
    Binding b;
    b.widget = box;
    b.field = field;
    b.load = [this, box, field, on] {
        const QSignalBlocker block(box);
        const QVariant v = current(field);
        // The comparison is made as text, so a stored number 1 matches an "on" value of "1". Null
        // is unticked.
        box->setChecked(!v.isNull() && v.toString() == on.toString());
    };
    add(std::move(b));
}

void FieldBinder::check(QCheckBox *box, const QString &field, const QVariant &on, const QVariant &off)
{
    // The load closure blocks the box's signals, so showing a row does not fire toggled() and
    // write the field.
    checkShown(box, field, on);
    // Ticked by the operator, by assistive technology or by the program alike.
    connect(box, &QCheckBox::toggled, this, [this, field, on, off](bool checked) { store(field, checked ? on : off); });
}

void FieldBinder::lookup(QComboBox *combo, const QString &field, DataSet *list, const QString &listField)
{
    showWordsOnly(combo, list, {listField});
    Binding b;
    b.widget = combo;
    b.field = field;
    b.canClear = [] { return true; };
    b.load = [this, combo, field, list, listField] {
        const QSignalBlocker block(combo);
        const QVariant v = current(field);
        // The first row with the same text wins. A value the list lacks leaves the combo at -1,
        // blank, while the field keeps it.
        int index = -1;
        if (!v.isNull() && list->isOpen() && list->hasField(listField))
            for (int row = 0; row < list->count() && index < 0; ++row)
                if (list->value(row, listField).toString() == v.toString())
                    index = row;
        combo->setCurrentIndex(index);
    };
    // activated() reports a choice by the user and not setCurrentIndex(), so loading writes
    // nothing.
    connect(combo, &QComboBox::activated, this, [this, field, list, listField](int index) {
        if (index >= 0 && index < list->count())
            store(field, list->value(index, listField));
    });
    // A re-read list can hold the value at another row, so the index is looked up again.
    connect(list, &QAbstractItemModel::modelReset, this, [load = b.load] { load(); });
    add(std::move(b));
}

void FieldBinder::fillLookup(QComboBox *combo, DataSet *table, const QString &keyField, const QString &nameField)
{
    // clear() loses the selection, so the chosen key is kept and found again after the refill.
    // Item 0 is the blank with a null key, and a key no longer in the table falls back to it.
    const QVariant keep = combo->currentData();
    combo->clear();
    combo->addItem(QString(), QVariant());
    if (table->isOpen())
        for (int row = 0; row < table->count(); ++row)
            combo->addItem(table->value(row, nameField).toString(), table->value(row, keyField));
    const int again = keep.isNull() ? 0 : combo->findData(keep);
    combo->setCurrentIndex(std::max(again, 0));
}

void FieldBinder::keyLookup(QComboBox *combo, const QString &field, DataSet *table, const QString &keyField,
                            const QString &nameField)
{
    fillLookup(combo, table, keyField, nameField);
    Binding b;
    b.widget = combo;
    b.field = field;
    b.canClear = [] { return true; };
    b.load = [this, combo, field] {
        const QSignalBlocker block(combo);
        const QVariant value = current(field);
        int index = 0;
        if (!value.isNull()) {
            // Null shows the blank item 0. A key without an item shows -1 instead, so the search
            // starts at item 1 and an unknown key is not passed off as blank.
            index = -1;
            for (int i = 1; i < combo->count() && index < 0; ++i)
                if (combo->itemData(i).toString() == value.toString())
                    index = i;
        }
        combo->setCurrentIndex(index);
    };
    connect(table, &DataSet::opened, combo, [combo, table, keyField, nameField, load = b.load] {
        // The items are refilled before loading, because the load closure searches them for the
        // key.
        fillLookup(combo, table, keyField, nameField);
        load();
    });
    connect(combo, &QComboBox::activated, this, [this, combo, field](int index) {
        store(field, index <= 0 ? QVariant() : combo->itemData(index));
    });
    add(std::move(b));
}

void FieldBinder::choice(QComboBox *combo, const QString &field, const QStringList &items)
{
    combo->clear();
    combo->addItems(items);
    const int fixed = int(items.size());
    Binding b;
    b.widget = combo;
    b.field = field;
    b.load = [this, combo, field, fixed] {
        const QSignalBlocker block(combo);
        // With items A and B and a stored C, C is added as item 2. The next load first cuts the
        // list back to two, so extra texts do not pile up.
        while (combo->count() > fixed)   // a stored text outside the items
            combo->removeItem(combo->count() - 1);
        const QString value = current(field).toString();
        int index = value.isEmpty() ? -1 : combo->findText(value);
        if (index < 0 && !value.isEmpty()) {
            combo->addItem(value);
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(index);
    };
    connect(combo, &QComboBox::activated, this, [this, combo, field](int index) {
        store(field, index < 0 ? QVariant() : QVariant(combo->itemText(index)));
    });
    add(std::move(b));
}

void FieldBinder::refuse(QLineEdit *edit, const QString &message)
{
    showWarning(message);
    if (edit->hasFocus()) {
        edit->selectAll();
        return;
    }
    // The focus has already moved on, so taking it back waits for the event loop, after the focus
    // change in progress. With the edit as context, the call is dropped if the edit is destroyed.
    QTimer::singleShot(0, edit, [edit] {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    });
}

void FieldBinder::runHooks()
{
    for (const auto &hook : std::as_const(m_hooks))
        hook();
}

void FieldBinder::refresh()
{
    if (m_loading)
        return;
    m_loading = true;
    for (Binding &b : m_bindings)
        if (b.widget)
            b.load();
    m_loading = false;
    // Hooks run after the flag is lowered, so a store() made by one of them is not discarded.
    runHooks();
}

void FieldBinder::loadField(const QString &field)
{
    // The former flag is put back rather than lowered, so a call from within refresh() does not
    // end its protection early.
    const bool nested = m_loading;
    m_loading = true;
    for (Binding &b : m_bindings)
        if (b.widget && b.widget != m_typingIn && b.field.compare(field, Qt::CaseInsensitive) == 0)
            b.load();
    m_loading = nested;
}

void FieldBinder::commit()
{
    // Writes text still pending in a control that has not been left. The closures compare with the
    // field first, so an untouched control writes nothing; check boxes and combos have no store
    // closure and are skipped.
    for (Binding &b : m_bindings)
        if (b.widget && b.store)
            b.store();
}

void FieldBinder::clear(const QString &field)
{
    store(field, QVariant());
    // Also empties a control whose text was never stored, when the field was null already and
    // store() wrote nothing.
    loadField(field);
}

void FieldBinder::setEnabled(bool enabled)
{
    for (Binding &b : m_bindings)
        if (b.widget)
            b.widget->setEnabled(enabled);
}

bool FieldBinder::eventFilter(QObject *watched, QEvent *event)
{
    // A masked date is typed afresh: the first digit after the focus came
    // in (by Tab or by a click) clears the old one, so a two-digit year
    // never mixes with the digits of the old year. A cursor key first
    // leaves the text to be mended in place.
    if (event->type() == QEvent::FocusIn) {
        m_afresh = nullptr;
        for (const Binding &b : m_bindings)
            if (b.widget == watched && b.typedAfresh)
                m_afresh = b.widget;
    } else if (event->type() == QEvent::KeyPress && watched == m_afresh) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Shift alone does not use up the fresh start, as some keyboards need it for digits.
        if (key->key() != Qt::Key_Shift) {
            m_afresh = nullptr;
            auto *edit = qobject_cast<QLineEdit *>(watched);
            if (edit && key->text().size() == 1 && key->text()[0].isDigit()) {
                // The key itself is not consumed: with "15/06/2026" showing, typing 3 empties the
                // mask here and the edit then puts the 3 in first place.
                edit->clear();
                edit->setCursorPosition(0);
            }
        }
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
        for (Binding &b : m_bindings) {
            // This runs before the edit handles the key, so in a time field holding "9" the first
            // Backspace removes the digit and the second clears the field.
            if (b.widget == watched && b.canClear && b.canClear()) {
                clear(b.field);
                return !qobject_cast<QLineEdit *>(watched);   // an edit still takes the key
            }
        }
    }
    // A plain text edit has no editingFinished signal, so losing the focus takes its place.
    if (event->type() == QEvent::FocusOut && qobject_cast<QPlainTextEdit *>(watched)) {
        for (Binding &b : m_bindings)
            if (b.widget == watched && b.store)
                b.store();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quadrillo
