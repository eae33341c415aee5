#include "system/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

void FileDescriptor::Reset(int fd) noexcept {
    if (fd_ >= 0 && fd_ != fd)
        ::close(fd_);
    fd_ = fd;
}

int FileDescriptor::Close() noexcept {
    const int fd = Release();
    if (fd < 0)
        return 0;
    return ::close(fd) == 0 ? 0 : errno;
}
