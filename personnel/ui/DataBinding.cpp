/*
 * Keeps widgets and the current row of a dataset in step. Each binding method registers a function
 * that shows its field, and those for editable controls also connect the operator's input to
 * write(). Signals of the dataset lead to refresh(), which runs the show functions with m_showing
 * set, so that text placed by the program is not taken for typing and written back. write() is the
 * one way into the dataset and refuses when there is no row or the m_writable test says no.
 * Emptied text, number, date and memo fields are stored as null.
 */
#include "personnel/ui/DataBinding.h"

#include "data/Formats.h"
#include "data/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

namespace quadrillo {

namespace {
// The input mask leaves its separators in the text, so an untouched field reads "//" or
// "__/__/____" rather than empty. A single digit is enough to make it not blank.
bool isBlankDate(const QString &text)
{
    return QString(text).remove(u'/').remove(u'_').trimmed().isEmpty();
}
} // namespace

// ---- grid

void showList(QTableView *view, ColumnProxy *proxy)
{
    bindGrid(view, proxy);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
}

// ---- binder

FieldBinder::FieldBinder(DataSet *dataset, QObject *parent) : QObject(parent), m_dataset(dataset)
{
    auto all = [this] { refresh(); };
    connect(dataset, &DataSet::currentRowChanged, this, all);
    connect(dataset, &DataSet::opened, this, all);
    connect(dataset, &DataSet::closed, this, all);
    connect(dataset, &QAbstractItemModel::modelReset, this, all);
    // The controls show only the current row, so changes in other rows need no redraw.
    connect(dataset, &DataSet::valueChanged, this, [this](int row) {
        if (row == m_dataset->currentRow())
            refresh();
    });
}

// No row or an unknown field gives an empty value, which makes the controls show nothing instead
// of the previous record.
QVariant FieldBinder::current(const QString &field) const
{
    return hasRow() && m_dataset->hasField(field) ? m_dataset->value(field) : QVariant();
}

bool FieldBinder::write(const QString &field, const QVariant &value)
{
    if (m_showing || !hasRow() || (m_writable && !m_writable())) {
        // The control already shows what was typed or clicked; refreshing puts the stored value
        // back. During a refresh this call returns at once.
        refresh();
        return false;
    }
    m_dataset->setValue(field, value);
    return true;
}

void FieldBinder::refresh()
{
    // Showing a value can set off signals that lead back here; the guard stops that recursion.
    if (m_showing)
        return;
    m_showing = true;
    for (const Binding &binding : std::as_const(m_bindings))
        binding.show();
    // Lowered before the hooks run, so a hook may write to the dataset.
    m_showing = false;
    for (const auto &hook : std::as_const(m_hooks))
        hook();
}

void FieldBinder::text(QLineEdit *edit, const QString &field, bool upperCase)
{
    m_bindings << Binding{field, [this, edit, field] {
                              const QString shown = current(field).toString();
                              if (edit->text() != shown) {
                                  // setText moves the cursor to the end. Typing "s" into "ROS|I"
                                  // of an upper-case field stores "ROSSI", and the cursor must
                                  // return to position 4 for typing to go on there.
                                  const int cursor = edit->cursorPosition();
                                  edit->setText(shown);
                                  edit->setCursorPosition(std::min(cursor, int(shown.size())));
                              }
                          }};
    // textEdited comes only from the operator, not from setText, so showing a value does not write
    // it.
    connect(edit, &QLineEdit::textEdited, this, [this, field, upperCase](const QString &typed) {
        const QString value = upperCase ? typed.toUpper() : typed;
        write(field, value.isEmpty() ? QVariant() : QVariant(value));
    });
}

void FieldBinder::number(QLineEdit *edit, const QString &field)
{
    // Nine digits at most, so the number always fits an int; the conversion below fails only on
    // text such as an empty field, which is stored as null.
    edit->setValidator(new QIntValidator(0, 999999999, edit));
    m_bindings << Binding{field, [this, edit, field] {
                              const QVariant value = current(field);
                              const QString shown = value.isNull() ? QString() : value.toString();
                              if (edit->text() != shown)
                                  edit->setText(shown);
                          }};
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &typed) {
        bool ok = false;
        const int number = typed.toInt(&ok);
        write(field, ok ? QVariant(number) : QVariant());
    });
}

