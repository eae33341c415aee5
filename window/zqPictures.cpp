#include "zqPictures.h"

#include "JpegImage.h"
#include "Resources.h"

void LoadJPEGResource(QImage& bitmap, const QString& name) {
    const TResourceStream stream(name, QStringLiteral("JPEG"));
    // Decoded whole before the assignment, so that a failure leaves bitmap untouched.
    bitmap = DecodeJpeg(stream.Bytes());
}
