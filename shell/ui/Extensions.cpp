/*
 * Keeps the program-wide registries through which windows call each other without including each
 * other. Each registry is a static inside a function, built at first use, so registrations made
 * during static initialisation find it ready whatever the order of the files. The register
 * functions return true so that a call can initialise a constant.
 */
#include "shell/ui/Extensions.h"

#include <QHash>
#include <QList>

namespace quadrillo {

namespace {
QHash<QString, ActionHandler> &actions()
{
    static QHash<QString, ActionHandler> registry;
    return registry;
}
} // namespace

bool registerAction(const QString &key, ActionHandler handler)
{
    // A second registration under the same key replaces the first.
    actions().insert(key, std::move(handler));
    return true;
}

ActionHandler actionHandler(const QString &key)
{
    return actions().value(key);
}

namespace {
void runIfRegistered(const QString &key)
{
    if (ActionHandler handler = actionHandler(key)) {
        // Hooks start from no window, but a handler needs one by reference. This hidden widget
        // ends with the call, so a handler must not keep it.
        QWidget none;
        handler(none);
    }
}
} // namespace

void refreshMapMenus()
{
    runIfRegistered(Hook::RefreshMainMapMenus);
    runIfRegistered(Hook::RefreshStreetMapMenus);
}

namespace {
QList<AssociationNameViewer> &nameViewers()
{
    static QList<AssociationNameViewer> registered;
    return registered;
}
} // namespace

bool registerAssociationNameViewer(AssociationNameViewer viewer)
{
    // Viewers add up, unlike the coordinates viewer and the address locator, where the latest
    // registration replaces the one before.
    nameViewers() << std::move(viewer);
    return true;
}

void associationNameChanged(const QString &name)
{
    for (const AssociationNameViewer &show : nameViewers())
        show(name);
}

void refreshFeeds()
{
    runIfRegistered(Hook::RefreshFeeds);
}

namespace {
CoordinatesViewer &viewer()
{
    static CoordinatesViewer registered;
    return registered;
}
} // namespace

bool registerCoordinatesViewer(CoordinatesViewer show)
{
    viewer() = std::move(show);
    return true;
}

CoordinatesViewer coordinatesViewer()
{
    return viewer();
}

namespace {
AddressLocator &locator()
{
    static AddressLocator registered;
    return registered;
}
} // namespace

bool registerAddressLocator(AddressLocator locate)
{
    locator() = std::move(locate);
    return true;
}

AddressLocator addressLocator()
{
    return locator();
}

} // namespace quadrillo
