#include "system/FileState.h"

#include "system/RetryOnInterrupt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::int64_t Nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

TFileState StateFrom(const struct stat& info) {
    return TFileState{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino),
                      info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0,
                      Nanoseconds(info.st_mtim),
                      Nanoseconds(info.st_ctim),
                      static_cast<std::uint32_t>(info.st_uid),
                      S_ISREG(info.st_mode),
                      info.st_uid == ::geteuid()};
}

} // namespace

std::optional<TFileState> FileStateOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return StateFrom(info);
}

std::optional<TFileState> FileStateOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return StateFrom(info);
}

FileDescriptor OpenToRead(const std::string& path) {
    return FileDescriptor(RetryOnInterrupt(
        [&] { return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); }));
}

std::string ReadSome(int fd, std::size_t maxBytes) {
    std::string bytes(maxBytes, '\0');
    const ssize_t got = RetryOnInterrupt([&] { return ::read(fd, bytes.data(), maxBytes); });
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}
