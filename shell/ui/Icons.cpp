/*
 * Turns state words, names and list indexes into icons read from the program's resources. The
 * lists of file names are ordered like the indexes used to pick from them, and an index outside a
 * list gives a null icon instead of an error. SVG pictures go through resourceIcon() and raw
 * pixels through rawIcon(); their caches have no lock, so these functions belong to the GUI
 * thread. dashboardIcon() picks one of the others by the cell's icon set.
 */
#include "shell/ui/Icons.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QResource>

#include <cstring>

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

// A picture stored as raw premultiplied pixels (its width and height, then
// its rows; resources/RenderPictures.cpp), null where there is none.
QPixmap rawPicture(const QString &path)
{
    const QResource resource(path);
    // The bytes are used where they lie, so they must be stored uncompressed; otherwise neither
    // the size nor the pixels read below would be the picture's own.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    quint32 size[2] = {0, 0};
    if (resource.size() < qint64(sizeof size))
        return {};
    std::memcpy(size, resource.data(), sizeof size);
    // The length must match exactly: a 16 by 16 picture takes 8 + 16 * 16 * 4 = 1032 bytes. The
    // product is taken in 64 bits, since 40000 by 40000 pixels would already overflow 32.
    if (size[0] == 0 || size[1] == 0 || resource.size() != qint64(sizeof size) + qint64(size[0]) * size[1] * 4)
        return {};
    return QPixmap::fromImage(QImage(resource.data() + sizeof size, int(size[0]), int(size[1]),
                                     QImage::Format_ARGB32_Premultiplied));
}

// The picture at base.argb32, and base@2x.argb32 where the screens are scaled
// above 1 (as Qt takes a file's @2x twin).
QIcon rawIcon(const QString &base)
{
    static auto *cache = new QHash<QString, QIcon>;   // kept for the run, as resourceIcon's
    auto it = cache->find(base);
    if (it != cache->end())
        return *it;
    QIcon icon;
    const QPixmap one = rawPicture(base + QStringLiteral(".argb32"));
    if (!one.isNull()) {
        icon.addPixmap(one);
        // The ratio is read when an icon is first asked for, and what was loaded then stays in the
        // cache for the run. qApp is null while there is no application object.
        if (qApp && qApp->devicePixelRatio() > 1) {
            QPixmap twice = rawPicture(base + QStringLiteral("@2x.argb32"));
            // With ratio 2 a picture of 48 pixels counts as 24 units wide, so Qt can take it as
            // the sharper form of a 24 pixel one.
            twice.setDevicePixelRatio(2);
            if (!twice.isNull())
                icon.addPixmap(twice);
        }
    }
    // A null icon is kept too, so a name without a picture is looked for only once.
    return *cache->insert(base, icon);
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
    // In the order of vehicleStateWords(), whose index picks the file; a word added there needs
    // its file at the same place here. An unknown word has index -1, which fromList() answers with
    // a null icon.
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
    return rawIcon(QStringLiteral(":/icons/actions/") + name);
}

QIcon programIcon()
{
    return rawIcon(QStringLiteral(":/icons/quadrillo"));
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
        // Goes by the word because the two lists differ: index 7 is GM here, while file 7 in
        // stateIcon() is "staccato" and "gm" is file 8.
        return index >= 0 && index < words.size() ? stateIcon(words.at(index)) : QIcon();
    }
    case IconSet::ColourCode: return colourCodeIcon(index);
    case IconSet::Flag: return flagIcon(index);
    }
    return {};
}

} // namespace quadrillo
