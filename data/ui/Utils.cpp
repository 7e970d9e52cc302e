/*
 * Adds typing aids to line edits: suggestions that drop down and complete in place, upper-case
 * entry, and checks that wait for a pause in the typing. AttachAutoComplete() does the wiring, and
 * what it needs later stays on the box itself: the completer with its string list, and a property
 * with the length last typed. followSuggestions() passes new lists through the same function but
 * skips a box that has no completer yet, so AttachAutoComplete() has to come first. The password
 * check is built on the general pause timer. The remaining helpers fill address boxes, pick a
 * destination button and caption the current tab.
 */
#include "data/ui/Utils.h"

#include "data/Suggestions.h"

#include "data/ErrorHandler.h"
#include "data/ModServ.h"
#include "data/SectionPasswords.h"
#include "data/ui/TabStrip.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>
#include <QTabWidget>
#include <QTimer>

namespace quadrillo {

namespace {

const char *const TypedLengthProperty = "quadrilloTypedLength";

// Opens the drop-down with Up/Down while it is closed, and closes it when the
// focus leaves the box (an Alt+letter, a click): an open drop-down keeps the
// keyboard and would hand the next keys back to this box.
class DropDownKeys : public QObject {
public:
    explicit DropDownKeys(QLineEdit *box) : QObject(box), m_box(box) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Opening the drop-down can itself take the focus from the box with PopupFocusReason;
        // without this exception the list would be closed by its own opening.
        if (watched == m_box && event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            QCompleter *completer = m_box->completer();
            if (completer && completer->popup()->isVisible())
                completer->popup()->hide();
        }
        if (watched == m_box && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            QCompleter *completer = m_box->completer();
            if ((key == Qt::Key_Down || key == Qt::Key_Up) && completer && !completer->popup()->isVisible()) {
                // A selection here is normally the tail added by completeInPlace(): with "roma"
                // shown and "ma" selected, the prefix is "ro", so the list offers every entry
                // beginning with what was typed and not just the completed one.
                const QString typed = m_box->hasSelectedText() ? m_box->text().left(m_box->selectionStart())
                                                               : m_box->text();
                completer->setCompletionPrefix(typed);
                completer->complete();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_box;
};

// Null when the box has no completer or its completer works on another kind of model;
// AttachAutoComplete() then builds a new one.
QStringListModel *suggestionModel(const QLineEdit *box)
{
    QCompleter *completer = box->completer();
    return completer ? qobject_cast<QStringListModel *>(completer->model()) : nullptr;
}

// Completes the typed text in place with the first suggestion that begins
// with it; only while typing forward (not after a deletion). It runs once the
// line edit has updated its drop-down for the typed text, and only when
// nothing was typed in the meantime.
void completeInPlace(QLineEdit *box, const QString &text)
{
    const int previous = box->property(TypedLengthProperty).toInt();
    // Stored before the early return so that deletions count too. After "ro" was completed to
    // "roma" the length is still 2, as setText() emits no textEdited: typing "m" gives 3 and
    // completes again, while Backspace removes the selected tail, gives 2 and leaves the text
    // alone.
    box->setProperty(TypedLengthProperty, int(text.size()));
    if (text.isEmpty() || text.size() <= previous || box->cursorPosition() != text.size())
        return;
    QMetaObject::invokeMethod(
        box,
        [box, text] {
            QStringListModel *model = suggestionModel(box);
            if (!model || box->text() != text || box->cursorPosition() != text.size())
                return;
            for (const QString &entry : model->stringList()) {
                if (entry.size() > text.size() && entry.startsWith(text, Qt::CaseInsensitive)) {
                    // Keeps the letters as typed and takes only the rest from the entry; the rest
                    // is selected, so the next key replaces it.
                    box->setText(text + entry.mid(text.size()));
                    box->setSelection(int(text.size()), int(entry.size() - text.size()));
                    return;
                }
            }
        },
        Qt::QueuedConnection);
}

} // namespace

void AttachAutoComplete(QLineEdit *box, const QStringList &list)
{
    if (!box)
        return;
    // A box already set up only gets the new list. Going on would install a second event filter
    // and a second textEdited connection.
    if (QStringListModel *model = suggestionModel(box)) {
        model->setStringList(list);
        return;
    }
    auto *completer = new QCompleter(box);
    completer->setModel(new QStringListModel(list, completer));
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setFilterMode(Qt::MatchStartsWith);
    box->setCompleter(completer);
    box->installEventFilter(new DropDownKeys(box));
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) { completeInPlace(box, text); });
}

QStringList attachedSuggestions(const QLineEdit *box)
{
    const QStringListModel *model = box ? suggestionModel(box) : nullptr;
    return model ? model->stringList() : QStringList();
}

// The connection lasts until `lists` or `context` is destroyed and holds plain pointers, so the
// boxes must not be null and must live as long as it does.
void followSuggestions(Suggestions &lists, const QString &table, const QList<QPair<QLineEdit *, QString>> &boxes,
                       QObject *context)
{
    QObject::connect(&lists, &Suggestions::updated, context,
                     [table, boxes](const QString &listTable, const QString &column, const QStringList &values) {
                         if (listTable != table)
                             return;
                         for (const auto &[box, boxColumn] : boxes)
                             if (boxColumn == column && box->completer())
                                 AttachAutoComplete(box, values);
                     });
}

// Fills the street and at most one of the other two boxes; the one not meant by the marker keeps
// its old text. Any box may be null.
void SplitAddress(const QString &text, QLineEdit *street, QLineEdit *number, QLineEdit *crossing)
{
    const AddressParts parts = SplitAddress(text);
    if (street)
        street->setText(parts.street);
    switch (parts.marker) {
    case AddressParts::Marker::Crossing:
        if (crossing)
            crossing->setText(parts.crossing);
        break;
    case AddressParts::Marker::Number:
    case AddressParts::Marker::Comma:
        if (number)
            number->setText(parts.number);
        break;
    case AddressParts::Marker::None:
        break;
    }
}

void ChooseDestinationKind(const QString &text, QAbstractButton *addressButton, QAbstractButton *hospitalButton)
{
    // Case counts and the position does not: "H." anywhere in the text selects the hospital
    // button. If that button is null nothing happens, with no fallback to the other.
    QAbstractButton *chosen = text.contains(QStringLiteral("H.")) ? hospitalButton : addressButton;
    if (!chosen)
        return;
    chosen->setChecked(true);
    // setChecked() does not emit clicked(), so handlers connected to it would not run without
    // this.
    emit chosen->clicked(chosen->isChecked());
}

void SetCurrentTabCaption(const ModServ &mod, const QString &vehicle, const QVariant &sheet)
{
    QTabWidget *tabs = tabStrip().tabs;
    if (!tabs || tabs->currentIndex() < 0)
        return;
    const QString sigla = mod.settings.siglaAssociazione;
    // With sigla "AB", vehicle "12" and sheet 7 the caption is " AB12  (7)".
    tabs->setTabText(tabs->currentIndex(),
                     QStringLiteral(" ") + sigla + vehicle + QStringLiteral("  (") + sheet.toString() + u')');
}

void enterUpperCase(QLineEdit *box)
{
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText() puts the cursor at the end, which would disturb typing in the middle of a
        // text. It emits no textEdited, so this handler does not call itself.
        const int cursor = box->cursorPosition();
        box->setText(upper);
        box->setCursorPosition(cursor);
    });
}

