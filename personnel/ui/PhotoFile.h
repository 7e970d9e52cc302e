#pragma once
// Passport photos: reading a picture file into the bitmap stored in
// `personale.foto`, and turning the stored bytes back into a picture.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace quadrillo {

struct PhotoFile {
    QByteArray bitmap;   // the bytes to store; empty when the file could not be read
    QString error;       // why not, for the operator
};

// A ".bmp" file is taken byte for byte (once it proves to be a picture); any
// other file is read as a picture (JPEG) and converted to a bitmap.
PhotoFile readPhotoFile(const QString &path);

// The picture of stored bytes; a null image when there is none or it is unreadable.
QImage photoImage(const QByteArray &bytes);

// The filter of the file prompt.
QString photoFileFilter();

} // namespace quadrillo
