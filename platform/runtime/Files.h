// Questions about files that the program asks of the file system.
#pragma once

#include <string>

// True when path names a regular file, symbolic links followed: a folder, a device, a pipe or
// a socket is none, and neither is anything when path holds a NUL byte (the system would read
// only the part before it and so look at another file than the one named).
bool IsRegularFile(const std::string& path);
