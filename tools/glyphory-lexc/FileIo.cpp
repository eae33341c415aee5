#include "FileIo.h"

#include "system/FileDescriptor.h"
#include "system/RetryOnInterrupt.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace glyphory::lexc {

namespace {

constexpr std::size_t PieceBytes = 1 << 16;

} // namespace

int ReadPieces(int fd, const std::function<bool(std::string_view)>& take) {
    std::vector<char> buffer(PieceBytes);
    for (;;) {
        const ssize_t got =
            RetryOnInterrupt([&] { return ::read(fd, buffer.data(), buffer.size()); });
        if (got <= 0)
            return got == 0 ? 0 : errno;
        if (!take(std::string_view(buffer.data(), static_cast<std::size_t>(got))))
            return 0;
    }
}

int ReadFilePieces(const std::string& path, const std::function<bool(std::string_view)>& take) {
    const FileDescriptor fd(
        RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }));
    if (!fd.Valid())
        return errno;
    return ReadPieces(fd.Get(), take);
}

} // namespace glyphory::lexc
