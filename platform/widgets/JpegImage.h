// JPEG pictures decoded with libjpeg itself, so that every failure comes with libjpeg's own
// message number and a picture cut short is refused rather than shown half grey.
#pragma once

#include "runtime/Exceptions.h"

#include <QByteArray>
#include <QImage>

// libjpeg could not decode a picture. Message "JPEG error #%d", %d libjpeg's number for the
// message that stopped it (J_MESSAGE_CODE in jerror.h, e.g. JERR_NO_SOI).
class EJPEG : public Exception {
public:
    explicit EJPEG(int messageCode);

    int MessageCode() const noexcept { return messageCode_; }

private:
    int messageCode_;
};

// The most pixels a picture may have: 64 Mi, 8192 x 8192. A header can claim up to
// 65500 x 65500 pixels in a few bytes, which would ask for gigabytes before the data run out.
inline constexpr long long MaxJpegPixels = 8192LL * 8192LL;

// The JPEG picture in data at full scale and its own size, as 24-bit colour
// (QImage::Format_RGB888; a greyscale picture has its grey in all three channels).
//
// Raises EJPEG on any error that stops libjpeg, with its message number, and also:
// - when the data end before the picture does (JWRN_JPEG_EOF: libjpeg itself only warns and
//   fills the rest with grey);
// - for an empty array (JERR_INPUT_EMPTY);
// - for a picture of more than MaxJpegPixels pixels (JERR_IMAGE_TOO_BIG), or one whose pixels
//   cannot be had (JERR_OUT_OF_MEMORY).
// Other warnings (corrupt data that libjpeg decodes as best it can) are no error. libjpeg
// writes nothing to standard error, and everything it took is released on every path.
QImage DecodeJpeg(const QByteArray& data);
