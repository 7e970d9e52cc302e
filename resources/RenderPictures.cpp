// Build-time tool: draws the pictures of start-up once into the forms the
// program reads fastest.
//   quadrillo-render-pictures <picture.svg> <output base>
// writes <output base>.png at the picture's own size and <output base>@2x.png
// at twice that size: the main window's pictures then cost a PNG decode at
// start-up instead of parsing and rendering SVG (and loading Qt's SVG icon
// engine); QIcon takes the @2x one on screens scaled above 1, so the pictures
// stay sharp there.
//   quadrillo-render-pictures <picture.png> <output base>
// writes <output base>.rgb32: the picture's width and height (two native
// 32-bit integers), then its pixels as QImage::Format_RGB32 rows without
// padding. Stored uncompressed in the resources, the splash's picture is then
// shown straight from the library's memory (shell/ui/FrmIntro.cpp) instead of
// inflating and unfiltering a PNG at every start (9 M instructions).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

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
        const QImage picture = QImage(args.at(1)).convertToFormat(QImage::Format_RGB32);
        QFile file(args.at(2) + QStringLiteral(".rgb32"));
        bool written = !picture.isNull() && file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        const quint32 size[2] = {quint32(picture.width()), quint32(picture.height())};
        written = written && file.write(reinterpret_cast<const char *>(size), sizeof size) == qint64(sizeof size);
        for (int y = 0; written && y < picture.height(); ++y)
            written = file.write(reinterpret_cast<const char *>(picture.constScanLine(y)), picture.width() * 4) ==
                      picture.width() * 4;
        if (!written || !file.flush()) {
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
        const QString file = args.at(2) + (scale == 1 ? QStringLiteral(".png") : QStringLiteral("@2x.png"));
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "quadrillo-render-pictures: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
