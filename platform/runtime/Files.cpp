#include "runtime/Files.h"

#include "system/RetryOnInterrupt.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

bool IsRegularFile(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put =
            RetryOnInterrupt([&] { return ::write(fd, bytes.data(), bytes.size()); });
        if (put < 0)
            return errno;
        if (put == 0)
            return EIO; // no progress on a write that asked for some
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}
