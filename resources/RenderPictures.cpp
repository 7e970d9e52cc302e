// Build-time tool: draws the pictures of start-up once into the form the
// program reads fastest, raw pixels: the picture's width and height (two
// native 32-bit integers), then its rows without padding. Stored
// uncompressed in the resources, a picture is then shown straight from the
// library's memory, without a decoder (a PNG costs an inflate and unfilter,
// and the first image read of a run asks every image-format plugin whether
// it reads the file).
//   quadrillo-render-pictures <picture.svg> <output base>
// writes <output base>.argb32 at the picture's own size and
// <output base>@2x.argb32 at twice that size, as
// QImage::Format_ARGB32_Premultiplied (the main window's pictures, without
// parsing and rendering SVG at start-up; the @2x one is taken on screens
// scaled above 1, so the pictures stay sharp there).
//   quadrillo-render-pictures <picture.png> <output base>
// writes <output base>.rgb32, as QImage::Format_RGB32 (the splash's picture,
// shell/ui/FrmIntro.cpp).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {
// The picture as its size and its rows, in its own pixel format.
bool writeRaw(const QImage &picture, const QString &fileName)
{
    QFile file(fileName);
    bool written = !picture.isNull() && file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const quint32 size[2] = {quint32(picture.width()), quint32(picture.height())};
    written = written && file.write(reinterpret_cast<const char *>(size), sizeof size) == qint64(sizeof size);
    for (int y = 0; written && y < picture.height(); ++y)
        written = file.write(reinterpret_cast<const char *>(picture.constScanLine(y)), picture.width() * 4) ==
                  picture.width() * 4;
    return written && file.flush();
}
} // namespace

int main(int argc, char **argv)
{
    // No display at build time; the text of a picture still needs fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: quadrillo-render-pictures <picture.svg|picture.png> <output base>\n");
        return 2;
    }
    QDir().mkpath(QFileInfo(args.at(2)).absolutePath());
    if (!args.at(1).endsWith(QLatin1String(".svg"))) {
        const QString file = args.at(2) + QStringLiteral(".rgb32");
        if (!writeRaw(QImage(args.at(1)).convertToFormat(QImage::Format_RGB32), file)) {
            std::fprintf(stderr, "quadrillo-render-pictures: cannot convert %s\n", qPrintable(args.at(1)));
            return 1;
        }
        return 0;
    }
    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid() || renderer.defaultSize().isEmpty()) {
        std::fprintf(stderr, "quadrillo-render-pictures: %s is not a valid SVG picture with a size\n", qPrintable(args.at(1)));
        return 1;
    }
    for (int scale : {1, 2}) {
        QImage image(renderer.defaultSize() * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
            renderer.render(&painter);
        }
        const QString file = args.at(2) + (scale == 1 ? QStringLiteral(".argb32") : QStringLiteral("@2x.argb32"));
        if (!writeRaw(image, file)) {
            std::fprintf(stderr, "quadrillo-render-pictures: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
