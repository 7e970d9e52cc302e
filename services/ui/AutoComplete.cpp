/*
 * Links a line edit to a string list through a completer for the popup, a textEdited handler that
 * completes the first match in place, and a key filter that opens the popup on demand, the
 * completer and the filter being children of the edit that die with it.
 */
#include "services/ui/AutoComplete.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <memory>

namespace quadrillo {

namespace {
class SuggestionKeys : public QObject {
public:
    SuggestionKeys(QLineEdit *edit, QCompleter *completer) : QObject(edit), m_edit(edit), m_completer(completer) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && !m_completer->popup()->isVisible()) {
            m_completer->setCompletionPrefix(m_edit->text());
            m_completer->complete();
            // Consumed, so the key that opens the popup does not act on the box as well; once the
            // popup is visible the keys pass on.
            return true;
        }
        return false;
    }

private:
    QLineEdit *m_edit;
    QCompleter *m_completer;
};
} // namespace

void attachSuggestions(QLineEdit *edit, QStringListModel *list)
{
    auto *completer = new QCompleter(list, edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setFilterMode(Qt::MatchStartsWith);
    edit->setCompleter(completer);
    // Complete the typed text in place with the first match, selected so that
    // typing on replaces it.
    auto previous = std::make_shared<int>(0);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, completer, previous](const QString &typed) {
        // The length kept is the typed one, not the completed one: after "ro" became "roma",
        // typing "m" gives 3 > 2 and completes again, while deleting the selection gives 2 > 2,
        // false, and "ro" stays.
        const bool grew = typed.size() > *previous;
        *previous = typed.size();
        if (!grew || edit->cursorPosition() != typed.size())
            return;   // deleting: no completion
        completer->setCompletionPrefix(typed);
        const QString match = completer->currentCompletion();
        if (match.size() > typed.size() && match.startsWith(typed, Qt::CaseInsensitive)) {
            // Keeps the letters as typed and adds only the rest of the match; setText does not
            // emit textEdited, so this handler is not entered again.
            edit->setText(typed + match.mid(typed.size()));
            edit->setSelection(typed.size(), match.size() - typed.size());
        }
    });
    edit->installEventFilter(new SuggestionKeys(edit, completer));
}

} // namespace quadrillo
