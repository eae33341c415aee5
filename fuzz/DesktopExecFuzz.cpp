// Feeds arbitrary bytes to the Exec splitter and expander as an Exec value: whatever it holds,
// the address arrives whole in one argument and never names the program, and the program
// past a leading env is one of the arguments.
#include "system/DesktopExec.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DesktopLaunch launch;
    launch.exec.assign(reinterpret_cast<const char*>(data), size);
    launch.icon = "icon";
    launch.name = "Name with blanks";
    launch.path = "/apps/fuzz.desktop";
    const std::string address = "\x01 address; $(x) \x02";
    const std::vector<std::string> arguments = ExpandExec(launch, address);
    if (arguments.empty())
        return 0;
    const bool carried = std::any_of(arguments.begin(), arguments.end(), [&](const auto& a) {
        return a.find(address) != std::string::npos;
    });
    const std::string program = ProgramOf(arguments);
    // No escape makes the byte 0x01, so only a literal one could put the address first.
    const bool literal = launch.exec.find('\x01') != std::string::npos;
    if (!carried || (!literal && arguments.front().find(address) != std::string::npos) ||
        std::find(arguments.begin(), arguments.end(), program) == arguments.end())
        std::abort();
    return 0;
}
