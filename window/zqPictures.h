// The pictures the window shows over its client area, taken from the program's resources.
#pragma once

#include <QImage>
#include <QString>

// Replaces bitmap with the picture of the JPEG resource name ("Logo", "Promo"; the name
// without regard to case). On failure bitmap keeps the picture it had, whatever was taken is
// released, and the error passes to the caller: EResNotFound when there is no such resource,
// EJPEG when it does not decode.
void LoadJPEGResource(QImage& bitmap, const QString& name);
