#include "shell/ui/Icons.h"

#include <QHash>

namespace quadrillo {

namespace {
QIcon resourceIcon(const QString &path)
{
    // Kept for the whole run (the icons keep their rendered pixmaps); never
    // destroyed, so nothing outlives the application object at exit.
    static auto *cache = new QHash<QString, QIcon>;
    auto it = cache->find(path);
    if (it == cache->end())
        it = cache->insert(path, QIcon(path));
    return *it;
}

QIcon fromList(const char *folder, const QStringList &names, int index)
{
    if (index < 0 || index >= names.size())
        return {};
    return resourceIcon(QStringLiteral(":/icons/%1/%2.svg").arg(QLatin1String(folder), names.at(index)));
}
} // namespace

QIcon stateIcon(const QString &word)
{
    static const QStringList files = {
        QStringLiteral("libero"), QStringLiteral("partito"), QStringLiteral("posto"),
        QStringLiteral("trasporto"), QStringLiteral("attesa"), QStringLiteral("libero_ps"),
        QStringLiteral("libero_rientro"), QStringLiteral("staccato"), QStringLiteral("gm"),
    };
    return fromList("state", files, int(vehicleStateWords().indexOf(word)));
}

QIcon colourCodeIcon(int index)
{
    static const QStringList files = {QStringLiteral("bianco"), QStringLiteral("verde"), QStringLiteral("giallo"),
                                      QStringLiteral("rosso"),  QStringLiteral("nero"),  QStringLiteral("neutro")};
    return fromList("colour", files, index);
}

QIcon flagIcon(int index)
{
    static const QStringList files = {QStringLiteral("empty"), QStringLiteral("msa"),   QStringLiteral("msaonb"),
                                      QStringLiteral("eli"),   QStringLiteral("vvf"),   QStringLiteral("poliz"),
                                      QStringLiteral("msb"),   QStringLiteral("vnote"), QStringLiteral("dae")};
    return fromList("flag", files, index);
}

QIcon certificateIcon(int index)
{
    static const QStringList files = {QStringLiteral("cert120"), QStringLiteral("cert40"), QStringLiteral("cert0")};
    return fromList("cert", files, index);
}

QIcon feedIcon(int index)
{
    static const QStringList files = {QStringLiteral("altro"), QStringLiteral("ospedali"), QStringLiteral("traffico"),
                                      QStringLiteral("news")};
    return fromList("feed", files, index);
}

QIcon crewIcon()
{
    return resourceIcon(QStringLiteral(":/icons/crew.svg"));
}

QIcon actionIcon(const QString &name)
{
    return resourceIcon(QStringLiteral(":/icons/actions/%1.png").arg(name));
}

QIcon dashboardIcon(IconSet set, int index)
{
    switch (set) {
    case IconSet::None: return {};
    case IconSet::Certificate: return certificateIcon(index);
    case IconSet::Crew: return crewIcon();
    case IconSet::State: {
        // The dashboard's list of eight: the availability pictures of the
        // same words (its index 7 is "GM").
        static const QStringList words = {
            QStringLiteral("LIBERO"), QStringLiteral("PARTITO"), QStringLiteral("POSTO"),
            QStringLiteral("TRASPORTO"), QStringLiteral("ATTESA"), QStringLiteral("LIBERO IN P.S."),
            QStringLiteral("LIBERO IN RIENTRO"), QStringLiteral("GM")};
        return index >= 0 && index < words.size() ? stateIcon(words.at(index)) : QIcon();
    }
    case IconSet::ColourCode: return colourCodeIcon(index);
    case IconSet::Flag: return flagIcon(index);
    }
    return {};
}

} // namespace quadrillo
