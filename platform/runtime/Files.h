// Questions about files that the program asks of the file system, and writing to them.
#pragma once

#include <span>
#include <string>
#include <string_view>

// True when path names a regular file, symbolic links followed: a folder, a device, a pipe or
// a socket is none, and neither is anything when path holds a NUL byte (the system would read
// only the part before it and so look at another file than the one named).
bool IsRegularFile(const std::string& path);

// Writes all of bytes to the file descriptor fd, going on after partial writes and
// interrupted calls. Gives 0, or the errno value of the write that failed.
int WriteAll(int fd, std::string_view bytes);

// Writes pieces one after the other to fd as WriteAll does, in as few calls as the system
// takes (writev), so that text kept in many places needs no copy into one. The views must
// stay valid during the call. Gives 0, or the errno value of the write that failed.
int WriteAllPieces(int fd, std::span<const std::string_view> pieces);
