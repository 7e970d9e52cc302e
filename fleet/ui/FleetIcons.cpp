/*
 * Turns state words and personnel cell values into icons. State and crew pictures come from the
 * shell's shared set; for personnel cells PersonaleIconIndex picks a number and PersonaleIcon
 * loads its picture.
 */
#include "fleet/ui/FleetIcons.h"

#include "fleet/VehicleStates.h"
#include "shell/ui/Icons.h"

#include <QHash>
#include <QVariant>

namespace quadrillo {

namespace {
QIcon cached(const QString &path)
{
    // Each path is loaded once and then shared for the life of the program.
    static QHash<QString, QIcon> icons;
    auto it = icons.find(path);
    if (it == icons.end())
        it = icons.insert(path, QIcon(path));
    return *it;
}
} // namespace

QIcon StatoIconAt(int index)
{
    // The same pictures as the dashboard's.
    if (index < 0 || index >= StateWords().size())
        return {};
    return stateIcon(StateWords().at(index));
}

QIcon StatoIcon(const QString &word)
{
    return StatoIconAt(StateIndex(word));
}

QIcon CrewIcon()
{
    return crewIcon();
}

QIcon PersonaleIcon(int index)
{
    if (index == 0 || index == 1)
        return certificateIcon(index);   // "120", "40" as on the dashboard
    static const char *const names[] = {"dae", "ecg", "nessuno"};
    if (index < 2 || index > 4)
        return {};
    // Index 2 is the first name, so 3 gives names[1], ":/fleet/ecg.svg".
    return cached(QStringLiteral(":/fleet/%1.svg").arg(QLatin1String(names[index - 2])));
}

int PersonaleIconIndex(const QString &field, const QVariant &value)
{
    const QString text = value.isNull() ? QString() : value.toString().trimmed();
    if (field == QStringLiteral("tipo_cert")) {
        if (text == QStringLiteral("120"))
            return 0;
        if (text == QStringLiteral("40"))
            return 1;
        if (text == QStringLiteral("0"))
            return 4;
        return -1;
    }
    // An empty number shows nothing, "0" the none picture, and any other text the DAE one.
    if (field == QStringLiteral("dae")) {
        if (text.isEmpty())
            return -1;
        return text == QStringLiteral("0") ? 4 : 2;
    }
    // This field always gets a picture: only a plain "1" gives 3, while NULL, "0" or "01" give 4.
    if (field == QStringLiteral("ecg"))
        return !value.isNull() && value.toInt() == 1 && text == QStringLiteral("1") ? 3 : 4;
    return -1;
}

} // namespace quadrillo
