// Feeds arbitrary bytes to the JPEG decoder that shows the program's pictures: any input must
// decode or be refused with EJPEG, within the pixel limit, and leak nothing.
#include "widgets/JpegImage.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const QImage picture = DecodeJpeg(bytes);
        if (picture.isNull() ||
            static_cast<long long>(picture.width()) * picture.height() > MaxJpegPixels)
            __builtin_trap();
    } catch (const EJPEG&) {
        // A refused picture is a good answer; any other exception escapes and is a finding.
    }
    return 0;
}
