// Reading a stream that may be a pipe, a terminal or a file, a block at a time, and telling
// whether the next read would wait.
#pragma once

#include <cstddef>

// Reads up to size bytes of fd into data, trying again when a signal cuts the wait short.
// Gives how many bytes came, 0 at the end of the input, or -1 with errno telling why.
long ReadBlock(int fd, char* data, std::size_t size);

// True when a read of fd would wait: nothing is ready, and neither the end nor an error has
// come. A descriptor that cannot be polled never waits; reading it tells what is wrong.
bool ReadWouldWait(int fd);
