// Build-time tool: draws an SVG picture once into the PNGs the program shows,
// so that the main window's pictures cost a PNG decode at start-up instead of
// parsing and rendering SVG (and loading Qt's SVG icon engine).
//   quadrillo-render-pictures <picture.svg> <output base>
// writes <output base>.png at the picture's own size and <output base>@2x.png
// at twice that size; QIcon takes the @2x one on screens scaled above 1, so
// the pictures stay sharp there.
#include <QFileInfo>
#include <QDir>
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
        std::fprintf(stderr, "usage: quadrillo-render-pictures <picture.svg> <output base>\n");
        return 2;
    }
    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid() || renderer.defaultSize().isEmpty()) {
        std::fprintf(stderr, "quadrillo-render-pictures: %s is not a valid SVG picture with a size\n", qPrintable(args.at(1)));
        return 1;
    }
    QDir().mkpath(QFileInfo(args.at(2)).absolutePath());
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
