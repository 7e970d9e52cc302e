#include "fleet/ui/FleetIcons.h"

#include "fleet/StatiMezzo.h"

#include <QHash>
#include <QVariant>

namespace quadrillo::fleet {

namespace {
QIcon cached(const QString &path)
{
    static QHash<QString, QIcon> icons;
    auto it = icons.find(path);
    if (it == icons.end())
        it = icons.insert(path, QIcon(path));
    return *it;
}
} // namespace

QIcon StatoIconAt(int index)
{
    if (index < 0 || index >= StateWords().size())
        return {};
    return cached(QStringLiteral(":/fleet/state_%1.svg").arg(index));
}

QIcon StatoIcon(const QString &word)
{
    return StatoIconAt(StateIndex(word));
}

QIcon CrewIcon()
{
    return cached(QStringLiteral(":/fleet/equipaggio.svg"));
}

QIcon PersonaleIcon(int index)
{
    static const char *const names[] = {"cert_120", "cert_40", "dae", "ecg", "nessuno"};
    if (index < 0 || index > 4)
        return {};
    return cached(QStringLiteral(":/fleet/%1.svg").arg(QLatin1String(names[index])));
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
    if (field == QStringLiteral("dae")) {
        if (text.isEmpty())
            return -1;
        return text == QStringLiteral("0") ? 4 : 2;
    }
    if (field == QStringLiteral("ecg"))
        return !value.isNull() && value.toInt() == 1 && text == QStringLiteral("1") ? 3 : 4;
    return -1;
}

} // namespace quadrillo::fleet
