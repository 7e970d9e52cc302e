#include "data/ui/Accessibility.h"

#include "data/ui/ColumnProxy.h"
#include "data/ui/DateBox.h"
#include "data/ui/ScreenFit.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDateEdit>
#include <QTimeEdit>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QToolButton>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

namespace quadrillo {

namespace {

const char *const kNamedByLabel = "quadrilloNamedByLabel";

QLabel *labelOf(QWidget *widget)
{
    QWidget *window = widget->window();
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy() == widget)
            return label;
    return nullptr;
}

// A drop-down keeps the name its label gave it in step with that label; a
// name set by hand is left alone.
void nameByLabel(QComboBox *combo)
{
    const bool ours = combo->property(kNamedByLabel).toBool();
    if (!ours && !combo->accessibleName().isEmpty())
        return;
    QLabel *label = labelOf(combo);
    if (!label)
        return;
    const QString name = spokenCaption(label->text());
    if (name.isEmpty())
        return;
    combo->setAccessibleName(name);
    combo->setProperty(kNamedByLabel, true);
}

void followStatusMessages(QStatusBar *bar)
{
    if (bar->property("quadrilloAnnounces").toBool())
        return;
    bar->setProperty("quadrilloAnnounces", true);
    QObject::connect(bar, &QStatusBar::messageChanged, bar, [bar](const QString &text) {
        if (!text.isEmpty())
            announce(bar, text);
    });
}

// A keyboard context menu for `widget`: in a grid at its current row (or its
// top-left corner), elsewhere at the middle of the control.
void openContextMenu(QWidget *widget, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = widget;
    QPoint at = widget->rect().center();
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        target = view->viewport();
        const QRect cell = view->visualRect(view->currentIndex());
        at = cell.isValid() ? cell.center() : QPoint(2, 2);
    }
    // Accepted unless a control ignores it (as Qt's own events start): a
    // menu shown through customContextMenuRequested leaves it so, which ends
    // it there. Not accepted, it would go on to the grid itself when the
    // menu closes, and open the menu again at each Escape.
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at), modifiers);
    QApplication::sendEvent(target, &menu);
}

// Ctrl+Tab types a tab character into a notes box, where Tab moves on.
bool typesTab(QObject *watched)
{
    if (watched != QApplication::focusWidget())
        return false;
    if (auto *plain = qobject_cast<QPlainTextEdit *>(watched); plain && !plain->isReadOnly()) {
        plain->insertPlainText(QStringLiteral("\t"));
        return true;
    }
    if (auto *rich = qobject_cast<QTextEdit *>(watched); rich && !rich->isReadOnly()) {
        rich->insertPlainText(QStringLiteral("\t"));
        return true;
    }
    return false;
}

const char *const kShownAt = "quadrilloShownAt";
// How long after showing a window's frame is still awaited, and when it is
// surely there (a window manager that moves nothing sends no event).
constexpr qint64 FramingTimeMs = 1500;
constexpr int FramedAfterMs = 400;

class Conventions : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (auto *combo = qobject_cast<QComboBox *>(watched)) {
                nameByLabel(combo);
            } else if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
                // On the screen as it shows, and again once its own showing
                // has sized it.
                auto *window = static_cast<QWidget *>(watched);
                fitOnScreen(window);
                QTimer::singleShot(0, window, [window] { fitOnScreen(window); });
                QTimer::singleShot(FramedAfterMs, window, [window] { fitOnScreen(window); });
                window->setProperty(kShownAt, QDateTime::currentMSecsSinceEpoch());
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // A window manager frames a window only after it showed: once
            // the frame is known (the window moves or grows by it), the
            // window is fitted again with its real frame. Only right after
            // showing, so the operator can still move it where he likes.
            if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
                auto *window = static_cast<QWidget *>(watched);
                const qint64 shownAt = window->property(kShownAt).toLongLong();
                if (shownAt > 0 && QDateTime::currentMSecsSinceEpoch() - shownAt < FramingTimeMs)
                    QTimer::singleShot(0, window, [window] { fitOnScreen(window); });
            }
            break;
        case QEvent::Polish:
            if (auto *bar = qobject_cast<QStatusBar *>(watched))
                followStatusMessages(bar);
            else if (auto *date = qobject_cast<QDateEdit *>(watched))
                acceptTypedDates(date);
            else if (auto *time = qobject_cast<QTimeEdit *>(watched))
                acceptTypedTimes(time);
            else if (auto *view = qobject_cast<QAbstractItemView *>(watched))
                view->setTabKeyNavigation(false);   // Tab leaves a grid or a tree; the arrows move inside
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(watched))
                plain->setTabChangesFocus(true);
            else if (auto *rich = qobject_cast<QTextEdit *>(watched))
                rich->setTabChangesFocus(true);
            break;
        case QEvent::KeyPress: {
            // Shift+F10 as the Menu key. The Menu key itself reaches the
            // focused control as a keyboard context-menu event (below).
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier && typesTab(watched))
                return true;
            if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier && watched->isWidgetType()) {
                QWidget *focus = QApplication::focusWidget();
                if (focus && focus == watched) {
                    openContextMenu(focus, key->modifiers());
                    return true;
                }
            }
            break;
        }
        case QEvent::ContextMenu: {
            // A keyboard menu delivered to a grid itself carries a point in
            // the grid's frame, not in its rows: send it on at the current row.
            auto *menu = static_cast<QContextMenuEvent *>(event);
            auto *view = qobject_cast<QAbstractItemView *>(watched);
            if (view && menu->reason() == QContextMenuEvent::Keyboard) {
                openContextMenu(view, menu->modifiers());
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }
};

