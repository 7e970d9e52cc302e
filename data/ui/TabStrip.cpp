/*
 * Keeps one process-wide strip in a function-local static; registering overwrites it, clearing
 * acts only when given the stored window, and readers get a copy.
 */
#include "data/ui/TabStrip.h"

#include <QMenuBar>
#include <QTabWidget>

namespace quadrillo {

namespace {
TabStrip &registered()
{
    static TabStrip strip;
    return strip;
}
} // namespace

void registerTabStrip(QWidget *window, QTabWidget *tabs, QMenuBar *menuBar)
{
    registered() = TabStrip{window, tabs, menuBar};
}

void clearTabStrip(const QWidget *window)
{
    if (registered().window == window)
        registered() = TabStrip{};
}

TabStrip tabStrip()
{
    return registered();
}

} // namespace quadrillo
