// What the file system says about a file, and opening one to read without following a link.
#pragma once

#include "system/FileDescriptor.h"

#include <cstdint>
#include <optional>
#include <string>

// A file's identity, size, times and owner, as stat gives them.
struct TFileState {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0; // since the epoch
    std::int64_t changedNs = 0;  // the inode's change: renames, modes, writes
    std::uint32_t owner = 0;
    bool regular = false;
    bool ownedByUser = false; // owned by the effective user
};

// The state of the file at path, symbolic links followed; nothing when there is none.
std::optional<TFileState> FileStateOf(const std::string& path);

// The state of the open file fd; nothing when fstat fails.
std::optional<TFileState> FileStateOf(int fd);

// Opens path for reading, neither through a symbolic link at its end nor waiting on a FIFO;
// an invalid owner when it cannot be opened.
FileDescriptor OpenToRead(const std::string& path);

// Up to maxBytes from fd's current position, in one read; empty on failure.
std::string ReadSome(int fd, std::size_t maxBytes);
