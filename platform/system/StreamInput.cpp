#include "system/StreamInput.h"

#include "system/RetryOnInterrupt.h"

#include <poll.h>
#include <unistd.h>

long ReadBlock(int fd, char* data, std::size_t size) {
    return static_cast<long>(RetryOnInterrupt([&] { return ::read(fd, data, size); }));
}

bool ReadWouldWait(int fd) {
    pollfd ready{fd, POLLIN, 0};
    return RetryOnInterrupt([&] { return ::poll(&ready, 1, 0); }) == 0;
}