// Tells apart a choice the operator commits from the entries he walks past.
class ChoiceWatcher : public QObject {
public:
    ChoiceWatcher(QComboBox *combo, std::function<void()> commit)
        : QObject(combo), m_combo(combo), m_commit(std::move(commit))
    {
        combo->installEventFilter(this);
        connect(combo, &QComboBox::activated, this, [this] {
            if (m_walking) {
                m_pending = true;
                return;
            }
            m_pending = false;
            m_commit();
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                settle();
                break;
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                walk(key);
                break;
            default:
                if (!key->text().isEmpty() && key->text().at(0).isPrint() &&
                    !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                    walk(key);
                break;
            }
        } else if (event->type() == QEvent::FocusOut &&
                   static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            // Once the focus has moved: a refusal may bring it back.
            if (m_pending)
                QTimer::singleShot(0, this, [this] { settle(); });
        } else if (event->type() == QEvent::Hide) {
            m_pending = false;
        }
        return false;
    }

private:
    // The key moves the selection now; the choice waits for its commit.
    void walk(QKeyEvent *key)
    {
        if (key->modifiers() & Qt::AltModifier)
            return;   // Alt+Down opens the list
        m_walking = true;
        QTimer::singleShot(0, this, [this] { m_walking = false; });
    }
    void settle()
    {
        if (!m_pending)
            return;
        m_pending = false;
        m_commit();
    }

    QComboBox *m_combo;
    std::function<void()> m_commit;
    bool m_walking = false;
    bool m_pending = false;
};

} // namespace

void installAccessibilityConventions()
{
    static QPointer<Conventions> installed;
    if (installed || !qApp)
        return;
    installed = new Conventions(qApp);
    qApp->installEventFilter(installed);
}

QString spokenCaption(const QString &caption)
{
    QString text = caption;
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    text = text.trimmed();
    while (text.endsWith(u':'))
        text = text.chopped(1).trimmed();
    return text;
}

void showActionsOnButtons(std::initializer_list<std::pair<QToolButton *, QAction *>> buttons)
{
    for (const auto &[button, action] : buttons) {
        if (action->text().contains(u'&'))
            action->setIconText(action->text());
        button->setDefaultAction(action);
    }
}

void nameDropDownsByLabels(QWidget *root)
{
    for (QComboBox *combo : root->findChildren<QComboBox *>())
        nameByLabel(combo);
}

void announce(QWidget *widget, const QString &text)
{
    // A label or button says its own text; any other control takes the text
    // as its name, so reading the control again says it. The change is
    // signalled as an alert.
    if (!qobject_cast<QLabel *>(widget) && !qobject_cast<QAbstractButton *>(widget))
        widget->setAccessibleName(text);
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent changed(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    QAccessibleEvent alert(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void showWordsOnly(QComboBox *combo, DataSet *list, const QStringList &fields)
{
    if (fields.size() > 1) {
        bindTableDropDown(combo, list, fields);
        return;
    }
    combo->setModel(new ColumnProxy(list, {GridColumn{fields.value(0), QString()}}, combo));
    combo->setModelColumn(0);
}

void onChoiceCommitted(QComboBox *combo, std::function<void()> commit)
{
    new ChoiceWatcher(combo, std::move(commit));
}

} // namespace quadrillo
