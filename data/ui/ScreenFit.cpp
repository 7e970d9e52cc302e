#include "data/ui/ScreenFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QMainWindow>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace quadrillo {

namespace {

bool placedByUs(const QWidget *window)
{
    if (!window || !window->isWindow())
        return false;
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
    case Qt::SubWindow:
    case Qt::ForeignWindow:
        return false;
    default:
        break;
    }
    return !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

QScreen *screenOf(const QWidget *window)
{
    if (QWidget *parent = window->parentWidget())
        if (QScreen *screen = parent->window()->screen())
            return screen;
    if (QScreen *screen = window->screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

// Whether the window system has told the frame around the window yet.
bool framed(const QWidget *window)
{
    return window->frameGeometry() != window->geometry();
}

// The frame around the window's client area: what the window system says,
// or (before it has framed the window) a title bar of the style's height
// and thin borders, as most window managers draw them.
QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                     frame.bottom() - inner.bottom());
    if (margins.isNull() && !(window->windowFlags() & Qt::FramelessWindowHint)) {
        constexpr int border = 4;
        margins = QMargins(border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + border,
                           border, border);
    }
    return margins;
}

const char *const kScrolled = "quadrilloScrolledToFit";

// A row of buttons only (a button box, or buttons and spacers side by side).
bool isButtonRow(QLayoutItem *item)
{
    if (!item)
        return false;
    if (QWidget *w = item->widget())
        return qobject_cast<QDialogButtonBox *>(w) != nullptr;
    QLayout *row = item->layout();
    if (!row)
        return false;
    bool button = false;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem *part = row->itemAt(i);
        if (part->spacerItem())
            continue;
        if (!part->widget() || !qobject_cast<QAbstractButton *>(part->widget()))
            return false;
        button = true;
    }
    return button;
}

QScrollArea *newScrollArea(QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("screenFitScroll"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);   // Tab goes to the controls inside, not to the area
    return area;
}

// Puts what `window` shows into a scroll area when its controls need more
// room than `room`, keeping the menu bar and a row of buttons at the head
// or foot outside it (so they stay in sight). True when it did.
bool scrollWhenTooLarge(QWidget *window, const QSize &room)
{
    if (window->property(kScrolled).toBool())
        return false;
    QLayout *layout = window->layout();
    if (!layout)
        return false;
    const QSize needed = layout->totalMinimumSize();
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return false;
    const QSize wanted = layout->totalSizeHint();
    window->setProperty(kScrolled, true);

    if (auto *main = qobject_cast<QMainWindow *>(window)) {
        QWidget *central = main->centralWidget();
        if (!central || qobject_cast<QScrollArea *>(central))
            return false;
        QScrollArea *area = newScrollArea(nullptr);
        main->takeCentralWidget();
        area->setWidget(central);
        main->setCentralWidget(area);
    } else {
        auto *box = qobject_cast<QBoxLayout *>(layout);
        const bool column = box && box->direction() == QBoxLayout::TopToBottom;
        const QMargins margins = layout->contentsMargins();
        QLayoutItem *head = column && box->count() > 1 && isButtonRow(box->itemAt(0)) ? box->takeAt(0) : nullptr;
        QLayoutItem *foot = column && box->count() > 1 && isButtonRow(box->itemAt(box->count() - 1))
                                ? box->takeAt(box->count() - 1)
                                : nullptr;
        QWidget *bar = layout->menuBar();
        layout->setMenuBar(nullptr);
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("screenFitContent"));
        content->setLayout(layout);   // takes the layout and the controls it holds
        auto *outer = new QVBoxLayout(window);
        outer->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
        outer->setMenuBar(bar);
        auto add = [outer](QLayoutItem *item) {
            if (!item)
                return;
            if (QLayout *row = item->layout()) {   // a layout is its own item
                row->setParent(nullptr);
                outer->addLayout(row);
                return;
            }
            if (QWidget *w = item->widget())
                outer->addWidget(w);
            delete item;   // the item, not the control it held
        };
        add(head);
        QScrollArea *area = newScrollArea(window);
        area->setWidget(content);
        outer->addWidget(area, 1);
        add(foot);
    }
    // As large as the controls would like, within the room; the minimum the
    // layout had set no longer holds.
    window->setMinimumSize(0, 0);
    if (window->maximumWidth() < wanted.width() || window->maximumHeight() < wanted.height())
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->resize(wanted.expandedTo(window->size()).boundedTo(room));
    return true;
}

} // namespace

QRect windowFrame(const QWidget *window)
{
    const QMargins margins = frameMargins(window);
    return window->geometry().marginsAdded(margins);
}

bool fitOnScreen(QWidget *window)
{
    if (!placedByUs(window))
        return false;
    QScreen *screen = screenOf(window);
    if (!screen)
        return false;
    const QRect available = screen->availableGeometry();
    const QMargins margins = frameMargins(window);
    const QSize room = available.size().shrunkBy(margins);
    bool changed = scrollWhenTooLarge(window, room);

    QSize size = window->size();
    if (size.width() > room.width() || size.height() > room.height()) {
        // Larger than the screen: as large as the screen allows (a minimum
        // of its layout gives way).
        const QSize least = window->minimumSize();
        if (least.width() > room.width() || least.height() > room.height())
            window->setMinimumSize(least.boundedTo(room));
        size = size.boundedTo(room);
        window->resize(size);
        changed = true;
    }

    const QRect frame(window->geometry().topLeft() - QPoint(margins.left(), margins.top()), size.grownBy(margins));
    QPoint at = frame.topLeft();
    at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() + 1 - frame.width())));
    at.setY(std::clamp(at.y(), available.top(), std::max(available.top(), available.bottom() + 1 - frame.height())));
    // A window not framed and not placed yet is placed by the window
    // manager (centred, as it places new windows): it is fitted again once
    // it is framed.
    const bool placedLater = !framed(window) && !window->testAttribute(Qt::WA_Moved);
    if (at != frame.topLeft() && !placedLater) {
        // move() places the frame once the window system knows it, and the
        // client area before: then the frame is left room above and beside.
            window->move(framed(window) ? at : at + QPoint(margins.left(), margins.top()));
        changed = true;
    }
    return changed;
}

void showMaximizedOnScreen(QWidget *window)
{
    if (QScreen *screen = screenOf(window)) {
        // Inside the frame the window system draws, where it tells it before
        // the window is shown: shown at the size it is maximised to, the
        // window is laid out and painted once, not once more when the
        // maximised size arrives.
        window->winId();
        const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
        window->setGeometry(screen->availableGeometry().marginsRemoved(frame));
    }
    window->showMaximized();
}

void showFullScreenOn(QWidget *window, QScreen *screen)
{
    if (!screen)
        screen = screenOf(window);
    if (screen) {
        window->setScreen(screen);
        window->setGeometry(screen->geometry());
    }
    window->showFullScreen();
}

} // namespace quadrillo
