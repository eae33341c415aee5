// The fuzz targets' in-memory file, for readers that take a path and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Replaces the scratch file's contents with size bytes from data and gives the path that
// reopens it (/proc/self/fd/N of an anonymous memory file, made on first use: no disk traffic
// per input). Empty when the file could not be made or written; the input is then skipped.
std::string WriteScratchFile(const std::uint8_t* data, std::size_t size);
