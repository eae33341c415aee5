// Feeds arbitrary bytes to the desktop-entry reader as a desktop file, and expands the Exec
// line it finds for an address: whatever the entry holds, the address arrives whole in one
// argument and never names the program.
#include "system/XdgFormats.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    DesktopEntryKeys keys = ParseDesktopEntry(text, "de_AT.UTF-8@euro");
    keys.launch.path = "/usr/share/applications/fuzz.desktop";
    const std::string address = "\x01www.brimvale.example\x02";
    const std::vector<std::string> arguments = ExpandExec(keys.launch, address);
    if (!arguments.empty()) {
        bool carried = false;
        for (const std::string& argument : arguments)
            carried = carried || argument.find(address) != std::string::npos;
        // No escape makes the byte 0x01, so only a literal one could put the address first.
        const bool literal = text.find('\x01') != std::string_view::npos;
        if (!carried || (!literal && arguments.front().find(address) != std::string::npos))
            std::abort();
    }
    return 0;
}
