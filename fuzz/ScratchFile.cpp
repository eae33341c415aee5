#include "ScratchFile.h"

#include <sys/mman.h>
#include <unistd.h>

std::string WriteScratchFile(const std::uint8_t* data, std::size_t size) {
    static const int fd = ::memfd_create("glyphory-fuzz", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return {};
    return path;
}
