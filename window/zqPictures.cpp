#include "zqPictures.h"

#include "widgets/JpegImage.h"
#include "widgets/Resources.h"

#include <QGuiApplication>

#include <utility>

namespace {

const QString JpegType = QStringLiteral("JPEG");

} // namespace

void LoadJPEGResource(QImage& bitmap, const QString& name, qreal devicePixelRatio) {
    const QString doubleSize = name + QStringLiteral("@2x");
    const bool sharp = devicePixelRatio > 1 && !ResourcePath(doubleSize, JpegType).isEmpty();
    const TResourceStream stream(sharp ? doubleSize : name, JpegType);
    // Decoded whole before the assignment, so that a failure leaves bitmap untouched.
    QImage picture = DecodeJpeg(stream.Bytes());
    picture.setDevicePixelRatio(sharp ? 2 : 1);
    bitmap = std::move(picture);
}

void LoadJPEGResource(QImage& bitmap, const QString& name) {
    // qGuiApp casts blindly; a program without a GUI (a tool, a test) has only a core app.
    const auto* gui = qobject_cast<const QGuiApplication*>(QCoreApplication::instance());
    LoadJPEGResource(bitmap, name, gui != nullptr ? gui->devicePixelRatio() : 1);
}