// `edited` runs at every change, even to an empty text; `settled` runs once 400 ms have passed
// without another, as each change restarts the timer.
void checkWhenTypingPauses(QLineEdit *box, std::function<void()> edited,
                           std::function<void(const QString &)> settled, bool operatorEditsOnly)
{
    auto *pause = new QTimer(box);
    pause->setObjectName(QStringLiteral("typingPause"));
    pause->setSingleShot(true);
    pause->setInterval(400);
    auto onEdit = [pause, box, edited = std::move(edited)] {
        edited();
        if (box->text().isEmpty())
            pause->stop();
        else
            pause->start();
    };
    // textEdited leaves out texts set by the program, textChanged includes them.
    if (operatorEditsOnly)
        QObject::connect(box, &QLineEdit::textEdited, pause, onEdit);
    else
        QObject::connect(box, &QLineEdit::textChanged, pause, onEdit);
    QObject::connect(pause, &QTimer::timeout, box, [box, settled = std::move(settled)] {
        // Asked again because a program clearing the box emits no textEdited, and so may leave the
        // timer running.
        if (!box->text().isEmpty())
            settled(box->text());
    });
}

SectionPasswordCheck *checkSectionPasswordWhenTypingPauses(QLineEdit *box, Connection &connection,
                                                           const QString &section, std::function<void()> edited,
                                                           std::function<void(bool granted)> checked)
{
    auto *check = new SectionPasswordCheck(connection, box);
    QObject::connect(check, &SectionPasswordCheck::finished, box, [check, checked](SectionPasswordCheck::Outcome outcome) {
        // A failed check is reported and then also answered with false, so `checked` hears of
        // every outcome that arrives here.
        if (outcome == SectionPasswordCheck::Outcome::Failed)
            reportUnhandled(check->error());
        checked(outcome == SectionPasswordCheck::Outcome::Granted);
    });
    checkWhenTypingPauses(
        box,
        [check, edited = std::move(edited)] {
            // The check of the earlier text is cancelled before the caller's `edited` runs, and
            // not only when the next one starts.
            check->cancel();
            edited();
        },
        [check, section](const QString &text) {
            check->cancel();
            check->start(text, section);
        });
    return check;
}

} // namespace quadrillo
