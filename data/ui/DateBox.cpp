/*
 * Lets date and time boxes take a typed text as a whole. An event filter owned by the box gathers
 * the characters in m_typed and shows them in the inner line edit with its signals blocked, so the
 * box keeps its value meanwhile. Leaving the box, a mouse press, the wheel or another key ends the
 * text through read(), which sets the value if it is valid and within range and warns otherwise.
 * m_typing tells whether a text is under way.
 */
#include "data/ui/DateBox.h"

#include "data/Formats.h"
#include "data/Prompt.h"

#include <QDateEdit>
#include <QTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace quadrillo {

namespace {

const char *const kTypedDates = "quadrilloTypedDates";

enum class Kind { Date, Time };

bool isTypedCharacter(const QKeyEvent *key, Kind kind)
{
    // Shift must pass, since on an Italian keyboard "/" is Shift+7; Ctrl, Alt or Meta make the key
    // a command.
    if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    const QString text = key->text();
    const QString separators = kind == Kind::Date ? QStringLiteral("/.-") : QStringLiteral(".:");
    return text.size() == 1 && (text[0].isDigit() || separators.contains(text[0]));
}

class TypedDate : public QObject {
public:
    TypedDate(QDateTimeEdit *edit, Kind kind) : QObject(edit), m_edit(edit), m_kind(kind)
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            m_typing = false;
            m_typed.clear();
            break;
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            // The text is read first and the event still goes on to the box, which then works from
            // the new value.
            read();
            break;
        case QEvent::KeyPress:
            return key(static_cast<QKeyEvent *>(event));
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit *line() const { return m_edit->findChild<QLineEdit *>(); }

    void showText(const QString &text)
    {
        QLineEdit *edit = line();
        if (!edit)
            return;
        const QSignalBlocker block(edit);
        edit->setText(text);
        edit->setCursorPosition(int(text.size()));
    }

    // The box's own value again, as the box writes it.
    void showDate()
    {
        // At its minimum a box with a special text shows that text in place of the date, so the
        // same is done here.
        if (m_edit->dateTime() == m_edit->minimumDateTime() && !m_edit->specialValueText().isEmpty())
            showText(m_edit->specialValueText());
        else if (m_kind == Kind::Time)
            showText(m_edit->locale().toString(m_edit->time(), m_edit->displayFormat()));
        else
            showText(m_edit->locale().toString(m_edit->date(), m_edit->displayFormat()));
    }

    bool key(QKeyEvent *key)
    {
        if (isTypedCharacter(key, m_kind)) {
            if (!m_typing) {
                m_typing = true;
                m_typed.clear();
            }
            // Room for "15/06/2026" or "09:05"; further characters are swallowed and do not reach
            // the box's sections.
            if (m_typed.size() < (m_kind == Kind::Date ? 10 : 5))
                m_typed += key->text();
            showText(m_typed);
            return true;
        }
        const bool tab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                         !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (m_typing) {
            switch (key->key()) {
            case Qt::Key_Backspace:
                // Taking away the last character leaves m_typing set with an empty text, which
                // read() accepts as no change.
                m_typed.chop(1);
                showText(m_typed);
                return true;
            case Qt::Key_Escape:
                m_typing = false;
                showDate();
                return true;
            // Modifier keys must not end the text: pressing Shift for the "/" after "15" would
            // otherwise read "15" alone.
            case Qt::Key_Shift:
            case Qt::Key_Control:
            case Qt::Key_Alt:
            case Qt::Key_AltGr:
            case Qt::Key_Meta:
                return false;
            default:
                if (!read()) {
                    // Refused: the operator stays in the box to type it again.
                    if (QLineEdit *edit = line())
                        edit->selectAll();
                    // Tab and Enter are swallowed after a refusal; another key, such as an arrow,
                    // goes on to the box and acts on the value put back.
                    return tab || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
                }
                break;
            }
        }
        if (tab) {
            // From the last section (or the first, backwards) the box hands
            // the focus on instead of walking its sections.
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            // With three sections, Tab selects section 2 and Shift+Tab section 0, so the box's own
            // handling finds no further one.
            m_edit->setCurrentSectionIndex(forward ? m_edit->sectionCount() - 1 : 0);
        }
        return false;
    }

    // Reads what was typed into the box; false when it was refused.
    bool read()
    {
        if (!m_typing)
            return true;
        // The flag drops before a warning can come up, so a FocusOut during it finds nothing to
        // read a second time.
        m_typing = false;
        const QString typed = m_typed.trimmed();
        m_typed.clear();
        // The box's own text goes back first, so an empty or refused text leaves the old value
        // showing.
        showDate();
        if (typed.isEmpty())
            return true;
        if (m_kind == Kind::Time) {
            const QTime time = parseTypedTime(typed);
            if (!time.isValid() || time < m_edit->minimumTime() || time > m_edit->maximumTime()) {
                showWarning(QStringLiteral("\"%1\" non è un'ora valida (hh.mm).").arg(typed));
                return false;
            }
            m_edit->setTime(time);
            return true;
        }
        const QDate date = parseTypedDate(typed);
        if (!date.isValid()) {
            showWarning(QStringLiteral("\"%1\" non è una data valida (gg/mm/aaaa).").arg(typed));
            return false;
        }
        if (date < m_edit->minimumDate() || date > m_edit->maximumDate()) {
            showWarning(QStringLiteral("La data %1 è fuori dall'intervallo ammesso (dal %2 al %3).")
                            .arg(formatDate(date), formatDate(m_edit->minimumDate()), formatDate(m_edit->maximumDate())));
            return false;
        }
        m_edit->setDate(date);
        return true;
    }

    QDateTimeEdit *m_edit;
    Kind m_kind;
    bool m_typing = false;
    QString m_typed;
};

} // namespace

void acceptTypedDates(QDateEdit *edit)
{
    // The property marks a box that already has its filter, so calling this twice does not add
    // another.
    if (!edit || edit->property(kTypedDates).toBool())
        return;
    edit->setProperty(kTypedDates, true);
    new TypedDate(edit, Kind::Date);
}

void acceptTypedTimes(QTimeEdit *edit)
{
    if (!edit || edit->property(kTypedDates).toBool())
        return;
    edit->setProperty(kTypedDates, true);
    new TypedDate(edit, Kind::Time);
}

} // namespace quadrillo