void FieldBinder::date(QLineEdit *edit, const QString &field)
{
    // Optional digits: a cleared field is acceptable input and ends its edit.
    edit->setInputMask(QStringLiteral("00/00/0000;_"));
    m_bindings << Binding{field, [this, edit, field] {
                              const QDate stored = current(field).toDate();
                              const QString shown = edit->text();
                              // Compared as dates, not as text. Without a stored date the field
                              // must be blank, so leftovers of a partial entry are cleared.
                              const bool same = stored.isValid() ? parseDate(shown) == stored : isBlankDate(shown);
                              if (!same)
                                  edit->setText(formatDate(stored));
                          }};
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
        if (m_showing || !hasRow())
            return;
        const QString typed = edit->text();
        const bool empty = isBlankDate(typed);
        const QDate date = parseDate(typed);
        const QVariant stored = current(field);
        if (empty) {
            // An empty field over an empty value writes nothing, so just passing through does not
            // change the record.
            if (!stored.isNull())
                write(field, QVariant());
            return;
        }
        if (!date.isValid()) {
            // The stored date returns before the message: the dialog takes the focus, which can
            // finish the edit a second time, and the bad text must be gone by then. The message
            // quotes the copy in typed.
            refresh();
            showWarning(QStringLiteral("\"%1\" non è una data valida (gg/mm/aaaa).").arg(typed));
            return;
        }
        if (stored.toDate() != date)
            write(field, date);
    });
}

void FieldBinder::memo(QPlainTextEdit *edit, const QString &field)
{
    m_bindings << Binding{field, [this, edit, field] {
                              const QString shown = current(field).toString();
                              if (edit->toPlainText() != shown)
                                  edit->setPlainText(shown);
                          }};
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, field] {
        // Unlike textEdited, textChanged is also sent for setPlainText, so text being shown has to
        // be filtered out here.
        if (m_showing)
            return;
        const QString typed = edit->toPlainText();
        if (typed == current(field).toString())
            return;
        write(field, typed.isEmpty() ? QVariant() : QVariant(typed));
    });
}

void FieldBinder::checkShown(QCheckBox *box, const QString &field, const QVariant &on)
{
    m_bindings << Binding{field, [this, box, field, on] {
                              const QVariant value = current(field);
                              // Compared as text, so a stored number 1 matches an on value of "1".
                              // setChecked does not send clicked, hence nothing is written back.
                              box->setChecked(!value.isNull() && value.toString() == on.toString());
                          }};
}

void FieldBinder::check(QCheckBox *box, const QString &field, const QVariant &on, const QVariant &off)
{
    checkShown(box, field, on);
    connect(box, &QCheckBox::clicked, this, [this, field, on, off](bool checked) { write(field, checked ? on : off); });
}

void FieldBinder::fillLookup(QComboBox *combo, DataSet *table, const QString &keyField, const QString &nameField)
{
    const QVariant keep = combo->currentData();
    combo->clear();
    // Row 0 is the blank choice and stands for null, so table rows begin at 1 in the combo.
    combo->addItem(QString(), QVariant());
    if (table->isOpen())
        for (int row = 0; row < table->count(); ++row)
            combo->addItem(table->value(row, nameField).toString(), table->value(row, keyField));
    // The earlier choice is found again by key, since its position may have changed; if its key is
    // gone, findData gives -1 and the blank row is chosen.
    const int again = keep.isNull() ? 0 : combo->findData(keep);
    combo->setCurrentIndex(std::max(again, 0));
}

void FieldBinder::lookup(QComboBox *combo, const QString &field, DataSet *table, const QString &keyField,
                         const QString &nameField)
{
    fillLookup(combo, table, keyField, nameField);
    connect(table, &DataSet::opened, combo, [this, combo, table, keyField, nameField] {
        fillLookup(combo, table, keyField, nameField);
        refresh();
    });
    m_bindings << Binding{field, [this, combo, field] {
                              const QVariant value = current(field);
                              int index = 0;
                              if (!value.isNull()) {
                                  // A stored key missing from the table selects nothing (-1),
                                  // which stays distinct from the blank row used for null. Nothing
                                  // is written, so the stored key survives.
                                  index = -1;
                                  for (int i = 1; i < combo->count(); ++i)
                                      if (combo->itemData(i).toString() == value.toString())
                                          index = i;
                              }
                              combo->setCurrentIndex(index);
                          }};
    connect(combo, &QComboBox::activated, this, [this, combo, field](int index) {
        write(field, index <= 0 ? QVariant() : combo->itemData(index));
    });
}

void FieldBinder::choice(QComboBox *combo, const QString &field, const QStringList &items)
{
    combo->clear();
    combo->addItems(items);
    const int fixed = int(items.size());
    m_bindings << Binding{field, [this, combo, field, fixed] {
                              // Removed before the lookup, so one person's odd text is not offered
                              // for the next. With two fixed items, a stored third text is added
                              // at index 2 and taken out again at the next showing.
                              while (combo->count() > fixed)   // a stored text outside the items
                                  combo->removeItem(combo->count() - 1);
                              const QString value = current(field).toString();
                              int index = value.isEmpty() ? -1 : combo->findText(value);
                              if (index < 0 && !value.isEmpty()) {
                                  combo->addItem(value);
                                  index = combo->count() - 1;
                              }
                              combo->setCurrentIndex(index);
                          }};
    connect(combo, &QComboBox::activated, this,
            [this, combo, field](int index) { write(field, index < 0 ? QVariant() : QVariant(combo->itemText(index))); });
}

} // namespace quadrillo
