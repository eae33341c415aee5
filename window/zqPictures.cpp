#include "zqPictures.h"

#include "widgets/JpegImage.h"
#include "widgets/Resources.h"

void LoadJPEGResource(QImage& bitmap, const QString& name) {
    const TResourceStream stream(name, QStringLiteral("JPEG"));
    // Decoded whole before the assignment, so that a failure leaves bitmap untouched.
    bitmap = DecodeJpeg(stream.Bytes());
}
