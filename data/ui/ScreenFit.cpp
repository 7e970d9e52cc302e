#include "data/ui/ScreenFit.h"

#include <QApplication>
#include <QRect>
#include <QScreen>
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

// The frame around the window's client area: what the window system says,
// or (before it has framed the window) a title bar of the style's height.
QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                     frame.bottom() - inner.bottom());
    if (margins.isNull() && !(window->windowFlags() & Qt::FramelessWindowHint))
        margins.setTop(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    return margins;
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
    bool changed = false;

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
    if (at != frame.topLeft()) {
        window->move(at);
        changed = true;
    }
    return changed;
}

void showMaximizedOnScreen(QWidget *window)
{
    if (QScreen *screen = screenOf(window))
        window->setGeometry(screen->availableGeometry());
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
