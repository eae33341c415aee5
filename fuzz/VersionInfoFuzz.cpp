// Feeds arbitrary bytes to the ELF version reader as a program file. The reader reads files
// only, so each input goes through one in-memory file.
#include "system/VersionInfo.h"

#include "ScratchFile.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteScratchFile(data, size);
    if (path.empty())
        return 0;
    const std::string version = FileVersionString(path);
    // Four 16-bit numbers and three dots at most.
    if (version.size() > 4 * 5 + 3)
        __builtin_trap();
    return 0;
}
