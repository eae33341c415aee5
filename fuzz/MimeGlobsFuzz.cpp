// Feeds arbitrary bytes to the MIME globs reader, as globs2 or as the older globs file by the
// first byte, and matches every glob against a few extensions.
#include "system/XdgFormats.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool weighted = (data[0] & 1) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const GlobLine& glob : ParseGlobs(text, weighted))
        for (const char* extension : {".htm", ".HTM", ".c", "."})
            static_cast<void>(MatchExtension(glob, extension));
    return 0;
}
