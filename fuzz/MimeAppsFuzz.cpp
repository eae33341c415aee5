// Feeds arbitrary bytes to the key-file reader as a mimeapps.list (or defaults.list or
// mimeinfo.cache) and asks each of its groups for the applications of a few MIME types.
#include "system/XdgFormats.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<KeyFileEntry> entries = ParseKeyFile(text);
    for (const char* group :
         {"Default Applications", "Added Associations", "Removed Associations", "MIME Cache"})
        for (const char* type : {"text/html", "x-scheme-handler/http", ""})
            for (const std::string& id : ListedApplications(entries, group, type))
                if (id.empty())
                    __builtin_trap();
    return 0;
}
