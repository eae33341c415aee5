#include "runtime/Files.h"

#include "system/RetryOnInterrupt.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

bool IsRegularFile(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int WriteAll(int fd, std::string_view bytes) {
    return WriteAllPieces(fd, std::span<const std::string_view>(&bytes, 1));
}

int WriteAllPieces(int fd, std::span<const std::string_view> pieces) {
    std::vector<iovec> parts;
    parts.reserve(pieces.size());
    for (const std::string_view piece : pieces)
        if (!piece.empty())
            parts.push_back(iovec{const_cast<char*>(piece.data()), piece.size()});
    // writev may write less than asked (a pipe, a signal) and takes at most IOV_MAX parts.
    std::size_t first = 0;
    while (first < parts.size()) {
        const auto count = static_cast<int>(std::min<std::size_t>(parts.size() - first, IOV_MAX));
        const ssize_t put = RetryOnInterrupt([&] { return ::writev(fd, &parts[first], count); });
        if (put < 0)
            return errno;
        if (put == 0)
            return EIO; // no progress on a write that asked for some
        auto left = static_cast<std::size_t>(put);
        while (first < parts.size() && left >= parts[first].iov_len)
            left -= parts[first++].iov_len;
        if (left > 0) {
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + left;
            parts[first].iov_len -= left;
        }
    }
    return 0;
}
