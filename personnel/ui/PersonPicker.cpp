/*
 * Keeps a number edit and a name lookup on the same person of a dataset. Each lookup item carries
 * its dataset row as data, and row() reads the choice from the lookup alone; the edit is only
 * input and display. Opening or closing the list refills the lookup and drops the choice, because
 * the stored rows may no longer fit. Typing, choosing, clearing and refilling end in
 * personChanged, after the controls are updated.
 */
#include "personnel/ui/PersonPicker.h"

#include "data/DataSet.h"
#include "personnel/Attendance.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace quadrillo {

PersonPicker::PersonPicker(QLineEdit *number, QComboBox *lookup, QAbstractButton *clearButton, QObject *parent)
    : QObject(parent), m_number(number), m_lookup(lookup)
{
    // textEdited and activated fire for user input only, so setText and setCurrentIndex below do
    // not call these handlers back.
    connect(number, &QLineEdit::textEdited, this, &PersonPicker::numberTyped);
    connect(lookup, &QComboBox::activated, this, &PersonPicker::nameChosen);
    if (clearButton)
        connect(clearButton, &QAbstractButton::clicked, this, &PersonPicker::clear);
    lookup->installEventFilter(this);
}

void PersonPicker::setList(DataSet *list)
{
    // The same list again still refills, so a caller can use this to force a fresh, empty choice.
    if (m_list == list) {
        refill();
        return;
    }
    // The old list must stop triggering refill before another takes its place; a handle never
    // connected is simply ignored.
    disconnect(m_opened);
    disconnect(m_reset);
    m_list = list;
    if (list) {
        m_opened = connect(list, &DataSet::opened, this, &PersonPicker::refill);
        m_reset = connect(list, &DataSet::closed, this, &PersonPicker::refill);
    }
    refill();
}

void PersonPicker::refill()
{
    const QSignalBlocker block(m_lookup);
    m_lookup->clear();
    if (m_list && m_list->isOpen()) {
        const bool hasNumber = m_list->hasField(QStringLiteral("matricola"));
        for (int row = 0; row < m_list->count(); ++row) {
            QString text = m_list->value(row, QStringLiteral("nominativo")).toString();
            if (hasNumber)
                text += QStringLiteral("  [") + m_list->value(row, QStringLiteral("matricola")).toString() + u']';
            m_lookup->addItem(text, row);
        }
    }
    m_lookup->setCurrentIndex(-1);
    m_number->clear();
    setRed(false);
    emit personChanged();
}

int PersonPicker::row() const
{
    if (!m_list || !m_list->isOpen() || m_lookup->currentIndex() < 0)
        return -1;
    const int row = m_lookup->currentData().toInt();
    // Guards against a list that has shrunk since the lookup was filled.
    return row < m_list->count() ? row : -1;
}

QVariant PersonPicker::value(const QString &field) const
{
    const int r = row();
    return r >= 0 ? m_list->value(r, field) : QVariant();
}

void PersonPicker::clear()
{
    m_number->clear();
    setRed(false);
    m_lookup->setCurrentIndex(-1);
    emit personChanged();
}

void PersonPicker::setEnabled(bool enabled)
{
    m_number->setEnabled(enabled);
    m_lookup->setEnabled(enabled);
}

void PersonPicker::setRed(bool red)
{
    m_number->setStyleSheet(red ? QStringLiteral("QLineEdit { background: #ff8080; }") : QString());
}

void PersonPicker::numberTyped(const QString &text)
{
    setRed(false);
    if (text.trimmed().isEmpty()) {
        m_lookup->setCurrentIndex(-1);
        emit personChanged();
        return;
    }
    const int found = m_list ? FindMatricola(m_list, text) : -1;
    // Emptying the lookup makes row() answer -1, so the previous person does not stay chosen
    // behind an unknown number.
    if (found < 0) {
        setRed(true);
        m_lookup->setCurrentIndex(-1);
    } else {
        m_lookup->setCurrentIndex(m_lookup->findData(found));
    }
    emit personChanged();
}

void PersonPicker::nameChosen(int index)
{
    setRed(false);
    const int r = index >= 0 ? m_lookup->itemData(index).toInt() : -1;
    m_number->setText(r >= 0 && m_list ? m_list->value(r, QStringLiteral("matricola")).toString() : QString());
    emit personChanged();
}

bool PersonPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lookup && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
        // Returning true keeps the key from the combo box itself; the number edit keeps its text.
        m_lookup->setCurrentIndex(-1);
        emit personChanged();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quadrillo
