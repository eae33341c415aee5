// The pictures the window shows over its client area, taken from the program's resources.
#pragma once

#include <QImage>
#include <QString>

// Replaces bitmap with the picture of the JPEG resource name ("Logo", "Promo"; the name
// without regard to case), drawn for a screen of the given device pixel ratio. Above 1 that is
// the picture drawn at twice the size, the resource "<name>@2x", where there is one; it comes
// marked with device pixel ratio 2, so that it paints at the size of the picture itself, only
// sharper. At 1, or without a double-size picture, it is the picture itself at ratio 1.
//
// On failure bitmap keeps the picture it had, whatever was taken is released, and the error
// passes to the caller: EResNotFound (naming name) when there is no such resource, EJPEG when
// it does not decode.
void LoadJPEGResource(QImage& bitmap, const QString& name, qreal devicePixelRatio);

// The same for the application's screens: the double-size picture when any of them has a
// device pixel ratio above 1 (painted on a screen of ratio 1 it is scaled down smoothly, which
// looks as good as the small one).
void LoadJPEGResource(QImage& bitmap, const QString& name);
