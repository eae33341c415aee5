// Feeds arbitrary bytes to the skin file's reader.
//
// Input layout: one byte whose lowest bit picks the reader, then the bytes it reads: 0, a
// packed skin file as the engine loads it (header, zlib stream, text); 1, a skin's text
// without the packing, so that the INI reader and the key checks are reached without the
// fuzzer having to build a valid zlib stream first.
#include "skin/SkinFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    try {
        if ((data[0] & 1) == 0)
            ReadSkin(bytes);
        else
            ParseSkinText(bytes);
    } catch (const ESkinError&) {
        // A damaged skin is refused with its reason: the expected outcome.
    }
    return 0;
}
