/*
 * Turns a picked picture file into BMP bytes for storage and stored bytes back into an image. The
 * result of a read holds either the bytes or an error text, so callers can tell failure by the
 * error or the empty bitmap.
 */
#include "personnel/ui/PhotoFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace quadrillo {

namespace {
PhotoFile refused(const QString &path)
{
    return {{}, QStringLiteral("Impossibile leggere l'immagine \"%1\".").arg(QFileInfo(path).fileName())};
}
} // namespace

PhotoFile readPhotoFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(path);
    const QByteArray bytes = file.readAll();
    if (QFileInfo(path).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0) {
        QImage check;
        if (!check.loadFromData(bytes, "BMP"))
            return refused(path);
        return {bytes, {}};
    }
    QBuffer source;
    source.setData(bytes);
    QImageReader reader(&source);
    // Applies the orientation stored in a JPEG's metadata to the pixels, since the bitmap cannot
    // carry it and the photo could end up sideways.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return refused(path);
    QByteArray bitmap;
    QBuffer target(&bitmap);
    target.open(QIODevice::WriteOnly);
    // RGB888 drops any alpha channel and gives 24 bits per pixel.
    if (!picture.convertToFormat(QImage::Format_RGB888).save(&target, "BMP"))
        return refused(path);
    return {bitmap, {}};
}

QImage photoImage(const QByteArray &bytes)
{
    QImage picture;
    if (!bytes.isEmpty())
        picture.loadFromData(bytes);
    return picture;
}

QString photoFileFilter()
{
    return QStringLiteral("All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
                          "Bitmaps (*.bmp)");
}

} // namespace quadrillo
