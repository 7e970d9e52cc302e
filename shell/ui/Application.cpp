/*
 * Sets the program's names and version, and wraps event delivery so that an escaping exception is
 * reported and the event counts as unhandled.
 */
#include "shell/ui/Application.h"

#include "data/ErrorHandler.h"

namespace quadrillo {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quadrillo"));
    setApplicationDisplayName(QLatin1String(ApplicationTitle));
    setApplicationVersion(QLatin1String(ProgramVersion));
    setOrganizationName(QStringLiteral("Quadrillo"));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Must be taken inside the catch block; outside it the pointer is null.
        reportUnhandled(std::current_exception());
        return false;
    }
}

} // namespace quadrillo
