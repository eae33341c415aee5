// Feeds arbitrary bytes to the ELF version reader as a program file. The reader reads files
// only, so each input goes through one in-memory file.
#include "system/VersionInfo.h"

#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// An anonymous file in memory, reopened by its /proc name: no disk traffic per input.
struct Scratch {
    int fd;
    std::string path;
};

const Scratch& ScratchFile() {
    static const Scratch scratch = [] {
        const int fd = ::memfd_create("glyphory-fuzz.elf", MFD_CLOEXEC);
        return Scratch{fd, "/proc/self/fd/" + std::to_string(fd)};
    }();
    return scratch;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = ScratchFile().fd;
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    const std::string version = FileVersionString(ScratchFile().path);
    // Four 16-bit numbers and three dots at most.
    if (version.size() > 4 * 5 + 3)
        __builtin_trap();
    return 0;
}
